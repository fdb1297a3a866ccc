#pragma once
// The localizator: turns a text key into the text of the current language.
// A facade without instances over per-device state (a device slot): the
// language list the providers' header rows declare, the current language and
// whether any provider delivered a table. It raises no events: a change of
// language shows as a different CurrentLanguage() object.
//
// The current language is chosen, in this order: the name given to
// Initialize, the language already current, the device's system language
// (Eng::DeviceLocale), the table's first language. Texts are loaded one
// language column at a time, on the first lookup. A missing key gives "",
// never another language's text.
//
// A table that does not read (a FormatException from its provider) is
// reported once as an error line and counts as no table, so a bad table
// cannot make every lookup parse and throw again.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/localization/language_info.h"
#include "ui/localization/name_value_pair.h"

namespace Quarn::Engine::Localization {

using LanguageList = std::vector<std::shared_ptr<LanguageInfo>>;

class Localizator {
 public:
  Localizator() = delete;

  // Makes sure of the state first (a header load while no table has been
  // read, then Initialize(none) while no language is current); none when no
  // table has any language.
  static std::shared_ptr<LanguageInfo> CurrentLanguage();
  // Makes the given object current, without search or load (also the
  // CurrentLanguage setter: SetCurrentLanguage is the by-name form).
  static void SetForcedLanguage(std::shared_ptr<LanguageInfo> language);

  // The known languages in header order; none before the first header load
  // that found a table. The list is never changed in place.
  static std::shared_ptr<const LanguageList> Languages();
  // Replaces the list as it is (the Languages setter; SetLanguages merges).
  static void SetLanguageList(std::shared_ptr<const LanguageList> languages);
  static std::vector<std::string> LanguageNames();
  static bool IsLanguagesLoaded();

  // Forgets the languages, the current language and the loaded flag.
  static void Reset();
  // With resetPrevious, Reset first; then Load() on every provider of the
  // configuration in order; the loaded flag is whether any had a table.
  static void LoadLanguageHeaders(bool resetPrevious);
  // Every provider adds the language's column; the language is then loaded
  // (also when no table had its column).
  static void LoadLanguage(LanguageInfo& languageInfo);
  static void Initialize(const std::optional<std::string>& settingsLanguage);
  // The first language named exactly so becomes current and is loaded at
  // once; an unknown name, or no list, changes nothing.
  static void SetCurrentLanguage(const std::string& languageName);
  static void CheckLanguageIsLoaded();

  // "" while no table has been read (no load is tried here); else the
  // current language's text of the key, "" when it has none.
  static std::string GetString(const std::string& key);
  static std::string GetString(const std::string& key, const std::optional<std::vector<NameValuePair>>& namePairs);
  // GetString with every "<br>" replaced by a line feed.
  static std::string GetFormattedString(const std::string& key);
  // The same; a result longer than maxSymbols UTF-16 units is cut to its
  // first maxSymbols units followed by "...".
  static std::string GetFormattedString(const std::string& key, int maxSymbols);
  // "<name> '<text>'" for every language of the list, each loaded first.
  static std::vector<std::string> GetAllString(const std::string& id);
  // The language named after the device's system language, else the first
  // of the list; none without a list or with an empty one (the empty case is
  // reported once).
  static std::shared_ptr<LanguageInfo> GetLocaleLanguage();
  // The current language's name when the array has it, else the array's
  // first entry; lower-cased (invariant).
  static std::string GetAvailableLanguage(const std::vector<std::string>& availableLanguages);
  // Splits the title at its first "{0}" (with currentLanguageName1 in the
  // middle), else at its first "{1}" (currentLanguageName2), else the title
  // and two empty texts.
  static std::vector<std::string> GetSplittedTitle(const std::string& formatTitle,
                                                   const std::string& currentLanguageName1,
                                                   const std::string& currentLanguageName2);
  // Adopts the providers' languages: the list when there is none yet, else a
  // copy with the languages whose names are new appended in order (the same
  // list object when none is new); a known language keeps its first object.
  static void SetLanguages(LanguageList languages);
};

}  // namespace Quarn::Engine::Localization
