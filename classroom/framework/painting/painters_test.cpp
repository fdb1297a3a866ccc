// The drawing canvas and the fill painter over the test content's outline
// picture (Zones.png, 110 x 60: a framed rectangle split by a divider into a
// left and a right zone, a solid 6 x 6 outline block inside the left one,
// half-transparent pixels beside the divider, and a solid 26 x 26 outline
// square on the background to the right). The outline sprite covers 11 x 6
// world units centred on the origin: pixel (x, y) is at world
// (x / 10 - 5.5, y / 10 - 3).
#include <gtest/gtest.h>

#include "classroom/framework/classroom_framework_types.h"
#include "classroom/framework/painting/paint_number.h"
#include "classroom/framework/painting/painters.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/described_fields.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Eng::Color32;
using Eng::Vector2Int;

// One simulated device with a camera, the outline picture, a drawing zone and a FillPainter
// holding a plain red pencil. The device is declared first, so it is destroyed after the handles
// and the painter that live on it. Two scenes can exist side by side, each entered through its own
// Device::Scope.
struct PaintScene {
  explicit PaintScene(const std::string& name = "device") : device(Eng::Testing::FixedStepOptions(name)) {
    Eng::Device::Scope scope(device);
    RegisterClassroomFrameworkTypes();
    auto cameraObject = Eng::SceneObject::Create("Camera");
    cameraObject->GetTransform()->SetPosition({0, 0, -10});
    camera = cameraObject->AddComponent<Eng::Camera>();
    auto picture = Eng::SceneObject::Create("Picture");
    outline = Eng::SceneObject::Create("Outline")->AddComponent<Eng::SpriteRenderer>();
    outline->Owner()->GetTransform()->SetParent(picture->TransformPtr(), false);
    outline->SetSprite("Tests/Classroom/Painting/Zones");
    outline->SetSize({11, 6});
    outline->SetSortingOrder(5);
    zone = Eng::SceneObject::Create("DrawingZone")->AddComponent<PointerEventProxyComponent>();
    // Pixel (0, 0) as the only seed makes the background zone 1, so the enclosed zones start at 2,
    // the lowest number a tap fills. No starting drawing is passed, so the canvas begins blank.
    painter = std::make_unique<FillPainter>(*outline, zone, nullptr, std::vector<Vector2Int>{{0, 0}}, camera);
    painter->SetPencil({"", Eng::Color(1, 0, 0, 1), nullptr, false});
  }
  // The painter is disposed and released while its device is current, which the member destruction
  // after this body would not ensure.
  ~PaintScene() {
    Eng::Device::Scope scope(device);
    painter->Dispose();
    painter.reset();
  }
  // The added 0.05 is half a pixel and aims at the pixel's middle, so the painter's cut to int
  // gives the same pixel back. Pixel 30 lies at 30 / 10 - 5.5 + 0.05 = -2.45, which maps back to
  // 30.5 and is cut to 30.
  Eng::Vector2 ScreenOfPixel(int x, int y) const {
    const Eng::Vector3 s = camera->WorldToScreenPoint({x / 10.0f - 5.5f + 0.05f, y / 10.0f - 3.0f + 0.05f, 0});
    return {s.x, s.y};
  }

  Eng::Device device;
  Eng::Handle<Eng::Camera> camera;
  Eng::Handle<Eng::SpriteRenderer> outline;
  Eng::Handle<PointerEventProxyComponent> zone;
  std::unique_ptr<FillPainter> painter;
};

// The scope member comes after the scene, so the device is current for the whole test body and the
// scope ends before the scene is torn down.
class PaintersTest : public ::testing::Test {
 protected:
  PaintScene scene;
  Eng::Device::Scope scope{scene.device};
  DrawingCanvas& canvas() { return scene.painter->Canvas(); }
  int Zone(int x, int y) { return canvas().GetZoneAtPoint(x, y); }
};

