// The count-sea-creatures activity on one device, offline: the nets set up
// from the shuffled places and creature kinds, taking and dropping a net
// (outside the water, a wrong net, the right net), the hint's delays and
// ghost, the completion, the pass button and disposal.
//
// The content's CountSeaCreatures_3 asks for the net of 3 creatures
// (MaxMistakes 2) on three shore places. Its first object template has nets
// of 2, 3, 4, 3 and 5 creatures (scaled to 0.8) and four creature kinds, its
// second nets of 3, 1 and 2 and three kinds. The water is the box of 14 x 4
// around (0, 2); the shore places stand at y = -3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/engine/assets/resources.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/exceptions.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/math/common/testing/math_activity_run.h"
#include "velmora/math/count_sea_creatures/velmora_count_sea_creatures_controller.h"

namespace Halcyra::Velmora::Math::Activities::CountSeaCreatures {
namespace {

using Lines = std::vector<std::string>;
using PackPtr = VelmoraCountSeaCreaturesController::PackPtr;
using Vec = Eng::Vector3;

constexpr const char* kFolder = "Velmora/Math/Activities/CountSeaCreatures/";
constexpr int kFps = 60;
const Vec kWater(0.0f, 2.0f, 0.0f);
const Vec kBeach(0.0f, -1.0f, 0.0f);

// The activity started offline, the engine's generator seeded just before.
struct SeaFixture {
  explicit SeaFixture(std::int32_t seed, std::int32_t maxMistakes = 2)
      : d("device", seed), seed(seed), run(d.LoadContext(0), kFolder, "CountSeaCreatures_3", "Velmora/Math/Levels/Counting_2") {
    run.description->MaxMistakes = maxMistakes;
    state = run.Start(seed);
    controller = state->SeaController();
  }

  const std::vector<PackPtr>& Packs() { return controller->Packs(); }
  // A drag on the net through the replay entries (world points), as the
  // playing device's own input reaches them.
  void Drag(const PackPtr& pack, Vec to) {
    const Vec from = pack->Position();
    pack->OnHandlePointerDown(from);
    pack->OnHandleDrag(from + (to - from) * 0.5f);
    pack->OnHandleDrag(to);
    pack->OnHandlePointerUp(Vec(), true);
  }
  Lines Animations(const Eng::Handle<Eng::Animator>& animator) { return run.Animations(animator); }
  Lines HeroAnimations() { return run.HeroAnimations(); }
  int HintIndex() {
    for (std::size_t i = 0; i < Packs().size(); ++i)
      if (Packs()[i] == controller->HintPack()) return static_cast<int>(i);
    return -1;
  }
  bool HandShown() {
    const auto& hint = controller->Tutorial();
    return hint && hint->Hand() && hint->Hand()->ActiveSelf();
  }
  void Step(int frames) { d.device.StepFrames(frames); }

