#pragma once
// A slanted box drawn with a texture of its own. With w and h the rect's
// width and height and o the offset, the texture corners (0, 0), (o, 1),
// (1, 1), (1 - o, 0) give the vertices (-w/2 + w u, -h/2 + h v, 0), centred
// on the pivot, in the graphic's colour; triangles (2, 0, 1), (3, 0, 2).
#include "platform/engine/render/texture.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Components::UI {

class UIParallelogram : public Eng::Graphic {
  SYSTEM_CLASS(UIParallelogram, "Halcyra.App.Components.UI.UIParallelogram", Eng::Graphic)

 public:
  static void Describe(auto& t) {
    t.Field("_offset", &UIParallelogram::_offset).Field("_texture", &UIParallelogram::_texture);
  }

  UIParallelogram() = default;

  void OnPopulateMesh(Eng::VertexHelper& vh) override;
  // The graphic's own material update, then the canvas renderer takes the
  // material with _texture.
  void UpdateMaterial() override;

 private:
  // Serialised fields.
  float _offset = 0.0f;
  Eng::Handle<Eng::Texture2D> _texture;
};

}  // namespace Halcyra::App::Components::UI