TEST_F(PaintersTest, ThePictureSplitsIntoBackgroundAndTheEnclosedZones) {
  EXPECT_EQ(canvas().Width(), 110);
  EXPECT_EQ(canvas().Height(), 60);
  EXPECT_EQ(Zone(0, 0), 1) << "the background, from the seed";
  EXPECT_EQ(Zone(75, 55), 1);
  EXPECT_EQ(Zone(20, 20), 2) << "left of the divider, met first in the column scan";
  EXPECT_EQ(Zone(38, 30), 2) << "a half-transparent pixel is no outline";
  EXPECT_EQ(Zone(50, 30), 3);
  EXPECT_EQ(canvas().TotalZoneCount(), 3);
  // Outline pixels join their neighbours' zone; the inside of thick
  // outlines stays -1.
  EXPECT_EQ(Zone(10, 30), 1) << "the frame's outer column: 3 background neighbours against 0";
  EXPECT_EQ(Zone(11, 30), 2);
  // (22, 27) is on the rim of the 6 x 6 block and touches the left zone; (24, 27) is inside it,
  // surrounded by outline, so no neighbour can give it a zone.
  EXPECT_EQ(Zone(22, 27), 2);
  EXPECT_EQ(Zone(24, 27), -1);
  EXPECT_EQ(Zone(92, 27), -1);
  EXPECT_EQ(Zone(80, 27), 1);
  // The drawing is a copy of the outline object one sorting order below it.
  const auto& drawing = canvas().DrawingSpriteRenderer();
  EXPECT_NE(drawing, scene.outline);
  EXPECT_EQ(drawing->SortingOrder(), 4);
  EXPECT_EQ(drawing->SpriteObject(), canvas().DrawingSprite());
  EXPECT_EQ(drawing->Owner()->GetTransform()->Parent(), scene.outline->Owner()->GetTransform()->Parent());
  EXPECT_EQ(canvas().DrawingTexture()->Width(), 110);
  for (const Color32 c : canvas().DisplayedBuffer()) ASSERT_EQ(c, DrawingCanvas::BlankColor());
}

TEST_F(PaintersTest, WithoutSeedsTheFirstZoneIsOneAndNoTapFillsIt) {
  // With no seeds the scan numbers the background itself, meeting (0, 0) first, so the numbers
  // match those of the seeded picture. The null drawing zone leaves this painter without a
  // subscription, so the test calls OnPointerDown directly.
  FillPainter unseeded(*scene.outline, nullptr, nullptr, {}, scene.camera);
  EXPECT_EQ(unseeded.Canvas().GetZoneAtPoint(0, 0), 1);
  EXPECT_EQ(unseeded.Canvas().GetZoneAtPoint(20, 20), 2);
  EXPECT_EQ(unseeded.TotalZoneCount(), 3);
  unseeded.SetPencil({"", Eng::Color(0, 0, 1, 1), nullptr, false});
  int fills = 0;
  auto s = unseeded.OnFillZoneAndApplyMarkedChanges.Subscribe([&](FillPainter*, Vector2Int, int) { ++fills; });
  // The tap is accepted and its zone recorded, but 1 is below the lowest fillable zone, so no fill
  // event follows.
  unseeded.OnPointerDown(scene.ScreenOfPixel(2, 2));
  EXPECT_EQ(unseeded.CurrentDrawingZone(), 1);
  EXPECT_EQ(fills, 0);
  unseeded.Dispose();
}

TEST_F(PaintersTest, OutlinePixelsTakeTheZoneMostOfTheirNeighboursHaveTheFirstMetOnATie) {
  // A hand-made picture: one outline column between two zones, and in it
  // pixels whose neighbours are split 4 to 3, and 3 to 3.
  auto texture = Eng::Texture2D::Create(7, 5, "Split");
  std::vector<Eng::Color> pixels(35, Eng::Color(0, 0, 0, 0));
  // Index x + width * y picks column 3 in each row, such as 3 + 7 * 2 = 17 for row 2.
  for (int y = 0; y < 5; ++y) pixels[static_cast<std::size_t>(3 + 7 * y)] = Eng::Color(0, 0, 0, 1);
  texture->SetPixels(pixels);
  auto sprite = Eng::Sprite::Create(texture, Eng::Rect(0, 0, 7, 5), {0.5f, 0.5f});
  auto outline = Eng::SceneObject::Create("Split")->AddComponent<Eng::SpriteRenderer>();
  outline->SetSpriteObject(sprite);
  DrawingCanvas split(*outline, nullptr, {});
  // Column 3 is outline: left of it zone 1, right of it zone 2; each outline
  // pixel sees three (or two at the ends) of each: the left zone, met first, wins.
  for (int y = 0; y < 5; ++y) EXPECT_EQ(split.GetZoneAtPoint(3, y), 1) << y;
  split.Dispose();
}

