/*
 * Runs the sound components on a simulated device, stepping frames by hand and checking the audio
 * log, transforms, tweens and animator history. The fixture supplies a camera and an event system
 * so that simulated taps reach objects at the origin. Private fields are filled by their described
 * names, on inactive objects where OnEnable would read them. The expected frames correspond to
 * steps of 0.02 s: a 0.1 s clip started at frame 0 ends at frame 5.
 */
#include "engine/sound/sound_components.h"

#include <gtest/gtest.h>

#include "engine/engine_integration_types.h"
#include "platform/runtime/described_fields.h"
#include "platform/tween/tweens.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/input/input.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/scene/world.h"

namespace Quarn::Sound {
namespace {

using Eng::AudioClip;
using Eng::AudioLog;
using Eng::Device;
using Eng::Handle;
using Eng::SceneObject;
using Eng::SimulatedInput;
using Eng::Vector3;
using Lines = std::vector<std::string>;

// A bare control that lets the click test switch the interactable flag.
class Button : public Eng::Selectable {};

// The screen centre (500, 500) sees the origin; 100 pixels per unit.
class SoundComponentsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Quarn::Engine::RegisterEngineIntegrationTypes(); }
  Device device{Eng::Testing::FixedStepOptions()};
  // Declared after the device it refers to, so it is destroyed first.
  Device::Scope scope{device};

  void SetUp() override {
    Eng::Screen::SetResolution(1000, 1000);
    auto cam = SceneObject::Create("Camera");
    cam->GetTransform()->SetPosition({0, 0, -10});
    cam->AddComponent<Eng::Camera>();
    cam->AddComponent<Eng::Physics2DRaycaster>();
    SceneObject::Create("EventSystem")->AddComponent<Eng::EventSystem>();
  }
  Handle<AudioClipSound> ClipSound(const char* name, float length, bool looping = false,
                                   float delay = 0.0f) {
    auto sound = Eng::DataAsset::CreateInstance<AudioClipSound>();
    sound->Data.Clip = AudioClip::Create(name, length);
    sound->Data.IsLooping = looping;
    sound->Data.Delay = delay;
    return sound;
  }
  // Gives entries as "frame:kind clip" and clears the log, so a later call returns only what is
  // new.
  Lines Log() {
    Lines out;
    for (auto& e : AudioLog::Entries()) out.push_back(std::to_string(e.frame) + ":" + e.kind + " " + e.clip);
    AudioLog::Clear();
    return out;
  }
};

TEST_F(SoundComponentsTest, ASoundCycleStartsLoopsFollowsItsObjectAndEnds) {
  auto owner = SceneObject::Create("Engine");
  // Kept inactive while the fields are filled: OnEnable plays the start sound, and on an active
  // object it would run before there was one.
  owner->SetActive(false);
  auto cycle = owner->AddComponent<SoundCycle>();
  System::DescribedField<Handle<Sound>>(*cycle, "_startSound") = ClipSound("start", 0.1f);
  System::DescribedField<Handle<Sound>>(*cycle, "_cycleSound") = ClipSound("hum", 0.5f, true);
  System::DescribedField<Handle<Sound>>(*cycle, "_endSound") = ClipSound("stop", 0.1f);
  owner->SetActive(true);
  // The 0.1 s start sound ends at frame 5, and its end handler starts the hum in that same frame.
  device.StepFrames(5);
  ASSERT_TRUE(cycle->CycleAudioInfo().IsPlaying());
  owner->GetTransform()->SetPosition({4, 1, 0});
  device.StepFrames(2);
  EXPECT_EQ(cycle->CycleAudioInfo().Source->GetTransform()->Position(), Vector3(4, 1, 0))
      << "the cycle sound follows its object";
  Eng::Object::Destroy(owner.Get());
  device.StepFrame();
  // The destroy is seen at frame 8, after 5 + 2 + 1 steps. The end sound comes before the hum's
  // stop because OnDestroy plays first and stops second.
  EXPECT_EQ(Log(), (Lines{"0:play start", "5:end start", "5:play hum", "8:play stop", "8:stop hum"}));
}

