// The berries-in-the-mixer activity on one device, offline: the bowls
// filled from the shuffled bowls, berry kinds and sets, the tilt a drag
// gives, a tap that tips a bowl, the pour, the blending and its end, a
// wrong bowl's round trip and the hints.
//
// The content's CountBerriesInMixer_3 asks for the bowl of 3 berries. Its
// first object template has sets of 2, 3, 4, 3 and 5 berries and the kinds
// Raspberry (juice 0, #D81B60), Blueberry (1) and Strawberry (2); its second
// sets of 1, 4, 3 and 2 and the kinds Cherry (3) and Grape (4). The bowls
// stand at y = 3 (x = -3 and 3 in the first, -3.5 and 3.5 in the second),
// the left one facing right, the right one mirrored; berry k of a set sits
// at (-0.45, 0.3), (-0.15, 0.3), (0.15, 0.3), (0.45, 0.3), (-0.3, 0.6) ...
// from its bowl. The environment pulls with gravity (0, -9.81).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/device/engine_random.h"
#include "platform/engine/physics/physics_2d.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/exceptions.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/math/berries_in_mixer/velmora_count_berries_in_mixer_controller.h"
#include "velmora/math/common/testing/math_activity_run.h"

namespace Halcyra::Velmora::Math::Activities::CountBerriesInMixer {
namespace {

using Lines = std::vector<std::string>;
using BowlPtr = VelmoraCountBerriesInMixerController::BowlPtr;
using Mixer = VelmoraCountBerriesInMixerMixerController;
using Vec = Eng::Vector3;

constexpr const char* kFolder = "Velmora/Math/Activities/CountBerriesInMixer/";
constexpr int kFps = 60;

struct BerriesFixture {
  explicit BerriesFixture(std::int32_t seed)
      : d("device", seed), seed(seed),
        run(d.LoadContext(0), kFolder, "CountBerriesInMixer_3", "Velmora/Math/Levels/Counting_2") {
    state = run.Start(seed);
    controller = state->BerriesController();
  }

  const std::vector<BowlPtr>& Bowls() { return controller->Bowls(); }
  BowlPtr Bowl(bool target) {
    for (const auto& bowl : Bowls())
      if (bowl->IsTarget() == target && !bowl->Berries().empty()) return bowl;
    return nullptr;
  }
  // A tap through the replay entries (screen points).
  void Tap(const BowlPtr& bowl) {
    bowl->OnHandlePointerDown(Vec(400.0f, 300.0f, 0.0f));
    bowl->OnHandlePointerUp(Vec(400.0f, 300.0f, 0.0f), false);
  }
  // Steps until the bowl's pour ends (all its berries below the mixer
  // line); the frames it took.
  int PourFrames(const BowlPtr& bowl) {
    for (int frame = 1; frame <= 10 * kFps; ++frame) {
      Step(1);
      if (!bowl->Tracking()) return frame;
    }
    return -1;
  }
  Lines MixerTriggers() {
    Lines lines;
    for (const auto& entry : run.Animations(controller->Mixer()->Hierarchy()->Animator))
      if (entry.find("Trigger") != std::string::npos) lines.push_back(entry);
    return lines;
  }
  Lines HeroAnimations() { return run.HeroAnimations(); }
  static bool HandShown() {
    return Eng::SceneObject::Find("CountBerriesInMixerHand(Clone)") || Eng::SceneObject::Find("CountBerriesInMixerHand");
  }
  void Step(int frames) { d.device.StepFrames(frames); }

