#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/engine/device/engine_log.h"
#include "platform/engine/render/image_test_support.h"
#include "platform/runtime/exceptions.h"
#include "ui/graphics/graphics_test_support.h"
#include "ui/graphics/sliceable_image.h"

namespace Quarn::UI::Testing {
namespace {

using Type = SliceableImage::Type;
using FillMethod = SliceableImage::FillMethod;
using Points = std::array<Vector3, 4>;

// A filled image over (0, 0)-(100, 100) showing the whole texture, so that
// every texture coordinate is its position / 100.
class SliceableImageFillTest : public GraphicsTest {
 protected:
  Handle<SliceableImage> Filled(FillMethod method, float amount, int origin = 0, bool clockwise = true) {
    auto image = Make(100, 100);
    image->SetSprite(WholeSprite());
    image->SetType(Type::Filled);
    image->SetFillMethod(method);
    image->SetFillOrigin(origin);
    image->SetFillAmount(amount);
    image->SetFillClockwise(clockwise);
    return image;
  }

  // Each vertex's position near the expected one, and its texture
  // coordinate at position / 100; the triangles in quads.
  static void ExpectPoints(const Eng::VertexHelper& vh, const std::vector<Vector2>& expected,
                           const std::string& what, float tolerance = 0.0f) {
    ASSERT_EQ(vh.CurrentVertCount(), static_cast<int>(expected.size())) << what;
    std::vector<int> triangles;
    for (int n = 0; n < vh.CurrentVertCount(); n += 4) triangles.insert(triangles.end(), {n, n + 1, n + 2, n + 2, n + 3, n});
    EXPECT_EQ(vh.Indices(), triangles) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const auto& v = vh.Vertices()[i];
      if (tolerance == 0.0f) {
        EXPECT_TRUE(Vector2(v.position.x, v.position.y).Equals(expected[i]))
            << what << " vertex " << i << ": " << v.position.x << "," << v.position.y;
      } else {
        EXPECT_NEAR(v.position.x, expected[i].x, tolerance) << what << " vertex " << i;
        EXPECT_NEAR(v.position.y, expected[i].y, tolerance) << what << " vertex " << i;
      }
      EXPECT_NEAR(v.uv0.x, v.position.x / 100.0f, 1e-6f) << what << " vertex " << i;
      EXPECT_NEAR(v.uv0.y, v.position.y / 100.0f, 1e-6f) << what << " vertex " << i;
      EXPECT_EQ(v.position.z, 0.0f);
      EXPECT_EQ(v.color, Color32(255, 255, 255, 255));
    }
  }
};

const std::vector<Vector2> kWhole = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};

TEST_F(SliceableImageFillTest, AlmostNothingIsEmptyAndAFullFillIsTheWholeQuadForEveryMethod) {
  for (FillMethod method : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial90,
                            FillMethod::Radial180, FillMethod::Radial360}) {
    const std::string name = std::to_string(static_cast<int>(method));
    EXPECT_EQ(Populate(*Filled(method, 0.0005f)).CurrentVertCount(), 0) << name;
    ExpectPoints(Populate(*Filled(method, 1.0f)), kWhole, name);
  }
}

TEST_F(SliceableImageFillTest, StraightFillsKeepTheShareOnTheOriginsSide) {
  struct Case {
    FillMethod method;
    int origin;
    std::vector<Vector2> points;
  } cases[] = {
      {FillMethod::Horizontal, 0, {{0, 0}, {0, 100}, {25, 100}, {25, 0}}},
      {FillMethod::Horizontal, 1, {{75, 0}, {75, 100}, {100, 100}, {100, 0}}},
      {FillMethod::Vertical, 0, {{0, 0}, {0, 25}, {100, 25}, {100, 0}}},
      {FillMethod::Vertical, 1, {{0, 75}, {0, 100}, {100, 100}, {100, 75}}},
      // An origin that is not 1 keeps the left or bottom.
      {FillMethod::Horizontal, 3, {{0, 0}, {0, 100}, {25, 100}, {25, 0}}},
  };
  for (const Case& c : cases) {
    auto image = Filled(c.method, 0.25f);
    image->SetFillOrigin(c.origin);
    ExpectPoints(Populate(*image), c.points, std::to_string(static_cast<int>(c.method)) + "/" +
                                                 std::to_string(c.origin));
  }
}

