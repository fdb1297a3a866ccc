#pragma once
// The localization configuration (one data asset per device, loaded from
// "Localization/LocalizatorConfig"): the texts providers in the order the
// localizator asks them, the logging switch and the duplicate-key report;
// and the language-flag configuration the app config refers to.
//
// Include core headers before this one (it declares Quarn::Engine).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/logger_switch.h"
#include "engine/assets/data_assets.h"
#include "engine/util/device_util.h"
#include "platform/runtime/type_registry.h"
#include "ui/localization/localizator_texts_provider.h"

namespace Quarn::Engine::Localization {

class LanguageInfo;

class LocalizatorConfig : public DataAssetSingleton<LocalizatorConfig>, public virtual ILoggerSwitch {
  SYSTEM_CLASS(LocalizatorConfig, "Quarn.Engine.Localization.LocalizatorConfig",
               Eng::DataAsset, Quarn::ILoggerSwitch)

 public:
  static void Describe(auto& t) {
    t.Field("_isLogging", &LocalizatorConfig::_isLogging)
        .Field("_localizatorTextsProviders", &LocalizatorConfig::_localizatorTextsProviders)
        .Field("_languageOverride", &LocalizatorConfig::_languageOverride)
        .Field("LogDuplicates", &LocalizatorConfig::LogDuplicates)
        .AddAttribute(System::MakeAttribute<Eng::CreateAssetMenuAttribute>(LocalizatorConfig::kFileName,
    LocalizatorConfig::kFileName));
  }

  static constexpr const char* kFileName = "Localization/LocalizatorConfig";

  // The providers' child-asset list (serialised as {"_items": [...]}).
  class LocalizatorProvidersChildAssetProperty : public ChildAssetProperty<> {
  SYSTEM_CLASS(LocalizatorProvidersChildAssetProperty, "Quarn.Engine.Localization.LocalizatorConfig+LocalizatorProvidersChildAssetProperty",
               Quarn::Engine::ChildAssetProperty<>)

   public:
    // None when the list is none; else each element as a provider (none
    // stays none; a child that is no provider is an InvalidCastException).
    std::optional<std::vector<ILocalizatorTextsProvider*>> Items() const;
  };

  LocalizatorConfig() = default;

  bool IsLogging() const override { return _isLogging; }
  void SetIsLogging(bool value) override { _isLogging = value; }

  // The listed providers in list order; empty when the list or its items are
  // absent. Entries that are none (or whose asset is gone) are left out.
  std::vector<ILocalizatorTextsProvider*> LocalizatorTextsProviders() const;
  // The first language of the localizator's list named _languageOverride;
  // none when there is no list yet or no such language.
  std::shared_ptr<LanguageInfo> LanguageOverride() const;
  // 200 for "EMPTY" in any case; 0 for a name no language of the list has;
  // 25 for the device's system language; 0 otherwise.
  int GetLanguageValue(const std::string& languageName) const;

  std::shared_ptr<LocalizatorProvidersChildAssetProperty> _localizatorTextsProviders =
      std::make_shared<LocalizatorProvidersChildAssetProperty>();
  // Report keys that a table defines twice ("Duplicated <key> <text>").
  bool LogDuplicates = false;

 private:
  // Serialised fields.
  bool _isLogging = false;
  std::string _languageOverride;
};

}  // namespace Quarn::Engine::Localization

namespace Mirovast::Lib::Localization {

// The languages the app offers, with their flags.
class LocalizationConfigBase : public Eng::DataAsset {
  SYSTEM_CLASS(LocalizationConfigBase, "Mirovast.Lib.Localization.LocalizationConfigBase",
               Eng::DataAsset)

 public:
  static void Describe(auto& t) {
    t.Abstract();
  }

  virtual std::vector<std::string> GetLanguageName() const = 0;
  // Nothing here.
  virtual void ApplyLanguages(const std::vector<std::string>& enabledLanguages) { (void)enabledLanguages; }

 protected:
  LocalizationConfigBase() = default;
};

class LocalizationConfig : public LocalizationConfigBase {
  SYSTEM_CLASS(LocalizationConfig, "Mirovast.Lib.Localization.LocalizationConfig",
               LocalizationConfigBase)

 public:
  static void Describe(auto& t) {
    t.Field("_flagsSprites", &LocalizationConfig::_flagsSprites);
  }

  const std::vector<LocalizedFlags>& FlagsSprites() const { return _flagsSprites; }
  // The records' language names in list order.
  std::vector<std::string> GetLanguageName() const override;

 private:
  std::vector<LocalizedFlags> _flagsSprites;
};

}  // namespace Mirovast::Lib::Localization

