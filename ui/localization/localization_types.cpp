/*
 * Lists the localization types for the UI module's type registration, in two groups because they
 * come from two namespaces.
 */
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
  // The device used by the tests registers these types before it creates a LocalizatorConfig or a
  // provider. A new localization type that needs registering belongs in one of these lists.
  module.Types<LanguageInfo, NameValuePair, ILocalizatorTextsProvider, CsvLocalizatorTextsProvider,
               LocalizatorConfig::LocalizatorProvidersChildAssetProperty, LocalizatorConfig,
               ILocalizedText, LocalizedBehaviour, LocalizedTextBase, LocalizedText,
               LocalizedRichTextUI, LocalizedDropDownRichTextUI, LocalizedRtlAnchorToCameraChanger,
               LocalizedRtlHorizontalLayoutGroupChanger, LocalizedRtlRectTransformChanger,
               LocalizedRtlRichTextChanger, LocalizedSiblingOrderSwitcher>();

  using namespace Mirovast::Lib::Localization;
  // The second using directive stands after the first list, so its names cannot make the lookups
  // there ambiguous.
  module.Types<LocalizationConfigBase, LocalizationConfig>();
}

}  // namespace Quarn::UI::detail
