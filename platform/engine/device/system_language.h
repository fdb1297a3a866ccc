#pragma once
// The device's language settings: the system language as the engine's
// enumeration names it (the language the operating system is set to) and the
// name of the current culture. Without a platform behind it a device answers
// English and the invariant culture (whose name is ""); tests and start-up
// may set other answers, per device.
#include <cstdint>
#include <string>

namespace Eng {

// The engine's system languages, with its numbers.
enum class SystemLanguage : std::int32_t {
  Afrikaans = 0,
  Arabic = 1,
  Basque = 2,
  Belarusian = 3,
  Bulgarian = 4,
  Catalan = 5,
  Chinese = 6,
  Czech = 7,
  Danish = 8,
  Dutch = 9,
  English = 10,
  Estonian = 11,
  Faroese = 12,
  Finnish = 13,
  French = 14,
  German = 15,
  Greek = 16,
  Hebrew = 17,
  Hungarian = 18,
  Icelandic = 19,
  Indonesian = 20,
  Italian = 21,
  Japanese = 22,
  Korean = 23,
  Latvian = 24,
  Lithuanian = 25,
  Norwegian = 26,
  Polish = 27,
  Portuguese = 28,
  Romanian = 29,
  Russian = 30,
  SerboCroatian = 31,
  Slovak = 32,
  Slovenian = 33,
  Spanish = 34,
  Swedish = 35,
  Thai = 36,
  Turkish = 37,
  Ukrainian = 38,
  Vietnamese = 39,
  ChineseSimplified = 40,
  ChineseTraditional = 41,
  Unknown = 42,
  Hindi = 43,
};

// The enumeration's name of the language ("English"); a number outside the
// enumeration gives its decimal digits, as the runtime's enum text does.
std::string ToString(SystemLanguage language);

// The current device's language settings.
struct DeviceLocale {
  static Eng::SystemLanguage SystemLanguage();
  static void SetSystemLanguage(Eng::SystemLanguage language);
  // ToString(SystemLanguage()).
  static std::string SystemLanguageName();
  // The current culture's name ("" is the invariant culture, the default;
  // number and date texts stay invariant whatever is set here).
  static std::string CurrentCultureName();
  static void SetCurrentCultureName(std::string name);
};

}  // namespace Eng
