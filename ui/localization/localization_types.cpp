#include "core/logger_switch.h"

#include "ui/localization/localization_types.h"

#include "platform/engine/scene/create_asset_menu.h"
#include "platform/runtime/type_registry.h"
#include "ui/localization/csv_localizator_texts_provider.h"
#include "ui/localization/language_info.h"
#include "ui/localization/localized_rtl_changers.h"
#include "ui/localization/localized_text.h"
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
  module.Class<CsvLocalizatorTextsProvider, Eng::DataAsset, ILocalizatorTextsProvider>(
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
  module.Class<LocalizatorConfig, Eng::DataAsset, Quarn::ILoggerSwitch>(
      "Quarn.Engine.Localization.LocalizatorConfig", [](auto& t) {
        t.Field("_isLogging", &LocalizatorConfig::_isLogging)
            .Field("_localizatorTextsProviders", &LocalizatorConfig::_localizatorTextsProviders)
            .Field("_languageOverride", &LocalizatorConfig::_languageOverride)
            .Field("LogDuplicates", &LocalizatorConfig::LogDuplicates)
            .AddAttribute(System::MakeAttribute<Eng::CreateAssetMenuAttribute>(LocalizatorConfig::kFileName,
                                                                                   LocalizatorConfig::kFileName));
      });

  module.Interface<ILocalizedText>("Quarn.Engine.Localization.ILocalizedText");
  module.Class<LocalizedBehaviour, Eng::Behaviour>("Quarn.Engine.Localization.LocalizedBehaviour", [](auto& t) {
    t.Abstract()
        .Field("_key", &LocalizedBehaviour::_key)
        .Field("_parameters", &LocalizedBehaviour::_parameters)
        .Field("_namedParameters", &LocalizedBehaviour::_namedParameters);
  });
  module.Class<LocalizedTextBase, LocalizedBehaviour, ILocalizedText>(
      "Quarn.Engine.Localization.LocalizedTextBase", [](auto& t) { t.Abstract(); });
  module.Class<LocalizedText, LocalizedTextBase>("Quarn.Engine.Localization.LocalizedText", [](auto& t) {
    t.Field("_targetText", &LocalizedText::_targetText);
  });
  module.Class<LocalizedRichTextUI, LocalizedTextBase>("Quarn.Engine.Localization.LocalizedRichTextUI", [](auto& t) {
    t.Field("_overrideText", &LocalizedRichTextUI::_overrideText)
        .Field("_removeTags", &LocalizedRichTextUI::_removeTags)
        .Field("_showTid", &LocalizedRichTextUI::_showTid);
  });
  module.Class<LocalizedDropDownRichTextUI, Eng::Behaviour>(
      "Quarn.Engine.Localization.LocalizedDropDownRichTextUI", [](auto& t) {
        t.Field("_keys", &LocalizedDropDownRichTextUI::_keys)
            .Field("_removeTags", &LocalizedDropDownRichTextUI::_removeTags);
      });
  module.Class<LocalizedRtlAnchorToCameraChanger, Eng::Behaviour>(
      "Quarn.Engine.Localization.LocalizedRtlAnchorToCameraChanger", [](auto& t) {
        using C = LocalizedRtlAnchorToCameraChanger;
        t.Field("_anchor2Camera", &C::_anchor2Camera).Field("_flipHorizontalAnchors", &C::_flipHorizontalAnchors);
      });
  module.Class<LocalizedRtlHorizontalLayoutGroupChanger, Eng::Behaviour>(
      "Quarn.Engine.Localization.LocalizedRtlHorizontalLayoutGroupChanger", [](auto& t) {
        using C = LocalizedRtlHorizontalLayoutGroupChanger;
        t.Field("_targetHorizontalLayoutGroup", &C::_targetHorizontalLayoutGroup)
            .Field("_flipHorizontalChildren", &C::_flipHorizontalChildren)
            .Field("_flipHorizontalPadding", &C::_flipHorizontalPadding)
            .Field("_flipHorizontalChildAligment", &C::_flipHorizontalChildAligment);
      });
  module.Class<LocalizedRtlRectTransformChanger, Eng::Behaviour>(
      "Quarn.Engine.Localization.LocalizedRtlRectTransformChanger", [](auto& t) {
        using C = LocalizedRtlRectTransformChanger;
        t.Field("_targetRectTransform", &C::_targetRectTransform)
            .Field("_flipHorizontalScale", &C::_flipHorizontalScale)
            .Field("_flipHorizontalPosition", &C::_flipHorizontalPosition)
            .Field("_flipHorizontalAnchors", &C::_flipHorizontalAnchors)
            .Field("_flipHorizontalPivot", &C::_flipHorizontalPivot)
            .Field("_flipHorizontalAnchoredPosition", &C::_flipHorizontalAnchoredPosition)
            .Field("_flipZRotation", &C::_flipZRotation);
      });
  module.Class<LocalizedRtlRichTextChanger, Eng::Behaviour>(
      "Quarn.Engine.Localization.LocalizedRtlRichTextChanger", [](auto& t) {
        using C = LocalizedRtlRichTextChanger;
        t.Field("_targetRichText", &C::_targetRichText)
            .Field("_flipHorizontalTextAllignment", &C::_flipHorizontalTextAllignment)
            .Field("_forceSetRtl", &C::_forceSetRtl);
      });
  module.Class<LocalizedSiblingOrderSwitcher, LocalizedBehaviour>(
      "Quarn.Engine.Localization.LocalizedSiblingOrderSwitcher", [](auto& t) {
        using C = LocalizedSiblingOrderSwitcher;
        t.Field("_sibling1", &C::_sibling1).Field("_sibling2", &C::_sibling2).Field("_languages", &C::_languages);
      });

  using namespace Mirovast::Lib::Localization;
  module.Class<LocalizationConfigBase, Eng::DataAsset>("Mirovast.Lib.Localization.LocalizationConfigBase",
                                                            [](auto& t) { t.Abstract(); });
  module.Class<LocalizationConfig, LocalizationConfigBase>(
      "Mirovast.Lib.Localization.LocalizationConfig",
      [](auto& t) { t.Field("_flagsSprites", &LocalizationConfig::_flagsSprites); });
}

}  // namespace Quarn::UI::detail
