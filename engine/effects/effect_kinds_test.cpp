// The kinds' own starts, steps and soft stops on a fixed step: particle
// effects in their three modes, animator-or-particle effects, legacy
// animation effects and the enabler effect.
#include "engine/effects/effect_kinds.h"

#include <gtest/gtest.h>

#include "engine/effects/effect_test_support.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/number_format.h"

namespace Quarn::Engine::Effects {
namespace {

using Eng::Handle;
using Eng::ParticleSystem;
using Lines = std::vector<std::string>;
using Vimo::TaskState;

// Any state other than Active reads as None, so None here says only that the copy is no longer
// active.
std::string StateName(TaskState state) { return state == TaskState::Active ? "Active" : "None"; }

// A particle effect over one particle system on the same object.
std::string ParticleTemplate(const std::string& effectFields, const std::string& systemFields) {
  // effectFields follows a comma and so must not be empty, or the JSON would have a trailing
  // comma; systemFields stands alone between its braces and may be empty.
  return R"({"name": "Burst", "components": [
    {"type": "Quarn.Engine.Effects.ParticleEffect", "fields": {"_isPooled": true, )" +
         effectFields + R"(}},
    {"type": "Engine.ParticleSystem", "fields": {)" + systemFields + "}}]}";
}

// Frames last 0.25 s here, which the counts in the tests rely on. Within a frame the effect steps
// before its particle system, so the effect notices a particle's death one frame later.
class EffectKindsTest : public Testing::EffectFixture {
 protected:
  // "<frame> emit=<flag> emitting=<flag> <state>" after each of `frames` frames.
  Lines Run(const Handle<ParticleEffect>& copy, int frames) {
    Lines lines;
    // Refers into the copy's own list, so the copy has to outlive the loop. The call to at()
    // throws if the template gave the copy no system.
    const auto& system = copy->ParticleSystems().at(0);
    for (int frame = 1; frame <= frames; ++frame) {
      Frames();
      lines.push_back(std::to_string(frame) + " emit=" + (system->EmissionEnabled() ? "1" : "0") +
                      " emitting=" + (copy->IsEmitting() ? "1" : "0") + " " +
                      StateName(copy->State()));
    }
    return lines;
  }
  // Gets a line when a watched copy finishes: the name given to Watch, followed by "ended" or
  // "cancelled".
  EndLog ends;
};

// The delay of 0.5 is reached in frame 2, which resets the elapsed time to 0. Frame 6 then stands
// at 1.0 and cuts emission, and frame 10 stands at 2.0 and ends the effect. The emitting flag
// stays 1 in the last line because neither the cut nor the stop clears it; only the next start
// does.
TEST_F(EffectKindsTest, EmitTimeStartsAfterTheDelayCutsEmissionAndEndsAfterItsDuration) {
  auto burst = Template<ParticleEffect>(ParticleTemplate(
      R"("_emitMode": "EmitTime", "_startDelay": 0.5, "_emissionTime": 1, "_duration": 2)",
      R"("_emissionEnabled": false, "_rateOverTime": 4)"));
  auto copy = EmitOne(*burst);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Owner()->TransformPtr()->Parent().Get(), VisualEffect::ContainerTransform().Get());
  ends.Watch(*copy, "burst");
  EXPECT_EQ(Run(copy, 10), (Lines{"1 emit=0 emitting=0 Active", "2 emit=1 emitting=1 Active",
                                  "3 emit=1 emitting=1 Active", "4 emit=1 emitting=1 Active",
                                  "5 emit=1 emitting=1 Active", "6 emit=0 emitting=1 Active",
                                  "7 emit=0 emitting=1 Active", "8 emit=0 emitting=1 Active",
                                  "9 emit=0 emitting=1 Active", "10 emit=0 emitting=1 None"}));
  EXPECT_EQ(ends.lines, (Lines{"burst ended"}));
  EXPECT_FALSE(copy->Owner()->ActiveSelf()) << "the stop deactivates the copy";
}

