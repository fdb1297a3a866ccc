#pragma once
// The source of one localization table: the localizator asks it for the
// table's header rows (the language list) and for one language column at a
// time; the localizations service rewrites its local copy and compares update
// dates through it.
#include <string>

#include "platform/runtime/date_time.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine::Localization {

class LanguageInfo;

class ILocalizatorTextsProvider {
  SYSTEM_INTERFACE(ILocalizatorTextsProvider, "Quarn.Engine.Localization.ILocalizatorTextsProvider")


 public:
  virtual ~ILocalizatorTextsProvider() = default;
  virtual std::string Id() const = 0;
  virtual std::string FilePath() const = 0;
  virtual System::DateTime UpdateDate() = 0;
  // Reads the header rows and hands the languages to the localizator; false
  // when the provider has no table.
  virtual bool Load() = 0;
  // Adds the texts of the language's column (nothing without a table).
  virtual void LoadLanguage(LanguageInfo& info) = 0;
  // Writes the built-in table over the local copy.
  virtual void RewriteLocalizationFile() = 0;
};

}  // namespace Quarn::Engine::Localization
