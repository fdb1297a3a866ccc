/*
 * Loads a pack's assets from a stage or by catalogue tag, and answers lookups from whichever
 * source was used. Load's callbacks hold a weak reference to the pack's token and check it before
 * touching the pack, because they can arrive after Dispose.
 */
#include "velmora/core/resources/resource_pack.h"

#include "engine/assets/asset_catalog_loader.h"
#include "lessons/platform/app/app_controller.h"

namespace Halcyra::Velmora {

using Quarn::Assets::AssetCatalogLoader;
using Quarn::Assets::AssetKey;

ResourcePack::ResourcePack(std::string tag) : _tag(std::move(tag)) {}

ResourcePack::ResourcePack(std::shared_ptr<Stage> stage) : _stage(std::move(stage)) {
  // Load tells the modes apart by this pointer: a null stage would lead it to the tag branch,
  // where _tag is empty.
  if (!_stage) throw System::ArgumentNullException("stage");
}

void ResourcePack::Load() {
  std::weak_ptr<bool> alive = _alive;
  if (_stage) {
    _stage->LoadAssets([this, alive] {
      if (alive.expired()) return;
      _isLoaded = true;
      _downloaded.Raise();
      _loaded.Raise();
    });
    return;
  }
  AssetCatalogLoader::LoadAssets<Eng::Object>(
      AssetKey(*_tag),
      [this, alive](std::vector<std::shared_ptr<Quarn::Assets::AssetReferenceInfo<Eng::Object>>> infos) {
        if (alive.expired()) {
          // Disposed while loading: nobody will release these.
          for (auto& info : infos)
            if (info) info->Unload();
          return;
        }
        // Stored before the events are raised, so a Downloaded or Loaded handler can already look
        // assets up.
        _assets.assign(infos.begin(), infos.end());
        _isLoaded = true;
        _downloaded.Raise();
        _loaded.Raise();
      },
      [alive](const std::optional<std::string>& error) {
        if (alive.expired()) return;
        ::Lessons::AppController::ToCheckConnectionErrorState(error);
      },
      [this, alive](float progress) {
        if (!alive.expired()) _loadProgress.Raise(progress);
      });
}

IResourcePack::Found ResourcePack::FindAsset(const std::string& path, const std::vector<std::string>*) {
  if (_stage) {
    auto entries = _stage->GetAssetCatalogEntries();
    if (!entries) return {};
    const AssetKey key(path);
    // The first matching entry wins.
    for (const auto& info : *entries)
      if (info && info->CompareKey(key)) return {info->AssetObject(), true};
    return {};
  }
  const AssetKey key(path);
  for (const auto& info : _assets)
    if (info && info->CompareKey(key)) return {info->AssetObject(), false};
  return {};
}

void ResourcePack::Dispose() {
  // Dropping the token first turns pending callbacks away. The list is emptied before unloading,
  // so a second Dispose releases nothing twice.
  _alive.reset();
  auto assets = std::move(_assets);
  _assets.clear();
  for (auto& info : assets)
    if (info) info->Unload();
}

}  // namespace Halcyra::Velmora
