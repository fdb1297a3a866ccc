/*
 * Runs the small components on a simulated device and checks what they leave behind: transforms,
 * renderer settings, event calls, animator history and logged exceptions. A test builds scene
 * objects, sets fields directly or by their described names, steps frames and then compares.
 * Frames last a quarter of a second, so expected angles, positions and firing frames can be worked
 * out by hand. Fields read on waking must be set before the object is activated, while those read
 * in Start may be set up to the next frame. Two derived fixtures add a trigger switcher with its
 * animator and a clickable label in front of a camera.
 */
#include "engine/behaviours/small_behaviours.h"

#include <gtest/gtest.h>

#include "engine/engine_integration_types.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/assets/content.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/render/material.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/described_fields.h"
#include "platform/runtime/exceptions.h"

namespace {

using Eng::Device;
using Eng::Handle;
using Eng::Quaternion;
using Eng::SceneObject;
using Eng::Vector3;
using Lines = std::vector<std::string>;
using DelayedEvents = std::vector<std::shared_ptr<Halcyra::Lib::Animation::DelayedEngineEvent>>;

// Quarter-second frames, so per-frame steps of time are exact in binary;
// fixed steps stay at 0.02 s (12 or 13 per frame).
Eng::DeviceOptions QuarterSecondFrames() {
  Eng::DeviceOptions options;
  options.frameDelta = 0.25;
  return options;
}

// Gives each test its own device with its own clock, log and random source, so frame counts start
// afresh and logged exceptions do not carry over.
class SmallBehavioursTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Quarn::Engine::RegisterEngineIntegrationTypes(); }

  // A scene object whose components wake only when it is activated, so that
  // fields can be set before their creation hooks run.
  static Handle<SceneObject> Inactive(const std::string& name) {
    auto object = SceneObject::Create(name);
    object->SetActive(false);
    return object;
  }
  // Replaces the device's random source with a fixed list of draws, handed out in order. The
  // source is returned so that a test can also check how many draws were made.
  std::shared_ptr<Eng::ScriptedRandom> ScriptRandom(std::vector<int> ints) {
    auto scripted = std::make_shared<Eng::ScriptedRandom>();
    for (int v : ints) scripted->PushInt(v);
    device.SetRandomSource(scripted);
    return scripted;
  }
  Lines Exceptions() { return device.Log().Messages(Eng::LogType::Exception); }

  Device device{QuarterSecondFrames()};
  // Declared after the device because members are destroyed in reverse order: the scope, which
  // refers to the device, has to go first.
  Device::Scope scope{device};
};

void ExpectRotation(Quaternion actual, Quaternion expected) {
  // The same rotation, whichever sign the quaternion carries.
  const float sign = Quaternion::Dot(actual, expected) < 0 ? -1.0f : 1.0f;
  EXPECT_NEAR(actual.x, sign * expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, sign * expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, sign * expected.z, 1e-5f);
  EXPECT_NEAR(actual.w, sign * expected.w, 1e-5f);
}

// The type strings are the names given to SYSTEM_CLASS and the field keys those given to Describe,
// so a rename on either side breaks content that uses the old name. The nested list shows that
// entries which are plain objects, not components, are built from content too.
TEST_F(SmallBehavioursTest, TheComponentsLoadFromContentByTheirRegisteredNames) {
  auto templ = Eng::Content::ParseTemplate(R"({"template": {"name": "Prop", "components": [
      {"type": "Engine.Animator"},
      {"type": "Rotator", "fields": {"speed": 30, "eulers": [1, 0, 0]}},
      {"type": "Halcyra.Lib.Util.RandomTriggerSwitcher", "fields": {"_enabledTriggersCount": 1,
       "_triggers": ["Wave", "Jump"], "_animator": {"ref": ""}}},
      {"type": "Halcyra.Lib.Animation.DelayedEngineEventBehaviour",
       "fields": {"_delayedEngineEvents": [{"Delay": 0.25}, {"Delay": 1.5}]}},
      {"type": "RichText_TextHyperLinkIndexHandler", "fields": {"OverrideLinks": ["Help"]}},
      {"type": "Halcyra.Lib.ComponentEventReporters.UpdateRepoter"}]}})",
                                                "content/Prop.json");
  auto prop = Eng::Instantiate(*templ);
  auto rotator = prop->GetComponent<Rotator>();
  EXPECT_EQ(rotator->speed, 30.0f);
  EXPECT_EQ(rotator->eulers, Vector3(1, 0, 0));
  auto switcher = prop->GetComponent<Halcyra::Lib::Util::RandomTriggerSwitcher>();
  // DescribedField reaches a private field through its described name; the template argument has
  // to be the field's own type.
  EXPECT_EQ(System::DescribedField<Lines>(*switcher, "_triggers"), (Lines{"Wave", "Jump"}));
  EXPECT_EQ(System::DescribedField<Handle<Eng::Animator>>(*switcher, "_animator").Get(),
            prop->GetComponent<Eng::Animator>().Get());
  auto delayed = prop->GetComponent<Halcyra::Lib::Animation::DelayedEngineEventBehaviour>();
  const auto& events = System::DescribedField<DelayedEvents>(*delayed, "_delayedEngineEvents");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1]->Delay, 1.5f);
  EXPECT_EQ(prop->GetComponent<RichText_TextHyperLinkIndexHandler>()->OverrideLinks, (Lines{"Help"}));
  EXPECT_TRUE(prop->GetComponent<Halcyra::Lib::ComponentEventReporters::UpdateRepoter>());
}

