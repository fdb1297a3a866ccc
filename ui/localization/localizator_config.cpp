/*
 * Answers questions about texts providers and languages from two sources: the serialised child
 * assets and the list Localizator currently holds. The provider path casts the assets first and
 * drops empty entries afterwards, so one asset of a wrong type makes the whole request throw. The
 * language queries only read Localizator::Languages() and load nothing, so their answers can
 * change once a table has been read.
 */
#include "core/logger_switch.h"

#include "ui/localization/localizator_config.h"

#include "platform/engine/device/system_language.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/string_util.h"
#include "ui/localization/language_info.h"
#include "ui/localization/localizator.h"

namespace Quarn::Engine::Localization {

std::optional<std::vector<ILocalizatorTextsProvider*>>
LocalizatorConfig::LocalizatorProvidersChildAssetProperty::Items() const {
  const auto& items = ChildAssetProperty<>::Items();
  if (!items) return std::nullopt;
  std::vector<ILocalizatorTextsProvider*> providers;
  providers.reserve(items->size());
  for (const auto& item : *items) {
    // An empty entry keeps its place, so this result matches the asset list index by index;
    // LocalizatorTextsProviders filters it out later.
    if (!item) {
      providers.push_back(nullptr);
      continue;
    }
    auto* provider = dynamic_cast<ILocalizatorTextsProvider*>(item.Get());
    if (!provider)
      throw System::InvalidCastException("The child asset '" + item->Name() + "' is not a texts provider.");
    providers.push_back(provider);
  }
  return providers;
}

std::vector<ILocalizatorTextsProvider*> LocalizatorConfig::LocalizatorTextsProviders() const {
  std::vector<ILocalizatorTextsProvider*> providers;
  if (!_localizatorTextsProviders) return providers;
  const auto items = _localizatorTextsProviders->Items();
  if (!items) return providers;
  for (auto* provider : *items)
    if (provider) providers.push_back(provider);
  return providers;
}

std::shared_ptr<LanguageInfo> LocalizatorConfig::LanguageOverride() const {
  const auto languages = Localizator::Languages();
  if (!languages) return nullptr;
  for (const auto& language : *languages)
    if (language->Name() == _languageOverride) return language;
  return nullptr;
}

int LocalizatorConfig::GetLanguageValue(const std::string& languageName) const {
  // Tested before the list is fetched, so "Empty" gives 200 even while no headers are loaded.
  if (System::ToUpperInvariant(languageName) == "EMPTY") return 200;
  const auto languages = Localizator::Languages();
  bool known = false;
  if (languages)
    for (const auto& language : *languages) known = known || language->Name() == languageName;
  if (!known) return 0;
  // Names compare exactly: on an English device a listed "English" gives 25, while "english" has
  // already left with 0.
  return languageName == Eng::DeviceLocale::SystemLanguageName() ? 25 : 0;
}

}  // namespace Quarn::Engine::Localization

namespace Mirovast::Lib::Localization {

std::vector<std::string> LocalizationConfig::GetLanguageName() const {
  std::vector<std::string> names;
  names.reserve(_flagsSprites.size());
  for (const auto& flags : _flagsSprites) names.push_back(flags.Language);
  return names;
}

}  // namespace Mirovast::Lib::Localization
