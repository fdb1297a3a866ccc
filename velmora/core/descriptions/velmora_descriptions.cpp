#include "velmora/core/descriptions/velmora_descriptions.h"

#include <algorithm>

#include "platform/runtime/exceptions.h"

namespace Halcyra::Velmora {

std::vector<std::string> VelmoraLevelDescription::GetBundleNames() const {
  std::vector<std::string> names;
  for (const auto& activity : Activities) {
    if (!activity) continue;
    for (const auto& bundle : activity->Bundles) {
      if (!bundle) continue;
      std::string name = bundle->BundleName();
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
  }
  return names;
}

std::optional<std::string> VelmoraSectionDescription::BundleName() const {
  if (!Bundle || Bundle->IsNull()) return std::nullopt;
  return Bundle->BundleName();
}

std::vector<std::string> VelmoraSectionDescription::LocalizationBundleNames() const {
  std::vector<std::string> names;
  for (const auto& bundle : LocalizationBundles)
    if (bundle) names.push_back(bundle->BundleName());
  return names;
}

std::shared_ptr<VelmoraVideoActivityLocalizedItem> VelmoraVideoActivity::GetForLanguage(
    const std::string& language) const {
  for (const auto& item : Videos)
    if (item && item->Language == language) return item;
  for (const auto& item : Videos)
    if (item && item->Language == "English") return item;
  throw System::InvalidOperationException("Sequence contains no matching element");
}

}  // namespace Halcyra::Velmora
