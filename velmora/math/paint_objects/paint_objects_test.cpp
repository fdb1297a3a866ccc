// The paint-objects activity on one device, offline: the scene built from
// each template (the shuffles and the placement of the picture templates),
// the picture under the finger, the painter's hover and drop rule, a press
// refused while the painter returns, a wrong picture, the hint, the hops of
// a painter that goes on by itself, the finish and the completion.
//
// The content's PaintObjects_3 paints 3 targets (TargetCount 3,
// MaxNotTargetSameItems 2, MaxMistakes 1). Its first template has six
// places, shuffled, at (-4.5, -0.5), (-1.5, -0.5), (1.5, -0.5), (4.5, -0.5),
// (-3, -2.5), (0, -2.5), three picture templates (apple, pear, plum) and
// painters at (-3, 3) (colour index 1) and (3, 3) (colour index 2). The
// second has five places in order at x = -5, -2.5, 0, 2.5, 5 (y = -1), two
// picture templates (fish 1 x 0.6, shell 0.9 x 0.7), a star of its own
// (Target 3, radius 0.5 at (-5, -1.5), overlapping the first place) and a
// shell of its own (Target 2 at (1.25, -3)), neither mandatory, and painters
// at (-2, 3) and (2, 3) (colour indexes 3 and 4) that go on by themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene_object.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/math/common/testing/math_activity_run.h"
#include "velmora/math/paint_objects/velmora_paint_objects_controller.h"

namespace Halcyra::Velmora::Math::Activities::PaintObjects {
namespace {

using Lines = std::vector<std::string>;
using ItemPtr = VelmoraPaintObjectsController::ItemPtr;
using PainterPtr = VelmoraPaintObjectsController::PainterPtr;
using Vec = Eng::Vector3;

constexpr const char* kFolder = "Velmora/Math/Activities/PaintObjects/";
using Run = Testing::MathActivityRun<VelmoraPaintObjectsActivity, VelmoraPaintObjectsActivityState>;

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The activity started offline with one of its two templates kept, the
// engine's generator seeded just before.
struct PaintFixture {
  explicit PaintFixture(std::size_t scene, std::int32_t seed = 1, std::int32_t targetCount = 3,
                        std::int32_t sameItems = 2)
      : d("device", seed), seed(seed), run(d.LoadContext(0), kFolder, "PaintObjects_3", "Velmora/Math/Levels/Counting_2") {
    run.description->ObjectPrefabs = {run.description->ObjectPrefabs[scene]};
    run.description->TargetCount = targetCount;
    run.description->MaxNotTargetSameItems = sameItems;
    state = run.Start(seed);
    controller = state->PaintObjectsController();
    camera = run.provider->Camera();
  }

  Vec Screen(Vec world) const {
    Vec s = camera->WorldToScreenPoint(world);
    return Vec(s.x, s.y, 0.0f);
  }
  const std::vector<ItemPtr>& Items() { return controller->Items(); }
  const PainterPtr& Painter(std::size_t i) { return controller->Painters()[i]; }
  // A press on the painter's place, its begin-drag and a drag to the
  // point, through the replay entries with screen points.
  void Take(const PainterPtr& painter, Vec to) {
    const Vec from = painter->Position();
    painter->OnHandlePointerDown(Screen(from));
    painter->OnHandleBeginDrag(Screen(from));
    painter->OnHandleDrag(Screen(to));
  }
  void MoveTo(const PainterPtr& painter, Vec to) { painter->OnHandleDrag(Screen(to)); }
  void Drop(const PainterPtr& painter, Vec at) {
    painter->OnHandleEndDrag(Screen(at));
    painter->OnHandlePointerUp(Screen(at), true);
  }
  void DragAndDrop(const PainterPtr& painter, Vec to) {
    Take(painter, to);
    Drop(painter, to);
  }
  // The first picture that is (or is not) a mandatory target and is not
  // painted.
  ItemPtr First(bool target) {
    for (const auto& item : Items())
      if (item->IsTarget() == target && item->IsMandatory() == target && !item->IsPainted()) return item;
    return nullptr;
  }
  void Step(int frames) { d.device.StepFrames(frames); }