TEST_F(SoundComponentsTest, NoCycleWithoutAStartSoundThatEndsByItself) {
  // Within its delay the start sound plays nothing: no end handler, no cycle.
  auto quiet = SceneObject::Create("Quiet");
  quiet->SetActive(false);
  auto delayed = quiet->AddComponent<SoundCycle>();
  // The first play is measured from time 0, so with a delay of 5 s a play at start-up is refused
  // and OnEnable returns before subscribing.
  System::DescribedField<Handle<Sound>>(*delayed, "_startSound") =
      ClipSound("start", 0.1f, false, 5.0f);
  System::DescribedField<Handle<Sound>>(*delayed, "_cycleSound") = ClipSound("hum", 0.5f, true);
  quiet->SetActive(true);
  device.StepFrames(10);
  EXPECT_FALSE(delayed->CycleAudioInfo().IsPlaying());

  auto second = SceneObject::Create("Second");
  second->SetActive(false);
  auto gone = second->AddComponent<SoundCycle>();
  System::DescribedField<Handle<Sound>>(*gone, "_startSound") = ClipSound("long start", 0.5f);
  System::DescribedField<Handle<Sound>>(*gone, "_cycleSound") = ClipSound("hum2", 0.5f, true);
  second->SetActive(true);
  device.StepFrame();
  // Destroying the component while its start sound plays: the end handler
  // finds no cycle to start.
  Eng::Object::Destroy(second.Get());
  // 60 frames are 1.2 s, well past the 0.5 s start sound, so its end handler has had its chance to
  // run.
  device.StepFrames(60);
  // The start sound still ends by itself although its object is gone, so the handler is called
  // uncancelled; the missing "hum2" shows that the check of the handle stopped it. The delayed
  // cycle above adds no entry either.
  EXPECT_EQ(AudioLog::Lines(), (Lines{"play long start", "end long start"}));
}

TEST_F(SoundComponentsTest, ClickAndPressSoundsRespectTheControlsInteractableFlag) {
  auto clip = AudioClip::Create("click", 0.1f);
  auto o = SceneObject::Create("Button");
  o->AddComponent<Eng::BoxCollider2D>();
  auto button = o->AddComponent<Button>();
  auto onClick = o->AddComponent<OnClickSoundPlay>();
  System::DescribedField<Handle<AudioClip>>(*onClick, "_audioClip") = clip;
  System::DescribedField<bool>(*onClick, "_onlyOnInteractable") = true;
  button->SetInteractable(false);
  SimulatedInput::Tap(500, 500, 0);
  device.StepFrames(3);
  EXPECT_TRUE(AudioLog::Lines().empty()) << "not interactable: no sound";
  // The control stays non-interactable; only the component's own condition is lifted, so the same
  // tap now sounds.
  System::DescribedField<bool>(*onClick, "_onlyOnInteractable") = false;
  SimulatedInput::Tap(500, 500, 0);
  device.StepFrames(3);
  EXPECT_EQ(AudioLog::Lines(), (Lines{"play click"}));
  AudioLog::Clear();

  auto press = o->AddComponent<OnPointerDownSoundPlay>();
  System::DescribedField<Handle<AudioClip>>(*press, "_audioClip") =
      AudioClip::Create("press", 0.1f);
  System::DescribedField<bool>(*press, "_onlyOnInteractable") = true;
  button->SetInteractable(true);
  SimulatedInput::PointerDown(500, 500, 0);
  device.StepFrame();
  // The click component is still attached, but without a release there is no click, so its sound
  // must be absent.
  EXPECT_EQ(AudioLog::Lines(), (Lines{"play press"})) << "on the press, before any release";
}

TEST_F(SoundComponentsTest, ThePressBumpAndThePings) {
  auto o = SceneObject::Create("Key");
  // Uneven on purpose: times 1.2 it gives (1.2, 2.4, 1.2), which a bump to one fixed scale would
  // not match.
  o->GetTransform()->SetLocalScale({1, 2, 1});
  o->AddComponent<Eng::BoxCollider2D>();
  o->AddComponent<OnClickBumpScale>();
  SimulatedInput::PointerDown(500, 500, -1);
  device.StepFrame();
  const Vector3 pressed = o->GetTransform()->LocalScale();
  EXPECT_NEAR(pressed.x, 1.2f, 1e-6f);
  EXPECT_NEAR(pressed.y, 2.4f, 1e-6f);
  EXPECT_NEAR(pressed.z, 1.2f, 1e-6f);
  SimulatedInput::PointerUp(-1);
  device.StepFrame();
  // Exact equality holds because the release writes back the saved scale instead of dividing by
  // the factor.
  EXPECT_EQ(o->GetTransform()->LocalScale(), Vector3(1, 2, 1));

  auto star = SceneObject::Create("Star");
  star->SetActive(false);
  // Set while the object is inactive, since the ping reads its scale as soon as the object is
  // enabled.
  System::DescribedField<float>(*star->AddComponent<PingObjectOnEnable>(), "_scale") = 0.5f;
  star->SetActive(true);
  EXPECT_TRUE(Tweening::IsTweening(star->TransformPtr()));
  // The pulse lasts 0.6 s, or 30 frames, so one frame more is enough to see it finished.
  device.StepFrames(31);
  EXPECT_FALSE(Tweening::IsTweening(star->TransformPtr()));
  star->AddComponent<PingObject>()->Invoke();
  EXPECT_TRUE(Tweening::IsTweening(star->TransformPtr()));
}

