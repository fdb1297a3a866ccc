/*
 * Drives animators frame by frame on a device with a fixed step of 0.02 s and compares states,
 * trace lines and log messages with exact values. A controller is parsed from JSON and given to a
 * new scene object; stepping the device then evaluates it. Recorder and EventSink write what the
 * animator calls into the current trace, which the tests read and clear through Take(). The first
 * frame of an animator enters the default state without advancing it, so after n frames a state at
 * speed 1 has played n - 1 steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/animation/animator.h"
#include "platform/engine/assets/content.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/scene/scene.h"
#include "platform/runtime/number_format.h"
#include "platform/runtime/type_registry.h"

namespace AnimatorTests {

// Records every call as "<label> <call> <state> <normalized time> L<layer>".
class Recorder : public Eng::StateMachineBehaviour {
  SYSTEM_CLASS(Recorder, "AnimatorTests.Recorder", Eng::StateMachineBehaviour)
  static void Describe(auto& t) {
    // Being described lets the JSON set the label, which tells the recorders of different states
    // apart in the shared trace.
    t.Field("label", &Recorder::label);
  }

 public:
  std::string label;
  // Not described as a field, so content cannot set it. It counts the callbacks of this one
  // instance, which shows whether animators share instances.
  int calls = 0;
  void OnStateEnter(Eng::Animator&, const Eng::AnimatorStateInfo& i, int l) override {
    Add("enter", i, l);
  }
  void OnStateUpdate(Eng::Animator&, const Eng::AnimatorStateInfo& i, int l) override {
    Add("update", i, l);
  }
  void OnStateExit(Eng::Animator&, const Eng::AnimatorStateInfo& i, int l) override {
    Add("exit", i, l);
  }

 private:
  // All three callbacks end here. A recorder labelled "a" entering state A on layer 0 gives "a
  // enter A 0 L0", the exact text the tests compare.
  void Add(const char* what, const Eng::AnimatorStateInfo& i, int l) {
    ++calls;
    Eng::Testing::CurrentTrace().Add(label + " " + what + " " + i.Name() + " " +
                                        System::FormatSingle(i.NormalizedTime()) + " L" +
                                        std::to_string(l));
  }
};

// Receives animation events.
class EventSink : public Eng::Behaviour {
  SYSTEM_CLASS(EventSink, "AnimatorTests.EventSink", Eng::Behaviour)
  static void Describe(auto& t) {
    // Animation events carry a function name as text, so the methods are registered under the
    // names that the events of the Face layer use.
    t.Method("OnAnimationEnd", &EventSink::OnAnimationEnd).Method("Hit", &EventSink::Hit);
  }

 public:
  void OnAnimationEnd() { Eng::Testing::CurrentTrace().Add("OnAnimationEnd"); }
  // The argument comes from the event's intParameter: the Blink event with value 4 gives "Hit 4".
  void Hit(int n) { Eng::Testing::CurrentTrace().Add("Hit " + std::to_string(n)); }
};

// Content names Recorder by its "$type" string, so this registration has to run before a
// controller using it is parsed. Both classes derive from engine types, hence RegisterEngineTypes.
SYSTEM_TYPE_REGISTRATION(RegisterAnimatorTestTypes, "AnimatorTests", module, Eng::RegisterEngineTypes) {
  module.Types<Recorder, EventSink>();
}

}  // namespace AnimatorTests

namespace Eng {
namespace {

using Lines = std::vector<std::string>;

// A controller with every condition kind, a blend and an any-state transition.
constexpr const char* kMachine = R"({"dataAsset": {"type": "Engine.AnimatorController", "fields": {
  "_parameters": [
    {"name": "Go", "type": "Trigger"},
    {"name": "Flag", "type": "Bool"},
    {"name": "Count", "type": "Int", "defaultInt": 2},
    {"name": "Level", "type": "Float", "defaultFloat": 0.5},
    {"name": "Speed", "type": "Float", "defaultFloat": 1},
    {"name": "Panic", "type": "Trigger"}
  ],
  "_layers": [
    {"name": "Base Layer", "defaultState": "A",
     "anyStateTransitions": [
       {"destinationState": "Panic", "canTransitionToSelf": false,
        "conditions": [{"mode": "If", "parameter": "Panic"}]}],
     "states": [
       {"name": "A", "tag": "Start", "length": 1, "loop": true,
        "behaviours": [{"$type": "AnimatorTests.Recorder", "label": "a"}],
        "transitions": [
          {"destinationState": "B", "conditions": [{"mode": "If", "parameter": "Go"}]},
          {"destinationState": "C", "conditions": [{"mode": "If", "parameter": "Flag"},
                                                   {"mode": "Greater", "parameter": "Count", "threshold": 2}]},
          {"destinationState": "D", "duration": 0.1,
           "conditions": [{"mode": "Less", "parameter": "Level", "threshold": 0}]}]},
       {"name": "B", "length": 0.5, "speedParameter": "Speed",
        "behaviours": [{"$type": "AnimatorTests.Recorder", "label": "b"}],
        "transitions": [{"destinationState": "A", "hasExitTime": true, "exitTime": 1}]},
       {"name": "C", "length": 1,
        "transitions": [{"destinationState": "A", "conditions": [{"mode": "Equals", "parameter": "Count", "threshold": 7}]},
                        {"destinationState": "B", "conditions": [{"mode": "NotEqual", "parameter": "Count", "threshold": 3}]}]},
       {"name": "D", "length": 1,
        "behaviours": [{"$type": "AnimatorTests.Recorder", "label": "d"}]},
       {"name": "Panic", "length": 1, "loop": true}
     ]},
    {"name": "Face", "defaultWeight": 0.25, "states": [
       {"name": "Blink", "length": 0.1, "loop": true,
        "events": [{"time": 0, "functionName": "OnAnimationEnd"},
                   {"time": 0.5, "functionName": "Hit", "parameterType": "Int", "intParameter": 4}]}]}
  ]
}}})";

// Each test gets a new fixture and so its own device, which lets a test count frames and log
// messages from zero.
class AnimatorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { AnimatorTests::RegisterAnimatorTestTypes(); }

  // The path also gives the asset its name: messages about this controller call it 'Machine'.
  Handle<AnimatorController> Controller(const char* json = kMachine) {
    return Content::ParseDataAsset(json, "content/Tests/Machine.json").As<AnimatorController>();
  }
  // Assigning the controller binds it at once, so parameters, behaviour instances and controller
  // errors are there before the first frame. The state is not: that takes an evaluation.
  Handle<Animator> Make(Handle<AnimatorController> controller, const std::string& name = "Rig") {
    auto object = SceneObject::Create(name);
    auto animator = object->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(std::move(controller));
    return animator;
  }
  std::string State(const Animator& a, int layer = 0) {
    auto info = a.GetCurrentAnimatorStateInfo(layer);
    return info.Name() + "@" + System::FormatSingle(info.NormalizedTime());
  }
  // Returns the trace lines and empties the trace. A bare Take() in a test drops the lines of its
  // setup, so that the next comparison sees just the frames that follow.
  Lines Take() { return Testing::CurrentTrace().Take(); }

  // Order matters: scope refers to device, so device has to be built first and destroyed last.
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};
};

// The hash of no bytes is the starting value itself. The last case has two bytes, C3 and A9, both
// above 7F: they must enter the hash as unsigned values, since sign extension would change the
// upper bits.
TEST_F(AnimatorTest, HashesAreFnv1aOverUtf8) {
  EXPECT_EQ(Animator::StringToHash(""), static_cast<std::int32_t>(2166136261u));
  EXPECT_EQ(Animator::StringToHash("a"), static_cast<std::int32_t>(0xe40c292cu));
  EXPECT_EQ(Animator::StringToHash("foobar"), static_cast<std::int32_t>(0xbf9cf968u));
  EXPECT_EQ(Animator::StringToHash("é"), static_cast<std::int32_t>((((2166136261u ^ 0xC3u) * 16777619u) ^ 0xA9u) * 16777619u));
}

// The frames add up to 1 entering and 75 advancing ones, and 75 × 0.02 s in a 1 s state is 1.5.
// The Face layer runs too but leaves nothing in the trace: Blink has no behaviours and the object
// has no EventSink.
TEST_F(AnimatorTest, TheDefaultStateEntersAtTheFirstEvaluationAndTimeCountsLoops) {
  auto animator = Make(Controller());
  EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).IsValid()) << "nothing before the first frame";
  device.StepFrame();
  EXPECT_EQ(State(*animator), "A@0");
  EXPECT_EQ(Take(), (Lines{"a enter A 0 L0"})) << "no update in the entering evaluation";
  device.StepFrames(25);
  EXPECT_EQ(State(*animator), "A@0.5") << "25 steps of 0.02 s in a 1 s state";
  device.StepFrames(50);
  EXPECT_EQ(State(*animator), "A@1.5") << "the integer part counts loops";
  auto info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("A"));
  EXPECT_TRUE(info.IsName("Base Layer.A"));
  EXPECT_FALSE(info.IsName("B"));
  EXPECT_TRUE(info.IsTag("Start"));
  EXPECT_TRUE(info.Loop());
  EXPECT_EQ(info.FullPathHash(), Animator::StringToHash("Base Layer.A"));
  EXPECT_EQ(info.ShortNameHash(), Animator::StringToHash("A"));
  EXPECT_EQ(Take().size(), 75u) << "one update per later evaluation";
}

// Three frames leave A at 0.04. The fourth advances it to 0.06 before testing the transitions,
// which is why the exit reports 0.06 and not 0.04.
TEST_F(AnimatorTest, ATriggerFiresOneTransitionAndIsConsumed) {
  auto animator = Make(Controller());
  device.StepFrames(3);
  Take();
  animator->SetTrigger("Go");
  device.StepFrame();
  EXPECT_EQ(Take(), (Lines{"a exit A 0.06 L0", "b enter B 0 L0"})) << "exit, then enter, no update";
  EXPECT_EQ(State(*animator), "B@0");
  // B lasts 0.5 s and returns to A by its exit time; the trigger is not set again.
  device.StepFrames(24);
  // 24 × 0.02 / 0.5 = 0.96, one step short of the exit time; the next step reaches exactly 1 and
  // fires.
  EXPECT_EQ(State(*animator), "B@0.96");
  device.StepFrame();
  EXPECT_EQ(State(*animator), "A@0") << "exit time 1 reached after 25 steps";
  // If Go were still set, the first of these five frames would leave for B again. Staying in A for
  // 5 × 0.02 gives 0.1.
  device.StepFrames(5);
  EXPECT_EQ(State(*animator), "A@0.1") << "the trigger was consumed";
}

// Each write is followed by a frame, because conditions are tested during an evaluation and not
// when a parameter changes.
TEST_F(AnimatorTest, ConditionsOnBoolsIntegersAndFloats) {
  auto animator = Make(Controller());
  device.StepFrames(2);
  animator->SetBool("Flag", true);  // Count is 2: "Greater 2" fails
  device.StepFrame();
  EXPECT_EQ(State(*animator).substr(0, 2), "A@");
  animator->SetInteger("Count", 3);
  device.StepFrame();
  EXPECT_EQ(State(*animator), "C@0") << "both conditions of the transition hold";
  device.StepFrames(3);
  EXPECT_EQ(State(*animator), "C@0.06") << "Count 3: neither Equals 7 nor NotEqual 3";
  // With 7 both transitions of C hold, Equals 7 and NotEqual 3, so list order decides. The state
  // is checked after a single frame: Flag is still true and 7 is greater than 2, so A would go to
  // C again in the next one.
  animator->SetInteger("Count", 7);
  device.StepFrame();
  EXPECT_EQ(State(*animator), "A@0") << "Equals 7 is the first transition";
  EXPECT_EQ(animator->GetInteger("Count"), 7);
  EXPECT_TRUE(animator->GetBool("Flag"));
  EXPECT_FLOAT_EQ(animator->GetFloat("Level"), 0.5f) << "defaults come from the controller";
}

// Go and Panic are set together so that both A's own transition and the any-state one could fire
// in the same evaluation.
TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndMayNotReenterThemselves) {
  auto animator = Make(Controller());
  device.StepFrames(2);
  animator->SetTrigger("Go");
  animator->SetTrigger("Panic");
  device.StepFrame();
  EXPECT_EQ(State(*animator), "Panic@0") << "the any-state transition wins over the state's own";
  // Panic is now the current state and its transition has canTransitionToSelf false. Re-entering
  // would restart the time, so 3 × 0.02 = 0.06 shows that it kept running.
  animator->SetTrigger("Panic");
  device.StepFrames(3);
  EXPECT_EQ(State(*animator), "Panic@0.06") << "no transition to itself; the trigger stays set";
}

// Setting Level to -1 meets the condition "Less 0" of the transition to D, the one with a duration
// of 0.1 s.
TEST_F(AnimatorTest, ATransitionWithADurationBlendsThenExitsTheSource) {
  auto animator = Make(Controller());
  device.StepFrames(2);
  Take();
  animator->SetFloat("Level", -1.0f);
  device.StepFrame();
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_EQ(State(*animator), "A@0.04") << "the source stays current during the blend";
  EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("D"));
  // The destination is entered before the source's update, and D gets no update in the frame that
  // entered it.
  EXPECT_EQ(Take(), (Lines{"d enter D 0 L0", "a update A 0.04 L0"}));
  device.StepFrames(4);
  EXPECT_TRUE(animator->IsInTransition(0));
  // Four steps of the blend have passed: 0.08 s of 0.1 s.
  EXPECT_FLOAT_EQ(animator->GetAnimatorTransitionInfo(0).NormalizedTime(), 0.8f);
  device.StepFrame();
  EXPECT_FALSE(animator->IsInTransition(0)) << "0.1 s = five steps";
  // D has played since the blend began, so it becomes current at 5 × 0.02 = 0.1 and not at 0. A
  // also ran on, from 0.04 to 0.14, before its exit.
  EXPECT_EQ(State(*animator), "D@0.1");
  auto lines = Take();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "a exit A 0.14 L0");
  EXPECT_EQ(lines.back(), "d update D 0.1 L0");
}

// The evaluation that carries out a Play does not advance the old state first: A exits at 0.02,
// where it stood when Play was called.
TEST_F(AnimatorTest, PlayAppliesAtTheNextEvaluationAtTheAskedTime) {
  auto animator = Make(Controller());
  device.StepFrames(2);
  Take();
  animator->Play("D", 0, 0.25f);
  EXPECT_EQ(State(*animator), "A@0.02") << "not before the next evaluation";
  device.StepFrame();
  EXPECT_EQ(State(*animator), "D@0.25");
  EXPECT_EQ(Take(), (Lines{"a exit A 0.02 L0", "d enter D 0.25 L0"}));
  // The call leaves the time alone, so the frame is an ordinary step: 0.25 + 0.02 = 0.27. An
  // explicit time, as in the next call, restarts the state there.
  animator->Play("D");  // already playing, no time given: nothing changes
  device.StepFrame();
  EXPECT_EQ(State(*animator), "D@0.27");
  animator->Play(Animator::StringToHash("Base Layer.A"), -1, 0.0f);
  device.StepFrame();
  EXPECT_EQ(State(*animator), "A@0") << "by full-path hash, first layer that has it";
  // Neither call is followed by a frame: the unknown state and the layer index beyond the two
  // layers are both reported by Play itself.
  animator->Play("Nowhere");
  animator->Play("A", 5);
  auto warnings = device.Log().Messages(LogType::Warning);
  EXPECT_EQ(warnings, (Lines{"Animator.GotoState: State could not be found", "Invalid Layer Index '5'"}));
}

// Blink lasts 0.1 s, so each frame moves it by 0.2. Layer 0 is evaluated first, which puts A's
// update ahead of the event in every frame's lines.
TEST_F(AnimatorTest, EventsAreSentAtTheirTimesInEveryLoop) {
  auto animator = Make(Controller());
  animator->Owner()->AddComponent<AnimatorTests::EventSink>();
  device.StepFrame();
  EXPECT_EQ(Take(), (Lines{"a enter A 0 L0"})) << "entering sends nothing yet";
  device.StepFrame();  // Blink 0 -> 0.2: the event at its very start
  EXPECT_EQ(Take(), (Lines{"a update A 0.02 L0", "OnAnimationEnd"}));
  device.StepFrames(2);  // 0.2 -> 0.6: Hit at 0.5
  EXPECT_EQ(Take(), (Lines{"a update A 0.04 L0", "a update A 0.06 L0", "Hit 4"}));
  // The three frames reach 0.8, 1 and 1.2. The event comes in the middle one, so a time that is
  // reached exactly counts as passed, and it is not sent again in the frame after.
  device.StepFrames(3);  // 0.6 -> 1.2: OnAnimationEnd again at 1
  EXPECT_EQ(Take(), (Lines{"a update A 0.08 L0", "a update A 0.1 L0", "OnAnimationEnd",
                           "a update A 0.12 L0"}));
  EXPECT_EQ(animator->GetLayerIndex("Face"), 1);
  EXPECT_EQ(animator->GetLayerName(1), "Face");
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.25f);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1.0f);
  EXPECT_EQ(State(*animator, 1), "Blink@1.2");
}

// B is the state with a speed parameter. All times here stay below 1, since reaching B's exit time
// would switch back to A.
TEST_F(AnimatorTest, ASpeedParameterAndTheAnimatorSpeedScaleStateTime) {
  auto animator = Make(Controller());
  device.StepFrame();
  animator->SetTrigger("Go");
  animator->SetFloat("Speed", 2.0f);
  device.StepFrame();
  device.StepFrames(5);  // 5 × 0.02 × 2 / 0.5
  EXPECT_EQ(State(*animator), "B@0.4");
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).SpeedMultiplier(), 2.0f);
  animator->SetSpeed(0.5f);
  // The two factors multiply: 5 × 0.02 × 0.5 × 2 / 0.5 adds 0.2 to the 0.4 reached before.
  device.StepFrames(5);
  EXPECT_EQ(State(*animator), "B@0.6");
  animator->Update(0.0f);
  EXPECT_EQ(State(*animator), "B@0.6") << "a manual evaluation by 0";
  animator->Update(0.1f);
  EXPECT_EQ(State(*animator), "B@0.8") << "0.1 × 0.5 × 2 / 0.5";
}

// Both animators enter A before the clock is stopped. Ten frames then add 0 to the scaled one and
// 10 × 0.02 = 0.2 to the other.
TEST_F(AnimatorTest, TimeScaleAndTheUnscaledMode) {
  auto scaled = Make(Controller(), "Scaled");
  auto unscaled = Make(Controller(), "Unscaled");
  unscaled->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
  device.StepFrame();
  device.Clock().SetTimeScale(0.0f);
  device.StepFrames(10);
  EXPECT_EQ(State(*scaled), "A@0");
  EXPECT_EQ(State(*unscaled), "A@0.2");
}

// The info has an empty name and an empty tag, yet asking for "" must be false too: without a
// state, no comparison may match.
TEST_F(AnimatorTest, WithoutAControllerThereIsNoStateAndWritesAreOnlyRecorded) {
  auto object = SceneObject::Create("Bare");
  auto animator = object->AddComponent<Animator>();
  device.StepFrames(3);
  animator->SetBool("Flag", true);
  animator->SetTrigger("Go");
  // A hash cannot be turned back into a name without a parameter list, so the history shows "Hash"
  // and the number.
  animator->SetInteger(Animator::StringToHash("Count"), 3);
  auto info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_FALSE(info.IsName("A"));
  EXPECT_FALSE(info.IsName(""));
  EXPECT_FALSE(info.IsTag(""));
  EXPECT_EQ(info.NormalizedTime(), 0.0f);
  EXPECT_FALSE(animator->GetBool("Flag"));
  EXPECT_EQ(animator->ParameterCount(), 0);
  EXPECT_EQ(animator->History(),
            (Lines{"SetBool Flag True", "SetTrigger Go", "SetInteger Hash " +
                                                              std::to_string(Animator::StringToHash("Count")) +
                                                              " 3"}));
  EXPECT_TRUE(device.Log().Messages(LogType::Warning).empty());
  EXPECT_FALSE(Animator::IsInState(nullptr, "A"));
  EXPECT_FALSE(Animator::IsInState(animator.Get(), "A"));
}

// A parameter of another kind is treated like a missing one, with the same message, and Count
// keeps its default of 2.
TEST_F(AnimatorTest, UnknownParametersAndWrongKindsWarnAndChangeNothing) {
  auto animator = Make(Controller());
  animator->SetFloat("Nope", 1.0f);
  animator->SetBool("Count", true);  // an int, not a bool
  // Here the controller has a parameter with this hash, so the write succeeds without a warning
  // and its name can be recorded.
  animator->SetTrigger(Animator::StringToHash("Go"));
  EXPECT_EQ(device.Log().Messages(LogType::Warning),
            (Lines{"Parameter 'Nope' does not exist.", "Parameter 'Count' does not exist."}));
  EXPECT_EQ(animator->GetInteger("Count"), 2);
  EXPECT_EQ(animator->History().back(), "SetTrigger Go") << "a hash write records the name";
  auto parameters = animator->Parameters();
  ASSERT_EQ(parameters.size(), 6u);
  EXPECT_EQ(parameters[2]->name, "Count");
  EXPECT_EQ(parameters[2]->type, AnimatorControllerParameterType::Int);
  EXPECT_EQ(parameters[2]->NameHash(), Animator::StringToHash("Count"));
}

// No frame runs between the two SetActive calls, so the reset is shown to happen on deactivation
// itself, while the default state has to wait for the next evaluation.
TEST_F(AnimatorTest, DisablingResetsToTheDefaultsUnlessAskedToKeepTheState) {
  auto animator = Make(Controller());
  device.StepFrames(3);
  animator->SetInteger("Count", 9);
  animator->Owner()->SetActive(false);
  animator->Owner()->SetActive(true);
  EXPECT_EQ(animator->GetInteger("Count"), 2);
  EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).IsValid());
  Take();
  device.StepFrame();
  EXPECT_EQ(State(*animator), "A@0");
  EXPECT_EQ(Take(), (Lines{"a enter A 0 L0"})) << "the default state is entered again";

  animator->SetKeepAnimatorControllerStateOnDisable(true);
  // Two frames take A from 0 to 0.04. The five frames while disabled must add nothing, or the time
  // would be 0.14.
  device.StepFrames(2);
  animator->SetInteger("Count", 9);
  animator->SetEnabled(false);
  device.StepFrames(5);
  animator->SetEnabled(true);
  EXPECT_EQ(animator->GetInteger("Count"), 9);
  EXPECT_EQ(State(*animator), "A@0.04") << "kept, and not advanced while disabled";
}

// The three recorders come in state order, A, B and D; C and Panic have none. They can be fetched
// before any frame because assigning the controller creates them.
TEST_F(AnimatorTest, EachAnimatorHasItsOwnBehaviourInstances) {
  auto controller = Controller();
  auto first = Make(controller, "First");
  auto second = Make(controller, "Second");
  auto a = first->GetBehaviours<AnimatorTests::Recorder>();
  auto b = second->GetBehaviours<AnimatorTests::Recorder>();
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_NE(a[0], b[0]);
  EXPECT_EQ(a[0]->label, "a");
  EXPECT_EQ(a[1]->label, "b");
  EXPECT_EQ(a[2]->label, "d");
  device.StepFrames(3);
  // One enter and two updates. Sharing an instance between the animators would have counted 6.
  EXPECT_EQ(a[0]->calls, 3);
  EXPECT_EQ(b[0]->calls, 3);
  auto templateBehaviour = std::dynamic_pointer_cast<AnimatorTests::Recorder>(
      controller->Layers()[0]->states[0]->behaviours[0]);
  EXPECT_EQ(templateBehaviour->calls, 0) << "the controller's own objects are never called";
}

// The two frames first bring A past its entry, since an entering evaluation tests no transitions.
// B@0 after one more frame is possible only if the trigger was set before the animator ran.
TEST_F(AnimatorTest, ComponentUpdatesRunBeforeTheAnimatorsInTheSameFrame) {
  auto animator = Make(Controller());
  auto driver = animator->Owner()->AddComponent<Testing::Tracer>();
  device.StepFrames(2);
  driver->onUpdate = [animator](Testing::Tracer&) { animator->SetTrigger("Go"); };
  device.StepFrame();
  EXPECT_EQ(State(*animator), "B@0") << "the trigger set in Update fired in this frame";
}

// The animator and its controller come from a content template here, so this covers loading and
// instantiating as well as playing.
TEST_F(AnimatorTest, AControllerFromContentWithATemplate) {
  auto mascot = Instantiate(*Resources::Load<SceneObject>("Tests/Animation/MascotObject"));
  auto animator = mascot->GetComponent<Animator>();
  ASSERT_TRUE(animator);
  ASSERT_TRUE(animator->RuntimeAnimatorController());
  device.StepFrames(10);
  EXPECT_TRUE(Animator::IsInState(animator.Get(), "Idle"));
  animator->SetTrigger("Fun");
  device.StepFrame();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsTag("Reaction"));
  EXPECT_TRUE(device.RunUntil([&] { return Animator::IsInState(animator.Get(), "Idle"); }, 100));
  // 10 frames in Idle, 1 that enters Fun and 25 × 0.02 s = 0.5 s to its end make 36.
  EXPECT_EQ(device.Clock().FrameCount(), 36) << "Fun lasts 0.5 s: 25 steps after its entry";
  auto clips = animator->RuntimeAnimatorController()->AnimationClips();
  ASSERT_EQ(clips.size(), 4u);
  EXPECT_EQ(clips[1]->name, "Fun");
  EXPECT_FLOAT_EQ(clips[1]->length, 0.5f);
  EXPECT_TRUE(device.Log().Messages(LogType::Error).empty());
}

// The layer gives no defaultState, so its first state S is the default. The errors are expected
// before any frame, as the controller is examined when it is assigned.
TEST_F(AnimatorTest, ControllerFaultsAreLoggedAndSkipped) {
  auto controller = Controller(R"({"dataAsset": {"type": "Engine.AnimatorController", "fields": {
    "_parameters": [{"name": "Go", "type": "Trigger"}],
    "_layers": [{"name": "L", "states": [
      {"name": "S", "length": 0, "transitions": [
        {"destinationState": "Missing", "conditions": [{"mode": "If", "parameter": "Go"}]},
        {"destinationState": "S", "conditions": [{"mode": "If", "parameter": "Nope"}]}]}]}]
  }}})");
  auto animator = Make(controller);
  EXPECT_EQ(device.Log().Messages(LogType::Error),
            (Lines{"Animator controller 'Machine': state 'S' has no valid length; 1 s is used",
                   "Animator controller 'Machine': the transition from 'S' goes to 'Missing', which "
                   "layer 'L' does not have",
                   "Animator controller 'Machine': a transition from 'S' tests 'Nope', which is not "
                   "a parameter"}));
  // One entering frame and 25 steps give 0.5 s, which is 0.5 only with the substituted length of 1
  // s. That S plays on undisturbed shows that the transition testing 'Nope' does not fire.
  device.StepFrames(26);
  EXPECT_EQ(State(*animator), "S@0.5");
}

}  // namespace
}  // namespace Eng
