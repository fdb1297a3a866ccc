/*
 * Turns authored course data into what loaders ask for: bundle names, a video variant for a
 * language and catalogue entries for scene objects. The collecting methods skip null list entries
 * and keep the authored order. Only the video lookup throws when it finds nothing.
 */
#include "velmora/core/descriptions/velmora_descriptions.h"

#include <algorithm>

#include "engine/assets/asset_reference_info.h"
#include "platform/runtime/exceptions.h"

namespace Halcyra::Velmora {

std::vector<std::string> VelmoraLevelDescription::GetBundleNames() const {
  std::vector<std::string> names;
  for (const auto& activity : Activities) {
    if (!activity) continue;
    for (const auto& bundle : activity->Bundles) {
      if (!bundle) continue;
      std::string name = bundle->BundleName();
      // The linear search keeps first-seen order, which a set would lose: activities with a, b and
      // b, c give a, b, c.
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
  // A second pass, so an exact match late in the list still wins over an earlier "English" item.
  for (const auto& item : Videos)
    if (item && item->Language == "English") return item;
  throw System::InvalidOperationException("Sequence contains no matching element");
}

void VelmoraActivityDescription::AddSceneObjectAsset(CatalogAssets& assets, const SceneObjectReferencePtr& reference) {
  if (!reference || reference->IsNull()) return;
  const std::string& path = reference->Path();
  // Cutting the folders first keeps their dots out of the extension search: "ui.v2/Menu.prefab"
  // gives "Menu", and "ui.v2/Menu" does too.
  const auto slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot != std::string::npos) name = name.substr(0, dot);
  assets.push_back(std::make_shared<Quarn::Assets::AssetReferenceInfo<Eng::SceneObject>>(name));
}

}  // namespace Halcyra::Velmora