// --- the spectrum switcher ----------------------------------------------------------

class SpectrumSwitcherTest : public SoundComponentsTest {
 protected:
  using Switcher = ::AudioSpectrumDataAnimatorBooleanSwitcher;

  // A mouth whose animator's bool "Talk" follows its source.
  Handle<Switcher> Mouth(Handle<AudioClip> clip, float volume = 1.0f, bool muted = false) {
    // The object is active from the start, but the switcher's Update first runs when a frame is
    // stepped. Its animator must be set by then, because Update uses it without a check.
    auto o = SceneObject::Create("Mouth");
    animator = o->AddComponent<Eng::Animator>();
    auto source = o->AddComponent<Eng::AudioSource>();
    source->SetClip(clip);
    source->SetVolume(volume);
    source->SetMute(muted);
    source->Play();
    auto switcher = o->AddComponent<Switcher>();
    System::DescribedField<Handle<Eng::Animator>>(*switcher, "_animator") = animator;
    System::DescribedField<std::string>(*switcher, "_booleanName") = "Talk";
    switcher->SetAudioSource(source);
    return switcher;
  }
  static Handle<AudioClip> Voice(float band0, float length = 1.0f) {
    auto clip = AudioClip::Create("voice", length);
    // A band of 0 leaves the clip without a spectrum, which stands for a source that plays
    // silence.
    if (band0 > 0) clip->SetSpectrum({band0, 1.0f});
    return clip;
  }
  Lines TakeHistory() {
    Lines out = animator->History();
    animator->ClearHistory();
    return out;
  }
  // Holds the animator of the latest Mouth. Mouths from earlier cases stay in the scene and keep
  // writing to their own animators, so they do not disturb the history read here.
  Handle<Eng::Animator> animator;
};

TEST_F(SpectrumSwitcherTest, TheBoolIsWhetherTheLowestBandIsAboveEToTheMinusTen) {
  struct Case {
    float band0;
    float volume;
    bool muted;
    const char* expected;
  };
  // e^-10 is about 4.54e-5; the volume scales what the source gives.
  const std::vector<Case> cases = {
      {4.6e-5f, 1.0f, false, "SetBool Talk True"},  {4.5e-5f, 1.0f, false, "SetBool Talk False"},
      {4.6e-5f, 0.5f, false, "SetBool Talk False"}, {1e-2f, 1.0f, true, "SetBool Talk False"},
      {0.0f, 1.0f, false, "SetBool Talk False"},  // playing silence
  };
  for (const auto& c : cases) {
    auto switcher = Mouth(Voice(c.band0), c.volume, c.muted);
    device.StepFrames(2);
    // One entry per frame: a playing source returns before the final SetBool, even when its level
    // is too low.
    EXPECT_EQ(TakeHistory(), (Lines{c.expected, c.expected})) << "band " << c.band0 << " volume " << c.volume;
    EXPECT_TRUE(switcher->Enabled()) << "the source still plays";
  }
}

TEST_F(SpectrumSwitcherTest, WhenTheSourceStopsTheBoolGoesFalseAndTheSwitcherTurnsOff) {
  auto switcher = Mouth(Voice(1e-3f, 0.1f));  // ends at the start of frame 5
  device.StepFrames(4);
  EXPECT_EQ(TakeHistory(), Lines(4, "SetBool Talk True"));
  device.StepFrame();
  // Two writes in one frame: the level of the ended source gives the first False, and the turn-off
  // path adds the second.
  EXPECT_EQ(TakeHistory(), (Lines{"SetBool Talk False", "SetBool Talk False"}));
  EXPECT_FALSE(switcher->Enabled());
  device.StepFrames(3);
  EXPECT_TRUE(TakeHistory().empty()) << "off until enabled again";

  auto next = SceneObject::Create("Speaker")->AddComponent<Eng::AudioSource>();
  next->SetClip(Voice(1e-3f));
  next->Play();
  // The new source has to be in place before the next frame, or the re-enabled switcher would find
  // the stopped one and turn off again.
  switcher->SetAudioSource(next);
  switcher->SetEnabled(true);
  device.StepFrame();
  EXPECT_EQ(TakeHistory(), (Lines{"SetBool Talk True"}));

  Eng::Object::Destroy(next->GetSceneObject().Get());
  device.StepFrames(2);
  // The first frame still finds the source and writes True. In the second the handle is empty, so
  // the spectrum is skipped and only the final False is written, unlike the pair from a source
  // that merely stopped.
  EXPECT_EQ(TakeHistory(), (Lines{"SetBool Talk True", "SetBool Talk False"})) << "a source that is gone";
  EXPECT_FALSE(switcher->Enabled());
}

}  // namespace
}  // namespace Quarn::Sound