TEST_F(SliceableImageFillTest, FillsUseTheDrawingDimensionsWithAspect) {
  auto image = Filled(FillMethod::Horizontal, 0.5f);
  image->SetSprite(NewSprite({0, 0, 50, 100}));
  image->SetPreserveAspect(true);  // the sprite covers (0, 0)-(50, 100)
  const auto vh = Populate(*image);
  EXPECT_EQ(Quads(vh), (std::vector<Quad>{{{0, 0}, {25, 100}, {0, 0}, {0.25f, 1}}}));
}

TEST_F(SliceableImageFillTest, Radial90CutsTheQuadAroundItsOriginCorner) {
  struct Case {
    const char* name;
    float amount;
    int origin;
    bool clockwise;
    std::vector<Vector2> points;
  } cases[] = {
      // Half: the cut runs along the diagonal through the bottom-left corner.
      {"half clockwise from bottom-left", 0.5f, 0, true, {{0, 0}, {0, 100}, {100, 100}, {100, 100}}},
      {"half counter-clockwise from bottom-left", 0.5f, 0, false, {{0, 0}, {100, 100}, {100, 100}, {100, 0}}},
      // A quarter of the turn: 22.5 degrees from the left edge (tan = 0.41421).
      {"quarter clockwise from bottom-left", 0.25f, 0, true, {{0, 0}, {0, 100}, {41.4214f, 100}, {41.4214f, 100}}},
      {"quarter clockwise from top-right", 0.25f, 2, true, {{58.5786f, 0}, {58.5786f, 0}, {100, 100}, {100, 0}}},
  };
  for (const Case& c : cases)
    ExpectPoints(Populate(*Filled(FillMethod::Radial90, c.amount, c.origin, c.clockwise)), c.points, c.name, 1e-3f);
}

TEST_F(SliceableImageFillTest, Radial180AtHalfDrawsExactlyOneHalf) {
  struct Case {
    int origin;
    std::vector<Vector2> points;
  } cases[] = {
      {0, {{0, 0}, {0, 100}, {50, 100}, {50, 0}}},     // from the bottom, clockwise: the left half
      {1, {{0, 50}, {0, 100}, {100, 100}, {100, 50}}},  // from the left: the top half
      {2, {{50, 0}, {50, 100}, {100, 100}, {100, 0}}},  // from the top: the right half
      {3, {{0, 0}, {0, 50}, {100, 50}, {100, 0}}},      // from the right: the bottom half
  };
  for (const Case& c : cases)
    ExpectPoints(Populate(*Filled(FillMethod::Radial180, 0.5f, c.origin)), c.points, std::to_string(c.origin));
}

TEST_F(SliceableImageFillTest, Radial360SweepsTheQuadrantsInTurn) {
  // From the bottom, clockwise, 0.3: the bottom-left quadrant whole (its
  // value 1.2 clamps to 1), the top-left one cut at 0.2 (18 degrees up from
  // the left, tan = 0.32492), the other two not drawn.
  const float cut = 50.0f + 50.0f * 0.3249197f;
  ExpectPoints(Populate(*Filled(FillMethod::Radial360, 0.3f)),
               {{0, 0}, {0, 50}, {50, 50}, {50, 0}, {0, 50}, {0, cut}, {0, cut}, {50, 50}}, "0.3", 1e-3f);
  // The bottom-left quadrant is exact: a full sweep leaves it unchanged.
  const auto vh = Populate(*Filled(FillMethod::Radial360, 0.3f));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Vector2(vh.Vertices()[i].position.x, vh.Vertices()[i].position.y)
                                              .Equals(kWhole[static_cast<std::size_t>(i)] * 0.5f));
  // Counter-clockwise the sweep starts on the other side of the origin.
  EXPECT_EQ(Populate(*Filled(FillMethod::Radial360, 0.3f, 0, false)).Vertices()[0].position.x, 50.0f);
  EXPECT_EQ(Populate(*Filled(FillMethod::Radial360, 0.5f)).CurrentVertCount(), 8);
  EXPECT_EQ(Populate(*Filled(FillMethod::Radial360, 0.76f)).CurrentVertCount(), 16);
}

