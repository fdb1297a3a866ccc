/*
 * Checks how SliceableImage turns its sprite and settings into vertices, texture coordinates,
 * layout sizes and dirty marks. Mesh tests build an image with Make, set it up, and compare the
 * quads read from Populate's result with hand-worked ones, in draw order. Expected texture
 * coordinates are sprite pixels / 100, so a border of 10 appears as 0.1. Tests about marks or the
 * renderer call StepFrames, which runs the canvas update and clears the marks, so the place of
 * that step matters. Loading is tested by writing serialised fields directly and by instantiating
 * a template.
 */
#include "ui/graphics/sliceable_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_renderer.h"
#include "platform/engine/assets/content.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/render/material.h"
#include "platform/runtime/type_registry.h"
#include "platform/runtime/described_fields.h"
#include "ui/graphics/graphics_test_support.h"

namespace Quarn::UI::Testing {
namespace {

using Type = SliceableImage::Type;
using SliceType = SliceableImage::SliceType;
using FillMethod = SliceableImage::FillMethod;

class SliceableImageTest : public GraphicsTest {};

// The central pivot puts the 200 x 100 rect at -100 to 100 and -50 to 50, and alpha 0.5 becomes
// 128 (127.5 rounded up). ArrowTargets is filled, so the single expected quad also shows that no
// arrow is drawn without a sprite.
TEST_F(SliceableImageTest, WithoutASpriteEveryTypeDrawsOneQuadOverTheRectInTheColour) {
  auto image = Make(200, 100, {0.5f, 0.5f});
  image->SetColor(Eng::Color(1, 0, 0, 0.5f));
  for (Type type : {Type::Simple, Type::Sliced, Type::Tiled, Type::Filled}) {
    image->SetType(type);
    image->ArrowTargets = {Vector3(0, -500, 0)};
    const auto vh = Populate(*image);
    EXPECT_EQ(Quads(vh, Color32(255, 0, 0, 128)), (std::vector<Quad>{{{-100, -50}, {100, 50}, {0, 0}, {1, 1}}}))
        << static_cast<int>(type);
  }
}

TEST_F(SliceableImageTest, TheSimpleTypeDrawsTheSpritesOuterRectangleOverTheDrawingDimensions) {
  // Keeping the aspect shrinks one axis and the pivot places the result: a 50 x 100 sprite in a
  // 100 x 100 rect is 50 wide, at -25 to 25 for a central pivot and 0 to 50 for a corner one.
  // Padding is left, bottom, right, top: 10 and 30 of 100 pixels over a width of 200 leave 20 to
  // 140.
  struct Case {
    const char* name;
    Eng::Rect spriteRect;
    Vector4 padding;
    Vector2 size, pivot;
    bool preserveAspect;
    Quad quad;
  } cases[] = {
      {"plain", {20, 10, 40, 60}, {}, {80, 60}, {0, 0}, false, {{0, 0}, {80, 60}, {0.2f, 0.1f}, {0.6f, 0.7f}}},
      {"pivot at the centre", {20, 10, 40, 60}, {}, {80, 60}, {0.5f, 0.5f}, false,
       {{-40, -30}, {40, 30}, {0.2f, 0.1f}, {0.6f, 0.7f}}},
      {"aspect kept, narrower sprite", {0, 0, 50, 100}, {}, {100, 100}, {0.5f, 0.5f}, true,
       {{-25, -50}, {25, 50}, {0, 0}, {0.5f, 1}}},
      {"aspect kept, wider sprite", {0, 0, 100, 50}, {}, {100, 100}, {0.5f, 0.5f}, true,
       {{-50, -25}, {50, 25}, {0, 0}, {1, 0.5f}}},
      {"aspect kept, pivot at the corner", {0, 0, 50, 100}, {}, {100, 100}, {0, 0}, true,
       {{0, 0}, {50, 100}, {0, 0}, {0.5f, 1}}},
      {"aspect kept, pivot at the top right", {0, 0, 100, 50}, {}, {100, 100}, {1, 1}, true,
       {{-100, -50}, {0, 0}, {0, 0}, {1, 0.5f}}},
      // The padding trims the drawn area in proportion and the texture to
      // the sprite's pixels.
      {"padding", {0, 0, 100, 100}, {10, 20, 30, 40}, {200, 100}, {0, 0}, false,
       {{20, 20}, {140, 100 * 0.6f}, {0.1f, 0.2f}, {0.7f, 0.6f}}},
  };
  for (const Case& c : cases) {
    auto image = Make(c.size.x, c.size.y, c.pivot);
    image->SetSprite(NewSprite(c.spriteRect, {}, c.padding));
    image->SetPreserveAspect(c.preserveAspect);
    EXPECT_EQ(Quads(Populate(*image)), std::vector<Quad>{c.quad}) << c.name;
  }
}

// Each arrow is one triangle, tip first with uv (0, 0), then two base points with uv (1, 1).
// Relative to the image at (10, 20) the targets are (0, -300), (300, 0) and (0, 500), yet each tip
// is expected 200 units out. The target below gets a base on the bottom edge, the other two a base
// on the top edge.
TEST_F(SliceableImageTest, ArrowsPointFromTheSimpleImageTowardEachTarget) {
  auto image = Make(100, 100, {0.5f, 0.5f});
  image->GetTransform()->SetPosition(Vector3(10, 20, 0));
  image->SetSprite(WholeSprite());
  image->SetColor(Eng::Color(0, 1, 0, 1));
  // Straight below, level to the right, and above (world positions).
  image->ArrowTargets = {Vector3(10, -280, 0), Vector3(310, 20, 0), Vector3(10, 520, 0)};
  const auto vh = Populate(*image);
  const Color32 green(0, 255, 0, 255);
  ASSERT_EQ(vh.CurrentVertCount(), 4 + 9);
  struct Expected {
    Vector3 position;
    Vector2 uv;
  } arrows[] = {
      {{0, -200, 0}, {0, 0}},  {{-20, -50, 0}, {1, 1}}, {{20, -50, 0}, {1, 1}},
      {{200, 0, 0}, {0, 0}},   {{-50, 50, 0}, {1, 1}},  {{50, 50, 0}, {1, 1}},
      {{0, 200, 0}, {0, 0}},   {{-50, 50, 0}, {1, 1}},  {{50, 50, 0}, {1, 1}},
  };
  for (int i = 0; i < 9; ++i) {
    const auto& v = vh.Vertices()[static_cast<std::size_t>(4 + i)];
    EXPECT_TRUE(v.position.Equals(arrows[i].position)) << i;
    EXPECT_TRUE(Vector2(v.uv0.x, v.uv0.y).Equals(arrows[i].uv)) << i;
    EXPECT_EQ(v.color, green);
  }
  EXPECT_EQ(vh.Indices(), (std::vector<int>{0, 1, 2, 2, 3, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

  // No targets: the plain quad; another type: no arrows.
  image->ArrowTargets.clear();
  EXPECT_EQ(Populate(*image).CurrentVertCount(), 4);
  image->ArrowTargets = {Vector3(10, -280, 0)};
  image->SetType(Type::Sliced);
  EXPECT_EQ(Populate(*image).CurrentVertCount(), 4);
}

// The far lines are the size less the far border: x 200 - 30 = 170 and y 100 - 40 = 60. Quad 3 * i
// + j is column i, row j, so the centre that SetFillCenter(false) removes is quad 4, and the other
// eight keep their order.
TEST_F(SliceableImageTest, NineSliceDrawsColumnByColumnBottomToTop) {
  auto image = Make(200, 100);
  image->SetType(Type::Sliced);
  image->SetSprite(WholeSprite({10, 20, 30, 40}));
  // Lines: x 0, 10, 170, 200 and y 0, 20, 60, 100; u 0, .1, .7, 1 and v 0, .2, .6, 1.
  const float x[] = {0, 10, 170, 200}, y[] = {0, 20, 60, 100};
  const float u[] = {0, 0.1f, 0.7f, 1}, v[] = {0, 0.2f, 0.6f, 1};
  std::vector<Quad> all, hollow;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const Quad q{{x[i], y[j]}, {x[i + 1], y[j + 1]}, {u[i], v[j]}, {u[i + 1], v[j + 1]}};
      all.push_back(q);
      if (i != 1 || j != 1) hollow.push_back(q);
    }
  EXPECT_EQ(Quads(Populate(*image)), all);
  image->SetFillCenter(false);
  EXPECT_EQ(Quads(Populate(*image)), hollow);
}

// With the aspect kept, the 50 x 100 sprite would cover half of the width; the full 100 shows that
// the setting is ignored here. A slice direction changes nothing either while there is no border.
TEST_F(SliceableImageTest, NineSliceOfASpriteWithoutBorderIsTheSimpleQuadWithoutAspect) {
  auto image = Make(100, 100);
  image->SetType(Type::Sliced);
  image->SetSprite(NewSprite({0, 0, 50, 100}));
  image->SetPreserveAspect(true);
  EXPECT_EQ(Quads(Populate(*image)), (std::vector<Quad>{{{0, 0}, {100, 100}, {0, 0}, {0.5f, 1}}}));
  image->Slice = SliceType::Horizontal;
  EXPECT_EQ(Quads(Populate(*image)), (std::vector<Quad>{{{0, 0}, {100, 100}, {0, 0}, {0.5f, 1}}}));
}

// When two opposite borders exceed the size, both are scaled by size / sum: 30 + 10 = 40 in a
// width of 20 gives 0.5, so 15 and 5. Each axis is handled alone, so 4 and 6 stay in a height of
// 100.
TEST_F(SliceableImageTest, BordersThatDoNotFitShrinkInProportion) {
  EXPECT_TRUE(SliceableImage::GetAdjustedBorders({30, 4, 10, 6}, {0, 0, 20, 100}).Equals(Vector4(15, 4, 5, 6)));
  EXPECT_TRUE(SliceableImage::GetAdjustedBorders({1, 30, 1, 10}, {0, 0, 100, 20}).Equals(Vector4(1, 15, 1, 5)));
  // With no borders and an empty rect, the result must not pick up a 0 / 0.
  EXPECT_TRUE(SliceableImage::GetAdjustedBorders({0, 0, 0, 0}, {0, 0, 0, 0}).Equals(Vector4(0, 0, 0, 0)));

  // In a mesh: the columns meet in the middle of a rect too narrow for them.
  auto image = Make(20, 100);
  image->SetType(Type::Sliced);
  image->SetSprite(WholeSprite({30, 0, 10, 0}));
  const auto quads = Quads(Populate(*image));
  // The middle column has no width, but its three quads are still emitted. Quads 0, 3 and 6 are
  // the bottom cells of the three columns.
  ASSERT_EQ(quads.size(), 9u);
  EXPECT_EQ(quads[0].max.x, 15.0f);
  EXPECT_EQ(quads[3].min.x, 15.0f);
  EXPECT_EQ(quads[3].max.x, 15.0f);
  EXPECT_EQ(quads[6].min.x, 15.0f);
  EXPECT_EQ(quads[6].max.x, 20.0f);
}

// Both caps take the near border's size, 10 across or 20 up, although the far borders are 30 and
// 40. Horizontal draws the far cap as a mirror image of the near one, u 0.1 down to 0;
// HorizontalFull shows the far border's own texture, u 0.7 to 1. On the other axis the texture
// stops at the near border line, v 0.2 or u 0.1.
TEST_F(SliceableImageTest, ThreeSliceCutsOneAxisAndGivesTheFarCapTheNearCapsSize) {
  const Vector4 border(10, 20, 30, 40);  // u .1/.7, v .2/.6
  struct Case {
    SliceType slice;
    std::vector<Quad> quads;
  } cases[] = {
      {SliceType::Horizontal,
       {{{0, 0}, {10, 100}, {0, 0}, {0.1f, 0.2f}},
        {{10, 0}, {190, 100}, {0.1f, 0}, {0.7f, 0.2f}},
        {{190, 0}, {200, 100}, {0.1f, 0}, {0, 0.2f}}}},
      {SliceType::HorizontalFull,
       {{{0, 0}, {10, 100}, {0, 0}, {0.1f, 0.2f}},
        {{10, 0}, {190, 100}, {0.1f, 0}, {0.7f, 0.2f}},
        {{190, 0}, {200, 100}, {0.7f, 0}, {1, 0.2f}}}},
      {SliceType::Vertical,
       {{{0, 0}, {200, 20}, {0, 0}, {0.1f, 0.2f}},
        {{0, 20}, {200, 80}, {0, 0.2f}, {0.1f, 0.6f}},
        {{0, 80}, {200, 100}, {0, 0.6f}, {0.1f, 1}}}},
  };
  for (const Case& c : cases) {
    auto image = Make(200, 100);
    image->SetType(Type::Sliced);
    image->Slice = c.slice;
    image->SetSprite(WholeSprite(border));
    EXPECT_EQ(Quads(Populate(*image)), c.quads) << static_cast<int>(c.slice);
    image->SetFillCenter(false);  // not consulted
    EXPECT_EQ(Quads(Populate(*image)), c.quads) << static_cast<int>(c.slice);
  }
}

// Inside borders of 10 the area is 180 x 80, so tiles of 80 make one row with two whole columns,
// and a third column from 170 to 250 is cut at 190.
TEST_F(SliceableImageTest, TiledClipsTheLastRowAndColumnAndAddsBorderStripsAndCorners) {
  auto image = Make(200, 100);
  image->SetType(Type::Tiled);
  image->SetSprite(WholeSprite({10, 10, 10, 10}));  // tiles of 80 x 80, inner uv .1 to .9
  // The cut tile shows 20 / 80 of the inner texture: 0.1 + 0.8 * 0.25 = 0.3.
  const float cut = 0.1f + (0.9f - 0.1f) * (190.0f - 170.0f) / (250.0f - 170.0f);
  const std::vector<Quad> centre = {
      {{10, 10}, {90, 90}, {0.1f, 0.1f}, {0.9f, 0.9f}},
      {{90, 10}, {170, 90}, {0.1f, 0.1f}, {0.9f, 0.9f}},
      {{170, 10}, {190, 90}, {0.1f, 0.1f}, {cut, 0.9f}},
  };
  // The comparison depends on this order: left and right strips per row, then bottom and top
  // strips per column, then the four corners. Strips along a cut tile are cut at the same u.
  const std::vector<Quad> borders = {
      {{0, 10}, {10, 90}, {0, 0.1f}, {0.1f, 0.9f}},
      {{190, 10}, {200, 90}, {0.9f, 0.1f}, {1, 0.9f}},
      {{10, 0}, {90, 10}, {0.1f, 0}, {0.9f, 0.1f}},
      {{10, 90}, {90, 100}, {0.1f, 0.9f}, {0.9f, 1}},
      {{90, 0}, {170, 10}, {0.1f, 0}, {0.9f, 0.1f}},
      {{90, 90}, {170, 100}, {0.1f, 0.9f}, {0.9f, 1}},
      {{170, 0}, {190, 10}, {0.1f, 0}, {cut, 0.1f}},
      {{170, 90}, {190, 100}, {0.1f, 0.9f}, {cut, 1}},
      {{0, 0}, {10, 10}, {0, 0}, {0.1f, 0.1f}},
      {{190, 0}, {200, 10}, {0.9f, 0}, {1, 0.1f}},
      {{0, 90}, {10, 100}, {0, 0.9f}, {0.1f, 1}},
      {{190, 90}, {200, 100}, {0.9f, 0.9f}, {1, 1}},
  };
  std::vector<Quad> all = centre;
  all.insert(all.end(), borders.begin(), borders.end());
  EXPECT_EQ(Quads(Populate(*image)), all);
  image->SetFillCenter(false);
  EXPECT_EQ(Quads(Populate(*image)), borders);
}

// The second row would reach from 100 to 200 and is cut at 130, so it shows 30 / 100 of the
// sprite's height, v = 0.3.
TEST_F(SliceableImageTest, TiledRowsClipTheirTopTextureInProportion) {
  auto image = Make(50, 130);
  image->SetType(Type::Tiled);
  image->SetSprite(NewSprite({0, 0, 50, 100}));  // no border: tiles of 50 x 100, uv (0, 0)-(.5, 1)
  const float v = 0.0f + (1.0f - 0.0f) * (130.0f - 100.0f) / (200.0f - 100.0f);
  EXPECT_EQ(Quads(Populate(*image)), (std::vector<Quad>{{{0, 0}, {50, 100}, {0, 0}, {0.5f, 1}},
                                                        {{0, 100}, {50, 130}, {0, 0}, {0.5f, v}}}));
}

TEST_F(SliceableImageTest, TheLastRowCutAtTheTopEdgeTakesItsShareOfTheInnerTexture) {
  auto image = Make(100, 150);
  image->SetType(Type::Tiled);
  // Borders of 10 below and above: tiles of 100 x 80 between y 10 and 140,
  // inner v .1 to .9. The second row, 90 to 170, is cut at 140: it takes
  // 50 / 80 of the inner texture's height, from .1.
  image->SetSprite(WholeSprite({0, 10, 0, 10}));
  const float v = 0.1f + (0.9f - 0.1f) * (140.0f - 90.0f) / (170.0f - 90.0f);
  ASSERT_NEAR(v, 0.6f, 1e-6f);
  const auto quads = Quads(Populate(*image));
  // Border pieces follow the two tiles, so the count is a lower bound that keeps the indexing
  // below in range.
  ASSERT_GE(quads.size(), 2u);
  EXPECT_EQ(quads[0], (Quad{{0, 10}, {100, 90}, {0, 0.1f}, {1, 0.9f}}));
  EXPECT_EQ(quads[1], (Quad{{0, 90}, {100, 140}, {0, 0.1f}, {1, v}}));
}

// The side borders use up the sprite's 100 pixels, so a tile would have width 0 and no column
// count could come from dividing by it. One tile spans 50 to 150 instead.
TEST_F(SliceableImageTest, TiledWithoutATileOnAnAxisStretchesOneTileAcrossIt) {
  auto image = Make(200, 100);
  image->SetType(Type::Tiled);
  image->SetSprite(WholeSprite({50, 0, 50, 0}));  // tile width 0, inner u .5 to .5
  const auto quads = Quads(Populate(*image));
  // One tile, two side strips, two strips below and above, four corners. The vertical borders are
  // 0, so pieces without height are counted too.
  ASSERT_EQ(quads.size(), 1u + 2u + 2u + 4u);
  EXPECT_EQ(quads[0], (Quad{{50, 0}, {150, 100}, {0.5f, 0}, {0.5f, 1}}));
}

TEST_F(SliceableImageTest, TiledTilesThatWouldNeedTooManyVerticesBecomeOneTile) {
  auto image = Make(200, 100);
  image->SetType(Type::Tiled);
  image->SetSprite(WholeSprite());
  image->UseCustomPpu = true;
  image->PPU = 100000.0f;  // tiles of 0.1 units: two million of them
  EXPECT_EQ(Quads(Populate(*image)), (std::vector<Quad>{{{0, 0}, {200, 100}, {0, 0}, {1, 1}}}));
  image->PPU = 5000.0f;  // tiles of 2 units: 100 x 50, under the limit
  EXPECT_EQ(Populate(*image).CurrentVertCount(), 100 * 50 * 4);
}

// The sprite's figure, or the custom one, is divided by a reference that is 100 without a canvas:
// 50 / 100 = 0.5 and 200 / 100 = 2.
TEST_F(SliceableImageTest, PixelsPerUnitComesFromTheSpriteTheCustomValueAndTheCanvas) {
  auto image = Make(100, 100);
  EXPECT_EQ(image->pixelsPerUnit(), 1.0f);
  image->SetSprite(NewSprite({0, 0, 100, 100}, {}, {}, 50.0f));
  EXPECT_EQ(image->pixelsPerUnit(), 0.5f);
  image->SetOverrideSprite(NewSprite({0, 0, 100, 100}, {}, {}, 400.0f));  // not read here
  EXPECT_EQ(image->pixelsPerUnit(), 0.5f);
  image->UseCustomPpu = true;
  image->PPU = 200.0f;
  EXPECT_EQ(image->pixelsPerUnit(), 2.0f);
  // A custom value of zero or below falls back to the sprite's figure, so sizes are not divided by
  // zero or turned negative.
  for (float ignored : {0.0f, -5.0f}) {
    image->PPU = ignored;
    EXPECT_EQ(image->pixelsPerUnit(), 0.5f) << ignored;
  }
  image->UseCustomPpu = false;
  image->PPU = 200.0f;
  EXPECT_EQ(image->pixelsPerUnit(), 0.5f);

  auto canvas = Eng::SceneObject::Create("Canvas")->AddComponent<Eng::Canvas>();
  // The canvas above the image supplies the reference now: 50 / 25 = 2.
  canvas->SetReferencePixelsPerUnit(25.0f);
  image->GetTransform()->SetParent(canvas->GetTransform().Get(), false);
  EXPECT_EQ(image->pixelsPerUnit(), 2.0f);

  // Borders are divided by it: 20 pixels at 2 pixels per unit are 10 units.
  image->SetOverrideSprite(nullptr);
  image->SetSprite(NewSprite({0, 0, 100, 100}, {20, 20, 20, 20}, {}, 50.0f));
  image->SetType(Type::Sliced);
  EXPECT_EQ(Quads(Populate(*image))[0], (Quad{{0, 0}, {10, 10}, {0, 0}, {0.2f, 0.2f}}));
}

// Sliced and Tiled ask for the room of their borders, 10 + 30 = 40 wide and 20 + 5 = 25 high.
// Simple and Filled ask for the sprite's full size, and without a sprite both sizes are 0.
TEST_F(SliceableImageTest, LayoutSizesComeFromTheActiveSprite) {
  auto image = Make(100, 100);
  EXPECT_EQ(image->PreferredWidth(), 0.0f);
  EXPECT_EQ(image->PreferredHeight(), 0.0f);
  image->SetSprite(NewSprite({0, 0, 80, 60}, {10, 20, 30, 5}));
  struct Case {
    Type type;
    float width, height;
  } cases[] = {{Type::Simple, 80, 60}, {Type::Sliced, 40, 25}, {Type::Tiled, 40, 25}, {Type::Filled, 80, 60}};
  for (const Case& c : cases) {
    image->SetType(c.type);
    EXPECT_EQ(image->PreferredWidth(), c.width) << static_cast<int>(c.type);
    EXPECT_EQ(image->PreferredHeight(), c.height) << static_cast<int>(c.type);
  }
  image->UseCustomPpu = true;
  // The type is still Filled from the last case, so the width is 80 / 0.5 = 160 and the height
  // further down 60 / 0.5 = 120.
  image->PPU = 50.0f;  // half a pixel per unit
  EXPECT_EQ(image->PreferredWidth(), 160.0f);
  EXPECT_EQ(image->MinWidth(), 0.0f);
  EXPECT_EQ(image->MinHeight(), 0.0f);
  EXPECT_EQ(image->FlexibleWidth(), -1.0f);
  EXPECT_EQ(image->FlexibleHeight(), -1.0f);
  EXPECT_EQ(image->LayoutPriority(), 0);
  // Through the layout contract.
  Eng::ILayoutElement& element = *image;
  EXPECT_EQ(element.PreferredHeight(), 120.0f);
}

// The upper anchor is pulled onto the lower one, because the size delta equals the size when the
// anchors coincide: 40 / 0.5 = 80 and 60 / 0.5 = 120. Without a sprite the anchors stay put.
TEST_F(SliceableImageTest, SetNativeSizeSizesTheRectAfterTheSprite) {
  auto image = Make(10, 10);
  auto rect = image->RectTransform();
  rect->SetAnchorMin({0.25f, 0.5f});
  rect->SetAnchorMax({0.75f, 1.0f});
  image->SetNativeSize();  // no sprite
  EXPECT_TRUE(rect->AnchorMax().Equals(Vector2(0.75f, 1.0f)));
  image->SetSprite(NewSprite({0, 0, 40, 60}, {}, {}, 50.0f));  // 0.5 pixels per unit
  // Clears the marks left by SetSprite, so the layout mark tested at the end comes from
  // SetNativeSize.
  device.StepFrames(1);
  image->SetNativeSize();
  EXPECT_TRUE(rect->AnchorMax().Equals(Vector2(0.25f, 0.5f)));
  EXPECT_TRUE(rect->SizeDelta().Equals(Vector2(80, 120)));
  EXPECT_TRUE(image->IsLayoutDirty());
}

TEST_F(SliceableImageTest, SettersStoreChangesOnlyAndMarkTheGraphic) {
  auto image = Make(10, 10);
  device.StepFrames(1);
  // Lists the marks, then steps a frame to clear them, so each call reports what happened since
  // the one before and also prepares the next check.
  auto marks = [&] {
    std::string out;
    if (image->IsLayoutDirty()) out += "L";
    if (image->IsVerticesDirty()) out += "V";
    if (image->IsMaterialDirty()) out += "M";
    device.StepFrames(1);
    return out;
  };
  ASSERT_EQ(marks(), "");
  const auto sprite = WholeSprite();
  image->SetSprite(sprite);
  EXPECT_EQ(marks(), "LVM");
  image->SetSprite(sprite);
  EXPECT_EQ(marks(), "");
  image->SetOverrideSprite(WholeSprite());
  EXPECT_EQ(marks(), "LVM");
  image->SetType(Type::Filled);
  EXPECT_EQ(marks(), "V");
  image->SetType(Type::Filled);
  EXPECT_EQ(marks(), "");
  image->SetPreserveAspect(true);
  EXPECT_EQ(marks(), "V");
  image->SetFillCenter(false);
  EXPECT_EQ(marks(), "V");
  image->SetFillClockwise(false);
  EXPECT_EQ(marks(), "V");
  // The setter stores an origin that fits no method as it is; the range is applied on loading.
  image->SetFillOrigin(-7);
  EXPECT_EQ(image->fillOrigin(), -7);
  EXPECT_EQ(marks(), "V");

  // A different method resets the origin; the same method keeps it.
  image->SetFillOrigin(2);
  // Radial360 is the method the image already has, so the origin survives; the switch to Radial90
  // is a real change.
  image->SetFillMethod(FillMethod::Radial360);
  EXPECT_EQ(image->fillOrigin(), 2);
  image->SetFillMethod(FillMethod::Radial90);
  EXPECT_EQ(image->fillOrigin(), 0);
  EXPECT_EQ(marks(), "V");

  // The amount is clamped before the comparison.
  image->SetFillAmount(1.7f);
  // 1.7 clamps to 1, which the amount already was, so nothing is marked; -3 clamps to 0 and counts
  // as a change.
  EXPECT_EQ(image->fillAmount(), 1.0f);
  EXPECT_EQ(marks(), "");
  image->SetFillAmount(-3.0f);
  EXPECT_EQ(image->fillAmount(), 0.0f);
  EXPECT_EQ(marks(), "V");

  // The threshold affects hit tests and not the mesh, so it marks nothing.
  image->SetEventAlphaThreshold(0.5f);
  EXPECT_EQ(image->eventAlphaThreshold(), 0.5f);
  EXPECT_EQ(marks(), "");
}

// Horizontal and Vertical accept origins 0 and 1, the radial methods 0 to 3; other values become
// 0.
TEST_F(SliceableImageTest, LoadingPutsOriginsThatDoNotFitTheMethodBackToZero) {
  struct Case {
    FillMethod method;
    int origin, expected;
  } cases[] = {
      {FillMethod::Horizontal, 1, 1}, {FillMethod::Horizontal, 2, 0}, {FillMethod::Vertical, 3, 0},
      {FillMethod::Radial90, 3, 3},   {FillMethod::Radial180, 4, 0},  {FillMethod::Radial360, -1, 0},
  };
  auto image = Make(10, 10);
  for (const Case& c : cases) {
    // Writing the fields directly goes past the setters, so the correction seen must come from
    // OnAfterDeserialize.
    System::DescribedField<FillMethod>(*image, "m_FillMethod") = c.method;
    System::DescribedField<int>(*image, "m_FillOrigin") = c.origin;
    image->OnAfterDeserialize();
    EXPECT_EQ(System::DescribedField<int>(*image, "m_FillOrigin"), c.expected) << static_cast<int>(c.method) << " " << c.origin;
  }

  // From a template, by the serialised names.
  auto templ = Eng::Content::ParseTemplate(R"({"template": {"name": "Bar",
    "transform": {"type": "Engine.RectTransform", "fields": {"_sizeDelta": [40, 10]}}, "components": [
    {"type": "Quarn.Engine.UI.SliceableImage", "fields": {"m_Type": 3, "m_FillMethod": 0, "m_FillOrigin": 2,
      "m_FillAmount": 1.5, "Slice": "HorizontalFull", "UseCustomPpu": true, "PPU": 50, "m_EventAlphaThreshold": 0.25,
      "ArrowTargets": [[1, 2, 3]]}}]}})",
                                                "content/Tests/Bar.json");
  // The template gives Horizontal an origin of 2 and an amount of 1.5, so the copy must show 0 and
  // 1. Enums load from a number (m_Type 3 is Filled) as well as from a name (Slice).
  auto copy = Eng::Instantiate(*templ);
  auto loaded = copy->GetComponent<SliceableImage>();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->type(), Type::Filled);
  EXPECT_EQ(loaded->fillMethod(), FillMethod::Horizontal);
  EXPECT_EQ(loaded->fillOrigin(), 0);
  EXPECT_EQ(loaded->fillAmount(), 1.0f);
  EXPECT_EQ(loaded->Slice, SliceType::HorizontalFull);
  EXPECT_TRUE(loaded->UseCustomPpu);
  EXPECT_EQ(loaded->PPU, 50.0f);
  EXPECT_EQ(loaded->eventAlphaThreshold(), 0.25f);
  ASSERT_EQ(loaded->ArrowTargets.size(), 1u);
  EXPECT_TRUE(loaded->ArrowTargets[0].Equals(Vector3(1, 2, 3)));
}

