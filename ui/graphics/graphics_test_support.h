#pragma once
// Test helpers for the UI graphics: a device with the UI types, images on
// rect transforms, sprites of a texture, and meshes read back as quads.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/ui/ui_vertex_helper.h"
#include "ui/graphics/sliceable_image.h"
#include "ui/ui_types.h"

namespace Quarn::UI::Testing {

using Eng::Color32;
using Eng::Handle;
using Eng::Vector2;
using Eng::Vector3;
using Eng::Vector4;
using Quarn::Engine::UI::SliceableImage;

// One quad of a mesh built by the quad builders: the corners (min, max)
// and their texture coordinates.
struct Quad {
  Vector2 min, max, uvMin, uvMax;
  friend bool operator==(const Quad& a, const Quad& b) {
    return a.min.Equals(b.min) && a.max.Equals(b.max) && a.uvMin.Equals(b.uvMin) && a.uvMax.Equals(b.uvMax);
  }
  friend std::ostream& operator<<(std::ostream& out, const Quad& q) {
    return out << "(" << q.min.x << "," << q.min.y << ")-(" << q.max.x << "," << q.max.y << ") uv (" << q.uvMin.x
               << "," << q.uvMin.y << ")-(" << q.uvMax.x << "," << q.uvMax.y << ")";
  }
};

// The mesh as quads, checking that it is made only of quads in the
// builder's form: vertices min, (min.x, max.y), max, (max.x, min.y), all at
// z 0 with uv z and w 0, one colour, triangles (n, n+1, n+2), (n+2, n+3, n).
inline std::vector<Quad> Quads(const Eng::VertexHelper& vh, Color32 color = Color32(255, 255, 255, 255)) {
  std::vector<Quad> out;
  const auto& v = vh.Vertices();
  const auto& ix = vh.Indices();
  EXPECT_EQ(v.size() % 4, 0u);
  EXPECT_EQ(ix.size(), v.size() / 4 * 6);
  for (std::size_t q = 0; q * 4 + 3 < v.size() && q * 6 + 5 < ix.size(); ++q) {
    const int n = static_cast<int>(q * 4);
    const std::vector<int> tri(ix.begin() + static_cast<long>(q * 6), ix.begin() + static_cast<long>(q * 6 + 6));
    EXPECT_EQ(tri, (std::vector<int>{n, n + 1, n + 2, n + 2, n + 3, n}));
    const auto& a = v[q * 4];
    const auto& b = v[q * 4 + 1];
    const auto& c = v[q * 4 + 2];
    const auto& d = v[q * 4 + 3];
    for (const auto* x : {&a, &b, &c, &d}) {
      EXPECT_EQ(x->position.z, 0.0f);
      EXPECT_EQ(x->uv0.z, 0.0f);
      EXPECT_EQ(x->uv0.w, 0.0f);
      EXPECT_EQ(x->color, color);
    }
    EXPECT_TRUE(b.position.x == a.position.x && b.position.y == c.position.y && d.position.x == c.position.x &&
                d.position.y == a.position.y)
        << "quad " << q << " is not in the builder's form";
    EXPECT_TRUE(b.uv0.x == a.uv0.x && b.uv0.y == c.uv0.y && d.uv0.x == c.uv0.x && d.uv0.y == a.uv0.y)
        << "quad " << q << " texture is not in the builder's form";
    out.push_back({Vector2(a.position.x, a.position.y), Vector2(c.position.x, c.position.y),
                   Vector2(a.uv0.x, a.uv0.y), Vector2(c.uv0.x, c.uv0.y)});
  }
  return out;
}

class GraphicsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterUiTypes(); }
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
  Handle<Eng::Texture2D> texture = Eng::Texture2D::Create(100, 100, "Atlas");

  // An object with a rect transform of the size and pivot (anchors at the
  // centre of no parent) carrying a component T.
  template <class T = SliceableImage>
  Handle<T> Make(float width, float height, Vector2 pivot = Vector2(0.0f, 0.0f)) {
    auto object = Eng::SceneObject::Create("Image");
    auto rect = object->AddComponent<Eng::RectTransform>();
    rect->SetPivot(pivot);
    rect->SetSizeDelta(Vector2(width, height));
    rect->SetAnchoredPosition(Vector2(0.0f, 0.0f));
    return object->AddComponent<T>();
  }

  Handle<Eng::Sprite> NewSprite(Eng::Rect rect, Vector4 border = {}, Vector4 padding = {},
                                     float pixelsPerUnit = 100.0f) {
    return Eng::Sprite::Create(texture, rect, Vector2(0.5f, 0.5f), pixelsPerUnit, border, padding);
  }
  Handle<Eng::Sprite> WholeSprite(Vector4 border = {}) { return NewSprite({0, 0, 100, 100}, border); }

  static Eng::VertexHelper Populate(Eng::Graphic& graphic) {
    Eng::VertexHelper vh;
    graphic.OnPopulateMesh(vh);
    return vh;
  }
};

}  // namespace Quarn::UI::Testing