// --- reporters -----------------------------------------------------------------

TEST_F(SmallBehavioursTest, ReportersAreAddedOnceAndRaiseEachFrameAndEachPhysicsStep) {
  using namespace Halcyra::Lib::ComponentEventReporters;
  auto object = SceneObject::Create("Watched");
  auto update = UpdateRepoter::Get(*object);
  EXPECT_EQ(UpdateRepoter::Get(*object).Get(), update.Get()) << "the one on the object is reused";
  EXPECT_EQ(object->GetComponents<UpdateRepoter>().size(), 1u);
  auto fixed = FixedUpdateReporter::Get(*object);

  int frames = 0, steps = 0;
  auto frameSubscription = update->UpdateEvent.Subscribe([&] { ++frames; });
  // The returned subscription is not kept, yet the counter goes on rising: a handler stays until
  // its subscription is disposed.
  fixed->FixedUpdateEvent.Subscribe([&] { ++steps; });
  device.StepFrames(2);
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(steps, 25) << "0.5 s of 0.02 s physics steps";

  frameSubscription->Dispose();
  device.StepFrame();
  EXPECT_EQ(frames, 2) << "unsubscribed";
  // 0.75 s holds 37 whole steps of 0.02 s, so the third frame adds 12. Disposing the frame
  // subscription left this one running.
  EXPECT_EQ(steps, 37);
}

// --- motion --------------------------------------------------------------------

TEST_F(SmallBehavioursTest, RotatorWithDefaultAxisTurnsAQuarterTurnPerSecondAboutItsLocalUp) {
  auto object = Inactive("Wheel");
  const Quaternion tilt = Quaternion::Euler(Vector3(90, 0, 0));  // local up is world +z
  object->GetTransform()->SetRotation(tilt);
  auto rotator = object->AddComponent<Rotator>();
  EXPECT_EQ(rotator->eulers, Vector3(0, 1, 0));
  rotator->speed = 90;
  object->SetActive(true);
  // Four frames of 90 × 0.25 = 22.5 degrees make the quarter turn. The expected value multiplies
  // the turn on the right of the tilt, which applies it about the object's own axes; on the left
  // it would turn about the world's up.
  device.StepFrames(4);
  ExpectRotation(object->GetTransform()->Rotation(), tilt * Quaternion::Euler(Vector3(0, 90, 0)));
  const Vector3 forward = object->GetTransform()->Forward();
  EXPECT_NEAR(forward.x, 1.0f, 1e-5f) << "local forward swung from -y to +x about +z";
  EXPECT_NEAR(forward.y, 0.0f, 1e-5f);

  // With a time scale of 0 the delta time is 0, so Update still runs but adds no rotation.
  Eng::Time::SetTimeScale(0);
  device.StepFrames(4);
  ExpectRotation(object->GetTransform()->Rotation(), tilt * Quaternion::Euler(Vector3(0, 90, 0)));
}

TEST_F(SmallBehavioursTest, Rotor3dTurnsAboutEachLocalAxisByItsSpeed) {
  auto object = SceneObject::Create("Top");
  object->AddComponent<Rotor3d>()->Speed = Vector3(0, 0, 45);
  // 45 degrees per second over 8 × 0.25 = 2 s gives 90 degrees.
  device.StepFrames(8);
  ExpectRotation(object->GetTransform()->Rotation(), Quaternion::Euler(Vector3(0, 0, 90)));
}

