// core headers first: they name the platform as Engine:: inside Quarn.
#include "core/logger_switch.h"

#include "ui/localization/localization_types.h"

#include "platform/engine/create_asset_menu.h"
#include "platform/runtime/type_registry.h"
#include "ui/localization/csv_localizator_texts_provider.h"
#include "ui/localization/language_info.h"
#include "ui/localization/localizator_config.h"
#include "ui/localization/localizator_texts_provider.h"
#include "ui/localization/name_value_pair.h"

namespace Quarn::UI::detail {

void RegisterLocalizationTypes(System::ModuleBuilder& module) {
  using namespace Quarn::Engine::Localization;
  module.Class<LanguageInfo>("Quarn.Engine.Localization.LanguageInfo");
  module.Struct<NameValuePair>("Quarn.Engine.Localization.NameValuePair", [](auto& t) {
    t.Field("Name", &NameValuePair::Name).Field("Value", &NameValuePair::Value);
  });
  module.Interface<ILocalizatorTextsProvider>("Quarn.Engine.Localization.ILocalizatorTextsProvider");
  module.Class<CsvLocalizatorTextsProvider, ::Engine::DataAsset, ILocalizatorTextsProvider>(
      "Quarn.Engine.Localization.CsvLocalizatorTextsProvider", [](auto& t) {
        using C = CsvLocalizatorTextsProvider;
        t.Field("_id", &C::_id)
            .Field("_updateDate", &C::_updateDate)
            .Field("_keyColumnName", &C::_keyColumnName)
            .Field("_textAssetReference", &C::_textAssetReference)
            .Field("_downloadUrl", &C::_downloadUrl);
      });
  module.Class<LocalizatorConfig::LocalizatorProvidersChildAssetProperty, Quarn::Engine::ChildAssetProperty<>>(
      "Quarn.Engine.Localization.LocalizatorConfig+LocalizatorProvidersChildAssetProperty");
  module.Class<LocalizatorConfig, ::Engine::DataAsset, Quarn::ILoggerSwitch>(
      "Quarn.Engine.Localization.LocalizatorConfig", [](auto& t) {
        t.Field("_isLogging", &LocalizatorConfig::_isLogging)
            .Field("_localizatorTextsProviders", &LocalizatorConfig::_localizatorTextsProviders)
            .Field("_languageOverride", &LocalizatorConfig::_languageOverride)
            .Field("LogDuplicates", &LocalizatorConfig::LogDuplicates)
            .AddAttribute(System::MakeAttribute<::Engine::CreateAssetMenuAttribute>(LocalizatorConfig::kFileName,
                                                                                   LocalizatorConfig::kFileName));
      });

  using namespace Mirovast::Lib::Localization;
  module.Class<LocalizationConfigBase, ::Engine::DataAsset>("Mirovast.Lib.Localization.LocalizationConfigBase",
                                                            [](auto& t) { t.Abstract(); });
  module.Class<LocalizationConfig, LocalizationConfigBase>(
      "Mirovast.Lib.Localization.LocalizationConfig",
      [](auto& t) { t.Field("_flagsSprites", &LocalizationConfig::_flagsSprites); });
}

}  // namespace Quarn::UI::detail