  Testing::VelmoraDevice d;
  std::int32_t seed;
  Testing::MathActivityRun<VelmoraCountSeaCreaturesActivity, VelmoraCountSeaCreaturesState> run;
  std::shared_ptr<VelmoraCountSeaCreaturesState> state;
  std::shared_ptr<VelmoraCountSeaCreaturesController> controller;
};

// A fixture whose run drew the given object template.
std::unique_ptr<SeaFixture> WithTemplate(std::int32_t index, std::int32_t maxMistakes = 2) {
  for (std::int32_t seed = 0; seed < 64; ++seed) {
    auto f = std::make_unique<SeaFixture>(seed, maxMistakes);
    if (f->state->ChosenTemplate() == index) return f;
  }
  return nullptr;
}

using Testing::KeyOrder;

TEST(CountSeaCreaturesTest, TheRightNetIsTheFirstOfTheTargetCountAndEveryDrawFollowsTheSetUpOrder) {
  struct Case {
    std::int32_t templateIndex;
    std::vector<std::string> nets;  // the nets in play, right first
    std::vector<int> counts;
    std::vector<std::string> hidden;
    std::vector<std::string> kinds;
  };
  const Case cases[] = {
      // Nets of 2, 3, 4, 3, 5 against 3: the first 3 (Net1) is right, the
      // others differ in template order (2, 4, 5), the first two of them play.
      {0, {"Net1", "Net0", "Net2"}, {3, 2, 4}, {"Net3", "Net4"}, {"Fish", "Crab", "Octopus", "Turtle"}},
      {1, {"Net0", "Net1", "Net2"}, {3, 1, 2}, {}, {"Fish", "Starfish", "Crab"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.templateIndex);
    auto f = WithTemplate(c.templateIndex);
    ASSERT_TRUE(f);
    const auto& packs = f->Packs();
    ASSERT_EQ(packs.size(), c.nets.size());
    // The draws again, in the order the activity makes them: the template,
    // a key per shore place, a key per creature kind, then a phase per
    // creature net by net, then a key per net for the first hint.
    Eng::Random::InitState(f->seed);
    EXPECT_EQ(Eng::Random::Range(0, 2), c.templateIndex);
    const auto places = KeyOrder(3);
    const auto kinds = KeyOrder(c.kinds.size());
    std::vector<std::vector<float>> phases;
    for (int count : c.counts) {
      phases.emplace_back();
      for (int k = 0; k < count; ++k) phases.back().push_back(Eng::Random::Range(0.0f, 1.0f));
    }
    const auto hint = KeyOrder(3);
    std::set<std::string> usedKinds;
    const auto& shore = f->controller->Hierarchy()->PackPositions;
    for (std::size_t i = 0; i < packs.size(); ++i) {
      const auto& pack = packs[i];
      EXPECT_EQ(pack->Hierarchy()->GetSceneObject()->Name(), c.nets[i]);
      EXPECT_EQ(pack->IsTarget(), i == 0);
      EXPECT_TRUE(pack->Hierarchy()->GetSceneObject()->ActiveSelf());
      EXPECT_EQ(pack->StartPosition(), shore[places[i]]->Position()) << "shuffled place " << i;
      EXPECT_EQ(pack->Position(), pack->StartPosition());
      EXPECT_EQ(pack->AnimalName(), c.kinds[kinds[i]]) << "shuffled kind " << i;
      usedKinds.insert(pack->AnimalName());
      ASSERT_EQ(pack->Animals().size(), static_cast<std::size_t>(c.counts[i]));
      for (std::size_t k = 0; k < pack->Animals().size(); ++k) {
        const auto& animal = pack->Animals()[k];
        EXPECT_EQ(animal->Phase(), phases[i][k]) << "net " << i << " creature " << k;
        EXPECT_EQ(animal->Transform()->ParentPtr(), pack->Hierarchy()->AnimalPositions[k].Get());
        EXPECT_EQ(animal->Transform()->LocalPosition(), Vec());
      }
      EXPECT_FALSE(pack->Locked());
    }
    EXPECT_EQ(usedKinds.size(), packs.size()) << "a different kind in each net";
    EXPECT_EQ(f->HintIndex(), static_cast<int>(hint[0]));
    for (const auto& name : c.hidden)
      EXPECT_FALSE(f->controller->Hierarchy()->GetSceneObject()->GetTransform()->Find("Nets/" + name)->GetSceneObject()->ActiveSelf())
          << name;
    for (const auto& animal : f->controller->Hierarchy()->Animals)
      EXPECT_FALSE(animal->GetSceneObject()->ActiveSelf()) << "the creature templates hidden";
  }
}

TEST(CountSeaCreaturesTest, TheCatalogueListsTheTemplatesAndTheFirstHintComesAfterSixSeconds) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  Lines keys;
  for (const auto& asset : f->run.description->GetCatalogAssets()) keys.push_back(asset->Key().ToString());
  EXPECT_EQ(keys, (Lines{"CountSeaCreaturesEnvironment", "CountSeaCreatures_3_Objects_1",
                         "CountSeaCreatures_3_Objects_2"}));
  ASSERT_TRUE(f->controller->Tutorial());
  f->Step(6 * kFps - 10);
  EXPECT_FALSE(f->HandShown()) << "the first hint waits 6 s";
  f->Step(20);
  EXPECT_TRUE(f->HandShown());
  const auto& ghost = f->controller->Tutorial()->UnderlineObject();
  ASSERT_TRUE(ghost) << "the hand carries the net's ghost";
  auto copy = ghost->GetComponent<VelmoraCountSeaCreaturesPackHierarchy>();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->SortingGroup->SortingOrder(), 10 + 30);
  for (const auto& collider : copy->GetSceneObject()->GetComponents<Eng::Collider2D>())
    EXPECT_FALSE(collider->Enabled()) << "the ghost cannot be dragged";
  EXPECT_LE(copy->PackSpriteRenderer->Color().a, 0.3f);
  // The ghost's fade: 0.3 x t on the net's sprite.
  VelmoraCountSeaCreaturesPackController::DoFade(ghost, 0.5f);
  EXPECT_FLOAT_EQ(copy->PackSpriteRenderer->Color().a, 0.15f);
}

TEST(CountSeaCreaturesTest, ANetDroppedOutsideTheWaterSlidesBackInHalfASecondAndTheHintReturnsAfterFive) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  const auto pack = f->Packs()[1];
  f->Step(7 * kFps);
  ASSERT_TRUE(f->HandShown());
  pack->OnHandlePointerDown(pack->Position());
  EXPECT_TRUE(pack->Held());
  EXPECT_EQ(pack->SortingOrder(), 10 + 10) << "lifted while held";
  EXPECT_FALSE(f->controller->Tutorial()) << "taking a net removes the hint";
  EXPECT_EQ(f->controller->Sounds(), (Lines{"VM_CountSeaCreatures_TakePack"}));
  pack->OnHandleDrag(pack->Position() + Vec(1.0f, 1.0f, 0.0f));
  EXPECT_EQ(pack->Position(), pack->StartPosition() + Vec(1.0f, 1.0f, 0.0f)) << "moved by the pointer's movement";
  pack->OnHandleDrag(kBeach);
  pack->OnHandlePointerUp(Vec(), true);
  EXPECT_FALSE(pack->Held());
  EXPECT_TRUE(pack->Locked()) << "sliding back";
  EXPECT_EQ(pack->SortingOrder(), 10 + 5);
  EXPECT_EQ(f->controller->Sounds(), (Lines{"VM_CountSeaCreatures_TakePack"})) << "no sound of its own";
  EXPECT_EQ(f->controller->Mistakes(), 0);
  // Locked while it slides: a press is still raised but takes nothing.
  std::vector<Vec> presses;
  pack->PointerDown().Subscribe([&](Vec p) { presses.push_back(p); });
  pack->OnHandlePointerDown(pack->Position());
  EXPECT_EQ(presses.size(), 1u);
  EXPECT_FALSE(pack->Held());
  EXPECT_EQ(f->controller->Sounds().size(), 1u) << "no take sound for a locked net";
  f->Step(kFps / 2 + 2);
  EXPECT_EQ(pack->Position(), pack->StartPosition());
  EXPECT_FALSE(pack->Locked());
  EXPECT_EQ(pack->SortingOrder(), 10);
  ASSERT_TRUE(f->controller->Tutorial());
  f->Step(5 * kFps - kFps / 2 - 10);
  EXPECT_FALSE(f->HandShown()) << "the hint after a miss waits 5 s";
  f->Step(20);
  EXPECT_TRUE(f->HandShown());
}