TEST_F(SmallBehavioursTest, FixedRotationHoldsItsWorldRotationUnderATurningParent) {
  auto parent = SceneObject::Create("Arm");
  parent->AddComponent<Rotor3d>()->Speed = Vector3(0, 0, 40);
  auto child = SceneObject::Create("Lamp");
  child->GetTransform()->SetParent(parent->GetTransform().Get());
  System::DescribedField<Vector3>(*child->AddComponent<FixedRotation>(), "_eulers") =
      Vector3(0, 0, 10);
  // The parent turns 3 × 0.25 × 40 = 30 degrees. To stay at 10 in the world, the child's local
  // rotation must end at 10 - 30 = -20, which needs its write to come after the parent's turn in
  // the same frame; LateUpdate ensures that.
  device.StepFrames(3);
  ExpectRotation(parent->GetTransform()->Rotation(), Quaternion::Euler(Vector3(0, 0, 30)));
  ExpectRotation(child->GetTransform()->Rotation(), Quaternion::Euler(Vector3(0, 0, 10)));
  ExpectRotation(child->GetTransform()->LocalRotation(), Quaternion::Euler(Vector3(0, 0, -20)));
}

TEST_F(SmallBehavioursTest, ConstantMovementMovesInWorldUnitsOnScaledTime) {
  auto parent = SceneObject::Create("Big");
  parent->GetTransform()->SetLocalScale(Vector3(2, 2, 2));
  auto mover = SceneObject::Create("Cloud");
  mover->GetTransform()->SetParent(parent->GetTransform().Get());
  mover->AddComponent<Halcyra::Lib::Util::ConstantMovement>()->Speed = Vector3(1, -2, 0.5f);
  // One second in all, so the world position equals Speed. The parent's scale of 2 halves the
  // local position but not the world distance covered.
  device.StepFrames(4);
  EXPECT_EQ(mover->GetTransform()->Position(), Vector3(1, -2, 0.5f));
  EXPECT_TRUE(mover->GetTransform()->Position().Equals(Vector3(1, -2, 0.5f)));
  EXPECT_TRUE(mover->GetTransform()->LocalPosition().Equals(Vector3(0.5f, -1, 0.25f)));
  Eng::Time::SetTimeScale(0.5f);
  // At half scale two frames add 2 × 0.125 = 0.25 s, a quarter of Speed: x goes from 1 to 1.25 and
  // y from -2 to -2.5.
  device.StepFrames(2);
  EXPECT_TRUE(mover->GetTransform()->Position().Equals(Vector3(1.25f, -2.5f, 0.625f)));
}

// --- pickers and setters ---------------------------------------------------------

TEST_F(SmallBehavioursTest, RandomSpritePicksOnEveryEnableWithOneDraw) {
  // The draws are list indexes: 2 picks "daisy" on activation and 0 picks "rose" on the second
  // enable.
  auto scripted = ScriptRandom({2, 0});
  auto object = Inactive("Flower");
  auto renderer = object->AddComponent<Eng::SpriteRenderer>();
  auto picker = object->AddComponent<RandomSprite>();
  System::DescribedField<std::vector<std::string>>(*picker, "_sprites") =
      {"rose", "tulip", "daisy"};
  System::DescribedField<Handle<Eng::SpriteRenderer>>(*picker, "_renderer") = renderer;
  object->SetActive(true);
  EXPECT_EQ(renderer->Sprite(), "daisy");
  picker->SetEnabled(false);
  picker->SetEnabled(true);
  EXPECT_EQ(renderer->Sprite(), "rose");
  EXPECT_EQ(scripted->DrawCount(), 2u);

  // The list is emptied while the picker is disabled, so the next enable is the first to meet it.
  // The exception ends up in the device's log and does not reach the test.
  picker->SetEnabled(false);
  System::DescribedField<std::vector<std::string>>(*picker, "_sprites").clear();
  picker->SetEnabled(true);
  EXPECT_EQ(renderer->Sprite(), "rose") << "an empty list changes nothing";
  EXPECT_EQ(Exceptions(), (Lines{"System.IndexOutOfRangeException: Index was outside the bounds of the array."}));
}