  Testing::VelmoraDevice d;
  std::int32_t seed;
  Testing::MathActivityRun<VelmoraCountBerriesInMixerActivity, VelmoraCountBerriesInMixerState> run;
  std::shared_ptr<VelmoraCountBerriesInMixerState> state;
  std::shared_ptr<VelmoraCountBerriesInMixerController> controller;
};

std::unique_ptr<BerriesFixture> WithTemplate(std::int32_t index) {
  for (std::int32_t seed = 0; seed < 64; ++seed) {
    auto f = std::make_unique<BerriesFixture>(seed);
    if (f->state->ChosenTemplate() == index) return f;
  }
  return nullptr;
}

using Testing::KeyOrder;

TEST(CountBerriesInMixerTest, TheRightBowlGetsTheFirstSetOfTheTargetAndEveryDrawFollowsTheSetUpOrder) {
  struct Case {
    std::int32_t templateIndex;
    std::vector<int> setCounts;  // in template order
    std::size_t rightSet;        // the first of 3 items
    std::vector<float> bowlX;
    std::vector<std::string> kinds;
  };
  const Case cases[] = {
      {0, {2, 3, 4, 3, 5}, 1, {-3.0f, 3.0f}, {"Raspberry", "Blueberry", "Strawberry"}},
      {1, {1, 4, 3, 2}, 2, {-3.5f, 3.5f}, {"Cherry", "Grape"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.templateIndex);
    auto f = WithTemplate(c.templateIndex);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Bowls().size(), 2u);
    // The draws again: the template, a key per bowl, a key per berry kind,
    // a key per set, then a key per bowl for the first hint.
    Eng::Random::InitState(f->seed);
    EXPECT_EQ(Eng::Random::Range(0, 2), c.templateIndex);
    const auto bowls = KeyOrder(2);
    const auto kinds = KeyOrder(c.kinds.size());
    const auto sets = KeyOrder(c.setCounts.size());
    const auto hint = KeyOrder(2);
    std::size_t wrongSet = 0;
    for (std::size_t s : sets)
      if (c.setCounts[s] != 3) {
        wrongSet = s;
        break;
      }
    const auto& right = f->Bowls()[bowls[0]];
    const auto& wrong = f->Bowls()[bowls[1]];
    EXPECT_TRUE(right->IsTarget());
    EXPECT_FALSE(wrong->IsTarget());
    ASSERT_EQ(right->Berries().size(), 3u);
    ASSERT_EQ(wrong->Berries().size(), static_cast<std::size_t>(c.setCounts[wrongSet]));
    EXPECT_EQ(f->controller->BerryKinds()[bowls[0]], static_cast<int>(kinds[0]));
    EXPECT_EQ(f->controller->BerryKinds()[bowls[1]], static_cast<int>(kinds[1]));
    EXPECT_EQ(right->Berries()[0]->Hierarchy()->GetSceneObject()->Name().rfind(c.kinds[kinds[0]], 0), 0u);
    EXPECT_EQ(f->controller->HintBowl(), f->Bowls()[hint[0]]);
    // Each berry at its bowl plus its item's offset, held still.
    const float x = c.bowlX[bowls[0]];
    const Vec expected[] = {{x - 0.45f, 3.3f, 0.0f}, {x - 0.15f, 3.3f, 0.0f}, {x + 0.15f, 3.3f, 0.0f}};
    for (std::size_t k = 0; k < 3; ++k) {
      const Vec p = right->Berries()[k]->Position();
      EXPECT_NEAR(p.x, expected[k].x, 1e-5f);
      EXPECT_NEAR(p.y, expected[k].y, 1e-5f);
      EXPECT_EQ(right->Berries()[k]->Hierarchy()->Rigidbody2D->BodyType(), Eng::RigidbodyType2D::Kinematic);
    }
    // The mixer's label and hint.
    const auto& mixer = f->controller->Mixer()->Hierarchy();
    EXPECT_EQ(mixer->HintLabel->Text(), "<sprite=3 tint=1>");
    EXPECT_TRUE(mixer->Animator->GetBool("Hint"));
    // Kinematic berries stay put.
    f->Step(kFps);
    EXPECT_NEAR(right->Berries()[0]->Position().y, 3.3f, 1e-5f);
  }
}

TEST(CountBerriesInMixerTest, ADragTowardsTheFacedSideTiltsTheBowlAndTheTiltNeverDecreases) {
  struct Case {
    const char* name;
    bool mirrored;            // the bowl of local x scale -1
    std::vector<float> xs;    // pointer x after the press at 200
    float tilt;
  };
  const Case cases[] = {
      {"50 px towards", false, {250.0f}, 0.5f},
      {"back again keeps the most", false, {250.0f, 220.0f}, 0.5f},
      {"further adds", false, {230.0f, 275.0f}, 0.75f},
      {"past 100 px is full", false, {350.0f}, 1.0f},
      {"away does not tilt", false, {120.0f}, 0.0f},
      {"a mirrored bowl tilts to the left", true, {150.0f}, 0.5f},
      {"a mirrored bowl ignores the right", true, {260.0f}, 0.0f},
  };
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto fresh = std::make_unique<BerriesFixture>(f->seed);
    // Bowl 0 is the left one (facing right), bowl 1 the mirrored one.
    const auto& bowl = fresh->Bowls()[c.mirrored ? 1 : 0];
    bowl->OnHandlePointerDown(Vec(200.0f, 300.0f, 0.0f));
    for (float x : c.xs) bowl->OnHandleDrag(Vec(x, 300.0f, 0.0f));
    EXPECT_FLOAT_EQ(bowl->TiltValue(), c.tilt);
    EXPECT_FLOAT_EQ(bowl->Hierarchy()->Animator->GetFloat("Tilt"), c.tilt);
  }
  // A drag before any press tilts nothing.
  auto fresh = std::make_unique<BerriesFixture>(f->seed);
  fresh->Bowls()[0]->OnHandleDrag(Vec(400.0f, 300.0f, 0.0f));
  EXPECT_FLOAT_EQ(fresh->Bowls()[0]->TiltValue(), 0.0f);
}

TEST(CountBerriesInMixerTest, ATapTipsTheBowlFullyInOneSecondAndLocksEveryBowl) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  const auto bowl = f->Bowl(true);
  bowl->OnHandlePointerDown(Vec(400.0f, 300.0f, 0.0f));
  EXPECT_EQ(bowl->Berries()[0]->Hierarchy()->Rigidbody2D->BodyType(), Eng::RigidbodyType2D::Dynamic);
  bowl->OnHandlePointerUp(Vec(400.0f, 300.0f, 0.0f), false);
  for (const auto& b : f->Bowls()) EXPECT_TRUE(b->Locked());
  EXPECT_FALSE(f->controller->Mixer()->Hierarchy()->Animator->GetBool("Hint"));
  EXPECT_FALSE(f->controller->Tutorial()) << "the hand is gone";
  EXPECT_TRUE(bowl->Tracking());
  f->Step(kFps - 2);
  EXPECT_LT(bowl->TiltValue(), 1.0f);
  f->Step(4);
  EXPECT_FLOAT_EQ(bowl->TiltValue(), 1.0f);
  // A press that tipped half way runs on for the other half second only.
  auto g = std::make_unique<BerriesFixture>(f->seed);
  const auto half = g->Bowls()[0];
  half->OnHandlePointerDown(Vec(200.0f, 300.0f, 0.0f));
  half->OnHandleDrag(Vec(250.0f, 300.0f, 0.0f));
  half->OnHandlePointerUp(Vec(250.0f, 300.0f, 0.0f), true);
  g->Step(kFps / 2 + 2);
  EXPECT_FLOAT_EQ(half->TiltValue(), 1.0f);
}

