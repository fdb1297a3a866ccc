/*
 * Registers the loader interface, the bundle loader and the service with the module builder in one
 * call.
 */
#include "appservices/files/sprite_atlas_types.h"

#include "appservices/files/sprite_atlas_service.h"

namespace Halcyra::Gamelib::SpriteAtlas::detail {

void RegisterSpriteAtlasTypes(System::ModuleBuilder& module) {
  module.Types<ISpriteAtlasLoader, SpriteAtlasFromAssetBundleLoader, SpriteAtlasService>();
}

}  // namespace Halcyra::Gamelib::SpriteAtlas::detail
