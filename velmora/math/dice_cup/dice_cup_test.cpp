// The dice cup on one device, offline: the set-up's draws, the cup's
// shaking (crossings, the self-shake, the hint), the dice coming out, the
// judging of each tap, the hint's die, the end, the pass button and
// disposal.
//
// The content's FindNumbersCubes_3 asks for 3 on two of five dice
// (MaxNumber 3, so the other three dice show 1 and 2, one of them twice),
// with six places for the dice; MaxMistakes 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/engine/assets/resources.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/scene_object.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/math/dice_cup/velmora_find_numbers_cubes_controller.h"

namespace Halcyra::Velmora::Math::Activities::FindNumbersCubes {
namespace {

using Lines = std::vector<std::string>;

constexpr const char* kFolder = "Velmora/Math/Activities/FindNumbersCubes/";
constexpr int kFps = 60;

// Keys that put the dice, the places and the other numbers in a known
// order, then the dice's rattle intervals.
//   dice keys   0.5 0.1 0.9 0.3 0.7  -> Die2 Die4 Die1 Die5 Die3
//   place keys  0.6 0.2 0.4 0.8 0.0 1.0 -> Slot5 Slot2 Slot3 Slot1 Slot4 Slot6
//   other keys  0.7 0.3 (numbers 1, 2) -> 2 1
//   intervals   0.2 0.3 0.4 0.45 0.15
const std::vector<float> kSetUpDraws{0.5f, 0.1f, 0.9f, 0.3f, 0.7f, 0.6f, 0.2f, 0.4f, 0.8f,
                                     0.0f, 1.0f, 0.7f, 0.3f, 0.2f, 0.3f, 0.4f, 0.45f, 0.15f};

// A math course context, a level pack holding the activity's templates, and
// the activity started offline on a scripted generator.
struct DiceCupFixture {
  explicit DiceCupFixture(std::function<void(VelmoraFindNumbersCubesActivity&)> adjust = {})
      : d("device", 1) {
    provider = d.LoadContext(0);
    description = Eng::Resources::Load<VelmoraFindNumbersCubesActivity>(std::string(kFolder) + "FindNumbersCubes_3");
    if (adjust) adjust(*description);
    levelPack = std::make_shared<Testing::MemoryPack>();
    for (const auto& reference : {description->EnvironmentPrefab, description->ObjectPrefab})
      levelPack->assets[reference->Path()] =
          Eng::Resources::Load<Eng::SceneObject>(std::string(kFolder) + FileStem(reference->Path()));
    level = Eng::Resources::Load<VelmoraLevelDescription>("Velmora/Math/Levels/Counting_2");
    context = std::make_shared<LevelVelmoraStateContext>(provider, level, levelPack);
    provider->Signals()->ActivityCompleted.Subscribe(
        [this](const SectionHandle&, const LevelHandle&, const ActivityHandle&,
               const VelmoraSignals::ActivityResultPtr& result) {
          reports.push_back(std::string(result->Successful ? "successful " : "failed ") +
                            std::to_string(result->Mistakes));
        });
    context->Signals()->ActivityReadyToComplete.Subscribe([this] { ++readyToComplete; });
    random = std::make_shared<Eng::ScriptedRandom>();
    for (float v : kSetUpDraws) random->PushFloat(v);
    d.device.SetRandomSource(random);
    state = std::dynamic_pointer_cast<VelmoraFindNumbersCubesActivityState>(
        context->ActivityStateFactory().CreateState(description));
    context->StateMachine().ChangeState(state);
    controller = state->FindNumbersCubesController();
  }

