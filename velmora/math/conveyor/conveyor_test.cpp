// The conveyor activity on one device, offline: set-up and its draws, the
// fruits' appearing and taps, the bees, the start press, the machine's
// count and lamps, the verdicts (jam, too many, too few), the restart and
// the hint.
//
// The content's Conveyor_3 wants 3 fruits (MaxMistakes 2). Its template
// hangs 4 fruits at x 0.5, 1.8, 3.2 and 4.5 (the middle of the tree at 2.5:
// the first two are the first bee's), has two fruit sets (apple, plum) and
// a belt that carries the fallen fruits to the gate at x -4.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/event_system.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/math/common/testing/math_activity_run.h"
#include "velmora/math/conveyor/velmora_conveyor_controller.h"

namespace Halcyra::Velmora::Math::Activities::Conveyor {
namespace {

using Lines = std::vector<std::string>;

constexpr const char* kFolder = "Velmora/Math/Activities/Conveyor/";
constexpr int kFps = 60;

struct ConveyorFixture {
  explicit ConveyorFixture(std::int32_t seed = 7)
      : d("device", seed), run(d.LoadContext(0), kFolder, "Conveyor_3", "Velmora/Math/Levels/Counting_2") {
    // The set-up's draws, replayed: the fruit set, then each fruit's appear
    // delay in position order.
    Eng::Random::InitState(seed);
    fruitSet = Eng::Random::Range(0, 2);
    for (int i = 0; i < 4; ++i) delays.push_back(Eng::Random::Range(0.0f, 1.0f));
    state = run.Start(seed);
    controller = state->ConveyorController();
  }

  const VelmoraConveyorController::ItemPtr& Fruit(std::size_t i) { return controller->Items()[i]; }
  // A tap on fruit i as its surface reports it (the local path).
  void Tap(std::size_t i) {
    auto event = std::make_shared<Eng::PointerEventData>();
    const auto& surface = Fruit(i)->Hierarchy()->SimpleDraggableBehaviour;
    surface->PointerDown.Raise(event);
    surface->PointerUp.Raise(event);
  }
  void Press() { controller->Hierarchy()->StartButton->PointerClicked.Raise(std::make_shared<Eng::PointerEventData>()); }
  void Step(int frames) { d.device.StepFrames(frames); }
  // Steps until every fruit takes taps (at most 2 s).
  void UntilAppeared() {
    for (int k = 0; k < 2 * kFps; ++k) {
      bool all = true;
      for (const auto& item : controller->Items()) all = all && item->Listens();
      if (all) return;
      Step(1);
    }
  }
  // Steps until the predicate holds; the frames it took, or -1.
  int Until(const std::function<bool()>& predicate, int maxFrames) {
    for (int k = 0; k <= maxFrames; ++k) {
      if (predicate()) return k;
      Step(1);
    }
    return -1;
  }
  Lines Machine() { return run.Animations(controller->Hierarchy()->Animator); }
  // The machine's lamp triggers, in order ("G" or "R").
  std::string Lamps() {
    std::string lamps;
    for (const auto& line : Machine()) {
      if (line == "SetTrigger LampGreen") lamps += 'G';
      if (line == "SetTrigger LampRed") lamps += 'R';
    }
    return lamps;
  }