// The template leaves emission on, and the effect has not switched it during the delay, so the
// system makes 4 * 0.25 = 1 particle in frame 1. The burst emits as many particles as are alive,
// hence a count of 1.
TEST_F(EffectKindsTest, EmitOnceBurstsWhatTheSystemsHaveAliveOnceTheDelayHasPassed) {
  auto burst = Template<ParticleEffect>(ParticleTemplate(
      R"("_emitMode": "EmitOnce", "_startDelay": 0.5)",
      R"("_emissionEnabled": true, "_rateOverTime": 4, "_startLifetime": 5)"));
  auto copy = EmitOne(*burst);
  const auto& system = copy->ParticleSystems().at(0);
  Frames(2);  // one particle made in the first frame; the burst in the second
  ASSERT_EQ(system->EmitLog().size(), 1u);
  EXPECT_EQ(system->EmitLog()[0].frame, 2);
  EXPECT_EQ(system->EmitLog()[0].count, 1);
  EXPECT_EQ(copy->State(), TaskState::Active);
  Frames();  // elapsed 0.25 >= the default duration 0.1
  EXPECT_EQ(copy->State(), TaskState::None);
  // A second burst would show up here. Once the delay is over, the steps of this mode check only
  // the duration.
  EXPECT_EQ(system->EmitLog().size(), 1u);
}

// The duration of 0.5 is already reached in frame 2, so from there on only living particles hold
// the effect back. Both are gone after frame 4's particle step, and the effect's step in frame 5
// finds none and ends it.
TEST_F(EffectKindsTest, ASoftStopCutsEmissionAndUntilStopEndsOnceTheParticlesAreGone) {
  auto burst = Template<ParticleEffect>(
      ParticleTemplate(R"("_emitMode": "UntilStop", "_duration": 0.5)",
                       R"("_rateOverTime": 4, "_startLifetime": 0.5)"));
  auto copy = EmitOne(*burst);
  const auto& system = copy->ParticleSystems().at(0);
  Frames(2);
  EXPECT_EQ(system->ParticleCount(), 2);
  // Emission goes off within this call, with no frame in between, and IsPlaying turns false
  // although the state stays Active until the particles are gone.
  copy->AskStop();
  EXPECT_FALSE(copy->IsPlaying());
  EXPECT_FALSE(system->EmissionEnabled());
  Frames(2);  // the two particles die in these frames' particle steps
  EXPECT_EQ(copy->State(), TaskState::Active);
  EXPECT_EQ(system->ParticleCount(), 0);
  Frames();
  EXPECT_EQ(copy->State(), TaskState::None);
}

// The duration of 100 keeps the effect from ending by itself within these frames, so the single
// line must come from the destruction. It reads cancelled, not ended, and no task may stay behind
// in the host.
TEST_F(EffectKindsTest, APooledParticleEffectDestroyedWhileActiveIsCancelledQuietly) {
  auto burst =
      Template<ParticleEffect>(ParticleTemplate(R"("_emitMode": "UntilStop", "_duration": 100)", ""));
  auto copy = EmitOne(*burst);
  ends.Watch(*copy, "burst");
  Eng::Object::Destroy(copy->Owner());
  Frames(2);
  EXPECT_EQ(ends.lines, (Lines{"burst cancelled"}));
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(Vimo::TaskHost::Main().Tasks().empty());
}

// Frames of 0.05 s, so that the elapsed time can sit at 0.1 exactly.
class ParticleEffectShortStepTest : public Testing::EffectFixture {
 protected:
  // Replaces the quarter-second step, with which the elapsed time would jump from 0 to 0.25 and
  // never meet the 0.1 limit.
  ParticleEffectShortStepTest() : EffectFixture(0.05) {}
};

// The system runs for 0.05 s at 20 per second, which gives exactly one particle. By frame 61 the
// elapsed time is about 3.05, far beyond both time limits, so that particle alone keeps the effect
// active.
TEST_F(ParticleEffectShortStepTest, UntilStopEndsInTheFirstStepAfterTheLastParticleDied) {
  // One particle, made in the first frame, living 3 s (60 frames).
  auto burst = Template<ParticleEffect>(ParticleTemplate(
      R"("_emitMode": "UntilStop", "_duration": 0.1)",
      R"("_looping": false, "_duration": 0.05, "_rateOverTime": 20, "_startLifetime": 3)"));
  auto copy = EmitOne(*burst);
  const auto& system = copy->ParticleSystems().at(0);
  Frames(60);
  EXPECT_EQ(system->ParticleCount(), 1);
  Frames();  // frame 61: the particle dies after the effect's step
  EXPECT_EQ(system->ParticleCount(), 0);
  EXPECT_EQ(copy->State(), TaskState::Active);
  Frames();  // frame 62
  EXPECT_EQ(copy->State(), TaskState::None);
  EXPECT_EQ(system->TotalEmitted(), 1);
}

