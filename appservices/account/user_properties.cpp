/*
 * Reads and writes one user's properties as text in an optional map. The typed getters parse what
 * GetString returns and the typed setters format their value for SetString, so key rewriting, map
 * creation and change detection apply to them all.
 */
#include "appservices/account/user_properties.h"

#include "platform/runtime/number_parse.h"
#include "platform/runtime/string_util.h"

namespace Halcyra::Gamelib::Account {

// The names "a.b" and "a_b" therefore reach the same entry.
std::string UserProperties::RemoveDots(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (c == '.') c = '_';
  return out;
}

bool UserProperties::TryGetUserProperty(const std::string& name, Text& value) const {
  if (Data) {
    auto it = Data->find(RemoveDots(name));
    if (it != Data->end()) {
      value = it->second;
      return true;
    }
  }
  // Clears the caller's variable, so a failed lookup leaves no older text in it.
  value.reset();
  return false;
}

std::string UserProperties::GetString(const std::string& name) const {
  Text value;
  return TryGetUserProperty(name, value) ? value.value_or("") : std::string();
}

bool UserProperties::SetString(const std::string& name, const std::string& value) {
  if (!Data) Data.emplace();
  const std::string key = RemoveDots(name);
  auto it = Data->find(key);
  if (it != Data->end()) {
    if (it->second == value) return false;
    it->second = value;
    return true;
  }
  Data->emplace(key, value);
  return true;
}

int UserProperties::GetInt(const std::string& name) const {
  return System::TryParseInt32(GetString(name)).value_or(0);
}

bool UserProperties::SetInt(const std::string& name, int value) { return SetString(name, std::to_string(value)); }
bool UserProperties::SetLong(const std::string& name, std::int64_t value) {
  return SetString(name, std::to_string(value));
}
// Changes are judged on the text: a stored "true" set to true becomes "True" and counts as a
// change.
bool UserProperties::SetBool(const std::string& name, bool value) { return SetString(name, value ? "True" : "False"); }

bool UserProperties::GetBool(const std::string& name) const {
  return System::TryParseBool(GetString(name)).value_or(false);
}

}  // namespace Halcyra::Gamelib::Account