TEST_F(SmallBehavioursTest, RenderQueueSetterChangesTheSharedMaterialOfTheFirstRendererBelowIt) {
  auto material = Eng::Material::Create("Glass");
  EXPECT_EQ(material->RenderQueue(), 2000);
  auto root = SceneObject::Create("Window");
  auto hidden = SceneObject::Create("Pane");
  hidden->GetTransform()->SetParent(root->GetTransform().Get());
  // The only renderer below the root sits on an inactive object, so a search limited to active
  // ones would find nothing.
  hidden->SetActive(false);
  hidden->AddComponent<Eng::SpriteRenderer>()->SetSharedMaterial(material);
  // This object is not below the root. Its queue can change only through the material it shares
  // with the pane.
  auto other = SceneObject::Create("Other")->AddComponent<Eng::SpriteRenderer>();
  other->SetSharedMaterial(material);
  root->AddComponent<RenderQueueSetter>();
  EXPECT_EQ(material->RenderQueue(), 2000) << "not before its start";
  device.StepFrame();
  EXPECT_EQ(material->RenderQueue(), 3000) << "found on an inactive child";
  EXPECT_EQ(other->SharedMaterial()->RenderQueue(), 3000) << "every user of the material";
}

TEST_F(SmallBehavioursTest, SortingLayerSetterSetsTheRendererOnCreation) {
  auto object = Inactive("Badge");
  auto renderer = object->AddComponent<Eng::SpriteRenderer>();
  auto setter = object->AddComponent<Halcyra::Lib::Util::SortingLayerSetter>();
  System::DescribedField<std::string>(*setter, "_sortingLayer") = "UI";
  System::DescribedField<int32_t>(*setter, "_sortingOrder") = 7;
  EXPECT_EQ(renderer->SortingLayerName(), "Default");
  // Activation runs Awake, which reads the layer and order once. Both fields therefore have to be
  // set above while the object is still inactive.
  object->SetActive(true);
  EXPECT_EQ(renderer->SortingLayerName(), "UI");
  EXPECT_EQ(renderer->SortingOrder(), 7);
}

// Starts from both states, since the component has to work on an inactive object too: ToggleState
// is called directly and does not depend on a frame callback.
TEST_F(SmallBehavioursTest, ToggleStateTwiceRestoresTheFirstState) {
  for (bool startActive : {true, false}) {
    auto object = SceneObject::Create("Panel");
    auto toggle = object->AddComponent<Halcyra::Lib::Util::ToggleActive>();
    object->SetActive(startActive);
    toggle->ToggleState();
    EXPECT_EQ(object->ActiveSelf(), !startActive);
    toggle->ToggleState();
    EXPECT_EQ(object->ActiveSelf(), startActive);
  }
}

// --- delayed events ----------------------------------------------------------------

TEST_F(SmallBehavioursTest, DelayedEventExecutionWaitsForScaledTime) {
  auto execution = SceneObject::Create("Later")->AddComponent<Halcyra::Lib::Util::DelayedEventExecution>();
  Lines calls;
  // Records the frame number of each call, so one list checks both how often and when the action
  // ran.
  execution->Action.AddListener([&] { calls.push_back(std::to_string(device.Clock().FrameCount())); });
  Eng::Time::SetTimeScale(0);
  execution->Execute(0.5f);
  device.StepFrames(4);
  EXPECT_TRUE(calls.empty()) << "frozen while the time scale is 0";
  Eng::Time::SetTimeScale(1);
  // Frames 1 to 4 passed with time frozen and added nothing to the wait. Frames 5 and 6 add 0.25 s
  // each and reach 0.5 s; frames 7 and 8 show that it does not repeat.
  device.StepFrames(4);
  EXPECT_EQ(calls, (Lines{"6"})) << "two quarter-second updates after time runs again, once";

  execution->Execute(0.0f);
  device.StepFrame();
  EXPECT_EQ(calls, (Lines{"6", "9"})) << "0 fires at the timer's next update";

  try {
    execution->Execute(-0.1f);
    FAIL() << "a negative delay is refused";
  } catch (const System::ArgumentException& e) {
    EXPECT_EQ(e.Message(), "Time should be greater than 0!");
    EXPECT_EQ(e.ParamName(), "seconds");
  }

  execution->Execute(0.5f);  // due after the sweep at the end of the next frame
  // Called after frame 9, so the action would be due in frame 11. The object is gone by the end of
  // frame 10, and the handle in the waiting lambda then tests false.
  Eng::Object::Destroy(execution->GetSceneObject().Get());
  device.StepFrames(3);
  EXPECT_EQ(calls, (Lines{"6", "9"})) << "a destroyed component invokes nothing";
  // The refused delay was thrown straight to the caller and caught above, so it is not in the log;
  // the wait that outlived its component logged nothing either.
  EXPECT_TRUE(Exceptions().empty());
}

