#pragma once
// A named text parameter: "{" + Name + "}" in a text stands for Value.
#include <optional>
#include <string>
#include <vector>
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine::Localization {

struct NameValuePair {
  SYSTEM_STRUCT(NameValuePair, "Quarn.Engine.Localization.NameValuePair")

 public:
  static void Describe(auto& t) {
    t.Field("Name", &NameValuePair::Name).Field("Value", &NameValuePair::Value);
  }

  std::string Name;
  std::optional<std::string> Value;

  // The text with, for each pair in order whose Name is not empty, every
  // "{Name}" replaced by its Value (a none value removes the placeholder);
  // no pairs at all leave the text as it is.
  static std::string InsertParameters(const std::string& text,
                                      const std::optional<std::vector<NameValuePair>>& namedParameters);
};

}  // namespace Quarn::Engine::Localization