TEST(CountBerriesInMixerTest, ThePourEndsWhenEveryBerryIsBelowTheLineAndTheirStepsTimeHasPassed) {
  // The right bowl's three berries start at y = 3.3 and fall freely (the
  // bowls' colliders are triggers): after n steps of 0.02 s under 9.81,
  // y = 3.3 - 9.81 x 0.02^2 x n (n + 1) / 2, below 1.0 from n = 34 on
  // (33: 1.099, 34: 0.965). They are counted at the 35th step's start; 35
  // steps are 0.7 s: the 42nd frame of 1/60 s after the press is the first
  // that late (41 frames are 0.683 s).
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  const auto bowl = f->Bowl(true);
  f->Tap(bowl);
  EXPECT_EQ(f->PourFrames(bowl), 42);
  EXPECT_EQ(bowl->FallSteps(), 34);
  EXPECT_EQ(bowl->BerriesInMixer(), 3);
  EXPECT_EQ(f->MixerTriggers(), (Lines{"SetTrigger BlendRight"}));

  // A berry that stays above the line keeps the pour waiting.
  auto g = std::make_unique<BerriesFixture>(f->seed);
  const auto stuck = g->Bowl(true);
  stuck->OnHandlePointerDown(Vec(400.0f, 300.0f, 0.0f));
  stuck->Berries()[0]->Hierarchy()->Rigidbody2D->SetBodyType(Eng::RigidbodyType2D::Kinematic);
  stuck->OnHandlePointerUp(Vec(400.0f, 300.0f, 0.0f), false);
  g->Step(10 * kFps);
  EXPECT_TRUE(stuck->Tracking());
  EXPECT_EQ(stuck->BerriesInMixer(), 2);
  EXPECT_EQ(stuck->FallSteps(), -1);
  EXPECT_TRUE(g->MixerTriggers().empty());
  EXPECT_EQ(g->run.readyToComplete, 0);
}