TEST_F(SmallBehavioursTest, DelayedEngineEventRunsOnRealTimeAndThenItsCallback) {
  auto entry = std::make_shared<Halcyra::Lib::Animation::DelayedEngineEvent>();
  entry->Delay = 0.5f;
  Lines calls;
  entry->EngineEvent.AddListener([&] { calls.push_back("event@" + std::to_string(device.Clock().FrameCount())); });
  Eng::Time::SetTimeScale(0);
  entry->Invoke([&] { calls.push_back("done@" + std::to_string(device.Clock().FrameCount())); });
  // Frame 1 only starts the delayed call. Frames 2 and 3 then count 0.25 s each, so it fires in
  // frame 3 even though scaled time stands still.
  device.StepFrames(2);
  EXPECT_TRUE(calls.empty()) << "the delayed call starts in the first frame, 0.5 s later it fires";
  device.StepFrame();
  EXPECT_EQ(calls, (Lines{"event@3", "done@3"})) << "the time scale of 0 does not hold it";
  device.StepFrames(4);
  EXPECT_EQ(calls.size(), 2u) << "once";
}

TEST_F(SmallBehavioursTest, DelayedEngineEventBehaviourStartsEveryEntryAtOnce) {
  auto behaviour =
      SceneObject::Create("Show")->AddComponent<Halcyra::Lib::Animation::DelayedEngineEventBehaviour>();
  Lines calls;
  // Listed in an order that differs from the order of the delays, so the result shows that entries
  // run side by side: one after another would put "slow" first.
  for (auto [name, delay] : {std::pair<const char*, float>{"slow", 0.75f}, {"fast", 0.25f}, {"mid", 0.5f}}) {
    auto entry = std::make_shared<Halcyra::Lib::Animation::DelayedEngineEvent>();
    entry->Delay = delay;
    // The name is copied because the listener runs long after this loop iteration has ended. The
    // counter list and the device outlive the calls and are held by reference.
    entry->EngineEvent.AddListener([&calls, &device = device, n = std::string(name)] {
      calls.push_back(n + "@" + std::to_string(device.Clock().FrameCount()));
    });
    System::DescribedField<DelayedEvents>(*behaviour, "_delayedEngineEvents").push_back(entry);
  }
  // An empty slot is passed over.
  System::DescribedField<DelayedEvents>(*behaviour, "_delayedEngineEvents").push_back(nullptr);
  device.StepFrames(2);
  behaviour->InvokeDelayedEvents();
  // The entries outlive their behaviour: the pending calls hold them.
  Eng::Object::Destroy(behaviour->GetSceneObject().Get());
  // Invoked after frame 2, the calls start in frame 3. Delays of 0.25, 0.5 and 0.75 s then end
  // one, two and three frames later, in frames 4, 5 and 6.
  device.StepFrames(6);
  EXPECT_EQ(calls, (Lines{"fast@4", "mid@5", "slow@6"}));
}

// --- random trigger switcher ----------------------------------------------------------

class RandomTriggerSwitcherTest : public SmallBehavioursTest {
 protected:
  using Switcher = Halcyra::Lib::Util::RandomTriggerSwitcher;

  // Builds the switcher on an active object. That is early enough because its fields are first
  // read in Start, which runs in the next stepped frame; a test can still change a field between
  // Make and that step.
  Handle<Switcher> Make(int count, std::vector<std::string> triggers, bool withSound = true) {
    auto object = SceneObject::Create("Choices");
    animator = object->AddComponent<Eng::Animator>();
    auto switcher = object->AddComponent<Switcher>();
    System::DescribedField<int32_t>(*switcher, "_enabledTriggersCount") = count;
    System::DescribedField<std::vector<std::string>>(*switcher, "_triggers") = std::move(triggers);
    System::DescribedField<Handle<Eng::Animator>>(*switcher, "_animator") = animator;
    if (withSound) {
      System::DescribedField<Handle<Eng::AudioSource>>(*switcher, "_audioSource") =
          object->AddComponent<Eng::AudioSource>();
      System::DescribedField<Handle<Eng::AudioClip>>(*switcher, "_enableClip") =
          Eng::AudioClip::Create("ding", 0.2f);
    }
    return switcher;
  }
  // Empties the history as it returns it, so the next check sees only the triggers set since this
  // one.
  Lines TakeHistory() {
    Lines out = animator->History();
    animator->ClearHistory();
    return out;
  }
  // Belongs to the switcher made last; a second Make in one test replaces it.
  Handle<Eng::Animator> animator;
};

