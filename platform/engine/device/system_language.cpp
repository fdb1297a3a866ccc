/*
 * Keeps each device's language and culture name in a slot and turns language numbers into names
 * through a table. The two settings are independent: changing the language leaves the culture name
 * as it was.
 */
#include "platform/engine/device/system_language.h"

#include <iterator>

#include "platform/engine/device/device.h"

namespace Eng {

namespace {

// Indexed by the enumeration's number, so the order must match it exactly: English is 10, and
// Hindi (43) comes after Unknown (42). A new language needs its name at the same position.
constexpr const char* kNames[] = {
    "Afrikaans", "Arabic",     "Basque",     "Belarusian", "Bulgarian", "Catalan",       "Chinese",
    "Czech",     "Danish",     "Dutch",      "English",    "Estonian",  "Faroese",       "Finnish",
    "French",    "German",     "Greek",      "Hebrew",     "Hungarian", "Icelandic",     "Indonesian",
    "Italian",   "Japanese",   "Korean",     "Latvian",    "Lithuanian", "Norwegian",    "Polish",
    "Portuguese", "Romanian",  "Russian",    "SerboCroatian", "Slovak", "Slovenian",     "Spanish",
    "Swedish",   "Thai",       "Turkish",    "Ukrainian",  "Vietnamese", "ChineseSimplified",
    "ChineseTraditional", "Unknown", "Hindi"};

struct LocaleSlot {
  SystemLanguage language = SystemLanguage::English;
  std::string cultureName;
};

LocaleSlot& Locale() { return Device::Current().Slot<LocaleSlot>(); }

}  // namespace

std::string ToString(SystemLanguage language) {
  const auto index = static_cast<std::int32_t>(language);
  // Casts can carry numbers outside the table, so 44 gives "44" and -1 gives "-1" instead of
  // reading past its ends.
  if (index < 0 || index >= static_cast<std::int32_t>(std::size(kNames))) return std::to_string(index);
  return kNames[index];
}

SystemLanguage DeviceLocale::SystemLanguage() { return Locale().language; }
// The type is qualified because the member function SystemLanguage hides the enumeration's name
// here.
void DeviceLocale::SetSystemLanguage(Eng::SystemLanguage language) { Locale().language = language; }
std::string DeviceLocale::SystemLanguageName() { return ToString(Locale().language); }
std::string DeviceLocale::CurrentCultureName() { return Locale().cultureName; }
void DeviceLocale::SetCurrentCultureName(std::string name) { Locale().cultureName = std::move(name); }

}  // namespace Eng