  Testing::VelmoraDevice d;
  std::int32_t seed;
  Run run;
  std::shared_ptr<VelmoraPaintObjectsActivityState> state;
  std::shared_ptr<VelmoraPaintObjectsController> controller;
  Eng::Handle<Eng::Camera> camera;
};

TEST(PaintObjectsTest, TheScenesPlacePicturesByTheShufflesAndTheHintPointsFromADrawnPainterToADrawnPicture) {
  const Lines fruits{"PaintObjects_Apple", "PaintObjects_Pear", "PaintObjects_Plum"};
  const Lines sea{"PaintObjects_Fish", "PaintObjects_Shell"};
  const std::vector<Vec> fruitPlaces{Vec(-4.5f, -0.5f, 0.0f), Vec(-1.5f, -0.5f, 0.0f), Vec(1.5f, -0.5f, 0.0f),
                                     Vec(4.5f, -0.5f, 0.0f),  Vec(-3.0f, -2.5f, 0.0f), Vec(0.0f, -2.5f, 0.0f)};
  // The template of each place: position i takes shuffled template 0 while
  // i < TargetCount, else ((i - TargetCount) / MaxNotTargetSameItems) mod
  // (count - 1) + 1.
  struct Case {
    std::size_t scene;
    std::int32_t targetCount, sameItems;
    std::vector<std::size_t> templates;
  };
  const Case cases[] = {
      {0, 3, 2, {0, 0, 0, 1, 1, 2}}, {0, 2, 1, {0, 0, 1, 2, 1, 2}}, {0, 1, 3, {0, 1, 1, 1, 2, 2}},
      {0, 0, 2, {1, 1, 2, 2, 1, 1}}, {1, 3, 2, {0, 0, 0, 1, 1}},
  };
  for (std::int32_t seed : {1, 7}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " scene " << c.scene << " targets " << c.targetCount);
      PaintFixture f(c.scene, seed, c.targetCount, c.sameItems);
      Lines keys;
      for (const auto& asset : f.run.description->GetCatalogAssets()) keys.push_back(asset->Key().ToString());
      EXPECT_EQ(keys, (Lines{"PaintObjectsEnvironment", std::string("PaintObjects_3_Object_") + (c.scene ? "2" : "1")}));
      // The draws again: the template (one of one), the places' keys (the
      // first scene only), the picture templates' keys, then the hint's
      // painter and picture.
      Eng::Random::InitState(seed);
      EXPECT_EQ(Eng::Random::Range(0, 1), 0);
      const std::size_t places = c.scene == 0 ? 6 : 5;
      std::vector<std::size_t> placeOrder;
      for (std::size_t i = 0; i < places; ++i) placeOrder.push_back(i);
      if (c.scene == 0) placeOrder = Testing::KeyOrder(places);
      const auto& names = c.scene == 0 ? fruits : sea;
      const auto templateOrder = Testing::KeyOrder(names.size());
      const std::size_t own = c.scene == 0 ? 0 : 2;
      ASSERT_EQ(f.Items().size(), places + own);
      for (std::size_t i = 0; i < places; ++i) {
        const auto& item = f.Items()[i];
        EXPECT_TRUE(StartsWith(item->Name(), names[templateOrder[c.templates[i]]])) << i << ": " << item->Name();
        EXPECT_EQ(item->IsTarget(), static_cast<std::int32_t>(i) < c.targetCount) << i;
        EXPECT_EQ(item->IsMandatory(), item->IsTarget()) << i;
        const Vec at = item->Hierarchy()->GetTransform()->Position();
        const Vec place = c.scene == 0 ? fruitPlaces[placeOrder[i]]
                                       : Vec(-5.0f + 2.5f * static_cast<float>(placeOrder[i]), -1.0f, 0.0f);
        EXPECT_EQ(at.x, place.x) << i;
        EXPECT_EQ(at.y, place.y) << i;
      }
      if (own) {
        EXPECT_EQ(f.Items()[5]->Name(), "Star");
        EXPECT_EQ(f.Items()[5]->IsTarget(), c.targetCount == 3) << "its Target is 3";
        EXPECT_FALSE(f.Items()[5]->IsMandatory());
        EXPECT_EQ(f.Items()[6]->Name(), "BigShell");
        EXPECT_FALSE(f.Items()[6]->IsTarget()) << "its Target is 2";
      }
      const auto painterOrder = Testing::KeyOrder(2);
      const auto pictureOrder = Testing::KeyOrder(places + own);
      EXPECT_EQ(f.controller->HintPainter(), f.Painter(painterOrder[0]));
      EXPECT_EQ(f.controller->HintItem(), f.Items()[pictureOrder[0]]);
      ASSERT_TRUE(f.controller->Tutorial());
      // Only the painters were made draggable, two in hierarchy order.
      ASSERT_EQ(f.controller->Painters().size(), 2u);
      EXPECT_EQ(f.Painter(0)->ColorIndex(), c.scene == 0 ? 1 : 3);
      EXPECT_EQ(f.Painter(1)->ColorIndex(), c.scene == 0 ? 2 : 4);
    }
  }
}