// The steps climb the fallback chain from its end: a material without a texture still gives white,
// a texture on it takes over, and a sprite then wins over both.
TEST_F(SliceableImageTest, TheMainTextureIsTheSpritesElseTheMaterialsElseWhite) {
  auto image = Make(10, 10);
  const auto white = Eng::Texture2D::WhiteTexture();
  EXPECT_EQ(image->MainTexture(), white);
  EXPECT_TRUE(white->IsReadable());
  EXPECT_TRUE(white->GetPixel(3, 3) == Eng::Color::White());
  auto material = Eng::Material::Create("UI");
  image->SetMaterial(material);
  EXPECT_EQ(image->MainTexture(), white);
  auto other = Eng::Texture2D::Create(8, 8, "Other");
  material->SetMainTexture(other);
  EXPECT_EQ(image->MainTexture(), other);
  image->SetOverrideSprite(WholeSprite());
  EXPECT_EQ(image->MainTexture(), texture);
}

// One side of 1 pixel is enough to count as a border. An override without one hides the border of
// the sprite beneath it.
TEST_F(SliceableImageTest, HasBorderLooksAtTheActiveSprite) {
  auto image = Make(10, 10);
  EXPECT_FALSE(image->hasBorder());
  image->SetSprite(WholeSprite({0, 0, 0, 1}));
  EXPECT_TRUE(image->hasBorder());
  image->SetOverrideSprite(WholeSprite());
  EXPECT_FALSE(image->hasBorder());
}