TEST_F(SliceableImageFillTest, RadialCutLeavesOrDropsQuadsAtTheEnds) {
  const Points square = {Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(1, 1, 0), Vector3(1, 0, 0)};
  struct Case {
    float fill;
    bool invert;
    int corner;
    bool kept;
  } cases[] = {
      {0.0009f, false, 0, false}, {0.9995f, false, 0, true},  // even corner, no inversion: unchanged
      {0.9995f, true, 1, true},                               // an odd corner flips the inversion
      {0.9995f, false, 2, true},
  };
  for (const Case& c : cases) {
    Points xy = square, uv = square;
    EXPECT_EQ(SliceableImage::RadialCut(xy, uv, c.fill, c.invert, c.corner), c.kept) << c.fill << " " << c.corner;
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(xy[i].Equals(square[i])) << c.fill << " " << c.corner;
      EXPECT_TRUE(uv[i].Equals(square[i])) << c.fill << " " << c.corner;
    }
  }
  // With inversion a nearly full fill is still cut (a sliver comes off).
  Points xy = square, uv = square;
  EXPECT_TRUE(SliceableImage::RadialCut(xy, uv, 0.9995f, true, 0));
  EXPECT_FALSE(xy[2].Equals(square[2]) && xy[3].Equals(square[3]));
}

TEST_F(SliceableImageFillTest, ARadialOriginOutsideTheCornersIsAnIndexError) {
  const Points square = {Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(1, 1, 0), Vector3(1, 0, 0)};
  Points xy = square, uv = square;
  EXPECT_THROW(SliceableImage::RadialCut(xy, uv, 0.5f, false, 4), System::IndexOutOfRangeException);
  EXPECT_THROW(SliceableImage::RadialCut(xy, uv, 0.5f, false, -1), System::IndexOutOfRangeException);
  EXPECT_FALSE(SliceableImage::RadialCut(xy, uv, 0.0f, false, 7));  // nothing to cut

  // In the canvas update the image is logged and the frame goes on.
  auto image = Filled(FillMethod::Radial90, 0.5f, 5);
  device.Log().Clear();
  device.StepFrames(1);
  ASSERT_EQ(device.Log().Messages(Eng::LogType::Exception).size(), 1u);
  EXPECT_EQ(device.Log().Entries()[0].contextId, image->GetInstanceID());
  EXPECT_FALSE(image->IsVerticesDirty());
}

// --- hit test ---

class SliceableImageHitTest : public GraphicsTest {
 protected:
  // A 4 x 4 texture: columns 0 and 1 transparent, 2 and 3 opaque.
  Handle<Eng::Texture2D> halves = [] {
    auto t = Eng::Texture2D::Create(4, 4, "Halves");
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) t->SetPixel(x, y, Eng::Color(1, 1, 1, x < 2 ? 0.0f : 1.0f));
    return t;
  }();

  Handle<SliceableImage> Over(Handle<Eng::Texture2D> tex, float threshold, Vector2 pivot = {0, 0}) {
    auto image = Make(100, 100, pivot);
    image->SetSprite(Eng::Sprite::Create(tex, {0, 0, 4, 4}, {0.5f, 0.5f}));
    image->SetEventAlphaThreshold(threshold);
    return image;
  }
};

TEST_F(SliceableImageHitTest, PointsHitWhereTheAlphaReachesTheThreshold) {
  auto image = Over(halves, 0.5f);
  struct Case {
    Vector2 point;
    bool hit;
  } cases[] = {
      {{10, 50}, false},  // transparent half
      {{90, 50}, true},   // opaque half
      {{50, 50}, true},   // between the two: alpha 0.5, equal to the threshold
      {{45, 50}, false},  // alpha 0.3
  };
  for (const Case& c : cases)
    EXPECT_EQ(image->IsRaycastLocationValid(c.point, nullptr), c.hit) << c.point.x << "," << c.point.y;

  // A pivot at the centre moves the rect's origin, not the texture.
  auto centred = Over(halves, 0.5f, {0.5f, 0.5f});
  EXPECT_FALSE(centred->IsRaycastLocationValid({-40, 0}, nullptr));
  EXPECT_TRUE(centred->IsRaycastLocationValid({40, 0}, nullptr));
}