// With a rate of 0 there is never a particle to wait for, so the time check alone decides. Two
// steps of 0.05 add up to exactly 0.1f, since doubling a float does not round; that meets the
// duration but not the strict minimum. The third step, at about 0.15, passes both.
TEST_F(ParticleEffectShortStepTest, UntilStopNeverEndsBeforeTheElapsedTimePassesATenth) {
  auto burst = Template<ParticleEffect>(
      ParticleTemplate(R"("_emitMode": "UntilStop", "_duration": 0.1)", R"("_rateOverTime": 0)"));
  auto copy = EmitOne(*burst);
  Frames(2);
  EXPECT_EQ(copy->ElapsedTime(), 0.1f);
  EXPECT_EQ(copy->State(), TaskState::Active) << "0.1 is not past 0.1";
  Frames();
  EXPECT_EQ(copy->State(), TaskState::None);
}

// A single state of length 1, so its normalized time equals the seconds spent in it.
constexpr const char* kController = R"({"dataAsset": {"type": "Engine.AnimatorController", "fields": {
  "_layers": [{"name": "Base Layer", "defaultState": "Pop",
               "states": [{"name": "Pop", "length": 1}]}]}}})";

// The reading is 1.0 after frame 5, so the step of frame 6 still lets the effect run: the
// comparison is strict. The animator sits on a child, which also covers the lookup below the
// effect's own object.
TEST_F(EffectKindsTest, AnimatorParticleEffectEndsOnceTheAnimatorsStateIsOver) {
  auto pop = Template<AnimatorParticleEffect>(R"({"name": "Pop", "components": [
    {"type": "Quarn.Engine.Effects.AnimatorParticleEffect", "fields": {"_isPooled": true}}],
    "children": [{"name": "Rig", "components": [{"type": "Engine.Animator"}]}]})");
  auto controller = Eng::Content::ParseDataAsset(kController, "content/Tests/Pop.json")
                        .As<Eng::AnimatorController>();
  // Set on the template before the emission, so that the copy taken from it carries the
  // controller.
  pop->Owner()->TransformPtr()->Find("Rig")->GetComponent<Eng::Animator>()
      ->SetRuntimeAnimatorController(controller);
  auto copy = EmitOne(*pop);
  ASSERT_TRUE(copy->Animator());
  EXPECT_FALSE(copy->Template()) << "not a parenting kind";
  EXPECT_EQ(copy->Owner()->TransformPtr()->Parent().Get(),
            Quarn::Pooling::StaticPool::PoolObjectTransform().Get());
  // The state enters in frame 1 and reads 1.25 after frame 6; the step of
  // frame 7 sees it past its end.
  Frames(6);
  EXPECT_EQ(copy->Animator()->GetCurrentAnimatorStateInfo(0).NormalizedTime(), 1.25f);
  EXPECT_EQ(copy->State(), TaskState::Active);
  Frames();
  EXPECT_EQ(copy->State(), TaskState::None);
}

// A system that runs 0.25 s at 4 per second makes one particle. Its death in frame 3 comes after
// the effect's step, so frame 4 is the first to see no living system.
TEST_F(EffectKindsTest, AnimatorParticleEffectWithoutAnAnimatorEndsWhenNoSystemIsAlive) {
  const std::string node = R"({"name": "Puff", "components": [
    {"type": "Quarn.Engine.Effects.AnimatorParticleEffect", "fields": {"IsAutoStop": %s}},
    {"type": "Engine.ParticleSystem", "fields": {"_looping": false, "_duration": 0.25,
                                                 "_rateOverTime": 4, "_startLifetime": 0.5}}]})";
  // With IsAutoStop off, the same dead system must not end the effect, not even ten frames later.
  for (bool autoStop : {true, false}) {
    std::string text = node;
    text.replace(text.find("%s"), 2, autoStop ? "true" : "false");
    auto puff = Template<AnimatorParticleEffect>(text);
    auto copy = EmitOne(*puff);
    EXPECT_EQ(copy->OwningPool(), nullptr) << "a fresh copy";
    EXPECT_EQ(copy->Owner()->TransformPtr()->Parent(), nullptr) << "at the scene root";
    // The one particle (frame 1) dies in frame 3's particle step.
    Frames(3);
    EXPECT_EQ(copy->State(), TaskState::Active);
    Frames();
    EXPECT_EQ(copy->State(), autoStop ? TaskState::None : TaskState::Active) << autoStop;
    if (!autoStop) {
      Frames(10);
      EXPECT_EQ(copy->State(), TaskState::Active);
    }
  }
}

