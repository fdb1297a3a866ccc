#pragma once
// A view that shows a texture as it is (the UI's raw image). Nothing is drawn
// on a headless device: the view keeps the texture it was given.
#include "platform/engine/scene/component.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/render/texture.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

class RawImage : public Behaviour {
  SYSTEM_CLASS(RawImage, "Engine.UI.RawImage", Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_texture", &RawImage::_texture);
  }

  RawImage() { SetReceivesFrameCalls(false); }
  const Handle<Eng::Texture>& Texture() const noexcept { return _texture; }
  void SetTexture(Handle<Eng::Texture> texture) { _texture = std::move(texture); }
  // The part of the texture shown, in texture coordinates (0, 0, 1, 1).
  Rect UvRect() const noexcept { return _uvRect; }
  void SetUvRect(Rect rect) { _uvRect = rect; }

  Handle<Eng::Texture> _texture;
  Rect _uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace Eng
