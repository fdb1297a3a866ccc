/*
 * Tests how particle systems emit, age, stop and clear, how playback reaches child systems, and
 * how legacy animation clips run out or loop. Each test builds its objects on a device of its own
 * and, where time matters, steps it by whole frames of 0.02 s, so every expected count follows
 * from a frame count. The last test instead checks that a colour survives copying and template
 * loading.
 */
#include <gtest/gtest.h>

#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/animation/legacy_animation.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/assets/content.h"

namespace Eng {
namespace {

class ParticleSystemTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEngineTypes(); }
  // The object stays inactive until the play-on-awake flag is set, because the flag acts on
  // enabling and defaults to true: on an active object the system would start before a caller's
  // false could reach it.
  Handle<ParticleSystem> Make(const std::string& name, bool playOnAwake, SceneObject* parent = nullptr) {
    auto object = SceneObject::Create(name);
    object->SetActive(false);
    if (parent) object->GetTransform()->SetParent(parent->TransformPtr());
    auto system = object->AddComponent<ParticleSystem>();
    system->SetPlayOnAwake(playOnAwake);
    object->SetActive(true);
    return system;
  }
  // The device is declared before the scope because members are built in order and destroyed in
  // reverse, so the scope ends before the device it refers to.
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};
};

TEST_F(ParticleSystemTest, EmissionLifetimeAndTheEndOfANonLoopingSystem) {
  auto system = Make("Sparks", false);
  system->SetLoop(false);
  system->SetDuration(0.5f);
  // One particle falls due every 0.1 s, from 0.1 to 0.5 s. With a life of 0.3 s the first two die
  // at 0.4 and 0.5 s, so three are left when emission ends.
  system->SetRateOverTime(10.0f);
  system->SetStartLifetime(0.3f);
  system->Play();
  EXPECT_TRUE(system->IsPlaying());
  device.StepFrames(10);  // 0.2 s: two particles
  EXPECT_EQ(system->ParticleCount(), 2);
  device.StepFrames(15);  // 0.5 s: emission ends, five were made, the first two died
  EXPECT_EQ(system->TotalEmitted(), 5);
  EXPECT_FALSE(system->IsEmitting());
  EXPECT_TRUE(system->IsPlaying()) << "playing while particles live";
  EXPECT_TRUE(system->IsAlive(true));
  device.StepFrames(15);  // the last particle (made at 0.5 s) dies at 0.8 s
  EXPECT_EQ(system->ParticleCount(), 0);
  EXPECT_FALSE(system->IsPlaying());
  EXPECT_FALSE(system->IsAlive(true));
  EXPECT_TRUE(system->IsStopped());
}

TEST_F(ParticleSystemTest, CodeEmitsAreRecordedAndStopClearsOnRequest) {
  auto system = Make("Burst", false);
  system->SetMaxParticles(3);
  system->Emit(2);
  ParticleEmitParams params;
  params.startLifetime = 0.1f;
  // Two of the three places are taken, so one particle of the five is made, while the log keeps
  // the requested five.
  system->Emit(params, 5);
  EXPECT_EQ(system->ParticleCount(), 3) << "capped at the maximum";
  ASSERT_EQ(system->EmitLog().size(), 2u);
  EXPECT_EQ(system->EmitLog()[1].count, 5);
  EXPECT_FALSE(system->IsPlaying()) << "emitting by code does not play";
  EXPECT_TRUE(system->IsAlive(true));
  // Five frames make 0.1 s, the overridden lifetime; the other two have the default 5 s. Particles
  // must age here although the system is not playing.
  device.StepFrames(5);
  EXPECT_EQ(system->ParticleCount(), 2) << "the short-lived one died";
  system->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(system->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, PlayOnAwakeChildrenAndAliveTests) {
  auto parent = Make("Parent", true);
  auto child = Make("Child", false, parent->Owner());
  EXPECT_TRUE(parent->IsPlaying()) << "played when enabled";
  parent->SetEmissionEnabled(false);
  EXPECT_FALSE(parent->IsAlive(false)) << "no particles and none to come";
  child->Emit(1);
  EXPECT_TRUE(parent->IsAlive(true)) << "a child has a particle";
  EXPECT_FALSE(parent->IsAlive(false));
  // The default stop does not clear, so the child's particle is still there for the deactivation
  // check at the end.
  parent->Stop();
  EXPECT_FALSE(child->IsPlaying());
  parent->Play();
  EXPECT_TRUE(child->IsPlaying()) << "with children by default";
  parent->Owner()->SetActive(false);
  EXPECT_EQ(child->ParticleCount(), 0) << "deactivation clears";
}

TEST_F(ParticleSystemTest, LegacyAnimationPlaysAClipForItsLength) {
  auto object = SceneObject::Create("Door");
  auto animation = object->AddComponent<Animation>();
  animation->AddClip("Open", 0.1f);
  animation->AddClip("Spin", 0.1f, true);
  EXPECT_FALSE(animation->Play("Missing"));
  EXPECT_FALSE(animation->IsPlaying());
  EXPECT_TRUE(animation->Play("Open"));
  EXPECT_TRUE(animation->IsPlaying("Open"));
  device.StepFrames(4);
  EXPECT_TRUE(animation->IsPlaying());
  device.StepFrame();
  EXPECT_FALSE(animation->IsPlaying()) << "0.1 s = five steps";
  animation->Play("Spin");
  // Twenty frames make 0.4 s, four lengths of the clip, which continues because it was added as
  // looping.
  device.StepFrames(20);
  EXPECT_TRUE(animation->IsPlaying("Spin"));
  animation->Stop();
  EXPECT_FALSE(animation->IsPlaying());
  // The failed Play is logged too.
  EXPECT_EQ(animation->PlayLog(),
            (std::vector<std::string>{"Play Missing", "Play Open", "Play Spin", "Stop"}));
}

TEST_F(ParticleSystemTest, TheTrailsColourIsWhiteUntilSetAndComesFromATemplate) {
  auto system = Make("Drops", false);
  EXPECT_EQ(system->TrailsColorOverLifetime(), Color::White());
  system->SetTrailsColorOverLifetime(Color(0.5f, 0.25f, 1.0f));
  EXPECT_EQ(system->TrailsColorOverLifetime(), Color(0.5f, 0.25f, 1.0f));
  EXPECT_EQ(Instantiate(*system->Owner())->GetComponent<ParticleSystem>()->TrailsColorOverLifetime(),
            Color(0.5f, 0.25f, 1.0f))
      << "a copy keeps it";
  auto loaded = Content::ParseTemplate(R"({"template": {"name": "Juice", "components": [
      {"type": "Engine.ParticleSystem", "fields": {"_trailsColorOverLifetime": "#FF0000"}}]}})",
                                       "Tests/Juice");
  EXPECT_EQ(Instantiate(*loaded)->GetComponent<ParticleSystem>()->TrailsColorOverLifetime(), Color(1, 0, 0));
}

}  // namespace
}  // namespace Eng