TEST_F(RandomTriggerSwitcherTest, ACountAboveTheTriggersKeepsAllButOneEnabledAndUseSwapsOne) {
  // Start draws three times from the shrinking disabled list: 1 of [A, B, C, D] is B, 0 of [A, C,
  // D] is A, 1 of [C, D] is D, which leaves C. The fourth draw serves UseTrigger.
  auto scripted = ScriptRandom({1, 0, 1, 0});
  auto switcher = Make(9, {"A", "B", "C", "D"});
  device.StepFrame();
  EXPECT_EQ(System::DescribedField<int32_t>(*switcher, "_enabledTriggersCount"), 3);
  EXPECT_EQ(switcher->EnabledTriggers(), (Lines{"B", "A", "D"}));
  EXPECT_EQ(switcher->DisabledTriggers(), (Lines{"C"}));
  EXPECT_EQ(TakeHistory(), (Lines{"SetTrigger B", "SetTrigger A", "SetTrigger D"}));
  EXPECT_TRUE(Eng::AudioLog::Lines().empty()) << "the start enables without sound";

  // C is the one disabled trigger, so it is enabled first and appended to [B, A, D]; then A is
  // taken out, giving [B, D, C].
  switcher->UseTrigger("A");
  EXPECT_EQ(switcher->EnabledTriggers(), (Lines{"B", "D", "C"}));
  EXPECT_EQ(switcher->DisabledTriggers(), (Lines{"A"}));
  EXPECT_EQ(TakeHistory(), (Lines{"SetTrigger C", "SetTrigger A"})) << "the new one, then the used one";
  EXPECT_EQ(Eng::AudioLog::Lines(), (Lines{"oneshot ding"}));
  EXPECT_EQ(scripted->DrawCount(), 4u);

  // A is disabled by now and Z was never listed. Both calls return before drawing, so the draw
  // count stays at 4.
  switcher->UseTrigger("A");
  switcher->UseTrigger("Z");
  EXPECT_TRUE(TakeHistory().empty()) << "names that are not enabled do nothing";
  EXPECT_EQ(scripted->DrawCount(), 4u);
}

TEST_F(RandomTriggerSwitcherTest, NothingWithoutACountAndNoSoundWithoutSourceOrClip) {
  // With a count of 0 Start returns before it fills the disabled list, so both lists stay empty
  // and UseTrigger finds nothing to swap.
  auto idle = Make(0, {"A", "B"});
  device.StepFrame();
  EXPECT_TRUE(idle->EnabledTriggers().empty());
  EXPECT_TRUE(idle->DisabledTriggers().empty());
  idle->UseTrigger("A");
  EXPECT_TRUE(TakeHistory().empty());

  // The first draw enables A in Start. The second takes B, the only one left, when A is used, and
  // A is then disabled: hence A, B, A in the history.
  ScriptRandom({0, 0});
  auto quiet = Make(1, {"A", "B"});
  // The audio source stays in place and just the clip is removed; playing needs both.
  System::DescribedField<Handle<Eng::AudioClip>>(*quiet, "_enableClip") = nullptr;
  device.StepFrame();
  quiet->UseTrigger("A");
  EXPECT_EQ(TakeHistory(), (Lines{"SetTrigger A", "SetTrigger B", "SetTrigger A"}));
  EXPECT_EQ(quiet->EnabledTriggers(), (Lines{"B"}));
  EXPECT_TRUE(Eng::AudioLog::Lines().empty()) << "no clip, no sound";
}

// --- rich-text links -------------------------------------------------------------------