  const VelmoraFindNumbersCubesController::ItemPtr& Die(std::size_t i) { return controller->Items()[i]; }
  Eng::Vector3 Screen(Eng::Vector3 world) { return provider->Camera()->WorldToScreenPoint(world); }
  // The cup's zone and a point beside it, as the pointer gives them.
  Eng::Vector3 ZoneScreen(float dx = 0.0f) {
    return Screen(controller->Hierarchy()->ShakeZone->GetTransform()->Position() + Eng::Vector3(dx, 0.0f, 0.0f));
  }
  // One drag over the cup: a press on the zone, then each sideways offset.
  void Drag(const std::vector<float>& offsets) {
    auto& glass = *controller->Glass();
    glass.OnHandlePointerDown(ZoneScreen());
    for (std::size_t k = 0; k + 1 < offsets.size(); ++k) glass.OnHandleDrag(ZoneScreen(offsets[k]));
    glass.OnHandleEndDrag(ZoneScreen(offsets.back()));
  }
  // A tap on die i as its button reports it (the local path).
  void Tap(std::size_t i) {
    auto event = std::make_shared<Eng::PointerEventData>();
    Die(i)->Hierarchy()->Button->PointerClick.Raise(event);
  }
  void Step(float seconds) { d.device.StepFrames(static_cast<int>(std::lround(seconds * kFps))); }
  // The cup, then the dice out by a drag of eleven crossings.
  void ShakeAndLetOut() {
    Step(VelmoraFindNumbersCubesController::DragZoneDelay + 0.1f);
    Drag({0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f});
    Step(VelmoraFindNumbersCubesController::DiceOutDelay + 0.1f);
  }
  static Lines Animations(const Eng::Handle<Eng::Animator>& animator) {
    Lines lines;
    if (animator)
      for (const auto& entry : animator->History())
        if (entry.rfind("SetTrigger", 0) == 0) lines.push_back(entry);
    return lines;
  }
  Lines HeroAnimations() {
    Lines lines;
    for (const auto& hero : state->HeroControllers())
      for (const auto& entry : Animations(hero->Hierarchy()->Animator)) lines.push_back(entry);
    return lines;
  }
  int HintIndex() {
    for (std::size_t i = 0; i < controller->Items().size(); ++i)
      if (controller->Items()[i] == controller->HintItem()) return static_cast<int>(i);
    return -1;
  }

  Testing::VelmoraDevice d;
  std::shared_ptr<DedoreruzVelmoraContextProvider> provider;
  Eng::Handle<VelmoraFindNumbersCubesActivity> description;
  std::shared_ptr<Testing::MemoryPack> levelPack;
  LevelHandle level;
  std::shared_ptr<LevelVelmoraStateContext> context;
  std::shared_ptr<Eng::ScriptedRandom> random;
  std::shared_ptr<VelmoraFindNumbersCubesActivityState> state;
  std::shared_ptr<VelmoraFindNumbersCubesController> controller;
  Lines reports;
  int readyToComplete = 0;
};

TEST(DiceCupTest, SetUpDrawsTheDiceThePlacesAndTheOtherNumbersInThatOrder) {
  DiceCupFixture f;
  EXPECT_EQ(f.random->DrawCount(), kSetUpDraws.size()) << "no other draw at set-up";
  ASSERT_EQ(f.controller->Items().size(), 5u);
  EXPECT_EQ(f.controller->OtherNumbers(), (std::vector<int>{2, 1}));
  struct Expected {
    const char* die;
    int number;
    bool target;
    int slot;
    float interval;
  };
  // Dice 0 and 1 show the target; die i >= 2 the other number at i mod 2.
  const Expected expected[] = {{"Die2", 3, true, 4, 0.2f},
                               {"Die4", 3, true, 1, 0.3f},
                               {"Die1", 2, false, 2, 0.4f},
                               {"Die5", 1, false, 0, 0.45f},
                               {"Die3", 2, false, 3, 0.15f}};
  const float slotX[] = {-4.5f, -2.7f, -0.9f, 0.9f, 2.7f, 4.5f};
  const float slotY[] = {0.5f, 2.5f, 0.5f, 2.5f, 0.5f, 2.5f};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const auto& die = f.Die(i);
    EXPECT_EQ(die->Hierarchy()->Owner()->Name(), expected[i].die);
    EXPECT_EQ(die->Number(), expected[i].number);
    EXPECT_EQ(die->IsTarget(), expected[i].target);
    EXPECT_EQ(die->SlotIndex(), expected[i].slot);
    EXPECT_EQ(die->SlotPosition().x, slotX[expected[i].slot]);
    EXPECT_EQ(die->SlotPosition().y, slotY[expected[i].slot]);
    EXPECT_EQ(die->RattleInterval(), expected[i].interval);
    EXPECT_EQ(die->Hierarchy()->SpriteRenderer->Sprite(), "VM_Die_" + std::to_string(expected[i].number));
    EXPECT_FALSE(die->IsActive());
    EXPECT_FALSE(die->Hierarchy()->ButtonSceneObject->ActiveSelf());
  }
  EXPECT_FALSE(f.controller->Hierarchy()->ShakeZone->Owner()->ActiveSelf()) << "the cup's area hidden at first";
  EXPECT_FALSE(f.controller->Glass());
  EXPECT_FALSE(f.controller->TutorialHand()) << "no tap hint at set-up";