TEST(PaintObjectsTest, ASceneWithoutARunLengthForItsOtherPicturesPlacesItsTargetsOnlyAndSaysSo) {
  struct Case {
    std::int32_t targetCount, sameItems;
    std::size_t pictures;
    bool logged;
  };
  for (const Case& c : {Case{3, 0, 3, true}, Case{6, 0, 6, false}, Case{2, -1, 2, true}}) {
    SCOPED_TRACE(testing::Message() << c.targetCount << " " << c.sameItems);
    PaintFixture f(0, 1, c.targetCount, c.sameItems);
    EXPECT_EQ(f.Items().size(), c.pictures);
    for (const auto& item : f.Items()) EXPECT_TRUE(item->IsTarget());
    EXPECT_EQ(!f.d.device.Log().Messages(Eng::LogType::Error).empty(), c.logged);
  }
}

TEST(PaintObjectsTest, TheFirstPictureWhoseColliderHoldsTheFingerTakesThePaint) {
  // The second scene: place 0 (a target, fish or shell) overlaps the star;
  // (-5, -1.1) lies in both, (-5, -1.8) in the star only, (0, 1.5) in none.
  struct Case {
    Vec point;
    int item;  // -1: none
  };
  for (const Case& c : {Case{Vec(-5.0f, -1.1f, 0.0f), 0}, Case{Vec(-5.0f, -1.8f, 0.0f), 5},
                        Case{Vec(0.0f, -1.0f, 0.0f), 2}, Case{Vec(1.25f, -3.0f, 0.0f), 6},
                        Case{Vec(0.0f, 1.5f, 0.0f), -1}}) {
    SCOPED_TRACE(c.item);
    PaintFixture f(1);
    const auto& painter = f.Painter(0);
    f.Take(painter, c.point);
    ASSERT_TRUE(painter->Record());
    EXPECT_EQ(painter->Record()->CurrentItem, c.item < 0 ? nullptr : f.Items()[static_cast<std::size_t>(c.item)].get());
    EXPECT_FALSE(f.controller->Tutorial()) << "the hint goes at every check";
  }
}

