/*
 * Builds atlases owned by the current device's world, finds their sprites by name, and passes on
 * requests for an atlas. A request raises an event kept in the device's slot, and a handler
 * answers by calling the callback it receives.
 */
#include "platform/engine/assets/sprite_atlas.h"

#include <exception>

#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/world.h"

namespace Eng {

namespace {
struct AtlasRequestSlot {
  System::Event<std::string, SpriteAtlasManager::AtlasCallback> requested;
};
}  // namespace

Handle<SpriteAtlas> SpriteAtlas::Create(std::string name, std::vector<Handle<Sprite>> sprites) {
  auto atlas = std::make_shared<SpriteAtlas>();
  atlas->SetName(std::move(name));
  atlas->_sprites = std::move(sprites);
  return Handle<SpriteAtlas>(static_cast<SpriteAtlas*>(World::Current().AdoptAsset(std::move(atlas))));
}

Handle<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
  // The handle is tested before the name is read, so a sprite that is gone is skipped and a later
  // one of that name can still be found.
  for (const auto& sprite : _sprites)
    if (sprite && sprite->Name() == name) return sprite;
  return nullptr;
}

System::Event<std::string, SpriteAtlasManager::AtlasCallback>& SpriteAtlasManager::AtlasRequested() {
  return Device::Current().Slot<AtlasRequestSlot>().requested;
}

void SpriteAtlasManager::RequestAtlas(const std::string& tag, AtlasCallback callback) {
  Debug::Guard([&] { AtlasRequested().Raise(tag, std::move(callback)); });
}

}  // namespace Eng