  Testing::VelmoraDevice d;
  Testing::MathActivityRun<VelmoraConveyorActivity, VelmoraConveyorActivityState> run;
  std::int32_t fruitSet = -1;
  std::vector<float> delays;
  std::shared_ptr<VelmoraConveyorActivityState> state;
  std::shared_ptr<VelmoraConveyorController> controller;
};

TEST(ConveyorTest, SetUpDrawsTheFruitSetAndHangsOneFruitPerPositionThatTakesTapsOnceItHasAppeared) {
  for (std::int32_t seed : {1, 2, 3, 4}) {
    ConveyorFixture f(seed);
    SCOPED_TRACE(seed);
    const auto& c = *f.controller;
    EXPECT_EQ(c.SelectedFruitIndex(), f.fruitSet);
    ASSERT_EQ(c.Items().size(), 4u);
    const float xs[] = {0.5f, 1.8f, 3.2f, 4.5f};
    const std::string names[] = {"Apple", "Plum"};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(c.Items()[i]->Position().x, xs[i]);
      EXPECT_FALSE(c.Items()[i]->Hierarchy()->Rigidbody2D->Simulated()) << "it hangs";
      EXPECT_EQ(c.Items()[i]->Hierarchy()->GetSceneObject()->Name().rfind(names[f.fruitSet], 0), 0u);
    }
    for (const auto& set : c.Hierarchy()->Fruits) EXPECT_FALSE(set.Hierarchy->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(c.Hierarchy()->Animator->GetInteger("Number"), 3);
    EXPECT_EQ(c.Bees()[0]->Hierarchy()->Animator->GetInteger("Index"), 0);
    EXPECT_EQ(c.Bees()[1]->Hierarchy()->Animator->GetInteger("Index"), 1);
    EXPECT_EQ(c.HintTarget() >= 0, true) << "a fruit not chosen";
  }
  // Each fruit takes taps from its delay + 0.5 s on; a tap before is not
  // seen.
  ConveyorFixture f(5);
  const auto first = static_cast<std::size_t>(std::max_element(f.delays.begin(), f.delays.end()) - f.delays.begin());
  const int ready = static_cast<int>((f.delays[first] + 0.5f) * kFps);
  f.Step(ready - 2);
  EXPECT_FALSE(f.Fruit(first)->Listens());
  EXPECT_NE(f.Fruit(first)->Hierarchy()->GetTransform()->LocalScale().x, 1.0f) << "still growing";
  f.Tap(first);
  EXPECT_FALSE(f.Fruit(first)->IsClicked()) << "still appearing";
  f.Step(4);
  EXPECT_TRUE(f.Fruit(first)->Listens());
  EXPECT_FLOAT_EQ(f.Fruit(first)->Hierarchy()->GetTransform()->LocalScale().x, 1.0f);

  Lines keys;
  for (const auto& asset : f.run.description->GetCatalogAssets()) keys.push_back(asset->Key().ToString());
  EXPECT_EQ(keys, (Lines{"ConveyorEnvironment", "Conveyor_3_Object"}));
}

TEST(ConveyorTest, AFruitTakesOneTapAndItsBeeColoursItBeforeItFallsOntoTheBelt) {
  ConveyorFixture f;
  f.UntilAppeared();
  auto event = std::make_shared<Eng::PointerEventData>();
  f.Fruit(0)->Hierarchy()->SimpleDraggableBehaviour->PointerDown.Raise(event);
  EXPECT_FLOAT_EQ(f.Fruit(0)->Hierarchy()->GetTransform()->LocalScale().x, 0.9f);
  // A fruit is never dragged: drag replays in an update do nothing (the
  // first is logged) and the press and release around them still tap it.
  EXPECT_EQ(Testing::IgnoredReplayWarnings(f.d.device, {[&] { f.Fruit(0)->OnHandleBeginDrag(Eng::Vector3()); },
                                                        [&] { f.Fruit(0)->OnHandleDrag(Eng::Vector3()); },
                                                        [&] { f.Fruit(0)->OnHandleEndDrag(Eng::Vector3()); }}),
            1);
  f.Fruit(0)->Hierarchy()->SimpleDraggableBehaviour->PointerUp.Raise(event);
  EXPECT_TRUE(f.Fruit(0)->IsClicked());
  EXPECT_FALSE(f.Fruit(0)->Listens());
  f.Tap(0);
  EXPECT_EQ(f.controller->ClickedItems(), 1) << "a second tap does nothing";
  EXPECT_TRUE(f.controller->StartArmed());
  f.Tap(1);
  f.Tap(3);
  // Fruits 0 and 1 hang left of the middle (2.5): the first bee's; 3 the
  // second's.
  EXPECT_EQ(f.controller->Bees()[0]->Waiting(), 2u);
  EXPECT_EQ(f.controller->Bees()[1]->Waiting(), 1u);
  // 0.5 s to the fruit, 1 s spraying: filled at 1.5 s, and the first bee
  // flies straight on to fruit 1 (filled at 3 s).
  f.Step(89);
  EXPECT_FALSE(f.Fruit(0)->IsFilled());
  const auto& bee = f.controller->Bees()[0]->Hierarchy();
  EXPECT_TRUE(bee->Animator->GetBool("Paint"));
  f.Step(2);
  EXPECT_TRUE(f.Fruit(0)->IsFilled());
  EXPECT_TRUE(f.Fruit(3)->IsFilled());
  EXPECT_FALSE(bee->Animator->GetBool("Paint"));
  const Eng::Color color = f.Fruit(0)->Hierarchy()->SpriteRenderer->Color();
  EXPECT_FLOAT_EQ(color.r, bee->Color.r);
  EXPECT_FLOAT_EQ(color.g, bee->Color.g);
  EXPECT_EQ(f.controller->Bees()[0]->Waiting(), 1u);
  EXPECT_TRUE(f.Fruit(0)->Hierarchy()->Rigidbody2D->Simulated());
  EXPECT_EQ(f.Fruit(0)->Hierarchy()->GetSceneObject()->Layer(), VelmoraConveyorItemController::CargoLayer());
  // (Each flight starts on the frame after it is made.)
  f.Step(93);
  EXPECT_TRUE(f.Fruit(1)->IsFilled());
  // Every coloured fruit lands on the belt (the fall clip each), which
  // stands still until the start: they rest where they fell.
  ASSERT_GE(f.Until([&] { return f.Fruit(1)->IsDropped(); }, 3 * kFps), 0);
  EXPECT_TRUE(f.Fruit(0)->IsDropped() && f.Fruit(3)->IsDropped());
  EXPECT_EQ(f.controller->Sounds(), (Lines{"VM_Conveyor_FruitFall", "VM_Conveyor_FruitFall", "VM_Conveyor_FruitFall"}));
  EXPECT_NEAR(f.Fruit(0)->Position().x, 0.5f, 1e-3f);
  EXPECT_EQ(f.controller->EnteredItems(), 0);
}

TEST(ConveyorTest, TheStartButtonTakesOnePressAfterTheFirstChoiceAndThenTheMachineCountsTheFruitsIn) {
  struct Case {
    int chosen;
    std::vector<std::int32_t> spoken;
    std::string lamps;
    int verdict;
    int mistakes;
  };
  // Green up to 3, red beyond; too few: the machine counts on in red.
  const Case cases[] = {
      {3, {1, 2, 3}, "GGG", 1, 0},
      {4, {1, 2, 3, 4}, "GGGR", -1, 1},
      {2, {1, 2, 3}, "GGR", -1, 1},
      {1, {1, 2, 3}, "GRR", -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    ConveyorFixture f;
    f.Press();
    EXPECT_FALSE(f.controller->Started()) << "nothing chosen yet";
    f.UntilAppeared();
    for (int i = 0; i < c.chosen; ++i) f.Tap(static_cast<std::size_t>(i));
    EXPECT_EQ(f.controller->HintTarget() == -2, c.chosen >= 3) << "the hint on the start button once 3 are chosen";
    f.Press();
    EXPECT_TRUE(f.controller->Started());
    EXPECT_TRUE(f.controller->Hierarchy()->Animator->GetBool("GateOpen"));
    EXPECT_TRUE(f.controller->Hierarchy()->Animator->GetBool("Button"));
    EXPECT_FLOAT_EQ(f.controller->Hierarchy()->SurfaceEffector2D->Speed(), -2.0f);
    EXPECT_EQ(f.controller->HintTarget(), -1) << "the hint gone";
    for (const auto& item : f.controller->Items()) EXPECT_TRUE(item->IsLocked());
    f.Press();
    f.controller->OnHandlePointerClick(Eng::Vector3());
    // The gate waits for the fruits still being coloured; the verdict comes
    // when every chosen one is in.
    const int frames = f.Until([&] { return f.controller->Verdict() != 0; }, 40 * kFps);
    ASSERT_GE(frames, 0);
    EXPECT_EQ(f.controller->SpokenNumbers(), c.spoken);
    EXPECT_EQ(f.Lamps(), c.lamps);
    EXPECT_EQ(f.controller->EnteredItems(), c.chosen);
    EXPECT_EQ(f.controller->Verdict(), c.verdict);
    EXPECT_EQ(f.controller->Mistakes(), c.mistakes);
    EXPECT_NEAR(f.controller->Hierarchy()->DoorTransform->Position().y, -1.0f + 2.0f, 1e-4f) << "2 up, once";
    EXPECT_TRUE(f.controller->Hierarchy()->Animator->GetBool("Work"));
    EXPECT_FALSE(f.controller->Hierarchy()->Animator->GetBool("GateOpen"));
    const auto& sounds = f.controller->Sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "VM_Conveyor_PressOnButton"), 1);
    EXPECT_EQ(sounds.back(), c.verdict > 0 ? "VM_Conveyor_MakeJam" : "VM_Conveyor_Garbage");
    for (int i = 0; i < c.chosen; ++i) EXPECT_TRUE(f.Fruit(static_cast<std::size_t>(i))->IsInMachine());
    EXPECT_EQ(f.Fruit(0)->Hierarchy()->GetSceneObject()->Name().find("_AllowEnterInGate") != std::string::npos, true);
    // 2 s of work, then the machine rests.
    f.Step(2 * kFps - 3);
    EXPECT_TRUE(f.controller->Hierarchy()->Animator->GetBool("Work"));
    f.Step(6);
    EXPECT_FALSE(f.controller->Hierarchy()->Animator->GetBool("Work"));
    EXPECT_FALSE(f.controller->Hierarchy()->Animator->GetBool("Button"));
    EXPECT_TRUE(f.controller->Hierarchy()->Animator->GetBool("GateOpen"));
    if (c.verdict > 0) {
      EXPECT_EQ(f.run.readyToComplete, 1);
      EXPECT_FLOAT_EQ(f.controller->Hierarchy()->SurfaceEffector2D->Speed(), 0.8f) << "backwards at 0.4";
      EXPECT_EQ(f.Lamps(), c.lamps + "G");
      const auto& pot = f.controller->Hierarchy()->Fruits[static_cast<std::size_t>(f.fruitSet)].Pot;
      EXPECT_NEAR(pot->GetTransform()->Position().x, -5.0f + 6.0f * 3.0f / (4.0f * kFps), 0.1f);
      // The jar slides 6 units in 4 s; then the completion.
      f.Step(4 * kFps - 6);
      EXPECT_TRUE(f.run.reports.empty());
      f.Step(6);
      EXPECT_EQ(f.run.reports, (Lines{"successful 0"}));
      EXPECT_NEAR(pot->GetTransform()->Position().x, 1.0f, 1e-4f);
      const auto heroes = f.run.HeroAnimations();
      ASSERT_FALSE(heroes.empty());
      EXPECT_TRUE(heroes.back() == "SetTrigger RightAnswer_1" || heroes.back() == "SetTrigger RightAnswer_2");
      continue;
    }
    EXPECT_EQ(f.run.HeroAnimations().back(), "SetTrigger WrongAnswer_1");
    EXPECT_EQ(f.controller->LastPhrase(), "VM_Wrong_1_English");
    EXPECT_FALSE(f.controller->Hierarchy()->VomitedFx->IsPlaying());
    f.Step(kFps / 2);
    EXPECT_TRUE(f.controller->Hierarchy()->VomitedFx->IsPlaying()) << "0.5 s later";
    // 4 s after the machine rested: a fresh attempt.
    f.Step(7 * kFps / 2 - 6);
    EXPECT_EQ(f.controller->Attempt(), 1);
    f.Step(6);
    EXPECT_EQ(f.controller->Attempt(), 2);
    EXPECT_EQ(f.controller->ClickedItems(), 0);
    EXPECT_EQ(f.controller->EnteredItems(), 0);
    EXPECT_FALSE(f.controller->Started());
    ASSERT_EQ(f.controller->Items().size(), 4u);
    for (const auto& item : f.controller->Items()) EXPECT_FALSE(item->IsClicked());
    // Right this time: the mistakes add up.
    f.UntilAppeared();
    for (std::size_t i = 0; i < 3; ++i) f.Tap(i);
    f.Press();
    ASSERT_GE(f.Until([&] { return !f.run.reports.empty(); }, 40 * kFps), 0);
    EXPECT_EQ(f.run.reports, (Lines{"successful 1"}));
  }
}

TEST(ConveyorTest, TooFewFruitsAreCountedOnInRedOneSecondApart) {
  ConveyorFixture f;
  f.UntilAppeared();
  f.Tap(0);
  f.Press();
  // The fruit counted: "1" and green; 1 s later the machine counts on.
  ASSERT_GE(f.Until([&] { return f.controller->EnteredItems() == 1; }, 20 * kFps), 0);
  EXPECT_EQ(f.controller->SpokenNumbers(), (std::vector<std::int32_t>{1}));
  f.Step(kFps - 2);
  EXPECT_EQ(f.controller->SpokenNumbers().size(), 1u);
  f.Step(3);
  EXPECT_EQ(f.controller->SpokenNumbers(), (std::vector<std::int32_t>{1, 2}));
  EXPECT_FLOAT_EQ(f.controller->Hierarchy()->SurfaceEffector2D->Speed(), 0.0f);
  f.Step(kFps - 2);
  EXPECT_EQ(f.controller->SpokenNumbers().size(), 2u);
  f.Step(3);
  EXPECT_EQ(f.controller->SpokenNumbers(), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(f.controller->Verdict(), 0);
  f.Step(kFps - 3);
  EXPECT_EQ(f.controller->Verdict(), 0);
  f.Step(3);
  EXPECT_EQ(f.controller->Verdict(), -1) << "1 s after the last number";
  EXPECT_EQ(f.Lamps(), "GRR");
}

TEST(ConveyorTest, TheHintShowsAFruitNotChosenAndMovesToTheStartButtonForGood) {
  ConveyorFixture f;
  EXPECT_FALSE(Eng::SceneObject::Find("ConveyorHand(Clone)"));
  f.Step(6 * kFps + 5);
  EXPECT_TRUE(Eng::SceneObject::Find("ConveyorHand(Clone)") || Eng::SceneObject::Find("ConveyorHand"));
  for (std::size_t i = 0; i < 3; ++i) {
    f.Tap(i);
    if (i < 2) {
      ASSERT_GE(f.controller->HintTarget(), 0);
      EXPECT_FALSE(f.Fruit(static_cast<std::size_t>(f.controller->HintTarget()))->IsClicked());
    }
  }
  EXPECT_EQ(f.controller->HintTarget(), -2);
  f.Tap(3);
  EXPECT_EQ(f.controller->HintTarget(), -2) << "still the button with more chosen";
}

TEST(ConveyorTest, AFruitStillAppearingWhenTheStartIsPressedNeverTakesTaps) {
  // The first fruit to appear is chosen and the start pressed at once; the
  // others, locked while they grow, do not listen once they have grown.
  ConveyorFixture f(3);
  const auto order = static_cast<std::size_t>(std::min_element(f.delays.begin(), f.delays.end()) - f.delays.begin());
  ASSERT_GE(f.Until([&] { return f.Fruit(order)->Listens(); }, 2 * kFps), 0);
  f.Tap(order);
  f.Press();
  f.Step(2 * kFps);
  for (const auto& item : f.controller->Items()) {
    EXPECT_TRUE(item->IsLocked());
    EXPECT_FALSE(item->Listens());
  }
  f.Tap((order + 1) % 4);
  EXPECT_EQ(f.controller->ClickedItems(), 1);
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::Conveyor