TEST(PaintObjectsTest, AFingerHeldOnAPicturePaintsItPastOneSecondOncePerDragAndLeavingRestartsTheCount) {
  PaintFixture f(0);
  const auto target = f.First(true);
  const auto other = f.First(false);
  const auto& painter = f.Painter(0);
  const Vec on = target->Position();
  // 1/60 s frames: more than 1.0 s is 61 frames.
  f.Take(painter, on);
  f.Step(40);
  EXPECT_TRUE(painter->IsRaining());
  EXPECT_FALSE(target->IsPainted());
  // Off every picture (the rain stops) and onto another: the count starts
  // again there, then back on the target.
  f.MoveTo(painter, Vec(0.0f, 1.5f, 0.0f));
  EXPECT_FALSE(painter->IsRaining());
  f.MoveTo(painter, other->Position());
  f.Step(40);
  EXPECT_FALSE(other->IsPainted());
  f.MoveTo(painter, on);
  f.Step(58);
  EXPECT_FALSE(target->IsPainted()) << "58 frames on it";
  EXPECT_TRUE(painter->IsRaining());
  f.Step(5);
  EXPECT_TRUE(target->IsPainted()) << "63 frames on it";
  EXPECT_EQ(target->PaintCount(), 1);
  EXPECT_FALSE(painter->IsRaining());
  EXPECT_EQ(painter->Record()->PaintedItems, (std::vector<VelmoraPaintObjectsItemController*>{target.get()}));
  EXPECT_EQ(f.run.HeroAnimations(), (Lines{"SetTrigger RightAnswer_Short"}));
  EXPECT_EQ(f.controller->LastPhrase(), "") << "no phrase for a right step that is not the last";
  // Held on: painted once per drag. Dropped on it: no second paint, the
  // painter goes home and the drop is reported.
  f.Step(120);
  EXPECT_EQ(target->PaintCount(), 1);
  int dropped = 0;
  auto subscription = painter->Dropped.Subscribe([&](const auto&) { ++dropped; });
  f.Drop(painter, on);
  EXPECT_EQ(dropped, 1);
  EXPECT_TRUE(painter->IsLocked());
  f.Step(40);
  EXPECT_FALSE(painter->IsLocked()) << "home in 0.5 s";
  EXPECT_EQ(painter->Position().x, painter->StartPosition().x);
  EXPECT_EQ(painter->Position().y, painter->StartPosition().y);
  EXPECT_EQ(target->PaintCount(), 1);
  // The same picture in a later drag is painted again, and judged right.
  f.DragAndDrop(painter, on);
  f.Step(40);
  EXPECT_EQ(target->PaintCount(), 2);
  EXPECT_EQ(f.run.HeroAnimations(), (Lines{"SetTrigger RightAnswer_Short", "SetTrigger RightAnswer_Short"}));
}

TEST(PaintObjectsTest, ADropRainsHalfASecondPaintsAndReturnsAndADropOnNothingOnlyReturns) {
  PaintFixture f(0);
  const auto& painter = f.Painter(1);
  const Vec start = painter->StartPosition();
  const Vec scale = painter->Scale();
  // A press without a drag: 1.1 x the scale, back on the release.
  painter->OnHandlePointerDown(f.Screen(start));
  EXPECT_FLOAT_EQ(painter->Scale().x, scale.x * 1.1f);
  painter->OnHandlePointerUp(f.Screen(start), false);
  EXPECT_FLOAT_EQ(painter->Scale().x, scale.x);
  int returned = 0, dropped = 0;
  auto r = painter->Returned.Subscribe([&] { ++returned; });
  auto d = painter->Dropped.Subscribe([&](const auto&) { ++dropped; });
  // Over nothing: home in 0.5 s (out-back), no paint.
  f.DragAndDrop(painter, Vec(0.0f, 1.5f, 0.0f));
  EXPECT_EQ(dropped, 1);
  EXPECT_TRUE(painter->IsLocked());
  f.Step(25);
  EXPECT_TRUE(painter->IsLocked());
  EXPECT_EQ(returned, 0);
  f.Step(10);
  EXPECT_EQ(returned, 1);
  EXPECT_FALSE(painter->IsLocked());
  EXPECT_EQ(painter->SortingOrder(), 0);
  // The hint again 6 s after the return.
  ASSERT_TRUE(f.controller->Tutorial());
  // On a target: 0.1 s swell and 0.5 s rain, the paint, 0.5 s home.
  const auto target = f.First(true);
  f.DragAndDrop(painter, target->Position());
  EXPECT_EQ(dropped, 1) << "a drop that paints reports no drop";
  EXPECT_TRUE(painter->IsLocked());
  f.Step(30);
  EXPECT_TRUE(painter->IsRaining());
  EXPECT_FALSE(target->IsPainted()) << "0.5 s";
  f.Step(10);
  EXPECT_TRUE(target->IsPainted()) << "0.67 s";
  EXPECT_FALSE(painter->IsRaining());
  EXPECT_EQ(returned, 1);
  // A press while it goes home is refused for the whole drag: its drop on a
  // picture paints nothing.
  const auto other = f.First(true);
  f.DragAndDrop(painter, other->Position());
  EXPECT_FALSE(painter->Record());
  f.Step(40);
  EXPECT_EQ(returned, 2);
  EXPECT_FALSE(other->IsPainted());
  f.Step(60);
  EXPECT_FALSE(other->IsPainted());
  const auto animations = Run::Animations(
      target->Hierarchy()->Animator);
  EXPECT_EQ(animations, (Lines{"SetInteger Color 2", "SetTrigger Right"})) << "a target keeps the colour";
}