TEST(CountBerriesInMixerTest, TheRightJuiceCompletesFivePointNineSecondsAfterTheLastBerryFell) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  const auto bowl = f->Bowl(true);
  const int kind = f->controller->BerryKinds()[bowl.get() == f->Bowls()[0].get() ? 0 : 1];
  f->Tap(bowl);
  ASSERT_GT(f->PourFrames(bowl), 0);
  const auto& mixer = f->controller->Mixer();
  const auto& animator = mixer->Hierarchy()->Animator;
  // The blend started in the frame the last berry passed the line.
  EXPECT_EQ(animator->GetInteger("Liquid_color"), kind) << "juice variant = kind index in this content";
  EXPECT_EQ(f->MixerTriggers(), (Lines{"SetTrigger BlendRight"}));
  EXPECT_TRUE(mixer->Hierarchy()->WorksAudioSource->IsPlaying());
  const Eng::Color drops = mixer->Hierarchy()->DropsParticleSystem->TrailsColorOverLifetime();
  EXPECT_EQ(drops, bowl->DropsColor());
  const auto falls = std::count(mixer->Sounds().begin(), mixer->Sounds().end(), "VM_CountBerriesInMixer_BerriesFall");
  EXPECT_GE(falls, 1);
  EXPECT_LE(falls, 3) << "one sound per frame in which the count changed";
  // 0.1 + 5 x 0.5 = 2.6 s of blending: 156 frames after the one that
  // started it.
  f->Step(155);
  EXPECT_EQ(f->run.readyToComplete, 0);
  f->Step(1);
  EXPECT_EQ(f->run.readyToComplete, 1);
  EXPECT_EQ(f->MixerTriggers(), (Lines{"SetTrigger BlendRight", "SetTrigger Mixed"}));
  EXPECT_FALSE(mixer->Hierarchy()->WorksAudioSource->IsPlaying());
  EXPECT_EQ(mixer->Sounds().back(), "VM_CountBerriesInMixer_Right");
  for (const auto& berry : bowl->Berries()) EXPECT_TRUE(berry->Hiding());
  const auto heroes = f->HeroAnimations();
  ASSERT_FALSE(heroes.empty());
  EXPECT_TRUE(heroes.back() == "SetTrigger RightAnswer_1" || heroes.back() == "SetTrigger RightAnswer_2")
      << heroes.back();
  // Then 3 + 0.3 s of draining (198 frames, from the next frame's tween
  // step on): 5.9 s in all.
  f->Step(197);
  EXPECT_TRUE(f->run.reports.empty());
  f->Step(3);
  EXPECT_EQ(f->run.reports, (Lines{"successful 0"}));
}