// Fade lasts 0.5 s, two frames, and the effect's step in the third finds it over. For the name
// without a clip nothing is playing after the soft stop, so the first step ends the effect.
TEST_F(EffectKindsTest, AnimationEffectEndsWhenItsClosingAnimationIsOver) {
  const std::string node = R"({"name": "Glow", "components": [
    {"type": "Quarn.Engine.Effects.AnimationEffect", "fields": {"_isPooled": true, "_endAnimation": "%s"}},
    {"type": "Engine.Animation", "fields": {"_clip": "Shine", "_clips": [
       {"name": "Shine", "length": 1, "loop": true}, {"name": "Fade", "length": 0.5}]}}]})";
  struct Case {
    const char* endAnimation;
    int framesAfterAskStop;  // until the effect is found stopped
  };
  for (const Case& c : {Case{"Fade", 3}, Case{"Missing", 1}}) {
    std::string text = node;
    text.replace(text.find("%s"), 2, c.endAnimation);
    auto glow = Template<AnimationEffect>(text);
    auto copy = EmitOne(*glow);
    auto animation = copy->GetComponent<Eng::Animation>();
    Frames(4);
    EXPECT_EQ(copy->State(), TaskState::Active) << "the looping clip never ends it";
    copy->AskStop();
    EXPECT_EQ(animation->PlayLog().back(), std::string("Play ") + c.endAnimation);
    // For the missing clip this runs zero frames: the soft stop alone must leave the state Active,
    // because only a step ends the effect.
    Frames(c.framesAfterAskStop - 1);
    EXPECT_EQ(copy->State(), TaskState::Active) << c.endAnimation;
    Frames();
    EXPECT_EQ(copy->State(), TaskState::None) << c.endAnimation;
    // A later emission of the same copy starts over (not ending).
    Frames();  // back in the pool
    // The pool has to hand out the same copy, or the check that a second run starts without the
    // old ending flag would prove nothing.
    auto again = EmitOne(*glow);
    EXPECT_EQ(again.Get(), copy.Get());
    Frames(4);
    EXPECT_EQ(again->State(), TaskState::Active);
    // Ends the second run directly, with no closing animation, before the next case begins.
    again->Stop(false);
  }
}

// The first half watches a child and the second relies on Awake filling in the copy's own object.
// In both, the flag is switched off between frames and the next step ends the effect.
TEST_F(EffectKindsTest, EnablerEffectRunsWhileItsWatchedObjectIsActive) {
  // Watching a child, and (with no watch object set) itself; always pooled.
  auto watcher = Template<Pelagon::EnablerEffect>(R"({"name": "Watcher", "components": [
    {"type": "Pelagon.EnablerEffect", "fields": {"WatchObject": {"ref": "Lamp"}}}],
    "children": [{"name": "Lamp"}]})");
  auto copy = EmitOne(*watcher);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->OwningPool(), nullptr);
  auto lamp = copy->Owner()->TransformPtr()->Find("Lamp")->GetSceneObject();
  // The reference must lead to the copy's own Lamp and not to the template's, or switching off
  // this child would not end the copy.
  EXPECT_EQ(copy->WatchObject.Get(), lamp.Get());
  Frames(3);
  EXPECT_EQ(copy->State(), TaskState::Active);
  lamp->SetActive(false);
  Frames();
  EXPECT_EQ(copy->State(), TaskState::None);

  auto self = Template<Pelagon::EnablerEffect>(R"({"name": "Self", "components": [
    {"type": "Pelagon.EnablerEffect"}]})");
  auto own = EmitOne(*self);
  EXPECT_EQ(own->WatchObject.Get(), own->Owner());
  Frames(2);
  EXPECT_EQ(own->State(), TaskState::Active);
  own->Owner()->SetActive(false);
  Frames();
  EXPECT_EQ(own->State(), TaskState::None);
}

}  // namespace
}  // namespace Quarn::Engine::Effects