TEST(PaintObjectsTest, AWrongPictureFlashesThePaintersColourCountsAMistakeEachTimeAndLosesItsColour) {
  PaintFixture f(0);
  const auto& painter = f.Painter(0);
  const auto wrong = f.First(false);
  for (int paint = 1; paint <= 2; ++paint) {
    SCOPED_TRACE(paint);
    f.DragAndDrop(painter, wrong->Position());
    f.Step(37);
    ASSERT_EQ(wrong->PaintCount(), paint);
    EXPECT_EQ(f.controller->Mistakes(), paint);
    EXPECT_EQ(f.run.HeroAnimations().back(), "SetTrigger WrongAnswer_1");
    EXPECT_TRUE(StartsWith(f.controller->LastPhrase(), "VM_Wrong_")) << f.controller->LastPhrase();
    const auto& splash = wrong->Hierarchy()->PS;
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->IsPlaying());
    EXPECT_EQ(splash->StartColor(), painter->Color());
    EXPECT_TRUE(wrong->IsBusy());
    f.Step(35);
    EXPECT_FALSE(wrong->IsBusy()) << "0.5 s";
    EXPECT_TRUE(wrong->IsPainted()) << "stays set";
    f.Step(30);
  }
  EXPECT_EQ(Run::Animations(
                wrong->Hierarchy()->Animator),
            (Lines{"SetInteger Color 1", "SetTrigger Wrong", "SetInteger Color 0", "SetInteger Color 1",
                   "SetTrigger Wrong", "SetInteger Color 0"}));
  EXPECT_FALSE(f.controller->IsAllTargetObjectsPainted()) << "a wrong picture is never needed";
}

TEST(PaintObjectsTest, TheLastTargetSendsThePaintersAwayPlaysTheFinishesAndCompletes) {
  for (int mistakes : {0, 1, 2}) {
    SCOPED_TRACE(mistakes);
    PaintFixture f(0);
    const auto& painter = f.Painter(0);
    for (int k = 0; k < mistakes; ++k) {
      f.DragAndDrop(painter, f.First(false)->Position());
      f.Step(80);
    }
    std::vector<ItemPtr> targets;
    for (const auto& item : f.Items())
      if (item->IsTarget()) targets.push_back(item);
    ASSERT_EQ(targets.size(), 3u);
    for (int k = 0; k < 2; ++k) {
      f.DragAndDrop(painter, f.First(true)->Position());
      f.Step(80);
    }
    // The last one by hovering: the painters fly away at once, the rest of
    // the drag does nothing.
    f.Take(painter, f.First(true)->Position());
    f.Step(62);
    ASSERT_TRUE(f.controller->IsAllTargetObjectsPainted());
    EXPECT_TRUE(f.controller->IsFinished());
    for (const auto& each : f.controller->Painters()) EXPECT_TRUE(each->IsFlownAway());
    EXPECT_FALSE(painter->Record());
    const auto heroes = f.run.HeroAnimations();
    EXPECT_TRUE(heroes.back() == "SetTrigger RightAnswer_1" || heroes.back() == "SetTrigger RightAnswer_2");
    EXPECT_TRUE(StartsWith(f.controller->LastPhrase(), "VM_Right_")) << f.controller->LastPhrase();
    EXPECT_EQ(f.run.readyToComplete, 0) << "no ready-to-complete signal";
    f.Drop(painter, Vec(0.0f, 1.5f, 0.0f));
    // 0.7 s to 8 units further from the origin: from (-3, 3) along
    // (-0.7071, 0.7071) to (-8.6569, 8.6569); from (3, 3) to (8.6569, 8.6569).
    f.Step(45);
    EXPECT_NEAR(f.Painter(0)->Position().x, -8.6569f, 1e-3f);
    EXPECT_NEAR(f.Painter(0)->Position().y, 8.6569f, 1e-3f);
    EXPECT_NEAR(f.Painter(1)->Position().x, 8.6569f, 1e-3f);
    EXPECT_NEAR(f.Painter(1)->Position().y, 8.6569f, 1e-3f);
    // A press now is refused.
    f.Painter(1)->OnHandlePointerDown(f.Screen(f.Painter(1)->Position()));
    EXPECT_FALSE(f.Painter(1)->Record());
    // The finish: "Finish" on each target 0.4 s apart (45 frames in, the
    // second is on), then 2.5 s: the completion 3.7 s (222 frames) after the
    // last paint.
    auto finished = [&](const ItemPtr& item) {
      const auto lines = Run::Animations(
          item->Hierarchy()->Animator);
      return !lines.empty() && lines.back() == "SetTrigger Finish";
    };
    EXPECT_TRUE(finished(targets[0]));
    EXPECT_TRUE(finished(targets[1]));
    EXPECT_FALSE(finished(targets[2]));
    f.Step(170);
    EXPECT_TRUE(finished(targets[2]));
    EXPECT_TRUE(f.run.reports.empty()) << "215 frames after the last paint";
    f.Step(12);
    EXPECT_EQ(f.run.reports, (Lines{std::string(mistakes <= 1 ? "successful " : "failed ") + std::to_string(mistakes)}));
  }
}