// The tap goes in through the zone's PointerDown event, so the subscription made in the
// constructor is tested along with the fill.
TEST_F(PaintersTest, ATapFillsTheZoneWithEdgeAlphaAndFadesItIn) {
  std::vector<std::vector<int>> endZones;
  std::size_t endPoints = 0;
  auto s1 = scene.painter->EndDraw.Subscribe([&](const std::vector<int>& zones, const std::vector<Eng::Vector3>& points) {
    endZones.push_back(zones);
    endPoints = points.size();
  });
  int draws = 0;
  auto s2 = scene.painter->Draw.Subscribe([&](float volume) {
    EXPECT_EQ(volume, 1.0f);
    ++draws;
  });
  auto data = std::make_shared<Eng::PointerEventData>(0);
  data->SetPosition(scene.ScreenOfPixel(30, 30));
  scene.zone->PointerDown.Raise(data);
  EXPECT_EQ(draws, 1);
  ASSERT_EQ(endZones, (std::vector<std::vector<int>>{{2}}));
  // The reach of 512 pixels covers the whole 110 x 60 picture, so the fill reports the complete
  // zone.
  EXPECT_EQ(endPoints, canvas().GetZoneWorldPoints(2).size());
  EXPECT_EQ(scene.device.Log().Messages(Eng::LogType::Log).back(), "[Log] Zone = 2 Point 30;30");
  const auto& target = canvas().Buffer();
  auto at = [&](const std::vector<Color32>& b, int x, int y) { return b[static_cast<std::size_t>(x + 110 * y)]; };
  EXPECT_EQ(at(target, 30, 20), Color32(255, 0, 0, 255)) << "25 or more pixels from every edge";
  // Alpha rises over the first 20 pixels from the picture's border: 12 / 20 * 255 = 153.
  EXPECT_EQ(at(target, 12, 30), Color32(255, 0, 0, 153)) << "12 pixels from the left edge";
  EXPECT_EQ(at(target, 50, 30), DrawingCanvas::BlankColor()) << "the other zone";
  // The display still shows the old colours, then fades in over 0.5 s.
  EXPECT_EQ(at(canvas().DisplayedBuffer(), 30, 20), DrawingCanvas::BlankColor());
  EXPECT_TRUE(scene.painter->IsFading());
  // 0.6 s is longer than the fade, so afterwards the display, the texture and the target buffer
  // must agree pixel for pixel.
  scene.device.Advance(0.6f);
  EXPECT_FALSE(scene.painter->IsFading());
  EXPECT_EQ(canvas().DisplayedBuffer(), canvas().Buffer());
  EXPECT_EQ(canvas().DrawingTexture()->GetPixels32(), canvas().Buffer());
  EXPECT_EQ(scene.painter->GetDrawnZones(), std::vector<int>{2});
}

TEST_F(PaintersTest, EdgeAlphaFollowsTheDistanceToTheNearestBorder) {
  struct Case {
    int x, y;
    std::uint8_t alpha;
  };
  // Each expected alpha is the distance to the nearest picture border divided by 20, times 255,
  // cut to an integer and capped at 255: a distance of 10 gives 127.5, so 127. Distances to the
  // far borders are counted from the width and height, so 110 - 105 = 5 gives 63 and 60 - 59 = 1
  // gives 12.
  for (const Case c : {Case{10, 30, 127}, Case{25, 25, 255}, Case{0, 30, 0}, Case{105, 30, 63}, Case{30, 59, 12},
                       Case{20, 30, 255}}) {
    // Passing false writes straight to the displayed buffer, so no fade has to run before the
    // check.
    canvas().MarkPixelToChange(c.x, c.y, Color32(10, 20, 30, 255), false);
    EXPECT_EQ(canvas().DisplayedBuffer()[static_cast<std::size_t>(c.x + 110 * c.y)].a, c.alpha) << c.x << "," << c.y;
  }
  // Half-transparent paint blends per channel in integers.
  canvas().MarkPixelToChange(30, 30, Color32(255, 0, 0, 128), false);
  // The old colour weighs 255 - 128 = 127, and each product is cut on its own: red is 124 + 128 =
  // 252, green 120 and blue 107. The result stays opaque although the paint is not.
  EXPECT_EQ(canvas().DisplayedBuffer()[static_cast<std::size_t>(30 + 110 * 30)],
            Color32(249 * 127 / 255 + 255 * 128 / 255, 241 * 127 / 255, 216 * 127 / 255, 255));
}

