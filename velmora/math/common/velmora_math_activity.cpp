/*
 * Turns a math activity's template references into catalogue entries and picks the object template
 * a run plays, with the shuffle its kinds share. Draws come from the engine's one generator, so an
 * added, dropped or reordered draw here changes what later draws yield.
 */
#include "velmora/math/common/velmora_math_activity.h"

#include <algorithm>
#include <utility>

#include "engine/assets/asset_reference_info.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::Velmora::Math::Activities {

std::string FileStem(const std::string& path) {
  // The folder is cut before the dot is sought, so a dot in a folder name does no harm:
  // "A/b.c/Rock.v2.prefab" gives "Rock.v2".
  const auto slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::vector<std::size_t> RandomKeyOrder(std::size_t count) {
  std::vector<std::pair<float, std::size_t>> keyed;
  keyed.reserve(count);
  for (std::size_t i = 0; i < count; ++i) keyed.emplace_back(Eng::Random::Value(), i);
  // Keys 0.9, 0.1, 0.5 give {1, 2, 0}: each place names the entry that goes there, not an entry's
  // rank.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::size_t> order;
  order.reserve(count);
  for (const auto& entry : keyed) order.push_back(entry.second);
  return order;
}

VelmoraActivityDescription::CatalogAssets VelmoraMathActivityDescription::GetCatalogAssets() const {
  CatalogAssets assets;
  auto add = [&assets](const SceneObjectReferencePtr& reference) {
    // A missing template takes no place in the list.
    if (!reference || reference->IsNull()) return;
    assets.push_back(std::make_shared<Quarn::Assets::AssetReferenceInfo<Eng::SceneObject>>(FileStem(reference->Path())));
  };
  add(EnvironmentPrefab);
  add(ObjectPrefab);
  for (const auto& prefab : ObjectPrefabs) add(prefab);
  return assets;
}

VelmoraMathActivityDescription::TemplateChoice VelmoraMathActivityDescription::ChooseObjectTemplate() const {
  if (ObjectPrefab && !ObjectPrefab->IsNull()) return {-1, ObjectPrefab->Path()};
  if (ObjectPrefabs.empty()) return {};
  const auto index = Eng::Random::Range(0, static_cast<std::int32_t>(ObjectPrefabs.size()));
  const auto& chosen = ObjectPrefabs[static_cast<std::size_t>(index)];
  // A null entry keeps its index but gives an empty path, which StartMathActivity treats as no
  // template.
  return {index, chosen ? chosen->Path() : std::string()};
}

void RegisterMathCommonTypes(System::ModuleBuilder& module) { module.Types<VelmoraMathActivityDescription>(); }

}  // namespace Halcyra::Velmora::Math::Activities
