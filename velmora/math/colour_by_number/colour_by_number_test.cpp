// The colour-by-number activity on one device, offline: the set-up and its
// draws, the palette, the judging of each tap on the picture (overlapping
// areas, painted areas, the colour tweens), the hint's cycle and targets,
// the end, the pass button and disposal.
//
// The content's ColorByNumber_3 (MaxMistakes 2) has two pictures with the
// same palette: drops 1 (red), 2 (yellow) and 3 (blue), in that order. The
// house's areas, in hit-test order, are the door (3) and the window (3),
// both lying on the wall (2, two labels), the roof (1, with its chimney)
// and the sun (1); the fish's are the eye (3) on the body (2) and the tail
// (1). The generator is scripted: an empty queue answers the lowest value,
// so the hint's keys are all 0 (hierarchy order) unless a test pushes some.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/event_system.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/math/colour_by_number/velmora_color_by_number_controller.h"
#include "velmora/math/common/testing/math_activity_run.h"

namespace Halcyra::Velmora::Math::Activities::ColorByNumber {
namespace {

using Lines = std::vector<std::string>;

constexpr const char* kFolder = "Velmora/Math/Activities/ColorByNumber/";
constexpr int kFps = 60;
enum House { kDoor, kWindow, kWall, kRoof, kSun };
enum Drop { kRed, kYellow, kBlue };
const Eng::Color kYellowColor(1.0f, 0.85f, 0.0f, 1.0f);
const Eng::Color kRedColor(0.9f, 0.1f, 0.1f, 1.0f);

// The activity started offline with the generator scripted: the template's
// index, the drop selected at set-up, then the given keys.
struct ColorByNumberFixture {
  ColorByNumberFixture(std::int32_t picture, std::int32_t drop, const std::vector<float>& keys = {})
      : d("device", 1), run(d.LoadContext(0), kFolder, "ColorByNumber_3", "Velmora/Math/Levels/Counting_2") {
    random = std::make_shared<Eng::ScriptedRandom>();
    random->PushInt(picture);
    random->PushInt(drop);
    for (float key : keys) random->PushFloat(key);
    d.device.SetRandomSource(random);
    state = run.Start();
    controller = state->ColorByNumberController();
    controller->Click().Subscribe([this](Eng::Vector3 p) { clicks.push_back(p); });
  }

  void Step(float seconds) { d.device.StepFrames(static_cast<int>(std::lround(seconds * kFps))); }
  Eng::Vector3 Screen(Eng::Vector3 world) { return run.provider->Camera()->WorldToScreenPoint(world); }
  static Eng::PointerEventDataPtr At(Eng::Vector3 screen) {
    auto event = std::make_shared<Eng::PointerEventData>();
    event->SetPosition(Eng::Vector2(screen.x, screen.y));
    return event;
  }
  // A tap on the picture at a world point, as the surface reports it.
  void TapPicture(Eng::Vector3 world) { controller->Hierarchy()->DrawZone->PointerClick.Raise(At(Screen(world))); }
  void TapArea(std::size_t i) { TapPicture(Area(i)->GetHintClickPosition()); }
  void TapDrop(std::size_t j) {
    const auto& surface = Painter(j)->Hierarchy()->SimpleDraggableBehaviour;
    surface->PointerClick.Raise(At(Screen(surface->GetTransform()->Position())));
  }
  const VelmoraColorByNumberController::ItemPtr& Area(std::size_t i) { return controller->Items()[i]; }
  const VelmoraColorByNumberController::PainterPtr& Painter(std::size_t j) { return controller->Painters()[j]; }
  int Selected() {
    for (std::size_t j = 0; j < controller->Painters().size(); ++j)
      if (controller->Painters()[j] == controller->SelectedPainter()) return static_cast<int>(j);
    return -1;
  }
  // The hand on screen (at most one shows at a time), or none.
  static Eng::Handle<Eng::SceneObject> Hand() {
    auto hand = Eng::SceneObject::Find("ColorByNumberHand(Clone)");
    return hand ? hand : Eng::SceneObject::Find("ColorByNumberHand");
  }
  bool HandAt(Eng::Vector3 world) {
    auto hand = Hand();
    return hand && hand->TransformPtr()->Position() == world;
  }
  Lines HeroAnimations() { return run.HeroAnimations(); }
  std::string LastHero() {
    auto lines = HeroAnimations();
    return lines.empty() ? std::string() : lines.back();
  }

