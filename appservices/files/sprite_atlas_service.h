#pragma once
// Answers the engine's requests for sprite atlases that are not bound to the
// build (they come inside asset bundles) from a list of registered loaders.
#include <memory>
#include <string>
#include <vector>

#include "core/disposable/observable_disposable.h"
#include "core/services/service_base.h"
#include "platform/engine/assets/asset_bundle.h"
#include "platform/engine/assets/sprite_atlas.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::SpriteAtlas {

// A source of atlases; raises Disposed(self) when disposed.
class ISpriteAtlasLoader : public virtual Quarn::Disposable::IObservableDisposable {
  SYSTEM_INTERFACE(ISpriteAtlasLoader, "Halcyra.Gamelib.SpriteAtlas.ISpriteAtlasLoader",
                   Quarn::Disposable::IObservableDisposable)

 public:
  virtual bool Contains(const std::string& atlasName) = 0;
  virtual Eng::Handle<Eng::SpriteAtlas> LoadAtlas(const std::string& atlasName) = 0;
};

// Finds atlases in one loaded asset bundle, by the asset paths of its atlases.
class SpriteAtlasFromAssetBundleLoader : public virtual ISpriteAtlasLoader {
  SYSTEM_CLASS(SpriteAtlasFromAssetBundleLoader, "Halcyra.Gamelib.SpriteAtlas.SpriteAtlasFromAssetBundleLoader",
               System::Object, ISpriteAtlasLoader)

 public:
  SpriteAtlasFromAssetBundleLoader(Eng::Handle<Eng::AssetBundle> assetBundle,
                                   std::vector<std::string> paths)
      : _assetBundle(std::move(assetBundle)), _paths(std::move(paths)) {}

  DisposedEvent& Disposed() override { return _disposed; }
  // True when an atlas path exists for the name: the first path that ends
  // with the name in lower case + ".spriteatlas" (the paths are taken as
  // they are).
  bool Contains(const std::string& atlasName) override;
  // Loads the atlas at that path from the bundle and logs "SpriteAtlas " +
  // name + " loaded"; an atlas that is not there is an ArgumentException
  // "SpriteAtlas " + name + " not found in bundle " + the bundle's name.
  Eng::Handle<Eng::SpriteAtlas> LoadAtlas(const std::string& atlasName) override;
  // Raises Disposed(self), on each call; the bundle stays loaded.
  void Dispose() override;

 private:
  const std::string* AtlasPath(const std::string& atlasName) const;

  DisposedEvent _disposed;
  Eng::Handle<Eng::AssetBundle> _assetBundle;
  std::vector<std::string> _paths;
};

class SpriteAtlasService : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(SpriteAtlasService, "Halcyra.Gamelib.SpriteAtlas.SpriteAtlasService", Quarn::Service::ServiceBase)

 public:
  // Subscribes the request handler to the engine's atlas requests; the
  // service's disposal unsubscribes it.
  void Initialize() override;
  // Appends the loader; its disposal removes it again.
  void RegisterSpriteAtlasLoader(const std::shared_ptr<ISpriteAtlasLoader>& loader);

 private:
  // The first loader (in registration order) that has the atlas loads it
  // and the callback, when given, receives it; when none has it, the error
  // "SpriteAtlas " + name + " not found". A loader's error passes on.
  void OnAtlasRequested(const std::string& atlasName, const Eng::SpriteAtlasManager::AtlasCallback& callback);

  std::vector<std::shared_ptr<ISpriteAtlasLoader>> _loaders;
};

}  // namespace Halcyra::Gamelib::SpriteAtlas
