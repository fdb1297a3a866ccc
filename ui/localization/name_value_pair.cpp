/*
 * Fills a text's named placeholders pair by pair, each pass working on the previous result.
 */
#include "ui/localization/name_value_pair.h"

#include "platform/runtime/string_util.h"

namespace Quarn::Engine::Localization {

std::string NameValuePair::InsertParameters(const std::string& text,
                                            const std::optional<std::vector<NameValuePair>>& namedParameters) {
  if (!namedParameters) return text;
  std::string result = text;
  for (const auto& pair : *namedParameters) {
    if (pair.Name.empty()) continue;
    // Inserted values are searched by later pairs too: with a={b}, then b=1, "{a}" ends as "1".
    result = System::Replace(result, "{" + pair.Name + "}", pair.Value.value_or(""));
  }
  return result;
}

}  // namespace Quarn::Engine::Localization