TEST_F(PaintersTest, ATapInAThickOutlineFillsTheNearestZoneWithinNinePixelsOnly) {
  EXPECT_EQ(canvas().SeekNearestDrawableZone(24, 27), 2);
  EXPECT_EQ(canvas().SeekNearestDrawableZone(92, 27), -1) << "12 pixels from any drawable zone";
  EXPECT_EQ(canvas().SeekNearestDrawableZone(5, 5), 1) << "the background is its own answer";
  // Columns run from 0 to 109, so -1 and 110 are the first ones outside. A point off the picture
  // gets -1 even though the background is one pixel away.
  EXPECT_EQ(canvas().SeekNearestDrawableZone(-1, 5), -1);
  EXPECT_EQ(canvas().SeekNearestDrawableZone(110, 5), -1);
  int fills = 0;
  auto s = scene.painter->OnFillZoneAndApplyMarkedChanges.Subscribe([&](FillPainter*, Vector2Int, int) { ++fills; });
  // These two taps find zones -1 and 1, both below 2, so neither raises the fill event.
  scene.painter->OnPointerDown(scene.ScreenOfPixel(92, 27));
  scene.painter->OnPointerDown(scene.ScreenOfPixel(5, 5));
  EXPECT_EQ(fills, 0);
  scene.painter->OnPointerDown(scene.ScreenOfPixel(24, 27));
  EXPECT_EQ(fills, 1);
  EXPECT_EQ(scene.painter->CurrentDrawingZone(), 2);
  // Locked or disabled, taps are ignored.
  scene.painter->SetLocked(true);
  scene.painter->OnPointerDown(scene.ScreenOfPixel(50, 30));
  // Unlocked again before IsDisabled is set, so that each switch is tested alone.
  scene.painter->SetLocked(false);
  scene.painter->IsDisabled = true;
  scene.painter->OnPointerDown(scene.ScreenOfPixel(50, 30));
  EXPECT_EQ(fills, 1);
}

TEST_F(PaintersTest, ASecondFillCompletesTheRunningFadeAndReportsOnlyItsOwnPixels) {
  std::size_t reported = 0;
  auto s = scene.painter->EndDraw.Subscribe(
      [&](const std::vector<int>&, const std::vector<Eng::Vector3>& points) { reported = points.size(); });
  scene.painter->OnPointerDown(scene.ScreenOfPixel(30, 30));
  // 0.1 s leaves the 0.5 s fade running, so the next fill has one to complete.
  scene.device.Advance(0.1f);
  EXPECT_TRUE(scene.painter->IsFading());
  // A replayed fill (as on a watching device) completes the fade first.
  scene.painter->SetPencil({"", Eng::Color(0, 1, 0, 1), nullptr, false});
  scene.painter->FillZoneAndApplyMarkedPixelChanges({50, 30}, 3);
  const auto& shown = canvas().DisplayedBuffer();
  EXPECT_EQ(shown[static_cast<std::size_t>(30 + 110 * 20)], Color32(255, 0, 0, 255)) << "the first fill shows its final colour";
  EXPECT_EQ(reported, canvas().GetZoneWorldPoints(3).size()) << "the first fill's pixels are not reported again";
  // Zones listed by their first pixel: 2 before 3, whatever the fill order.
  EXPECT_EQ(scene.painter->GetDrawnZones(), (std::vector<int>{2, 3}));
  // The white-zones picture has its own buffer: the display is untouched.
  scene.device.Advance(0.6f);
  // After the clear only zone 3 is painted again, so the white-zones picture must show the left
  // zone white and the right one in its green.
  canvas().Clear();
  scene.painter->FillZoneAndApplyMarkedPixelChanges({50, 30}, 3);
  scene.device.Advance(0.6f);
  // A copy, not a reference, or the comparison below would hold the buffer against itself.
  const auto before = canvas().DisplayedBuffer();
  auto white = scene.painter->GetSpriteWithWhiteZones();
  const auto picture = white->Texture()->GetPixels32();
  EXPECT_EQ(picture[static_cast<std::size_t>(30 + 110 * 20)], Color32(255, 255, 255, 255));
  EXPECT_EQ(picture[static_cast<std::size_t>(50 + 110 * 30)], Color32(0, 255, 0, 255));
  EXPECT_EQ(canvas().DisplayedBuffer(), before);
  EXPECT_EQ(scene.painter->GetSpriteWithWhiteZones(), white) << "made once";
}