  Testing::VelmoraDevice d;
  Testing::MathActivityRun<VelmoraColorByNumberActivity, VelmoraColorByNumberActivityState> run;
  std::shared_ptr<Eng::ScriptedRandom> random;
  std::shared_ptr<VelmoraColorByNumberActivityState> state;
  std::shared_ptr<VelmoraColorByNumberController> controller;
  std::vector<Eng::Vector3> clicks;
};

void ExpectColor(Eng::Color actual, Eng::Color expected, const std::string& what) {
  EXPECT_EQ(actual.r, expected.r) << what;
  EXPECT_EQ(actual.g, expected.g) << what;
  EXPECT_EQ(actual.b, expected.b) << what;
  EXPECT_EQ(actual.a, expected.a) << what;
}

TEST(ColorByNumberTest, SetUpNumbersTheAreasTintsTheDropsAndSelectsTheDrawnDropSilently) {
  // Keys for the two hints of the set-up (the silent selection's, then
  // the set-up's own): the second orders wall, sun, roof, window, door.
  ColorByNumberFixture f(0, kYellow, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.9f, 0.8f, 0.1f, 0.5f, 0.3f});
  ASSERT_TRUE(f.controller);
  EXPECT_EQ(f.state->ChosenTemplate(), 0);
  std::vector<std::int32_t> numbers;
  for (const auto& area : f.controller->Items()) numbers.push_back(area->Number());
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{3, 3, 2, 1, 1}));
  for (const auto& label : f.Area(kWall)->Hierarchy()->Labels) EXPECT_EQ(label->Text(), "<sprite=2 tint=1>");
  EXPECT_EQ(f.Area(kDoor)->Hierarchy()->Labels[0]->Text(), "<sprite=3 tint=1>");
  EXPECT_EQ(f.Painter(kRed)->Hierarchy()->Label->Text(), "<sprite=1 tint=1>");
  ExpectColor(f.Painter(kRed)->Hierarchy()->DropSpriteRenderer->Color(), kRedColor, "the red drop tinted");
  EXPECT_EQ(f.Selected(), kYellow);
  for (std::size_t j = 0; j < 3; ++j)
    EXPECT_EQ(f.Painter(j)->Hierarchy()->Animator->GetBool("Selected"), j == kYellow) << j;
  EXPECT_EQ(f.Painter(kYellow)->SelectSounds(), 0) << "the set-up's selection is silent";
  EXPECT_EQ(f.controller->LastPhrase(), "") << "and speaks no number";
  EXPECT_EQ(f.controller->HintArea(), kWall);
  EXPECT_EQ(f.controller->HintPainter(), kYellow) << "the first drop of the wall's number";
  // Template, drop, five keys twice.
  EXPECT_EQ(f.random->DrawCount(), 12u);
  EXPECT_TRUE(f.controller->Hierarchy()->DrawZone->Owner()->ActiveSelf());
  EXPECT_FALSE(f.controller->Hierarchy()->ColoredObject->ActiveSelf());

  Lines keys;
  for (const auto& asset : f.run.description->GetCatalogAssets()) keys.push_back(asset->Key().ToString());
  EXPECT_EQ(keys, (Lines{"ColorByNumberEnvironment", "ColorByNumber_3_House", "ColorByNumber_3_Fish"}));

  ColorByNumberFixture fish(1, kBlue);
  EXPECT_EQ(fish.state->ChosenTemplate(), 1);
  EXPECT_EQ(fish.controller->Items().size(), 3u);
  EXPECT_EQ(fish.Selected(), kBlue);
}