TEST(CountBerriesInMixerTest, AWrongBowlCountsAMistakeAndTheBowlsComeBackUprightWithNewBerries) {
  auto f = WithTemplate(0);
  ASSERT_TRUE(f);
  const auto wrong = f->Bowl(false);
  wrong->OnHandlePointerDown(Vec(200.0f, 300.0f, 0.0f));
  wrong->OnHandleDrag(Vec(wrong->Hierarchy()->GetTransform()->LocalScale().x > 0 ? 240.0f : 160.0f, 300.0f, 0.0f));
  wrong->OnHandlePointerUp(Vec(240.0f, 300.0f, 0.0f), true);
  ASSERT_GT(f->PourFrames(wrong), 0);
  EXPECT_EQ(f->MixerTriggers(), (Lines{"SetTrigger BlendWrong"}));
  f->Step(static_cast<int>(2.6 * kFps) + 1);
  EXPECT_EQ(f->controller->Mixer()->Sounds().back(), "VM_CountBerriesInMixer_Wrong");
  EXPECT_EQ(f->HeroAnimations().back(), "SetTrigger WrongAnswer_1");
  EXPECT_FALSE(f->controller->LastPhrase().empty());
  EXPECT_EQ(f->controller->Mistakes(), 0) << "counted when the mixer is done";
  // 1 + 0.2 s of draining.
  f->Step(static_cast<int>(1.2 * kFps) + 1);
  EXPECT_EQ(f->controller->Mistakes(), 1);
  EXPECT_EQ(f->run.readyToComplete, 0);
  // Out: 10 units up in 2 s; then new sets at the raised bowls (and the
  // way back begins).
  f->Step(2 * kFps + 1);
  for (const auto& bowl : f->Bowls()) {
    EXPECT_GT(bowl->Position().y, bowl->StartPosition().y + 9.5f);
    EXPECT_FLOAT_EQ(bowl->TiltValue(), 0.0f) << "upright again";
    EXPECT_FLOAT_EQ(bowl->Hierarchy()->Animator->GetFloat("Tilt"), 0.0f);
    EXPECT_FALSE(bowl->Berries().empty());
    EXPECT_TRUE(bowl->Locked());
  }
  EXPECT_EQ(std::count_if(f->Bowls().begin(), f->Bowls().end(), [](const BowlPtr& b) { return b->IsTarget(); }), 1);
  const auto& raised = f->Bowl(true)->Berries()[0];
  EXPECT_GT(raised->Position().y, 12.5f) << "made at the raised bowl";
  // Back: at the start in 2 s with the berries, handlers and hint back.
  f->Step(2 * kFps + 2);
  for (const auto& bowl : f->Bowls()) {
    EXPECT_NEAR(bowl->Position().y, bowl->StartPosition().y, 1e-3f);
    EXPECT_FALSE(bowl->Locked());
  }
  EXPECT_NEAR(f->Bowl(true)->Berries()[0]->Position().y, 3.3f, 1e-3f);
  EXPECT_TRUE(f->controller->Mixer()->Hierarchy()->Animator->GetBool("Hint"));
  EXPECT_TRUE(f->controller->Tutorial());
  EXPECT_FALSE(f->HandShown());
  f->Step(2 * kFps + 2);
  EXPECT_TRUE(f->HandShown()) << "the hand 2 s after the bowls return";
  // The right bowl now.
  const auto right = f->Bowl(true);
  f->Tap(right);
  ASSERT_GT(f->PourFrames(right), 0);
  f->Step(6 * kFps);
  EXPECT_EQ(f->run.reports, (Lines{"successful 1"}));
}

TEST(CountBerriesInMixerTest, TheFirstHandComesTwoSecondsAfterSetUp) {
  auto f = WithTemplate(1);
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->HandShown());
  f->Step(2 * kFps - 3);
  EXPECT_FALSE(f->HandShown());
  f->Step(6);
  EXPECT_TRUE(f->HandShown());
  // Disposing mid-pour cancels the pour and the blending.
  f->Tap(f->Bowl(true));
  f->Step(5);
  f->controller->Dispose();
  f->Step(10 * kFps);
  EXPECT_TRUE(f->run.reports.empty());
  EXPECT_EQ(f->run.readyToComplete, 0);
}

TEST(CountBerriesInMixerTest, ABeginOrEndDragInAnUpdateDoesNothingAndTheBowlsOtherReplaysGoOn) {
  // A bowl raises neither, so only a malformed update holds one: the first
  // is logged, none does anything, and the press, drag and release around
  // them still tip the bowl.
  auto f = WithTemplate(1);
  ASSERT_TRUE(f);
  const auto bowl = f->Bowls()[0];
  const float towards = bowl->Hierarchy()->GetTransform()->LocalScale().x < 0.0f ? -1.0f : 1.0f;
  EXPECT_EQ(Testing::IgnoredReplayWarnings(f->d.device,
                                           {[&] { bowl->OnHandlePointerDown(Vec(400.0f, 300.0f, 0.0f)); },
                                            [&] { bowl->OnHandleBeginDrag(Vec(900.0f, 300.0f, 0.0f)); },
                                            [&] { bowl->OnHandleDrag(Vec(400.0f + towards * 40.0f, 300.0f, 0.0f)); },
                                            [&] { bowl->OnHandleEndDrag(Vec(900.0f, 300.0f, 0.0f)); }}),
            1);
  EXPECT_NEAR(bowl->TiltValue(), 0.4f, 1e-5f) << "40 pixels towards its side; the ignored replays moved nothing";
  bowl->OnHandlePointerUp(Vec(400.0f + towards * 40.0f, 300.0f, 0.0f), true);
  EXPECT_TRUE(bowl->Tracking()) << "released: the pour is watched";
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::CountBerriesInMixer
