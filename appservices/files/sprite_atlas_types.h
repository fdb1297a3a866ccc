#pragma once
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::SpriteAtlas::detail {

// The sprite atlas service's types (module "Quarn.AppServices").
void RegisterSpriteAtlasTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Gamelib::SpriteAtlas::detail