TEST(ColorByNumberTest, TheHintShowsFiveSecondsOnThePaletteThenTheAreaAndRepeatsEveryFiveSeconds) {
  ColorByNumberFixture f(0, kYellow);
  const auto drawn = f.random->DrawCount();
  // The set-up's hands wait 6 s (palette) and 8 s (area); the 5 s timer
  // replaces them first.
  f.Step(4.9f);
  EXPECT_FALSE(ColorByNumberFixture::Hand());
  f.Step(0.2f);  // 5.1 s
  ASSERT_NE(f.controller->HintArea(), -1);
  ASSERT_NE(f.controller->HintPainter(), -1);
  const auto area = static_cast<std::size_t>(f.controller->HintArea());
  const auto painter = static_cast<std::size_t>(f.controller->HintPainter());
  EXPECT_EQ(f.Painter(painter)->Number(), f.Area(area)->Number());
  EXPECT_TRUE(f.HandAt(f.Painter(painter)->GetHintClickPosition())) << "the palette hand at once";
  f.Step(1.5f);  // 6.6 s: shown for 1.5 s
  EXPECT_FALSE(ColorByNumberFixture::Hand());
  f.Step(0.5f);  // 7.1 s: the area hand 2 s after the palette's
  EXPECT_TRUE(f.HandAt(f.Area(area)->GetHintClickPosition()));
  f.Step(1.5f);  // 8.6 s
  EXPECT_FALSE(ColorByNumberFixture::Hand());
  f.Step(1.5f);  // 10.1 s: the next cycle
  ASSERT_NE(f.controller->HintPainter(), -1);
  EXPECT_TRUE(f.HandAt(f.Painter(static_cast<std::size_t>(f.controller->HintPainter()))->GetHintClickPosition()));
  EXPECT_EQ(f.random->DrawCount(), drawn) << "the timer's keys are the device's own, not the shared generator's";
}

TEST(ColorByNumberTest, ADropTapDeselectsTheOtherSpeaksItsNumberAndAsksTheHintAgain) {
  // After the set-up's ten keys, the red drop's hint keys put the sun
  // first.
  std::vector<float> keys(10, 0.0f);
  for (float key : {0.2f, 0.9f, 0.9f, 0.9f, 0.1f}) keys.push_back(key);
  ColorByNumberFixture f(0, kYellow, keys);
  const auto drawn = f.random->DrawCount();
  f.TapDrop(kRed);
  EXPECT_EQ(f.Selected(), kRed);
  EXPECT_FALSE(f.Painter(kYellow)->IsSelected());
  EXPECT_FALSE(f.Painter(kYellow)->Hierarchy()->Animator->GetBool("Selected"));
  EXPECT_TRUE(f.Painter(kRed)->Hierarchy()->Animator->GetBool("Selected"));
  EXPECT_EQ(f.Painter(kRed)->SelectSounds(), 1);
  EXPECT_EQ(f.controller->LastPhrase(), "VM_Number_1_English");
  EXPECT_EQ(f.controller->HintArea(), kSun);
  EXPECT_EQ(f.controller->HintPainter(), kRed);
  EXPECT_EQ(f.random->DrawCount(), drawn + 5);
  ASSERT_EQ(f.clicks.size(), 0u) << "a drop's tap is the drop's own event";
  // The selected drop again: nothing at all.
  const auto hand = f.controller->PaletteHand();
  f.Step(1.0f);
  f.TapDrop(kRed);
  EXPECT_EQ(f.Painter(kRed)->SelectSounds(), 1);
  EXPECT_EQ(f.controller->PaletteHand(), hand) << "the hint is not asked again";
  EXPECT_EQ(f.random->DrawCount(), drawn + 5);
  // The hint's cycle from the red drop's tap: the timer 5 s after it.
  f.Step(3.9f);  // 4.9 s after the first tap
  EXPECT_FALSE(ColorByNumberFixture::Hand());
  f.Step(0.2f);
  EXPECT_TRUE(ColorByNumberFixture::Hand());
}