TEST_F(PaintersTest, APatternedPencilTilesItsPatternAndSparklesKeepTheirOwnColours) {
  auto pattern = Eng::Texture2D::Create(2, 1, "Stripes");
  // The second pixel is grey with an alpha of 1, the smallest above zero, to show how the fill
  // lifts the pattern's alpha.
  pattern->SetPixels32(std::vector<Color32>{Color32(255, 255, 255, 255), Color32(128, 128, 128, 1)});
  scene.painter->SetPencil({"", Eng::Color(0, 0, 1, 1), pattern, false});
  EXPECT_EQ(scene.painter->PencilTexture->GetFilterMode(), Eng::FilterMode::Point);
  scene.painter->FillZoneAndApplyMarkedPixelChanges({30, 30}, 2);
  const auto& target = canvas().Buffer();
  EXPECT_EQ(target[static_cast<std::size_t>(30 + 110 * 20)], Color32(0, 0, 255, 255));
  // 31 % 2 = 1 picks the grey pixel: blue is 128 * 1 = 128, and the alpha 1 / 255 * 255 = 1.0 is
  // opaque.
  EXPECT_EQ(target[static_cast<std::size_t>(31 + 110 * 20)], Color32(0, 0, 128, 255))
      << "a barely visible pattern pixel becomes opaque";
  scene.painter->SetPencil({"", Eng::Color(0, 0, 1, 1), pattern, true});
  scene.painter->FillZoneAndApplyMarkedPixelChanges({50, 30}, 3);
  // With sparkles the pencil's blue is not multiplied in: 50 % 2 = 0 picks the white pixel, and it
  // stays white.
  EXPECT_EQ(target[static_cast<std::size_t>(50 + 110 * 30)], Color32(255, 255, 255, 255));
}

TEST_F(PaintersTest, AStartingDrawingOfTheSameSizeIsTakenAndOneOfAnotherSizeIgnored) {
  auto same = Eng::Texture2D::Create(110, 60, "Saved");
  // No fill here gives this colour, so finding it in both buffers proves that the saved pixels
  // were taken, alpha included.
  same->SetPixels32(std::vector<Color32>(110 * 60, Color32(1, 2, 3, 4)));
  FillPainter restored(*scene.outline, nullptr, same, {{0, 0}}, scene.camera);
  EXPECT_EQ(restored.Canvas().DisplayedBuffer()[0], Color32(1, 2, 3, 4));
  EXPECT_EQ(restored.Canvas().Buffer()[0], Color32(1, 2, 3, 4));
  auto other = Eng::Texture2D::Create(10, 10, "Other");
  FillPainter ignored(*scene.outline, nullptr, other, {{0, 0}}, scene.camera);
  EXPECT_EQ(ignored.Canvas().Buffer()[0], DrawingCanvas::BlankColor());
  restored.Dispose();
  ignored.Dispose();
}