TEST(CountSeaCreaturesTest, AWrongNetOpensItsCreaturesSwimOffAndTheOtherNetsCanBeTakenAgain) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  const auto wrong = f->Packs()[1];  // 2 creatures, nets scaled to 0.8
  const auto& water = f->controller->Hierarchy()->AnimalPositions;
  f->Drag(wrong, kWater);
  EXPECT_EQ(f->controller->Sounds(), (Lines{"VM_CountSeaCreatures_TakePack", "VM_CountSeaCreatures_Put"}));
  EXPECT_TRUE(wrong->Completed());
  for (const auto& pack : f->Packs()) EXPECT_TRUE(pack->Locked()) << "every net locked while one opens";
  EXPECT_EQ(f->Animations(wrong->Animals()[0]->Hierarchy()->Animator).back(), "SetFloat Speed 4");
  f->Step(13);
  EXPECT_FLOAT_EQ(wrong->Hierarchy()->PackSpriteRenderer->Color().a, 0.0f) << "the net fades out in 0.2 s";
  EXPECT_EQ(f->controller->Mistakes(), 0) << "judged once the creatures land";
  f->Step(78);
  for (std::size_t k = 0; k < wrong->Animals().size(); ++k) {
    const auto body = wrong->Animals()[k]->Transform();
    EXPECT_NEAR(body->Position().x, water[k]->Position().x, 1e-4f) << k;
    EXPECT_NEAR(body->Position().y, water[k]->Position().y, 1e-4f) << k;
    EXPECT_NEAR(body->LossyScale().x, 1.0f, 1e-5f) << "world scale 1 in the water";
  }
  // Landed: judged wrong.
  EXPECT_EQ(f->controller->Sounds().back(), "VM_CountSeaCreatures_Wrong");
  EXPECT_EQ(f->Animations(f->controller->Hierarchy()->WaterAnimator), (Lines{"SetTrigger WaterFx"}));
  EXPECT_EQ(f->HeroAnimations().back(), "SetTrigger WrongAnswer_1");
  EXPECT_EQ(f->controller->LastPhrase(), "VM_Wrong_1_English");
  EXPECT_EQ(f->controller->Mistakes(), 1);
  EXPECT_EQ(f->run.readyToComplete, 0);
  EXPECT_TRUE(wrong->Locked()) << "an opened net stays locked";
  EXPECT_FALSE(f->Packs()[0]->Locked());
  EXPECT_FALSE(f->Packs()[2]->Locked());
  EXPECT_NE(f->controller->HintPack(), wrong) << "the hint skips an opened net";
  const auto landed = wrong->Animals()[0]->Transform()->Position();
  f->Step(3 * kFps - 10);
  EXPECT_FALSE(f->HandShown()) << "the hint after a wrong net waits 3 s";
  f->Step(20);
  EXPECT_TRUE(f->HandShown());
  // The creatures swam 20 to the right in 2 s, then rest.
  const auto gone = wrong->Animals()[0]->Transform()->Position();
  EXPECT_NEAR(gone.x, landed.x + 20.0f, 1e-3f);
  EXPECT_NEAR(gone.y, landed.y, 1e-4f);
  EXPECT_EQ(f->Animations(wrong->Animals()[0]->Hierarchy()->Animator),
            (Lines{"SetFloat Speed 4", "SetFloat Speed 1", "SetFloat Speed 3", "SetFloat Speed 1"}));
  // An opened net cannot be taken again.
  const auto sounds = f->controller->Sounds().size();
  wrong->OnHandlePointerDown(wrong->Position());
  EXPECT_FALSE(wrong->Held());
  EXPECT_EQ(f->controller->Sounds().size(), sounds);
}

