#pragma once
// Sprite atlases and the engine's request for late-bound atlases, as a
// stand-in: an atlas is an asset holding sprites by name; an atlas that is
// not bound to the build is asked for by name through the per-device
// AtlasRequested event, whose handlers answer through the callback.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/scene/object.h"
#include "platform/engine/render/texture.h"
#include "platform/runtime/event.h"

namespace Eng {

class SpriteAtlas final : public Object {
 public:
  // A new atlas named `name` holding the sprites, owned by the current
  // device's world.
  static Handle<SpriteAtlas> Create(std::string name, std::vector<Handle<Sprite>> sprites = {});

  SpriteAtlas() = default;
  int SpriteCount() const { return static_cast<int>(_sprites.size()); }
  // The first sprite of that name; none when there is none.
  Handle<Sprite> GetSprite(const std::string& name) const;

 private:
  std::vector<Handle<Sprite>> _sprites;
};

struct SpriteAtlasManager {
  using AtlasCallback = std::function<void(SpriteAtlas*)>;
  // Raised (tag, callback) when the engine needs an atlas that is not bound
  // to the build; one event per device.
  static System::Event<std::string, AtlasCallback>& AtlasRequested();
  // The engine's side: raises AtlasRequested. A handler's failure is logged
  // as an exception entry, as the engine does with failing callbacks.
  static void RequestAtlas(const std::string& tag, AtlasCallback callback);
};

}  // namespace Eng
