#pragma once
// A view that shows a texture as it is (the UI's raw image). Nothing is drawn
// on a headless device: the view keeps the texture it was given.
#include "platform/engine/component.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/texture.h"

namespace Engine {

class RawImage : public Behaviour {
 public:
  RawImage() { SetReceivesFrameCalls(false); }
  const Handle<Engine::Texture>& Texture() const noexcept { return _texture; }
  void SetTexture(Handle<Engine::Texture> texture) { _texture = std::move(texture); }
  // The part of the texture shown, in texture coordinates (0, 0, 1, 1).
  Rect UvRect() const noexcept { return _uvRect; }
  void SetUvRect(Rect rect) { _uvRect = rect; }

  Handle<Engine::Texture> _texture;
  Rect _uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace Engine