// A creature's jump belongs to whoever asked for it (a net holds its
// creatures' jumps in its own move); a creature disposed before its jump
// ends is left alone by the jump's end: its speed stays the jump's.
TEST(CountSeaCreaturesTest, AJumpEndingAfterItsCreatureIsDisposedLeavesTheCreatureAlone) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  const auto hierarchy = f->Packs()[1]->Animals()[0]->Hierarchy();
  const auto& water = f->controller->Hierarchy()->AnimalPositions;
  ASSERT_FALSE(water.empty());
  auto creature = std::make_shared<VelmoraCountSeaCreaturesAnimalController>(hierarchy);
  auto jump = creature->DoMoveToPosition(0.5f, water[0].Get());
  f->Step(1);
  const Lines before = f->Animations(hierarchy->Animator);
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(before.back(), "SetFloat Speed 4");
  creature->Dispose();
  f->Step(kFps);
  EXPECT_EQ(f->Animations(hierarchy->Animator), before) << "no speed set after the disposal";
}

TEST(CountSeaCreaturesTest, ACreatureSwimmingOffTurnsThroughOneAndAHalfTurns) {
  auto f = WithTemplate(1);
  ASSERT_TRUE(f);
  const auto wrong = f->Packs()[1];  // 1 creature
  f->Drag(wrong, kWater);
  f->Step(92);
  ASSERT_EQ(f->controller->Mistakes(), 1);
  const auto body = wrong->Animals()[0]->Transform();
  // Sampled each frame, the angle only ever goes down (never by the short
  // way round) and the unwrapped sum of its steps is -540 degrees.
  float swept = 0.0f;
  float last = body->EulerAngles().z;
  for (int frame = 0; frame < 2 * kFps + 5; ++frame) {
    f->Step(1);
    const float now = body->EulerAngles().z;
    float step = now - last;
    while (step > 180.0f) step -= 360.0f;
    while (step < -180.0f) step += 360.0f;
    EXPECT_LE(step, 1e-3f) << frame;
    swept += step;
    last = now;
  }
  EXPECT_NEAR(swept, -540.0f, 0.1f);
}

