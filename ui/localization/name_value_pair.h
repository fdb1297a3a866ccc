#pragma once
// A named text parameter: "{" + Name + "}" in a text stands for Value.
#include <optional>
#include <string>
#include <vector>

namespace Quarn::Engine::Localization {

struct NameValuePair {
  std::string Name;
  std::optional<std::string> Value;

  // The text with, for each pair in order whose Name is not empty, every
  // "{Name}" replaced by its Value (a none value removes the placeholder);
  // no pairs at all leave the text as it is.
  static std::string InsertParameters(const std::string& text,
                                      const std::optional<std::vector<NameValuePair>>& namedParameters);
};

}  // namespace Quarn::Engine::Localization
