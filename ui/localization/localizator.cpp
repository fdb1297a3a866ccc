/*
 * Keeps the languages, the current one and the loading state for each device, and answers text
 * lookups from them. LoadLanguageHeaders asks the configured providers for their header rows,
 * Initialize then picks the current language, and LoadLanguage reads a language's column when it
 * is first needed. GetString gives an empty text until the headers are loaded, so a header load
 * has to come first. A table that cannot be read is reported and left out, and the other providers
 * still count.
 */
#include "core/logger_switch.h"

#include "ui/localization/localizator.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/device/system_language.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/utf16.h"
#include "ui/localization/localizator_config.h"

namespace Quarn::Engine::Localization {

namespace {

struct LocalizatorState {
  std::shared_ptr<LanguageInfo> currentLanguage;
  // A published list is never changed, only replaced, so a caller may keep the one it got.
  std::shared_ptr<const LanguageList> languages;
  bool isLanguagesLoaded = false;
  // Tables already reported as unreadable (provider id and message).
  std::set<std::pair<std::string, std::string>> reportedTables;
  bool reportedNoLanguage = false;
  // Providers whose table did not read at the last header load: they count
  // as having no table, for the column loads too.
  std::vector<const ILocalizatorTextsProvider*> leftOut;
};

// The state lives in a slot of the current device, so another device starts with a fresh one.
LocalizatorState& State() { return Eng::Device::Current().Slot<LocalizatorState>(); }

std::vector<ILocalizatorTextsProvider*> Providers() {
  auto config = LocalizatorConfig::Instance();
  if (!config) return {};
  return config->LocalizatorTextsProviders();
}

void ReportUnreadableTable(ILocalizatorTextsProvider& provider, const System::FormatException& e) {
  auto& state = State();
  std::string id = provider.Id();
  // The same table with the same message is reported once per device, even after Reset. A
  // different fault in that table is reported again.
  if (!state.reportedTables.emplace(id, e.Message()).second) return;
  Eng::Debug::LogError("The localization table '" + id + "' is not readable and is left out: " + e.Message());
}

// While no provider has a table the flag stays false, so each call tries the headers again. The
// current language can still be null afterwards.
void CheckLoaded() {
  if (!State().isLanguagesLoaded) Localizator::LoadLanguageHeaders(false);
  if (!State().currentLanguage) Localizator::Initialize(std::nullopt);
}

std::shared_ptr<LanguageInfo> FindByName(const std::string& name) {
  const auto languages = State().languages;
  if (!languages) return nullptr;
  for (const auto& language : *languages)
    if (language->Name() == name) return language;
  return nullptr;
}

}  // namespace

std::shared_ptr<LanguageInfo> Localizator::CurrentLanguage() {
  CheckLoaded();
  return State().currentLanguage;
}

// The language need not be in the list and is not loaded here. CheckLoaded keeps it, because it
// only initializes when no language is current.
void Localizator::SetForcedLanguage(std::shared_ptr<LanguageInfo> language) {
  State().currentLanguage = std::move(language);
}

std::shared_ptr<const LanguageList> Localizator::Languages() { return State().languages; }

void Localizator::SetLanguageList(std::shared_ptr<const LanguageList> languages) {
  State().languages = std::move(languages);
}

std::vector<std::string> Localizator::LanguageNames() {
  std::vector<std::string> names;
  if (const auto languages = State().languages)
    for (const auto& language : *languages) names.push_back(language->Name());
  return names;
}

bool Localizator::IsLanguagesLoaded() { return State().isLanguagesLoaded; }

void Localizator::Reset() {
  auto& state = State();
  state.isLanguagesLoaded = false;
  state.languages = nullptr;
  state.currentLanguage = nullptr;
  state.reportedNoLanguage = false;
  state.leftOut.clear();
}

// Without resetPrevious the languages already listed stay, and new tables can only add to them.
void Localizator::LoadLanguageHeaders(bool resetPrevious) {
  if (resetPrevious) Reset();
  bool any = false;
  // Gives a provider that failed last time another chance.
  State().leftOut.clear();
  for (auto* provider : Providers()) {
    try {
      // False means the provider has no table, which is no fault, so it is not left out.
      if (provider->Load()) any = true;
    } catch (const System::FormatException& e) {
      ReportUnreadableTable(*provider, e);
      State().leftOut.push_back(provider);
    }
  }
  State().isLanguagesLoaded = any;
}

void Localizator::LoadLanguage(LanguageInfo& languageInfo) {
  for (auto* provider : Providers()) {
    const auto& leftOut = State().leftOut;
    if (std::find(leftOut.begin(), leftOut.end(), provider) != leftOut.end()) continue;
    try {
      // Texts are stored through AddString, so a key found in several providers' tables ends with
      // the text of the last one.
      provider->LoadLanguage(languageInfo);
    } catch (const System::FormatException& e) {
      // Rows read before the fault keep their texts.
      ReportUnreadableTable(*provider, e);
    }
  }
  // Marked even if nothing was read; otherwise each lookup would parse the tables again.
  languageInfo.MarkLoaded();
}

// Picks by the given name, else by the name of the current language, else by the device's
// language. A given name that is not listed goes straight to the device's language and does not
// fall back to the current one.
void Localizator::Initialize(const std::optional<std::string>& settingsLanguage) {
  if (!State().isLanguagesLoaded) LoadLanguageHeaders(false);
  auto& state = State();
  if (!state.languages) return;
  std::optional<std::string> name = settingsLanguage;
  if (!name && state.currentLanguage) name = state.currentLanguage->Name();
  std::shared_ptr<LanguageInfo> chosen = name ? FindByName(*name) : nullptr;
  if (!chosen) chosen = GetLocaleLanguage();
  State().currentLanguage = std::move(chosen);
}

// An unknown name leaves the current language as it was. The headers are not loaded here, so
// before that the call does nothing.
void Localizator::SetCurrentLanguage(const std::string& languageName) {
  auto language = FindByName(languageName);
  if (!language) return;
  State().currentLanguage = language;
  if (!language->IsLoaded()) LoadLanguage(*language);
}

void Localizator::CheckLanguageIsLoaded() {
  CheckLoaded();
  if (auto current = State().currentLanguage; current && !current->IsLoaded()) LoadLanguage(*current);
}

std::string Localizator::GetString(const std::string& key) {
  // A lookup this early gives an empty text instead of starting a table load.
  if (!State().isLanguagesLoaded) return "";
  auto current = CurrentLanguage();
  if (!current) return "";
  if (!current->IsLoaded()) LoadLanguage(*current);
  return current->GetString(key);
}

std::string Localizator::GetString(const std::string& key,
                                   const std::optional<std::vector<NameValuePair>>& namePairs) {
  return NameValuePair::InsertParameters(GetString(key), namePairs);
}

std::string Localizator::GetFormattedString(const std::string& key) {
  return System::Replace(GetString(key), "<br>", "\n");
}

std::string Localizator::GetFormattedString(const std::string& key, int maxSymbols) {
  std::string text = GetFormattedString(key);
  if (maxSymbols < 0) throw System::ArgumentOutOfRangeException("length", "Length cannot be less than zero.");
  // Length is counted in UTF-16 units and the dots come on top of it: "Hello world" with a limit
  // of 5 becomes "Hello...", 8 units long.
  if (System::Utf16Length(text) <= static_cast<std::size_t>(maxSymbols)) return text;
  return System::Utf16Prefix(text, static_cast<std::size_t>(maxSymbols)) + "...";
}

std::vector<std::string> Localizator::GetAllString(const std::string& id) {
  std::vector<std::string> texts;
  const auto languages = State().languages;
  if (!languages) return texts;
  for (const auto& language : *languages) {
    if (!language->IsLoaded()) LoadLanguage(*language);
    // An entry reads like English 'Hello'; a language without the key gives empty quotes. Every
    // listed language gets loaded on the way.
    texts.push_back(language->Name() + " '" + language->GetString(id) + "'");
  }
  return texts;
}

std::shared_ptr<LanguageInfo> Localizator::GetLocaleLanguage() {
  auto& state = State();
  if (!state.languages) return nullptr;
  if (state.languages->empty()) {
    if (!state.reportedNoLanguage) {
      // Keeps the error to one line until Reset clears the flag.
      state.reportedNoLanguage = true;
      Eng::Debug::LogError("The localization tables list no language: no language is current");
    }
    return nullptr;
  }
  if (auto language = FindByName(Eng::DeviceLocale::SystemLanguageName())) return language;
  // The device's language is not in the tables, so the first listed one is taken.
  return state.languages->front();
}

// Gives the current language's name in lower case if it is among the names, else the first name.
// With Russian and English offered and English current the result is "english"; with French
// current it is "russian".
std::string Localizator::GetAvailableLanguage(const std::vector<std::string>& availableLanguages) {
  if (availableLanguages.empty()) throw System::IndexOutOfRangeException();
  const auto current = CurrentLanguage();
  for (const auto& name : availableLanguages)
    if (current && name == current->Name()) return System::ToLowerInvariant(name);
  return System::ToLowerInvariant(availableLanguages.front());
}

std::vector<std::string> Localizator::GetSplittedTitle(const std::string& formatTitle,
                                                       const std::string& currentLanguageName1,
                                                       const std::string& currentLanguageName2) {
  // "{0}" is looked for first and only one marker is split: "From {0} to {1}" gives "From ", the
  // first name and " to {1}".
  for (const auto& [marker, name] : {std::pair<const char*, const std::string*>{"{0}", &currentLanguageName1},
                                     std::pair<const char*, const std::string*>{"{1}", &currentLanguageName2}}) {
    const auto at = formatTitle.find(marker);
    if (at == std::string::npos) continue;
    // Both markers are three characters long, hence the 3.
    return {formatTitle.substr(0, at), *name, formatTitle.substr(at + 3)};
  }
  return {formatTitle, "", ""};
}

void Localizator::SetLanguages(LanguageList languages) {
  auto& state = State();
  if (!state.languages) {
    // The first list is taken as it is, without a check for repeated names.
    state.languages = std::make_shared<const LanguageList>(std::move(languages));
    return;
  }
  // Copies the pointers, not the languages, so lists handed out earlier stay unchanged.
  LanguageList merged = *state.languages;
  bool added = false;
  for (auto& language : languages) {
    bool known = false;
    for (const auto& existing : merged) {
      if (existing->Name() == language->Name()) {
        known = true;
        break;
      }
    }
    // The known object stays with its tag, flag and texts, and the new one of that name is
    // dropped.
    if (known) continue;
    merged.push_back(std::move(language));
    added = true;
  }
  // With nothing added the old list object stays in place.
  if (added) state.languages = std::make_shared<const LanguageList>(std::move(merged));
}

}  // namespace Quarn::Engine::Localization