TEST_F(SliceableImageHitTest, TheTransparentMarginOfASimpleSpriteMisses) {
  auto ring = Eng::Texture2D::Create(4, 4, "Ring");
  for (int y = 1; y < 3; ++y)
    for (int x = 1; x < 3; ++x) ring->SetPixel(x, y, Eng::Color::White());
  auto image = Over(ring, 0.1f);
  EXPECT_FALSE(image->IsRaycastLocationValid({5, 5}, nullptr));
  EXPECT_FALSE(image->IsRaycastLocationValid({95, 50}, nullptr));
  EXPECT_TRUE(image->IsRaycastLocationValid({50, 50}, nullptr));
}

TEST_F(SliceableImageHitTest, ThresholdOneOrNoSpriteLetsEveryPointHitWithoutReadingTheTexture) {
  auto unreadable = Eng::Texture2D::Create(4, 4, "Photo");
  ASSERT_TRUE(unreadable->LoadImage(Eng::Testing::PngFile(4, 4)));
  auto image = Over(unreadable, 1.0f);
  device.Log().Clear();
  EXPECT_TRUE(image->IsRaycastLocationValid({10, 10}, nullptr));
  EXPECT_TRUE(image->IsRaycastLocationValid({-500, 10}, nullptr));
  auto bare = Make(100, 100);
  bare->SetEventAlphaThreshold(0.5f);
  EXPECT_TRUE(bare->IsRaycastLocationValid({10, 10}, nullptr));
  EXPECT_EQ(device.Log().Count(), 0u);
}

TEST_F(SliceableImageHitTest, AnUnreadableTextureLogsOnEveryTestAndLetsTheHitThrough) {
  auto unreadable = Eng::Texture2D::Create(4, 4, "Photo");
  ASSERT_TRUE(unreadable->LoadImage(Eng::Testing::PngFile(4, 4)));
  auto image = Over(unreadable, 0.5f);
  device.Log().Clear();
  EXPECT_TRUE(image->IsRaycastLocationValid({10, 10}, nullptr));
  EXPECT_TRUE(image->IsRaycastLocationValid({90, 10}, nullptr));
  const std::string message =
      "Using clickAlphaThreshold lower than 1 on Image whose sprite texture cannot be read. Texture 'Photo' is not "
      "readable. Also make sure to disable sprite packing for this sprite.";
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Error), (std::vector<std::string>{message, message}));
  EXPECT_EQ(device.Log().Entries()[0].contextId, image->GetInstanceID());
}

TEST_F(SliceableImageHitTest, SlicedAndTiledPointsMapOntoTheSpritesPixels) {
  auto image = Make(200, 100);
  image->SetSprite(WholeSprite({10, 10, 10, 10}));
  const Eng::Rect rect(0, 0, 200, 100);
  struct Case {
    Type type;
    Vector2 local, pixel;
  } cases[] = {
      {Type::Simple, {100, 50}, {50, 50}},
      {Type::Filled, {150, 20}, {75, 20}},
      {Type::Sliced, {5, 5}, {5, 5}},        // inside the near borders: unchanged
      {Type::Sliced, {195, 95}, {95, 95}},   // inside the far borders: moved by the size difference
      {Type::Sliced, {100, 50}, {50, 50}},   // the middle, stretched back
      {Type::Sliced, {55, 30}, {30, 30}},
      {Type::Tiled, {100, 50}, {20, 50}},    // 90 into the tiles of 80 is 10 into the second one
      {Type::Tiled, {170, 30}, {10, 30}},    // 160 in: the start of the third tile
  };
  for (const Case& c : cases) {
    image->SetType(c.type);
    EXPECT_TRUE(image->MapCoordinate(c.local, rect).Equals(c.pixel))
        << static_cast<int>(c.type) << " " << c.local.x << "," << c.local.y << " -> "
        << image->MapCoordinate(c.local, rect).x << "," << image->MapCoordinate(c.local, rect).y;
  }
}

}  // namespace
}  // namespace Quarn::UI::Testing
