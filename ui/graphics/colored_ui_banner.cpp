/*
 * Builds the ribbon banner as a UI mesh. The setters store a colour and call UpdateGeometry, and
 * OnPopulateMesh asks BannerGeometry for the points and joins them by its fixed triangle table.
 */
#include "ui/graphics/colored_ui_banner.h"

namespace Halcyra::App::Components::UI {

using Eng::Vector3;

std::array<Vector3, 11> BannerGeometry::Vertices(float w, float h, float depthShare, float thickness) {
  // With h = 100 and depthShare = 0.1, e is 10 - 50 = -40 and the tip is -50, so the V is 10 deep.
  const float e = depthShare * h - h / 2.0f;
  const float left = -w / 2.0f, right = w / 2.0f, top = h / 2.0f, tip = -h / 2.0f;
  return {Vector3(left, e, 0.0f),      Vector3(left, top, 0.0f),          Vector3(right, top, 0.0f),
          Vector3(right, e, 0.0f),     Vector3(0.0f, tip, 0.0f),          Vector3(left, e, 0.0f),
          Vector3(0.0f, tip, 0.0f),    Vector3(right, e, 0.0f),           Vector3(left, e - thickness, 0.0f),
          Vector3(0.0f, tip - thickness, 0.0f), Vector3(right, e - thickness, 0.0f)};
}

void ColoredUIBanner::SetColor(Eng::Color value) {
  _color = value;
  UpdateGeometry();
}

void ColoredUIBanner::SetUnderlineColor(Eng::Color value) {
  _underlineColor = value;
  UpdateGeometry();
}

void ColoredUIBanner::OnPopulateMesh(Eng::VertexHelper& vh) {
  const Eng::Rect rect = GetPixelAdjustedRect();
  const auto vertices =
      BannerGeometry::Vertices(rect.Width(), rect.Height(), _triangleHeightRatio, _underlineHeight);
  const Eng::Color32 body = _color;
  const Eng::Color32 band = _underlineColor;
  vh.Clear();
  // The order of Vertices decides the colour: 0 to 4 are body, 5 to 10 band. Points on the shared
  // edge appear twice, so the two colours meet sharply instead of blending.
  for (int i = 0; i < static_cast<int>(vertices.size()); ++i)
    vh.AddVert(vertices[i], i < BannerGeometry::kBodyVertices ? body : band, Eng::Vector4());
  for (std::size_t i = 0; i < BannerGeometry::kTriangles.size(); i += 3)
    vh.AddTriangle(BannerGeometry::kTriangles[i], BannerGeometry::kTriangles[i + 1],
                   BannerGeometry::kTriangles[i + 2]);
}

}  // namespace Halcyra::App::Components::UI