// Nothing is populated by hand here: StepFrames runs the update that builds the mesh. Sprite
// pixels 50 to 100 by 0 to 50 give uv (0.5, 0) to (1, 0.5), and vertex 2 is the top-right corner.
TEST_F(SliceableImageTest, TheCanvasUpdateHandsTheMeshAndTextureToTheCanvasRenderer) {
  auto image = Make(100, 50);
  image->SetSprite(NewSprite({50, 0, 50, 50}));
  image->SetColor(Eng::Color(0, 0, 1, 1));
  device.StepFrames(1);
  auto renderer = image->GetComponent<Eng::CanvasRenderer>();
  ASSERT_TRUE(renderer);
  ASSERT_TRUE(renderer->GetMesh());
  EXPECT_EQ(renderer->GetTexture(), texture);
  const auto& mesh = *renderer->GetMesh();
  ASSERT_EQ(mesh.VertexCount(), 4);
  EXPECT_TRUE(mesh.Vertices()[2].Equals(Vector3(100, 50, 0)));
  EXPECT_TRUE(mesh.Uv()[0].Equals(Vector2(0.5f, 0)));
  EXPECT_TRUE(mesh.Uv()[2].Equals(Vector2(1, 0.5f)));
  EXPECT_EQ(mesh.Colors32()[1], Color32(0, 0, 255, 255));
  EXPECT_EQ(mesh.Triangles(), (std::vector<int>{0, 1, 2, 2, 3, 0}));

  image->SetType(Type::Sliced);
  image->SetSprite(NewSprite({0, 0, 100, 100}, {10, 10, 10, 10}));
  device.StepFrames(1);
  // A bordered sliced image is nine quads of four vertices, and the same renderer holds the
  // rebuilt mesh after the second step.
  EXPECT_EQ(renderer->GetMesh()->VertexCount(), 36);
}

// A nested type's full name is its owner's name joined to its own with a plus sign.
TEST_F(SliceableImageTest, IsRegisteredWithItsContracts) {
  const auto& type = System::TypeOf<SliceableImage>();
  EXPECT_EQ(type.FullName(), "Quarn.Engine.UI.SliceableImage");
  EXPECT_EQ(type.BaseType(), &System::TypeOf<Eng::MaskableGraphic>());
  EXPECT_TRUE(System::TypeOf<Eng::ILayoutElement>().IsAssignableFrom(type));
  EXPECT_TRUE(System::TypeOf<Eng::ICanvasRaycastFilter>().IsAssignableFrom(type));
  EXPECT_EQ(System::TypeOf<SliceableImage::Origin360>().FullName(), "Quarn.Engine.UI.SliceableImage+Origin360");
}

}  // namespace
}  // namespace Quarn::UI::Testing