TEST(ColorByNumberTest, EachTapOnThePictureIsJudgedOnTheFirstUnpaintedAreaUnderIt) {
  ColorByNumberFixture f(0, kYellow);
  const auto& common = f.controller->VelmoraDescription()->Common;
  // The door lies on the wall and comes first: with the yellow drop (2) a
  // tap on it is wrong.
  f.TapArea(kDoor);
  ASSERT_EQ(f.clicks.size(), 1u);
  EXPECT_NEAR(f.clicks[0].x, -1.5f, 1e-4f);
  EXPECT_NEAR(f.clicks[0].y, -2.0f, 1e-4f);
  EXPECT_EQ(f.controller->Mistakes(), 1);
  EXPECT_FALSE(f.Area(kDoor)->IsCompleted());
  EXPECT_FALSE(f.Area(kWall)->IsCompleted());
  EXPECT_EQ(f.LastHero(), "SetTrigger WrongAnswer_1");
  EXPECT_EQ(f.controller->LastPhrase(), common->WrongAnswers[0]->Name());
  EXPECT_EQ(f.controller->LastTapSound(), "VM_ColorByNumber_DrawIncorrect");
  // The hint at once on an area of the selected colour (the wall), without
  // the palette hand.
  EXPECT_EQ(f.controller->HintArea(), kWall);
  EXPECT_EQ(f.controller->HintPainter(), -1);
  f.Step(2.0f / kFps);
  EXPECT_TRUE(f.HandAt(f.Area(kWall)->GetHintClickPosition()));
  // The flash: the drop's colour at 0.3 s, white again at 0.6 s.
  f.Step(0.3f - 2.0f / kFps);
  const auto mid = f.Area(kDoor)->CurrentColor();
  EXPECT_NEAR(mid.g, kYellowColor.g, 0.02f);
  EXPECT_NEAR(mid.b, kYellowColor.b, 0.02f);
  f.Step(0.35f);
  ExpectColor(f.Area(kDoor)->CurrentColor(), Eng::Color::White(), "the door after its flash");

  // The wall, at its own label, with the yellow drop: right.
  f.TapArea(kWall);
  EXPECT_TRUE(f.Area(kWall)->IsCompleted());
  EXPECT_EQ(f.controller->Mistakes(), 1);
  EXPECT_EQ(f.LastHero(), "SetTrigger RightAnswer_Short");
  EXPECT_EQ(f.controller->LastTapSound(), "VM_ColorByNumber_DrawCorrect");
  f.Step(0.65f);
  ExpectColor(f.Area(kWall)->CurrentColor(), kYellowColor, "the wall painted");
  for (const auto& label : f.Area(kWall)->Hierarchy()->Labels) EXPECT_EQ(label->Color().a, 0.0f) << "numbers gone";

  // A painted area, or a point with no area, takes nothing.
  const auto drawn = f.random->DrawCount();
  const auto heroes = f.HeroAnimations().size();
  f.TapArea(kWall);
  f.TapPicture(Eng::Vector3(2.5f, -2.5f, 0.0f));
  EXPECT_EQ(f.clicks.size(), 4u) << "each tap is still raised";
  EXPECT_EQ(f.controller->Mistakes(), 1);
  EXPECT_EQ(f.HeroAnimations().size(), heroes);
  EXPECT_EQ(f.random->DrawCount(), drawn);

  // Once the door is painted blue, its point falls to the wall below it:
  // here painted too, so nothing; the window's point likewise after it.
  f.TapDrop(kBlue);
  f.TapArea(kDoor);
  EXPECT_TRUE(f.Area(kDoor)->IsCompleted());
  const auto mistakes = f.controller->Mistakes();
  f.TapArea(kDoor);
  EXPECT_EQ(f.controller->Mistakes(), mistakes);
}

TEST(ColorByNumberTest, AnAreaUnderAPaintedOneTakesTheTapAndASecondTapRestartsTheFlashFromItsColour) {
  ColorByNumberFixture f(0, kBlue);
  f.TapArea(kDoor);
  ASSERT_TRUE(f.Area(kDoor)->IsCompleted());
  f.TapDrop(kYellow);
  // The door's point now falls to the wall.
  f.TapArea(kDoor);
  EXPECT_TRUE(f.Area(kWall)->IsCompleted());
  EXPECT_EQ(f.controller->Mistakes(), 0);

  // The roof with the yellow drop, twice 0.15 s apart: the second flash
  // starts from the colour shown then, and the roof ends white.
  f.TapArea(kRoof);
  f.Step(0.15f);
  const auto shown = f.Area(kRoof)->CurrentColor();
  EXPECT_NE(shown.b, 1.0f) << "on its way to yellow";
  f.TapArea(kRoof);
  EXPECT_EQ(f.controller->Mistakes(), 2);
  f.Step(0.15f);
  const auto later = f.Area(kRoof)->CurrentColor();
  EXPECT_LT(later.b, shown.b) << "the second flash goes on towards yellow, the first one is gone";
  f.Step(0.5f);
  ExpectColor(f.Area(kRoof)->CurrentColor(), Eng::Color::White(), "the roof after its flashes");
  // The chimney is tinted with the roof.
  ExpectColor(f.Area(kRoof)->Hierarchy()->SpriteRenderers[1]->Color(), Eng::Color::White(), "the chimney");
}

