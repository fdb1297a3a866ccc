/*
 * Checks the geometry, colours and renderer output of two V-bottomed banners and a parallelogram
 * against hand-computed points. The shapes that fill a vertex helper are read through Populate, or
 * from their canvas renderer after a frame; the mesh banner builds itself after a delay, so its
 * tests step frames and then inspect the renderer. Both banners share one layout of eleven
 * vertices and one triangle list, so a change to either has to suit both components. Shape fields
 * are set by name through DescribedField, which ties the tests to those names.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/ui/canvas_renderer.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/render/material.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/described_fields.h"
#include "ui/graphics/colored_mesh_banner.h"
#include "ui/graphics/colored_ui_banner.h"
#include "ui/graphics/graphics_test_support.h"
#include "ui/graphics/ui_parallelogram.h"

namespace Quarn::UI::Testing {
namespace {

using Halcyra::App::Components::UI::ColoredMeshBanner;
using Halcyra::App::Components::UI::ColoredUIBanner;
using Halcyra::App::Components::UI::UIParallelogram;

// The first three triangles fan out from vertex 0 over the body, vertices 0 to 4. The other four
// fill the band, vertices 5 to 10: two for its left arm and two for its right, meeting at 6 and 9.
const std::vector<int> kBannerTriangles = {2, 0, 1, 3, 0, 2, 4, 0, 3, 5, 8, 9, 5, 9, 6, 9, 10, 7, 9, 7, 6};

// The eleven banner vertices of a 200 x 100 rect with the V's ends at e and
// a band of thickness t.
std::vector<Vector3> BannerPoints(float e, float t) {
  // The body runs left end, top left, top right, right end, tip. Vertices 5 to 7 repeat the left
  // end, tip and right end as the band's upper edge, so that the band can have its own colour
  // without blending into the body; 8 to 10 are the same points lowered by t.
  return {{-100, e, 0}, {-100, 50, 0}, {100, 50, 0}, {100, e, 0}, {0, -50, 0},     {-100, e, 0},
          {0, -50, 0},  {100, e, 0},   {-100, e - t, 0}, {0, -50 - t, 0}, {100, e - t, 0}};
}

class BannersTest : public GraphicsTest {
 protected:
  static void ExpectPositions(const Eng::VertexHelper& vh, const std::vector<Vector3>& points, const char* what) {
    // A wrong count leaves this helper before the loop can index past the vertices, but the
    // calling test goes on.
    ASSERT_EQ(vh.CurrentVertCount(), static_cast<int>(points.size())) << what;
    for (std::size_t i = 0; i < points.size(); ++i)
      EXPECT_TRUE(vh.Vertices()[i].position.Equals(points[i]))
          << what << " vertex " << i << ": " << vh.Vertices()[i].position.x << "," << vh.Vertices()[i].position.y;
  }
};

TEST_F(BannersTest, TheUIBannerIsABodyFanAndABandAlongItsV) {
  auto banner = Make<ColoredUIBanner>(200, 100, {0.5f, 0.5f});
  banner->SetColor(Eng::Color(1, 0, 0, 1));
  banner->SetUnderlineColor(Eng::Color(0, 0, 1, 0.5f));
  // The qualified call reaches the base class's colour rather than the banner's own. Its green
  // must not show up in the vertices below.
  banner->Eng::Graphic::SetColor(Eng::Color(0, 1, 0, 1));  // plays no part
  const auto vh = Populate(*banner);
  ExpectPositions(vh, BannerPoints(-40, 1), "defaults");
  EXPECT_EQ(vh.Indices(), kBannerTriangles);
  for (int i = 0; i < 11; ++i) {
    const auto& v = vh.Vertices()[static_cast<std::size_t>(i)];
    // The first five vertices carry the body colour and the other six the underline colour. An
    // alpha of 0.5 is 127.5 of 255 and becomes 128.
    EXPECT_EQ(v.color, i < 5 ? Color32(255, 0, 0, 255) : Color32(0, 0, 255, 128)) << i;
    EXPECT_TRUE(v.uv0.Equals(Vector4())) << i;
  }
}

// The ends of the V lie at -50 + ratio x 100 for this height of 100, so a ratio of 0.25 puts them
// at -25. The tip stays at -50 and the band hangs below the rect by its thickness.
TEST_F(BannersTest, TheVsDepthAndTheBandsThicknessShapeTheBanner) {
  struct Case {
    const char* name;
    float ratio, thickness, e;
  } cases[] = {
      {"flat bottom", 0.0f, 1.0f, -50.0f},  // the V's ends at the bottom corners
      {"half", 0.5f, 1.0f, 0.0f},           // the ends at the middle height
      {"no band", 0.1f, 0.0f, -40.0f},      // band triangles degenerate
      {"thick band", 0.25f, 7.5f, -25.0f},
  };
  auto banner = Make<ColoredUIBanner>(200, 100, {0.5f, 0.5f});
  for (const Case& c : cases) {
    System::DescribedField<float>(*banner, "_triangleHeightRatio") = c.ratio;
    System::DescribedField<float>(*banner, "_underlineHeight") = c.thickness;
    // Writing a field by name goes round the setters, so the shape is populated afresh for each
    // case.
    ExpectPositions(Populate(*banner), BannerPoints(c.e, c.thickness), c.name);
  }
}

// Only the rect's width and height count: pivots in opposite corners give the same points around
// the origin. The parallelogram is a plain rectangle here because its offset is left at the
// default.
TEST_F(BannersTest, ShapesAreCentredOnThePivotWhateverTheRect) {
  auto banner = Make<ColoredUIBanner>(200, 100, {0, 0});  // rect (0, 0)-(200, 100)
  ExpectPositions(Populate(*banner), BannerPoints(-40, 1), "banner");
  auto shape = Make<UIParallelogram>(200, 100, {1, 1});
  ExpectPositions(Populate(*shape), {{-100, -50, 0}, {-100, 50, 0}, {100, 50, 0}, {100, -50, 0}}, "parallelogram");
}

TEST_F(BannersTest, SettingAColourRebuildsTheBannerAtOnceEvenWhenUnchanged) {
  auto banner = Make<ColoredUIBanner>(200, 100, {0.5f, 0.5f});
  device.StepFrames(1);
  auto renderer = banner->GetComponent<Eng::CanvasRenderer>();
  ASSERT_TRUE(renderer && renderer->GetMesh());
  // The same mesh object is read after each setter with no frame in between, so the rebuild has to
  // be immediate and has to write into this mesh instead of replacing it.
  const auto mesh = renderer->GetMesh();
  EXPECT_EQ(mesh->Colors32()[0], Color32(255, 255, 255, 255));
  EXPECT_EQ(mesh->Colors32()[5], Color32(0, 0, 0, 255));

  banner->SetColor(Eng::Color(1, 0, 0, 1));
  EXPECT_EQ(banner->Color(), Eng::Color(1, 0, 0, 1));
  EXPECT_EQ(mesh->Colors32()[0], Color32(255, 0, 0, 255));
  banner->SetUnderlineColor(Eng::Color(0, 1, 0, 1));
  EXPECT_EQ(banner->UnderlineColor(), Eng::Color(0, 1, 0, 1));
  EXPECT_EQ(mesh->Colors32()[10], Color32(0, 255, 0, 255));

  // The field write alone rebuilds nothing visible to the test; setting the same colour again must
  // do it. Vertex 0 then moves from -40 to -50 + 0.5 x 100 = 0.
  System::DescribedField<float>(*banner, "_triangleHeightRatio") = 0.5f;
  banner->SetColor(banner->Color());
  EXPECT_EQ(mesh->Vertices()[0].y, 0.0f);
}

TEST_F(BannersTest, TheMeshBannerBuildsATenthOfASecondAfterEachEnable) {
  auto object = Eng::SceneObject::Create("Banner");
  auto rect = object->AddComponent<Eng::RectTransform>();
  rect->SetSizeDelta({200, 100});
  // The object stays inactive while the fields are filled in, so the delay starts only when it is
  // activated below.
  object->SetActive(false);
  auto banner = object->AddComponent<ColoredMeshBanner>();
  banner->BannerColor = Eng::Color(1, 0, 0, 0.25f);
  banner->LineColor = Eng::Color(0, 0, 1, 1);
  banner->TriangleHeightCoef = 0.5f;
  banner->TriangleLineWidth = 2.0f;
  banner->material = Eng::Material::Create("Banner");
  Eng::Time::SetTimeScale(0.0f);  // the delay is unscaled
  object->SetActive(true);

  device.StepFrames(4);  // 0.08 s
  EXPECT_FALSE(object->GetComponent<Eng::CanvasRenderer>());
  // Six frames make 0.12 s, past the delay of 0.1 s.
  device.StepFrames(2);
  auto renderer = object->GetComponent<Eng::CanvasRenderer>();
  ASSERT_TRUE(renderer);
  ASSERT_TRUE(renderer->GetMesh());
  EXPECT_EQ(renderer->GetMaterial(), banner->material);
  EXPECT_FALSE(renderer->GetTexture());
  const auto& mesh = *renderer->GetMesh();
  EXPECT_EQ(mesh.Vertices(), BannerPoints(0, 2));
  EXPECT_EQ(mesh.Triangles(), kBannerTriangles);
  ASSERT_EQ(mesh.Colors().size(), 11u);
  for (int i = 0; i < 11; ++i)
    EXPECT_TRUE(mesh.Colors()[static_cast<std::size_t>(i)].Equals(i < 5 ? banner->BannerColor : banner->LineColor))
        << i;
  // The band reaches 2 below the tip, so y runs from -52 to 50: a height of 102 centred on -1.
  EXPECT_TRUE(mesh.Bounds().Center().Equals(Vector3(0, -1, 0)));
  EXPECT_TRUE(mesh.Bounds().Size().Equals(Vector3(200, 102, 0)));

  // A new mesh per enable; a resize in between is not followed.
  const auto first = renderer->GetMesh();
  rect->SetSizeDelta({100, 100});
  banner->SetEnabled(false);
  banner->SetEnabled(true);
  device.StepFrames(6);
  EXPECT_NE(renderer->GetMesh(), first);
  // The top right corner of the new 100 x 100 size, read when the second enable's delay ran out.
  EXPECT_EQ(renderer->GetMesh()->Vertices()[2], Vector3(50, 50, 0));
}

TEST_F(BannersTest, AMeshBannerDestroyedBeforeItsDelayBuildsNothing) {
  auto object = Eng::SceneObject::Create("Banner");
  object->AddComponent<Eng::RectTransform>();
  auto banner = object->AddComponent<ColoredMeshBanner>();
  device.StepFrames(2);
  // The delayed call is still pending after 0.04 s. Only the component is destroyed, so its object
  // can still be asked for a renderer once the delay has passed.
  banner->SetEnabled(false);
  Eng::Object::Destroy(banner.Get());
  device.StepFrames(10);
  EXPECT_FALSE(object->GetComponent<Eng::CanvasRenderer>());
}

// The offset is a share of the width: it moves the top left corner right and the bottom right
// corner left, while the other two stay. At 0.25 of 200 they land on -50 and 50, and their u
// follows as 0.25 and 0.75, so the texture is sheared off at the edges, not squeezed.
TEST_F(BannersTest, TheParallelogramSlantsItsTopRightAndItsBottomLeft) {
  auto shape = Make<UIParallelogram>(200, 100, {0.5f, 0.5f});
  shape->SetColor(Eng::Color(1, 1, 0, 1));
  struct Case {
    float offset;
    std::vector<Vector3> points;
    std::vector<Vector2> uvs;
  } cases[] = {
      {0.0f, {{-100, -50, 0}, {-100, 50, 0}, {100, 50, 0}, {100, -50, 0}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
      // The top edge starts where the bottom edge ends, at mid-width.
      {0.5f, {{-100, -50, 0}, {0, 50, 0}, {100, 50, 0}, {0, -50, 0}}, {{0, 0}, {0.5f, 1}, {1, 1}, {0.5f, 0}}},
      {0.25f, {{-100, -50, 0}, {-50, 50, 0}, {100, 50, 0}, {50, -50, 0}}, {{0, 0}, {0.25f, 1}, {1, 1}, {0.75f, 0}}},
  };
  for (const Case& c : cases) {
    System::DescribedField<float>(*shape, "_offset") = c.offset;
    const auto vh = Populate(*shape);
    ExpectPositions(vh, c.points, "parallelogram");
    // Both triangles share the diagonal from 0 to 2, the two corners that the offset leaves in
    // place.
    EXPECT_EQ(vh.Indices(), (std::vector<int>{2, 0, 1, 3, 0, 2}));
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_TRUE(Vector2(vh.Vertices()[i].uv0.x, vh.Vertices()[i].uv0.y).Equals(c.uvs[i])) << c.offset << " " << i;
      EXPECT_EQ(vh.Vertices()[i].color, Color32(255, 255, 0, 255));
    }
  }
}

TEST_F(BannersTest, TheParallelogramDrawsWithItsOwnTexture) {
  auto shape = Make<UIParallelogram>(200, 100, {0.5f, 0.5f});
  auto material = Eng::Material::Create("Stripes");
  // The material gets a texture of its own so that the check below can tell the two apart: the
  // component's field wins.
  material->SetMainTexture(Eng::Texture2D::Create(2, 2, "Ignored"));
  shape->SetMaterial(material);
  System::DescribedField<Eng::Handle<Eng::Texture2D>>(*shape, "_texture") = Eng::Texture2D::Create(8, 8, "Stripes");
  device.StepFrames(1);
  auto renderer = shape->GetComponent<Eng::CanvasRenderer>();
  ASSERT_TRUE(renderer);
  EXPECT_EQ(renderer->GetMaterial(), material);
  EXPECT_EQ(renderer->GetTexture(), System::DescribedField<Eng::Handle<Eng::Texture2D>>(*shape, "_texture"));
}

}  // namespace
}  // namespace Quarn::UI::Testing
