/*
 * Builds the mesh of a slanted, textured graphic and gives its canvas renderer the texture. Each
 * corner fraction serves as both position and texture coordinate, so the slant crops the texture
 * instead of skewing it.
 */
#include "ui/graphics/ui_parallelogram.h"

#include <array>

namespace Halcyra::App::Components::UI {

using Eng::Vector2;
using Eng::Vector3;

void UIParallelogram::OnPopulateMesh(Eng::VertexHelper& vh) {
  const Eng::Rect rect = GetPixelAdjustedRect();
  const float w = rect.Width(), h = rect.Height(), o = _offset;
  // For a 100 by 40 rect and o = 0.2 the vertices are (-50, -20), (-30, 20), (50, 20) and (30,
  // -20).
  const std::array<Vector2, 4> corners = {Vector2(0.0f, 0.0f), Vector2(o, 1.0f), Vector2(1.0f, 1.0f),
                                          Vector2(1.0f - o, 0.0f)};
  const Eng::Color32 color32 = Color();
  vh.Clear();
  for (const Vector2& uv : corners) vh.AddVert(Vector3(-w / 2.0f + w * uv.x, -h / 2.0f + h * uv.y, 0.0f), color32, uv);
  vh.AddTriangle(2, 0, 1);
  vh.AddTriangle(3, 0, 2);
}

void UIParallelogram::UpdateMaterial() {
  Graphic::UpdateMaterial();
  GetCanvasRenderer()->SetMaterial(Material(), _texture);
}

}  // namespace Halcyra::App::Components::UI
