#include "appservices/files/sprite_atlas_types.h"

#include "appservices/files/sprite_atlas_service.h"

namespace Halcyra::Gamelib::SpriteAtlas::detail {

void RegisterSpriteAtlasTypes(System::ModuleBuilder& module) {
  module.Interface<ISpriteAtlasLoader, Quarn::Disposable::IObservableDisposable>(
      "Halcyra.Gamelib.SpriteAtlas.ISpriteAtlasLoader");
  module.Class<SpriteAtlasFromAssetBundleLoader, System::Object, ISpriteAtlasLoader>(
      "Halcyra.Gamelib.SpriteAtlas.SpriteAtlasFromAssetBundleLoader");
  module.Class<SpriteAtlasService, Quarn::Service::ServiceBase>("Halcyra.Gamelib.SpriteAtlas.SpriteAtlasService");
}

}  // namespace Halcyra::Gamelib::SpriteAtlas::detail
