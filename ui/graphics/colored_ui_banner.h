#pragma once
// Ribbon banners: a rectangle whose bottom edge is a shallow V, with a band
// of fixed thickness hanging along that V. The shape is centred on the
// object's pivot: it uses the rect's width w and height h, never its
// position. With r the V's depth share and t the band's thickness, the V's
// outer ends are at e = r x h - h / 2 and its tip at (0, -h / 2).
//
// Vertices (z 0): body (-w/2, e), (-w/2, h/2), (w/2, h/2), (w/2, e),
// (0, -h/2); band (-w/2, e), (0, -h/2), (w/2, e), (-w/2, e - t),
// (0, -h/2 - t), (w/2, e - t). Triangles: the body as a fan from vertex 0
// (2, 0, 1), (3, 0, 2), (4, 0, 3), then the band (5, 8, 9), (5, 9, 6),
// (9, 10, 7), (9, 7, 6).
#include <array>

#include "platform/engine/scene/component.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Components::UI {

struct BannerGeometry {
  static constexpr std::array<int, 21> kTriangles = {2, 0, 1, 3, 0, 2, 4, 0, 3, 5, 8, 9,
                                                     5, 9, 6, 9, 10, 7, 9, 7, 6};
  static constexpr int kBodyVertices = 5;
  // The eleven vertices for a rect of width w and height h.
  static std::array<Eng::Vector3, 11> Vertices(float w, float h, float depthShare, float thickness);
};

// The banner as a UI graphic. Every vertex carries the body or the band
// colour (8-bit) and texture coordinate (0, 0); the graphic's own colour
// and texture play no part.
class ColoredUIBanner : public Eng::Graphic {
  SYSTEM_CLASS(ColoredUIBanner, "Halcyra.App.Components.UI.ColoredUIBanner", Eng::Graphic)

 public:
  static void Describe(auto& t) {
    t.Field("_triangleHeightRatio", &ColoredUIBanner::_triangleHeightRatio)
        .Field("_underlineHeight", &ColoredUIBanner::_underlineHeight)
        .Field("_color", &ColoredUIBanner::_color)
        .Field("_underlineColor", &ColoredUIBanner::_underlineColor);
  }

  ColoredUIBanner() = default;

  // Setting stores the colour and rebuilds the geometry at once, changed
  // or not.
  Eng::Color Color() const { return _color; }
  void SetColor(Eng::Color value);
  Eng::Color UnderlineColor() const { return _underlineColor; }
  void SetUnderlineColor(Eng::Color value);

  void OnPopulateMesh(Eng::VertexHelper& vh) override;

 private:
  // Serialised fields.
  float _triangleHeightRatio = 0.1f;
  float _underlineHeight = 1.0f;
  Eng::Color _color = Eng::Color::White();
  Eng::Color _underlineColor = Eng::Color::Black();
};

}  // namespace Halcyra::App::Components::UI