// The screen centre (500, 500) sees the origin; 100 pixels per unit.
class HyperLinkTest : public SmallBehavioursTest {
 protected:
  // Sets up the whole route of a click: simulated input, event system, the camera's raycaster, the
  // label's collider and finally the handler.
  void SetUp() override {
    Eng::Screen::SetResolution(1000, 1000);
    auto cam = SceneObject::Create("Camera");
    cam->GetTransform()->SetPosition({0, 0, -10});
    cam->AddComponent<Eng::Camera>();
    cam->AddComponent<Eng::Physics2DRaycaster>();
    SceneObject::Create("EventSystem")->AddComponent<Eng::EventSystem>();

    // Two links side by side in the label's plane: [0, 2) and [3, 5) wide.
    auto object = Inactive("Label");
    // Larger than the link areas, so that a click beside the links can still land on the label and
    // reach the handler.
    object->AddComponent<Eng::BoxCollider2D>()->SetSize({12, 4});
    label = object->AddComponent<Eng::RichTextLabel>();
    // One id is quoted and the other is not; both are expected back without quotes.
    label->SetText(R"(Read <link="terms">the terms</link> and <link=privacy>our policy</link>.)");
    label->SetLinkArea(0, Eng::Rect(0, 0, 2, 1));
    label->SetLinkArea(1, Eng::Rect(3, 0, 2, 1));
    handler = object->AddComponent<RichText_TextHyperLinkIndexHandler>();
    // The handler looks for the label on its own object when it wakes, so the label has to be
    // added before this activation.
    object->SetActive(true);
    handler->OnHyperLinkClick.AddListener([this](std::string link) { clicks.push_back(link); });
  }
  // Clicks the screen point of label-plane point (x, y).
  void ClickAt(float x, float y) {
    // Turns plane units into pixels: x = 4 becomes 500 + 400 = 900. This holds for points in the
    // plane the camera sees at the origin.
    Eng::SimulatedInput::Tap(500 + 100 * x, 500 + 100 * y);
    device.StepFrames(3);
  }

  Handle<Eng::RichTextLabel> label;
  Handle<RichText_TextHyperLinkIndexHandler> handler;
  Lines clicks;
};

TEST_F(HyperLinkTest, AClickReportsTheOverrideTextWhenThereIsOneForTheLinkElseItsId) {
  EXPECT_EQ(System::DescribedField<Handle<Eng::RichTextLabel>>(*handler, "_text").Get(), label.Get())
      << "taken on creation";
  EXPECT_EQ(label->LinkIds(), (Lines{"terms", "privacy"}));
  struct Case {
    std::vector<std::string> overrides;
    float x;
    std::string reported;
  };
  // x = 1 lies in the first link's area, 4 and 4.5 in the second's. The rows cover no overrides,
  // fewer overrides than links and one for each link.
  const std::vector<Case> cases = {
      {{}, 1.0f, "terms"},
      {{}, 4.0f, "privacy"},
      {{"Terms page"}, 1.0f, "Terms page"},
      {{"Terms page"}, 4.0f, "privacy"},  // no override for the second link
      {{"Terms page", "Policy page"}, 4.5f, "Policy page"},
  };
  for (const auto& c : cases) {
    handler->OverrideLinks = c.overrides;
    // The listener keeps appending to the same list, so earlier reports must go before the next
    // click.
    clicks.clear();
    ClickAt(c.x, 0.5f);
    EXPECT_EQ(clicks, (Lines{c.reported})) << "x " << c.x << ", " << c.overrides.size() << " overrides";
  }
}

// The points lie in the gap between the links (2.5), left of both (-3) and above the areas, which
// are 1 high (1.5). The lookup then gives -1 and the handler returns before it indexes any list.
TEST_F(HyperLinkTest, AClickBesideTheLinksReportsNothing) {
  ClickAt(2.5f, 0.5f);
  ClickAt(-3.0f, 0.5f);
  ClickAt(1.0f, 1.5f);
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(Exceptions().empty());
}

TEST_F(HyperLinkTest, LinkAreasFollowTheLabelsTransform) {
  // A label point p now lies at position + 2 × p, so the middle of link 1, (4, 0.5), is at (4, 0)
  // and that of link 0, (1, 0.5), at (-2, 0). The second click is the telling one: with the areas
  // left in place, -2 would miss both links.
  label->GetTransform()->SetPosition({-4, -1, 0});
  label->GetTransform()->SetLocalScale({2, 2, 1});
  ClickAt(-4 + 2 * 4.0f, -1 + 2 * 0.5f);  // the middle of link 1
  ClickAt(-4 + 2 * 1.0f, -1 + 2 * 0.5f);  // of link 0
  EXPECT_EQ(clicks, (Lines{"privacy", "terms"}));
}

}  // namespace