  Lines keys;
  for (const auto& asset : f.description->GetCatalogAssets()) keys.push_back(asset->Key().ToString());
  EXPECT_EQ(keys, (Lines{"FindNumbersCubesEnvironment", "FindNumbersCubes_3_Objects"}));
}

TEST(DiceCupTest, TheOtherNumbersRepeatInTheirDrawnOrderAndATargetCountOfOneEndsAtTheFirstRightTap) {
  DiceCupFixture f([](VelmoraFindNumbersCubesActivity& d) {
    d.TargetCount = 1;
    d.MaxNumber = 3;
  });
  std::vector<int> numbers;
  for (const auto& die : f.controller->Items()) numbers.push_back(die->Number());
  // Die 0 the target; dice 1..4 the others (2, 1) at i mod 2: 1, 2, 1, 2.
  EXPECT_EQ(numbers, (std::vector<int>{3, 1, 2, 1, 2}));
  f.ShakeAndLetOut();
  ASSERT_TRUE(f.controller->AreDiceOut());
  f.Tap(2);
  EXPECT_EQ(f.controller->Mistakes(), 0) << "a wrong die is no mistake";
  EXPECT_EQ(f.readyToComplete, 0);
  f.Tap(0);
  EXPECT_EQ(f.readyToComplete, 1);
  EXPECT_EQ(f.HeroAnimations().back(), "SetTrigger RightAnswer_1");
  f.Step(3.1f);
  EXPECT_EQ(f.reports, (Lines{"successful 0"}));
}

TEST(DiceCupTest, CrossingsOfTheMiddleAddUpOverDragsAndMoreThanTenFinishTheShake) {
  struct Case {
    const char* name;
    std::vector<std::vector<float>> drags;
    int crossings;
    bool finished;
  };
  const Case cases[] = {
      {"a drag on one side never counts", {{0.3f, 0.8f, 0.2f, 0.9f}}, 0, false},
      {"ten crossings are not enough", {{0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f}},
       10, false},
      {"eleven in one drag finish at its end",
       {{0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f}}, 11, true},
      {"ten in one drag and one in the next",
       {{0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f}, {0.5f, -0.3f}}, 11, true},
      {"to the left crosses, and back to the middle crosses again (0 is the right side)",
       {{-0.5f}, {0.0f}}, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DiceCupFixture f;
    f.Step(VelmoraFindNumbersCubesController::DragZoneDelay + 0.1f);
    const auto& glass = f.controller->Glass();
    ASSERT_TRUE(glass);
    for (const auto& drag : c.drags) f.Drag(drag);
    EXPECT_EQ(glass->Counter(), c.crossings);
    EXPECT_EQ(glass->IsFinished(), c.finished);
    const auto triggers = DiceCupFixture::Animations(f.controller->Hierarchy()->GlassAnimator);
    EXPECT_EQ(triggers, c.finished ? Lines{"SetTrigger Out"} : Lines{});
    EXPECT_EQ(f.controller->Hierarchy()->ShakeZone->Owner()->ActiveSelf(), !c.finished);
    EXPECT_EQ(glass->AutoShakeArmed(), !c.finished) << "re-armed at a drag end below eleven";
    EXPECT_EQ(static_cast<bool>(glass->Tutorial()), !c.finished);
  }
}

TEST(DiceCupTest, TheCupFollowsTheOffsetWithinOneUnitEitherSide) {
  DiceCupFixture f;
  f.Step(VelmoraFindNumbersCubesController::DragZoneDelay + 0.1f);
  auto& glass = *f.controller->Glass();
  const auto& animator = f.controller->Hierarchy()->GlassAnimator;
  glass.OnHandlePointerDown(f.ZoneScreen());
  struct Case {
    float pointer;
    float offset;
    float animatorPosition;  // (offset + 1) / 2
  };
  const Case cases[] = {{3.0f, 1.0f, 1.0f}, {-0.5f, -0.5f, 0.25f}, {-2.0f, -1.0f, 0.0f}, {0.5f, 0.5f, 0.75f}};
  for (const auto& c : cases) {
    glass.OnHandleDrag(f.ZoneScreen(c.pointer));
    // Through the camera and back: float noise only.
    EXPECT_NEAR(glass.TargetPosition(), c.offset, 1e-5f) << c.pointer;
    f.Step(0.2f);
    EXPECT_NEAR(glass.CurrentPosition(), c.offset, 1e-5f) << "reached in 0.05 s";
    EXPECT_NEAR(animator->GetFloat("Position"), c.animatorPosition, 1e-5f);
  }
}

TEST(DiceCupTest, ACupLeftAloneShakesItselfTenSecondsLaterAndFinishesTwoSecondsAfterThat) {
  DiceCupFixture f;
  // The cup 2 s after set-up: its area shown, the shake hint at once.
  f.Step(1.9f);
  EXPECT_FALSE(f.controller->Glass());
  f.Step(0.2f);
  const auto glass = f.controller->Glass();
  ASSERT_TRUE(glass);
  EXPECT_TRUE(f.controller->Hierarchy()->ShakeZone->Owner()->ActiveSelf());
  EXPECT_TRUE(glass->Tutorial());
  const auto& animator = f.controller->Hierarchy()->GlassAnimator;
  // 10 s later "Shake", the area hidden, the hint gone.
  f.Step(9.8f);
  EXPECT_TRUE(DiceCupFixture::Animations(animator).empty());
  f.Step(0.2f);
  EXPECT_EQ(DiceCupFixture::Animations(animator), (Lines{"SetTrigger Shake"}));
  EXPECT_FALSE(f.controller->Hierarchy()->ShakeZone->Owner()->ActiveSelf());
  EXPECT_FALSE(glass->Tutorial());
  // 2 s later the finish: "Out" and the drop sound; 2 s after it the dice.
  f.Step(1.8f);
  EXPECT_FALSE(glass->IsFinished());
  f.Step(0.2f);
  EXPECT_TRUE(glass->IsFinished());
  EXPECT_EQ(DiceCupFixture::Animations(animator), (Lines{"SetTrigger Shake", "SetTrigger Out"}));
  EXPECT_EQ(f.controller->LastSound(), "VM_FindNumbersCubes_Drop");
  f.Step(1.8f);
  EXPECT_FALSE(f.controller->AreDiceOut());
  f.Step(0.2f);
  ASSERT_TRUE(f.controller->AreDiceOut());
  EXPECT_EQ(f.controller->LastSound(), "VM_FindNumbersCubes_Spring");
  for (const auto& die : f.controller->Items()) {
    EXPECT_TRUE(die->IsActive());
    EXPECT_TRUE(die->Hierarchy()->ButtonSceneObject->ActiveSelf());
    EXPECT_EQ(die->Hierarchy()->Central->GravityScale(), 0.0f);
    EXPECT_EQ(die->Hierarchy()->Central->LinearDrag(), 2.0f);
    EXPECT_EQ(die->Hierarchy()->Central->AngularDrag(), 2.0f);
  }
}

TEST(DiceCupTest, TheShakeHintsHandSwingsTenTimesAtATenthOfASecondAMove) {
  DiceCupFixture f;
  f.Step(1.9f);
  int frames = 0;
  while (!f.controller->Glass() && frames++ < kFps) f.d.device.StepFrames(1);
  const auto glass = f.controller->Glass();
  ASSERT_TRUE(glass);
  ASSERT_TRUE(glass->Tutorial());
  const auto hand = glass->Tutorial()->Hand();
  ASSERT_TRUE(hand);
  const float at = f.controller->Hierarchy()->ShakeZone->GetTransform()->Position().x;
  EXPECT_NEAR(hand->TransformPtr()->Position().x, at, 1e-4f) << "the hand starts on the cup";
  // 0.5 s standing, then eleven moves of 0.1 s each: one unit left, then
  // alternately to the right and to the left of the cup, and back onto it.
  float minX = at, maxX = at, last = at;
  int turns = 0, direction = 0;
  for (int frame = 0; frame < static_cast<int>(std::lround(1.65f * kFps)); ++frame) {
    f.d.device.StepFrames(1);
    const float x = hand->TransformPtr()->Position().x;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    const int now = x < last - 1e-5f ? -1 : x > last + 1e-5f ? 1 : 0;
    if (now != 0 && direction != 0 && now != direction) ++turns;
    if (now != 0) direction = now;
    last = x;
  }
  EXPECT_EQ(turns, 10) << "the hand turned at each of the ten points beside the cup";
  EXPECT_NEAR(minX, at - 1.0f, 0.35f);
  EXPECT_NEAR(maxX, at + 1.0f, 0.35f);
  EXPECT_NEAR(hand->TransformPtr()->Position().x, at, 1e-4f) << "back on the cup 1.6 s after the start";
  EXPECT_TRUE(hand->ActiveSelf());
  // 0.5 s later it is hidden, and the next round starts 0.5 s after that.
  f.Step(0.5f);
  EXPECT_FALSE(hand->ActiveSelf());
  f.Step(0.6f);
  EXPECT_TRUE(hand->ActiveSelf());
}

TEST(DiceCupTest, ATapOrADragEndOnTheCupPutsOffTheSelfShakeByTenSeconds) {
  struct Case {
    const char* name;
    std::function<void(DiceCupFixture&)> input;
  };
  const Case cases[] = {
      {"a tap", [](DiceCupFixture& f) { f.controller->Glass()->OnHandlePointerClick(f.ZoneScreen()); }},
      {"a short drag", [](DiceCupFixture& f) { f.Drag({0.4f, -0.4f}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DiceCupFixture f;
    f.Step(2.1f);
    const auto glass = f.controller->Glass();
    ASSERT_TRUE(glass);
    f.Step(5.0f);
    c.input(f);
    EXPECT_TRUE(glass->Tutorial()) << "the hint again at once";
    // Without the input the self-shake came 10 s after the cup.
    f.Step(9.8f);
    EXPECT_TRUE(DiceCupFixture::Animations(f.controller->Hierarchy()->GlassAnimator).empty());
    f.Step(0.4f);
    EXPECT_EQ(DiceCupFixture::Animations(f.controller->Hierarchy()->GlassAnimator), (Lines{"SetTrigger Shake"}));
  }
}

TEST(DiceCupTest, EachTapIsJudgedWithItsReactionPhraseAndHintAndNoneCountsAsAMistake) {
  DiceCupFixture f;
  f.ShakeAndLetOut();
  ASSERT_TRUE(f.controller->AreDiceOut());
  const auto& common = f.controller->VelmoraDescription()->Common;
  // A wrong die (2): its glow in the wrong colour, "WrongAnswer_1", a wrong
  // phrase (index 0 scripted), the hint at once on the first tappable die
  // in the order of the keys 0.9 0.1 0.5 0.3 0.7: die 1.
  for (float v : {0.9f, 0.1f, 0.5f, 0.3f, 0.7f}) f.random->PushFloat(v);
  f.random->PushInt(0);
  const auto before = f.random->DrawCount();
  f.Tap(2);
  EXPECT_EQ(f.random->DrawCount(), before + 6) << "one phrase, then one key per die";
  EXPECT_TRUE(f.Die(2)->IsTapped());
  EXPECT_FALSE(f.Die(2)->IsActive());
  EXPECT_FALSE(f.Die(2)->Hierarchy()->ButtonSceneObject->ActiveSelf());
  const auto& glow = f.Die(2)->Hierarchy()->GlowSpriteRenderer;
  EXPECT_TRUE(glow->Owner()->ActiveSelf());
  EXPECT_FLOAT_EQ(glow->Color().r, f.Die(2)->Hierarchy()->NotCorrectGlowColor.r);
  EXPECT_FLOAT_EQ(glow->Color().a, 0.0f) << "the pulse starts transparent";
  EXPECT_EQ(f.HeroAnimations().back(), "SetTrigger WrongAnswer_1");
  EXPECT_EQ(f.controller->LastPhrase(), common->WrongAnswers[0]->Name());
  EXPECT_EQ(f.controller->LastSound(), "VM_FindNumbersCubes_Click");
  EXPECT_EQ(f.HintIndex(), 1);
  EXPECT_EQ(f.controller->Mistakes(), 0);
  // The glow pulses: opaque after 0.7 s.
  f.Step(0.7f);
  EXPECT_NEAR(glow->Color().a, 1.0f, 0.05f);
  // Again, the keys 0.2 (die 0) first among the tappable dice: the tapped
  // die 2 is passed over even with the smallest key.
  for (float v : {0.2f, 0.5f, 0.0f, 0.6f, 0.7f}) f.random->PushFloat(v);
  f.Tap(3);
  EXPECT_EQ(f.HintIndex(), 0);
  // A right die with a target left: "RightAnswer_Short", no phrase drawn,
  // the hint stays.
  const auto draws = f.random->DrawCount();
  f.Tap(0);
  EXPECT_EQ(f.HeroAnimations().back(), "SetTrigger RightAnswer_Short");
  EXPECT_EQ(f.random->DrawCount(), draws);
  EXPECT_EQ(f.HintIndex(), 0);
  EXPECT_EQ(f.readyToComplete, 0);
  // A die already judged is not judged again.
  f.Die(3)->OnHandlePointerClick(Eng::Vector3());
  EXPECT_EQ(f.HeroAnimations().back(), "SetTrigger RightAnswer_Short");
  EXPECT_EQ(f.controller->Mistakes(), 0);
}

TEST(DiceCupTest, TheLastTargetShrinksTheOtherDiceAwayAndCompletesThreeSecondsLater) {
  DiceCupFixture f;
  f.ShakeAndLetOut();
  f.Tap(2);
  f.Tap(0);
  f.random->PushInt(1);
  f.Tap(1);
  EXPECT_EQ(f.readyToComplete, 1) << "ready at once";
  EXPECT_TRUE(f.controller->IsSolved());
  EXPECT_FALSE(f.controller->TutorialHand()) << "no more hints";
  EXPECT_EQ(f.HeroAnimations().back(), "SetTrigger RightAnswer_1");
  EXPECT_EQ(f.controller->LastPhrase(), f.controller->VelmoraDescription()->Common->RightAnswers[1]->Name());
  for (std::size_t i : {2u, 3u, 4u}) {
    EXPECT_TRUE(f.Die(i)->IsHiding()) << i;
    EXPECT_FALSE(f.Die(i)->IsActive()) << "no longer tapped: " << i;
  }
  EXPECT_FALSE(f.Die(0)->IsHiding());
  // A die shrinking away is not judged.
  f.Tap(4);
  EXPECT_EQ(f.HeroAnimations().back(), "SetTrigger RightAnswer_1");
  // Gone after 1 s; the completion 3 s after the last tap.
  f.Step(1.1f);
  for (std::size_t i : {2u, 3u, 4u}) EXPECT_FALSE(f.Die(i)->Hierarchy()->Owner()->ActiveSelf()) << i;
  EXPECT_TRUE(f.Die(0)->Hierarchy()->Owner()->ActiveSelf());
  f.Step(1.8f);
  EXPECT_TRUE(f.reports.empty());
  f.Step(0.2f);
  EXPECT_EQ(f.reports, (Lines{"successful 0"}));
}

TEST(DiceCupTest, OutDiceShrinkAndGlideToTheirPlaces) {
  DiceCupFixture f;
  f.ShakeAndLetOut();
  f.Step(8.0f);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const auto at = f.Die(i)->Position()->Position();
    EXPECT_NEAR(at.x, f.Die(i)->SlotPosition().x, 0.05f);
    EXPECT_NEAR(at.y, f.Die(i)->SlotPosition().y, 0.05f);
    EXPECT_FLOAT_EQ(f.Die(i)->Position()->LocalScale().x, 0.8f);
  }
}

TEST(DiceCupTest, ARattleIsThisDevicesOwnDrawWhenADieTouchesMoreThanBefore) {
  DiceCupFixture f;
  auto& die = *f.Die(0);
  auto& other = *f.Die(1);
  const auto draws = f.random->DrawCount();
  die.CheckCollisions();
  EXPECT_EQ(die.Rattles(), 0) << "resting apart";
  // Die 1 put onto die 0: after a physics step they touch.
  other.Position()->SetPosition(die.Position()->Position() + Eng::Vector3(0.3f, 0.0f, 0.0f));
  f.d.device.StepFrames(3);
  die.CheckCollisions();
  EXPECT_EQ(die.Rattles(), 1);
  die.CheckCollisions();
  EXPECT_EQ(die.Rattles(), 1) << "nothing new touched";
  EXPECT_EQ(f.random->DrawCount(), draws) << "the shared generator is not drawn";
}

TEST(DiceCupTest, ADieTapReplayedBeforeTheDiceAreOutLetsThemOutFirst) {
  DiceCupFixture f;
  f.Step(2.1f);
  ASSERT_TRUE(f.controller->Glass());
  // As a watching device that has not finished the shake yet replays it.
  f.Die(1)->OnHandlePointerClick(Eng::Vector3(10, 10, 0));
  EXPECT_TRUE(f.controller->Glass()->IsFinished());
  EXPECT_TRUE(f.controller->AreDiceOut());
  EXPECT_TRUE(f.Die(1)->IsTapped());
  EXPECT_FALSE(f.Die(1)->IsActive());
  EXPECT_TRUE(f.Die(0)->IsActive());
  EXPECT_EQ(f.HeroAnimations().back(), "SetTrigger RightAnswer_Short");
  // The pending release does not come again.
  f.Step(4.0f);
  EXPECT_FALSE(f.Die(1)->IsActive());
}

TEST(DiceCupTest, AWatchedDieIgnoresLocalTapsButReplaysTheSentOnes) {
  DiceCupFixture f;
  f.ShakeAndLetOut();
  auto die = f.Die(2);
  std::vector<Eng::Vector3> sent;
  die->Click().Subscribe([&](Eng::Vector3 p) { sent.push_back(p); });
  die->SetIsClickDisabled(true);
  f.Tap(2);
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(die->IsTapped());
  die->OnHandlePointerClick(Eng::Vector3(120, 80, 0));
  EXPECT_EQ(sent, (std::vector<Eng::Vector3>{Eng::Vector3(120, 80, 0)}));
  EXPECT_EQ(f.HeroAnimations().back(), "SetTrigger WrongAnswer_1");
}

TEST(DiceCupTest, ThePassButtonCompletesAtOnceAndDisposalCancelsEveryPendingStep) {
  DiceCupFixture f;
  f.context->Signals()->InvokePassButtonClicked();
  EXPECT_EQ(f.reports, (Lines{"successful 0"}));

  DiceCupFixture g;
  g.ShakeAndLetOut();
  g.Tap(0);
  g.Tap(1);
  g.Step(1.0f);
  g.state->Dispose();
  g.Step(3.0f);
  EXPECT_TRUE(g.reports.empty()) << "no completion after disposal";

  DiceCupFixture h;
  h.state->Dispose();
  h.Step(3.0f);
  EXPECT_FALSE(h.controller->Glass()) << "no cup after disposal";
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::FindNumbersCubes
