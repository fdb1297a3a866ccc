/*
 * Keeps a bundle as an ordered list of path and asset pairs and hands the bundle to the current
 * world on creation; Find scans from the front, so the first of two equal paths wins.
 */
#include "platform/engine/asset_bundle.h"

#include "platform/engine/world.h"

namespace Engine {

Handle<AssetBundle> AssetBundle::Create(std::string name, std::vector<Entry> assets) {
  auto bundle = std::make_shared<AssetBundle>();
  bundle->SetName(std::move(name));
  bundle->_assets = std::move(assets);
  return Handle<AssetBundle>(static_cast<AssetBundle*>(World::Current().AdoptAsset(std::move(bundle))));
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  for (const auto& [path, asset] : _assets) names.push_back(path);
  return names;
}

Object* AssetBundle::Find(const std::string& path) const {
  for (const auto& [assetPath, asset] : _assets)
    if (assetPath == path) return asset.Get();
  return nullptr;
}

}  // namespace Engine
