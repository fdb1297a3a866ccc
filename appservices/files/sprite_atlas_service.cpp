/*
 * Routes the engine's atlas requests to loaders. Initialize subscribes to the request event; each
 * request walks the loader list, and the first loader that contains the name supplies the atlas
 * for the callback. Registration also subscribes to the loader's Disposed event, which takes it
 * off the list. Both subscriptions hold the service weakly, so they neither keep it alive nor act
 * once it is gone.
 */
#include "appservices/files/sprite_atlas_service.h"

#include <algorithm>

#include "platform/engine/device/engine_log.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/string_util.h"

namespace Halcyra::Gamelib::SpriteAtlas {

namespace {
bool EndsWith(const std::string& text, const std::string& suffix) {
  // The size test comes first because the unsigned subtraction would wrap for a text shorter than
  // the suffix.
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

// The result points into _paths, so it is valid only while the loader lives and that list is
// unchanged.
const std::string* SpriteAtlasFromAssetBundleLoader::AtlasPath(const std::string& atlasName) const {
  // "HUD" gives "hud.spriteatlas", which fits "ui/hud.spriteatlas"; a path ending in
  // "HUD.spriteatlas" does not match.
  const std::string suffix = System::ToLowerInvariant(atlasName) + ".spriteatlas";
  for (const auto& path : _paths)
    if (EndsWith(path, suffix)) return &path;
  return nullptr;
}

bool SpriteAtlasFromAssetBundleLoader::Contains(const std::string& atlasName) {
  return AtlasPath(atlasName) != nullptr;
}

Eng::Handle<Eng::SpriteAtlas> SpriteAtlasFromAssetBundleLoader::LoadAtlas(const std::string& atlasName) {
  const std::string* path = AtlasPath(atlasName);
  Eng::Handle<Eng::SpriteAtlas> atlas;
  // An unknown name or an empty bundle handle leaves the atlas empty and so ends in the exception
  // below.
  if (path && _assetBundle) atlas = _assetBundle->LoadAsset<Eng::SpriteAtlas>(*path);
  if (atlas) {
    Eng::Debug::Log("SpriteAtlas " + atlasName + " loaded");
    return atlas;
  }
  throw System::ArgumentException("SpriteAtlas " + atlasName + " not found in bundle " +
                                  (_assetBundle ? _assetBundle->Name() : std::string()));
}

void SpriteAtlasFromAssetBundleLoader::Dispose() {
  // Raising the event makes the service erase its shared pointer to this loader, which may be the
  // last one.
  auto keepAlive = KeepAlive();
  _disposed.Raise(*this);
}

void SpriteAtlasService::Initialize() {
  std::weak_ptr<IObservableDisposable> weak = weak_from_this();
  auto subscription = Eng::SpriteAtlasManager::AtlasRequested().Subscribe(
      [weak](std::string atlasName, Eng::SpriteAtlasManager::AtlasCallback callback) {
        if (auto self = std::dynamic_pointer_cast<SpriteAtlasService>(weak.lock()))
          self->OnAtlasRequested(atlasName, callback);
      });
  AddDisposable([subscription] { subscription->Dispose(); });
}

void SpriteAtlasService::RegisterSpriteAtlasLoader(const std::shared_ptr<ISpriteAtlasLoader>& loader) {
  if (!loader) throw System::ArgumentNullException("loader");
  _loaders.push_back(loader);
  std::weak_ptr<IObservableDisposable> weak = weak_from_this();
  // Used only for comparison; capturing the shared pointer in the loader's own event could keep
  // the loader alive through itself.
  const ISpriteAtlasLoader* identity = loader.get();
  loader->Disposed().Subscribe([weak, identity](IObservableDisposable&) {
    auto self = std::dynamic_pointer_cast<SpriteAtlasService>(weak.lock());
    if (!self) return;
    auto& loaders = self->_loaders;
    auto found = std::find_if(loaders.begin(), loaders.end(), [identity](const auto& l) { return l.get() == identity; });
    // A loader registered twice has two subscriptions, each erasing one entry; a repeated Dispose
    // then finds nothing.
    if (found != loaders.end()) loaders.erase(found);
  });
}

void SpriteAtlasService::OnAtlasRequested(const std::string& atlasName,
                                          const Eng::SpriteAtlasManager::AtlasCallback& callback) {
  const auto loaders = _loaders;  // a loader may leave the list while it loads
  for (const auto& loader : loaders) {
    if (!loader->Contains(atlasName)) continue;
    auto atlas = loader->LoadAtlas(atlasName);
    if (callback) callback(atlas.Get());
    return;
  }
  Eng::Debug::LogError("SpriteAtlas " + atlasName + " not found");
}

}  // namespace Halcyra::Gamelib::SpriteAtlas