TEST(ColorByNumberTest, AWrongTapWithEveryAreaOfTheColourPaintedShowsTheFullHintAtOnce) {
  ColorByNumberFixture f(0, kYellow);
  f.TapArea(kWall);
  ASSERT_TRUE(f.Area(kWall)->IsCompleted());
  f.TapArea(kSun);
  EXPECT_EQ(f.controller->Mistakes(), 1);
  // No unpainted yellow area: every area's key, the door first (keys 0).
  EXPECT_EQ(f.controller->HintArea(), kDoor);
  EXPECT_EQ(f.controller->HintPainter(), kBlue);
  f.Step(2.0f / kFps);
  EXPECT_TRUE(f.HandAt(f.Painter(kBlue)->GetHintClickPosition())) << "the palette hand now";
  f.Step(2.0f);
  EXPECT_TRUE(f.HandAt(f.Area(kDoor)->GetHintClickPosition())) << "the area hand 2 s later";
}

TEST(ColorByNumberTest, TheLastAreaShowsThePictureAndCompletesEightSecondsLater) {
  ColorByNumberFixture f(1, kRed);  // the fish: eye 3, body 2, tail 1
  const auto& common = f.controller->VelmoraDescription()->Common;
  f.TapArea(2);  // the tail, red
  f.TapDrop(kYellow);
  f.TapArea(1);  // the body
  f.TapDrop(kBlue);
  EXPECT_EQ(f.run.readyToComplete, 0);
  f.TapArea(0);  // the eye: the last
  EXPECT_TRUE(f.controller->AllPainted());
  EXPECT_EQ(f.run.readyToComplete, 1);
  EXPECT_EQ(f.LastHero(), "SetTrigger RightAnswer_1");
  EXPECT_EQ(f.controller->LastPhrase(), common->RightAnswers[0]->Name());
  EXPECT_EQ(f.controller->LastTapSound(), "VM_ColorByNumber_DrawCorrect");
  EXPECT_FALSE(f.controller->AreaHand());
  EXPECT_FALSE(f.controller->PaletteHand());
  EXPECT_EQ(f.controller->HintArea(), -1);
  EXPECT_TRUE(f.controller->Hierarchy()->ColoredObject->ActiveSelf());
  EXPECT_FALSE(f.controller->Hierarchy()->DrawZone->Owner()->ActiveSelf());
  // The palette still takes taps: selected, heard, no hint.
  f.Step(1.0f);
  f.TapDrop(kRed);
  EXPECT_EQ(f.Selected(), kRed);
  EXPECT_EQ(f.Painter(kRed)->SelectSounds(), 1);
  EXPECT_EQ(f.controller->LastPhrase(), "VM_Number_1_English");
  EXPECT_EQ(f.controller->HintArea(), -1);
  f.Step(6.9f);  // 7.9 s
  EXPECT_TRUE(f.run.reports.empty());
  EXPECT_FALSE(ColorByNumberFixture::Hand()) << "no hint after the end";
  f.Step(0.2f);
  EXPECT_EQ(f.run.reports, (Lines{"successful 0"}));
}

TEST(ColorByNumberTest, ThePassButtonCompletesAtOnceAndDisposalCancelsAPendingCompletion) {
  ColorByNumberFixture f(1, kYellow);
  f.TapArea(2);
  f.TapArea(2);
  f.TapArea(0);
  f.run.context->Signals()->InvokePassButtonClicked();
  EXPECT_EQ(f.run.reports, (Lines{"failed 3"})) << "three mistakes, two allowed";

  ColorByNumberFixture g(1, kRed);
  g.TapArea(2);
  g.TapDrop(kYellow);
  g.TapArea(1);
  g.TapDrop(kBlue);
  g.TapArea(0);
  ASSERT_TRUE(g.controller->AllPainted());
  g.Step(4.0f);
  g.state->Dispose();
  g.Step(5.0f);
  EXPECT_TRUE(g.run.reports.empty());
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::ColorByNumber