// The cross-device contract: fills replayed on a watching device, in the
// order received, give buffers identical to the playing device's.
TEST(PaintersCrossDeviceTest, ReplayedFillsGiveIdenticalBuffersOnTwoDevices) {
  PaintScene playing("playing");
  PaintScene watching("watching");
  std::vector<std::pair<Vector2Int, int>> sent;
  {
    Eng::Device::Scope scope(playing.device);
    // The event carries the pixel point and the zone but no pencil, so the replay below must set
    // the matching pencil before each fill.
    auto s = playing.painter->OnFillZoneAndApplyMarkedChanges.Subscribe(
        [&](FillPainter*, Vector2Int center, int zone) { sent.emplace_back(center, zone); });
    playing.painter->OnPointerDown(playing.ScreenOfPixel(30, 30));
    // The steps between fills are shorter than the fade, so the second and third fills interrupt a
    // running one, and the watching device uses other steps, 0.07 s. The buffers can match only
    // because a fill completes the old fade first, whatever moment it had reached.
    playing.device.Advance(0.2f);
    playing.painter->SetPencil({"", Eng::Color(0, 0.5f, 1, 1), nullptr, false});
    playing.painter->OnPointerDown(playing.ScreenOfPixel(24, 27));  // thick outline: zone 2 again
    playing.device.Advance(0.1f);
    playing.painter->OnPointerDown(playing.ScreenOfPixel(60, 40));
    playing.device.Advance(0.05f);
  }
  ASSERT_EQ(sent.size(), 3u);
  std::vector<std::size_t> watcherReports;
  {
    Eng::Device::Scope scope(watching.device);
    // IsDisabled stops OnPointerDown only; the replay entry does not look at it.
    watching.painter->IsDisabled = true;
    auto s = watching.painter->EndDraw.Subscribe(
        [&](const std::vector<int>&, const std::vector<Eng::Vector3>& points) { watcherReports.push_back(points.size()); });
    watching.painter->OnPointerDown(watching.ScreenOfPixel(50, 30));  // its own taps do nothing
    for (std::size_t i = 0; i < sent.size(); ++i) {
      watching.painter->SetPencil(i == 0 ? PainterBase::DrawingPencil{"", Eng::Color(1, 0, 0, 1), nullptr, false}
                                         : PainterBase::DrawingPencil{"", Eng::Color(0, 0.5f, 1, 1), nullptr, false});
      watching.painter->FillZoneAndApplyMarkedPixelChanges(sent[i].first, sent[i].second);
      watching.device.Advance(0.07f);
    }
  }
  Eng::Device::Scope a(playing.device);
  const auto targetA = playing.painter->Canvas().Buffer();
  const auto zonesA = playing.painter->GetDrawnZones();
  playing.device.Advance(1.0f);
  const auto shownA = playing.painter->Canvas().DisplayedBuffer();
  Eng::Device::Scope b(watching.device);
  watching.device.Advance(1.0f);
  EXPECT_EQ(watching.painter->Canvas().Buffer(), targetA);
  EXPECT_EQ(watching.painter->Canvas().DisplayedBuffer(), shownA);
  EXPECT_EQ(watching.painter->GetDrawnZones(), zonesA);
  EXPECT_EQ(watcherReports.size(), 3u);
}

TEST(PaintNumberTest, APaintPotShowsItsNumberAndCarriesTheColourOfItsPaint) {
  Eng::Device device(Eng::Testing::FixedStepOptions());
  Eng::Device::Scope scope(device);
  RegisterClassroomFrameworkTypes();
  auto object = Eng::SceneObject::Create("Pot");
  // While the object is inactive, adding the component does not wake it, so the private fields can
  // be set by their described names before SetActive(true) runs Awake, which reads _number once.
  object->SetActive(false);
  auto paint = Eng::SceneObject::Create("Paint")->AddComponent<Eng::SpriteRenderer>();
  paint->Owner()->GetTransform()->SetParent(object->TransformPtr(), false);
  auto label = Eng::SceneObject::Create("Label")->AddComponent<Eng::SceneRichTextLabel>();
  auto pot = object->AddComponent<PaintNumber>();
  System::DescribedField<Eng::Handle<Eng::SpriteRenderer>>(*pot, "_paint") = paint;
  System::DescribedField<std::int32_t>(*pot, "_number") = 4;
  System::DescribedField<Eng::Handle<Eng::SceneRichTextLabel>>(*pot, "_text") = label;
  object->SetActive(true);
  EXPECT_EQ(pot->CurrentNumber(), 4);
  // The pot keeps no colour of its own: setting and reading both go to the paint sprite, so the
  // two must agree.
  pot->SetColor(Eng::Color(0, 1, 0, 1));
  EXPECT_TRUE(paint->Color().Equals(Eng::Color(0, 1, 0, 1)));
  EXPECT_TRUE(pot->Color().Equals(Eng::Color(0, 1, 0, 1)));
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