TEST(PaintObjectsTest, ARightDropMakesThePainterHopToEveryOtherMandatoryTargetByItself) {
  PaintFixture f(1, 3);
  const auto& painter = f.Painter(0);
  // A hop ordered while the finger is down does nothing.
  f.Take(painter, Vec(0.0f, 1.5f, 0.0f));
  painter->TryMove2AndPaint(*f.Items()[1]);
  EXPECT_FALSE(painter->IsLocked());
  f.Drop(painter, Vec(0.0f, 1.5f, 0.0f));
  f.Step(40);
  ASSERT_FALSE(painter->IsLocked());
  // The drop on place 0 paints it after 0.6 s; each hop then flies 1 s and
  // pours 0.6 s, to the mandatory pictures 1 and 2 in an order drawn from a
  // key per picture.
  f.DragAndDrop(painter, Vec(-5.0f, -1.0f, 0.0f));
  f.Step(40);
  EXPECT_TRUE(f.Items()[0]->IsPainted());
  EXPECT_TRUE(painter->IsLocked()) << "hopping";
  EXPECT_FALSE(f.Items()[1]->IsPainted() || f.Items()[2]->IsPainted()) << "not yet";
  f.Step(100);
  const int paintedAfterOneHop = static_cast<int>(f.Items()[1]->IsPainted()) + static_cast<int>(f.Items()[2]->IsPainted());
  EXPECT_EQ(paintedAfterOneHop, 1) << "1.6 s after the first paint";
  f.Step(100);
  EXPECT_TRUE(f.Items()[1]->IsPainted());
  EXPECT_TRUE(f.Items()[2]->IsPainted());
  EXPECT_TRUE(f.controller->IsFinished());
  // The non-mandatory pictures are left alone: the star (a target) and the
  // other pictures.
  for (std::size_t i : {3u, 4u, 5u, 6u}) EXPECT_FALSE(f.Items()[i]->IsPainted()) << i;
  EXPECT_EQ(f.controller->Mistakes(), 0);
  // Four targets finish (the star too): 0.4 x 4 + 2.5 s = 246 frames.
  f.Step(230);
  EXPECT_TRUE(f.run.reports.empty());
  f.Step(20);
  EXPECT_EQ(f.run.reports, (Lines{"successful 0"}));
}

TEST(PaintObjectsTest, AStarThatIsATargetButNotNeededIsJudgedRightAndStartsNoHop) {
  PaintFixture f(1);
  const auto& painter = f.Painter(1);
  f.DragAndDrop(painter, Vec(-5.0f, -1.8f, 0.0f));
  f.Step(40);
  ASSERT_TRUE(f.Items()[5]->IsPainted());
  EXPECT_EQ(f.run.HeroAnimations(), (Lines{"SetTrigger RightAnswer_Short"}));
  EXPECT_EQ(f.controller->Mistakes(), 0);
  f.Step(40);
  EXPECT_FALSE(painter->IsLocked()) << "home, no hop";
  for (std::size_t i = 0; i < 5; ++i) EXPECT_FALSE(f.Items()[i]->IsPainted()) << i;
  EXPECT_FALSE(f.controller->IsAllTargetObjectsPainted());
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::PaintObjects