TEST(CountSeaCreaturesTest, TheRightNetsCreaturesCelebrateAndTheActivityCompletesFourSecondsLater) {
  struct Case {
    const char* name;
    std::int32_t maxMistakes;
    std::vector<std::size_t> nets;  // dropped into the water in turn
    const char* report;
  };
  const Case cases[] = {
      {"the right net at once", 2, {0}, "successful 0"},
      {"both wrong nets first, as many as allowed", 2, {1, 2, 0}, "successful 2"},
      {"one wrong net, one allowed", 1, {2, 0}, "successful 1"},
      {"two wrong nets, one allowed", 1, {1, 2, 0}, "failed 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = WithTemplate(0, c.maxMistakes);
    ASSERT_TRUE(f);
    for (std::size_t net : c.nets) {
      f->Drag(f->Packs()[net], kWater);
      f->Step(95);
    }
    const auto right = f->Packs()[0];
    EXPECT_TRUE(f->controller->IsSolved());
    EXPECT_EQ(f->run.readyToComplete, 1) << "ready once the right creatures land";
    EXPECT_EQ(f->controller->Sounds().back(), "VM_CountSeaCreatures_Right");
    for (const auto& animal : right->Animals())
      EXPECT_EQ(f->Animations(animal->Hierarchy()->Animator).back(), "SetTrigger Action");
    const auto hero = f->HeroAnimations().back();
    EXPECT_TRUE(hero == "SetTrigger RightAnswer_1" || hero == "SetTrigger RightAnswer_2") << hero;
    const auto phrase = f->controller->LastPhrase();
    EXPECT_TRUE(phrase == "VM_Right_1_English" || phrase == "VM_Right_2_English") << phrase;
    EXPECT_FALSE(f->controller->Tutorial()) << "no more hints";
    // Landed 1.5 s after the drop (90 frames), completed 4 s later.
    f->Step(4 * kFps - 5 - 5);
    EXPECT_TRUE(f->run.reports.empty());
    f->Step(10);
    EXPECT_EQ(f->run.reports, (Lines{c.report}));
  }
}

TEST(CountSeaCreaturesTest, ANetSlidingBackStaysLockedWhileAnotherNetOpens) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  const auto missed = f->Packs()[1];
  f->Drag(missed, kBeach);
  ASSERT_TRUE(missed->Locked());
  f->Drag(f->Packs()[2], kWater);
  // The slide ends 0.5 s after the miss, while the wrong net still opens.
  f->Step(kFps / 2 + 5);
  EXPECT_EQ(missed->Position(), missed->StartPosition());
  EXPECT_TRUE(missed->Locked()) << "the activity still holds the nets";
  missed->OnHandlePointerDown(missed->Position());
  EXPECT_FALSE(missed->Held());
  f->Step(kFps + 5);
  EXPECT_EQ(f->controller->Mistakes(), 1);
  EXPECT_FALSE(missed->Locked()) << "free again after the wrong net";
}

TEST(CountSeaCreaturesTest, AWatchingDeviceFollowsATakeItsOwnLaterLockRefused) {
  // On a watching device the slides and openings run on its own, later
  // clock: the playing device's drag of a net may arrive while the
  // watcher's copy is still locked. The press is refused there, but the
  // drag that follows shows the net was taken.
  struct Case {
    const char* name;
    bool slideFirst;  // the net itself is still sliding back (else another net opens)
  };
  for (const Case& c : {Case{"still sliding back", true}, Case{"another net still opening", false}}) {
    SCOPED_TRACE(c.name);
    auto f = WithTemplate(0);
    ASSERT_TRUE(f);
    const auto pack = f->Packs()[2];
    for (const auto& each : f->Packs()) each->SetIsDragDisabled(true);
    if (c.slideFirst) {
      f->Drag(pack, kBeach);
      f->Step(10);
    } else {
      f->Drag(f->Packs()[1], kWater);
    }
    ASSERT_TRUE(pack->Locked());
    const Vec start = pack->StartPosition();
    pack->OnHandlePointerDown(start);
    EXPECT_FALSE(pack->Held()) << "the press alone takes nothing";
    pack->OnHandleDrag(start + Vec(0.0f, 2.0f, 0.0f));
    EXPECT_TRUE(pack->Held());
    EXPECT_EQ(pack->Position(), start + Vec(0.0f, 2.0f, 0.0f)) << "moved from its place by the drag's step";
    pack->OnHandleDrag(start + (kWater - start));
    pack->OnHandlePointerUp(Vec(), true);
    EXPECT_TRUE(pack->Completed()) << "opened in the water as on the playing device";
    f->Step(2 * kFps);
    EXPECT_EQ(f->controller->Mistakes(), c.slideFirst ? 1 : 2);
  }
  // The playing device itself refuses a locked net: no drag follows there.
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  const auto pack = f->Packs()[2];
  f->Drag(f->Packs()[1], kWater);
  const auto& behaviour = pack->Hierarchy()->SimpleDraggableBehaviour;
  auto e = std::make_shared<Eng::PointerEventData>();
  const auto screen = f->run.provider->Camera()->WorldToScreenPoint(pack->Position());
  e->SetPosition(Eng::Vector2(screen.x, screen.y));
  behaviour->PointerDown.Raise(e);
  behaviour->Drag.Raise(e);
  behaviour->PointerUp.Raise(e);
  EXPECT_FALSE(pack->Held());
  EXPECT_FALSE(pack->Completed());
  EXPECT_EQ(pack->Position(), pack->StartPosition());
}

TEST(CountSeaCreaturesTest, ThePassButtonCompletesAtOnceAndDisposalCancelsAPendingCompletion) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  f->Drag(f->Packs()[1], kWater);
  f->Step(95);
  f->run.context->Signals()->InvokePassButtonClicked();
  EXPECT_EQ(f->run.reports, (Lines{"successful 1"}));

  auto g = WithTemplate(0);
  ASSERT_TRUE(g);
  g->Drag(g->Packs()[0], kWater);
  g->Step(95 + kFps);
  ASSERT_EQ(g->run.readyToComplete, 1);
  g->state->Dispose();
  g->Step(4 * kFps);
  EXPECT_TRUE(g->run.reports.empty()) << "no completion after disposal";
}

TEST(CountSeaCreaturesTest, AWatchedNetIgnoresLocalInputButReplaysTheSentOnes) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  const auto pack = f->Packs()[0];
  const auto& behaviour = pack->Hierarchy()->SimpleDraggableBehaviour;
  auto event = [&](Vec world) {
    auto e = std::make_shared<Eng::PointerEventData>();
    const auto screen = f->run.provider->Camera()->WorldToScreenPoint(world);
    e->SetPosition(Eng::Vector2(screen.x, screen.y));
    e->SetDragging(true);
    return e;
  };
  std::vector<Vec> downs;
  pack->PointerDown().Subscribe([&](Vec p) { downs.push_back(p); });
  // The local press on the playing device: the world point is raised.
  behaviour->PointerDown.Raise(event(pack->Position()));
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_NEAR(downs[0].x, pack->StartPosition().x, 1e-3f);
  EXPECT_NEAR(downs[0].y, pack->StartPosition().y, 1e-3f);
  EXPECT_TRUE(pack->Held());
  behaviour->PointerUp.Raise(event(pack->Position()));
  EXPECT_FALSE(pack->Held());
  f->Step(kFps);
  // On a watching device the local pointer does nothing.
  pack->SetIsDragDisabled(true);
  behaviour->PointerDown.Raise(event(pack->Position()));
  EXPECT_EQ(downs.size(), 1u);
  EXPECT_FALSE(pack->Held());
  // The replayed drag opens the net there.
  f->Drag(pack, kWater);
  EXPECT_TRUE(pack->Completed());
}

TEST(CountSeaCreaturesTest, ABeginOrEndDragInAnUpdateDoesNothingAndTheNetsOtherReplaysGoOn) {
  // A net raises neither, so only a malformed update holds one: the first
  // is logged, none does anything, and the gesture around them still takes
  // the net into the water.
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  const auto pack = f->Packs()[1];
  const Vec from = pack->Position();
  EXPECT_EQ(Testing::IgnoredReplayWarnings(f->d.device,
                                           {[&] { pack->OnHandlePointerDown(from); },
                                            [&] { pack->OnHandleBeginDrag(kBeach); },
                                            [&] { pack->OnHandleDrag(from + (kWater - from) * 0.5f); },
                                            [&] { pack->OnHandleEndDrag(kBeach); },
                                            [&] { pack->OnHandleDrag(kWater); },
                                            [&] { pack->OnHandleBeginDrag(kBeach); },
                                            [&] { pack->OnHandlePointerUp(Vec(), true); }}),
            1);
  EXPECT_TRUE(pack->Completed()) << "dropped into the water";
  EXPECT_EQ(f->controller->Sounds(), (Lines{"VM_CountSeaCreatures_TakePack", "VM_CountSeaCreatures_Put"}));
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::CountSeaCreatures
