/*
 * Runs animator controllers parsed from JSON on a simulated device, one 0.02 s frame at a time,
 * and compares what state behaviours, parameter sets and components write with expected lines. In
 * the animator tests Machine builds the controller text, Make puts it on a new scene object, and
 * the first StepFrame enters "Loop", so time in the state counts from the frame after that.
 * Expectations read the Animator's History, which also holds the triggers a test sets itself.
 * Random draws come from a scripted queue, so values have to be pushed in the order in which the
 * code under test draws them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/animation/animator_parameters.h"
#include "engine/animation/animator_state_behaviours.h"
#include "engine/engine_integration_types.h"
#include "platform/engine/assets/content.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/scene.h"
#include "platform/runtime/described_fields.h"
#include "platform/runtime/format.h"

namespace Halcyra::Lib::Animation {
namespace {

using Eng::Animator;
using Eng::AnimatorController;
using Eng::Handle;
using Lines = std::vector<std::string>;
namespace A = Quarn::Engine::Animations;

// Writes a described field as the inspector does; V is the field's type.
template <class V, class O>
void Set(O& object, std::string_view name, V value) {
  // V is deduced from the argument, so a caller has to pass exactly the field's type, for example
  // a vector of shared pointers and not a braced list.
  System::DescribedField<V>(object, name) = std::move(value);
}
// Parameter descriptions as a designer fills them in.
std::shared_ptr<A::AnimatorTrigger> Trigger(std::string name) {
  auto trigger = std::make_shared<A::AnimatorTrigger>();
  Set(*trigger, "_name", std::move(name));
  return trigger;
}
// P is named by the caller and V is deduced, so a plain literal can be passed for the value.
template <class P, class V>
std::shared_ptr<P> Parameter(std::string name, V value) {
  auto parameter = std::make_shared<P>();
  Set(*parameter, "_name", std::move(name));
  // The field type is taken from what Value() returns and not from V, so the look-up matches the
  // field even when the literal has another arithmetic type; the assignment then converts it.
  System::DescribedField<decltype(parameter->Value())>(*parameter, "_value") = value;
  return parameter;
}

// A controller with a looping state "Loop" and a non-looping state "Once"
// (both 1 s), each carrying the given behaviours; triggers "ToOnce" and
// "ToLoop" switch between them, "Leave" goes to "Rest" and "Back" returns.
std::string Machine(const std::string& loopBehaviours, const std::string& onceBehaviours = "",
                    const std::string& layers = "") {
  // Doubled braces come out as single ones, while {0}, {1} and {2} are replaced. The inserted
  // texts are arguments, so their own braces stay single. {2} follows the closing brace of the
  // base layer directly, which is why a non-empty layers text has to begin with a comma. "Rest"
  // carries no behaviours, so going there and back gives "Loop" a new visit without further
  // writes.
  return System::Format(R"({{"dataAsset": {{"type": "Engine.AnimatorController", "fields": {{
    "_parameters": [
      {{"name": "ToOnce", "type": "Trigger"}}, {{"name": "ToLoop", "type": "Trigger"}},
      {{"name": "Leave", "type": "Trigger"}}, {{"name": "Back", "type": "Trigger"}},
      {{"name": "Flag", "type": "Bool"}}, {{"name": "Level", "type": "Float"}},
      {{"name": "Count", "type": "Int"}}, {{"name": "Go", "type": "Trigger"}}
    ],
    "_layers": [{{"name": "Base Layer", "states": [
      {{"name": "Loop", "length": 1, "loop": true, "behaviours": [{0}], "transitions": [
        {{"destinationState": "Once", "conditions": [{{"mode": "If", "parameter": "ToOnce"}}]}},
        {{"destinationState": "Rest", "conditions": [{{"mode": "If", "parameter": "Leave"}}]}}]}},
      {{"name": "Once", "length": 1, "behaviours": [{1}], "transitions": [
        {{"destinationState": "Loop", "conditions": [{{"mode": "If", "parameter": "ToLoop"}}]}},
        {{"destinationState": "Rest", "conditions": [{{"mode": "If", "parameter": "Leave"}}]}}]}},
      {{"name": "Rest", "length": 1, "transitions": [
        {{"destinationState": "Loop", "conditions": [{{"mode": "If", "parameter": "Back"}}]}}]}}
    ]}}{2}]
  }}}}}})",
                        loopBehaviours, onceBehaviours, layers);
}

// Gives each test its own device, so log, random source and scene objects do not carry over from
// one test to the next.
class AnimatorBehavioursTest : public ::testing::Test {
 protected:
  // Runs once for the suite, before any test parses content that names behaviours by "$type".
  static void SetUpTestSuite() { Quarn::Engine::RegisterEngineIntegrationTypes(); }

  // The returned animator has not entered a state yet. Tests use this gap to subscribe to
  // behaviours or to add components before the first frame.
  Handle<Animator> Make(const std::string& json, const std::string& name = "Rig") {
    auto controller =
        Eng::Content::ParseDataAsset(json, "content/Tests/Machine.json").As<AnimatorController>();
    auto object = Eng::SceneObject::Create(name);
    auto animator = object->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(controller);
    return animator;
  }
  // Counts whole-line matches, so the parameter name and the value have to agree as well as the
  // kind of write.
  static int CountOf(const Animator& animator, const std::string& line) {
    const auto& h = animator.History();
    return static_cast<int>(std::count(h.begin(), h.end(), line));
  }
  // Drops the state changes from the history and keeps the rest in order. Triggers set by the test
  // stay in, which is why "SetTrigger Leave" turns up in expected lists.
  static std::vector<std::string> Writes(const Animator& animator) {
    std::vector<std::string> out;
    for (const auto& line : animator.History())
      if (line.rfind("Enter", 0) != 0 && line.rfind("Exit", 0) != 0) out.push_back(line);
    return out;
  }

  // The scope refers to the device, so it has to be declared after it: members are built in this
  // order and destroyed in reverse.
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
};

// The state lasts 1 s and a frame 0.02 s, so normalized time grows by 0.02 per frame: 24 frames
// after entry give 0.48, and the 25th gives 0.5.
TEST_F(AnimatorBehavioursTest, ASetterFiresOncePerVisitWhenTheFirstPassReachesItsTime) {
  auto animator = Make(Machine(
      R"({"$type": "AnimatorStateSetBoolBehaviour", "NormalizedTime": 0.5, "_parameterName": "Flag", "_value": true})"));
  device.StepFrame();  // enters Loop
  device.StepFrames(24);
  EXPECT_EQ(CountOf(*animator, "SetBool Flag True"), 0) << "0.48";
  device.StepFrame();
  EXPECT_EQ(CountOf(*animator, "SetBool Flag True"), 1) << "0.5";
  // Three more seconds carry the time to 3.5, passing the half-way point of three later loops
  // without another write.
  device.StepFrames(150);
  EXPECT_EQ(CountOf(*animator, "SetBool Flag True"), 1) << "not again in later loops";
  // The way through "Rest" ends the visit. "Back" enters "Loop" at time 0, so another 25 frames
  // reach 0.5 and the setter is armed again.
  animator->SetTrigger("Leave");
  device.StepFrame();
  animator->SetTrigger("Back");
  device.StepFrame();
  device.StepFrames(25);
  EXPECT_EQ(CountOf(*animator, "SetBool Flag True"), 2) << "again in a new visit";
}

// Covers time 0, time 1, leaving before the set time, and the two values of a trigger setter.
TEST_F(AnimatorBehavioursTest, SetterTimesAtTheEdges) {
  // framesInState includes the frame that enters the state, so 6 frames mean a time of 5 * 0.02 =
  // 0.1.
  struct Case {
    const char* behaviour;
    int framesInState;
    bool leaveEarly;
    Lines writes;
  };
  // Time 0 is already written by the entering frame. Time 1 is never written in a looping state,
  // although 120 frames run to 2.38, because the first pass ends there. The third case leaves
  // after 0.48, before its 0.8, and shows that a setter, unlike a reactor, does not catch up on
  // exit. For triggers the value chooses between setting and resetting.
  const Case cases[] = {
      {R"({"$type": "AnimatorStateSetIntBehaviour", "NormalizedTime": 0, "_parameterName": "Count", "_value": 5})",
       1, false, {"SetInteger Count 5"}},
      {R"({"$type": "AnimatorStateSetIntBehaviour", "NormalizedTime": 1, "_parameterName": "Count", "_value": 5})",
       120, false, {}},
      {R"({"$type": "AnimatorStateSetFloatBehaviour", "NormalizedTime": 0.8, "_parameterName": "Level", "_value": 2})",
       25, true, {"SetTrigger Leave"}},
      {R"({"$type": "AnimatorStateSetTriggerBehaviour", "NormalizedTime": 0.1, "_parameterName": "Go", "_value": true})",
       6, false, {"SetTrigger Go"}},
      {R"({"$type": "AnimatorStateSetTriggerBehaviour", "NormalizedTime": 0.1, "_parameterName": "Go", "_value": false})",
       6, false, {"ResetTrigger Go"}},
  };
  // Each rig is destroyed and a frame stepped before the next case, so that only one animator runs
  // at a time.
  for (const auto& c : cases) {
    auto animator = Make(Machine(c.behaviour));
    device.StepFrames(c.framesInState);
    if (c.leaveEarly) {
      animator->SetTrigger("Leave");
      device.StepFrame();
    }
    EXPECT_EQ(Writes(*animator), c.writes) << c.behaviour;
    Eng::Object::Destroy(animator->Owner());
    device.StepFrame();
  }
}

// A reactor raises once per visit: when its time is reached, or on exit if the state is left
// earlier. Both states carry one, told apart by tag.
TEST_F(AnimatorBehavioursTest, AReactorLeftEarlyRaisesOnExitAndALoopingOneOnlyInItsFirstLoop) {
  auto animator = Make(Machine(
      R"({"$type": "AnimatorStateReactorBehaviour", "normalizedTime": 0.8, "_tag": "Loop"})",
      R"({"$type": "AnimatorStateReactorBehaviour", "normalizedTime": 0.8, "_tag": "Once"})"));
  Lines raised;
  // Subscribing before the first frame makes sure that no raise is missed. The handler captures a
  // raw pointer, because an owning one stored in the reactor's own subscriber list would keep the
  // reactor alive through itself.
  for (const auto& reactor : animator->GetBehaviours<AnimatorStateReactorBehaviour>()) {
    auto* r = reactor.get();
    reactor->InRange.Subscribe([&raised, r](const Eng::AnimatorStateInfo& info) {
      raised.push_back(r->Tag() + "@" + System::FormatSingle(info.NormalizedTime()));
    });
  }
  device.StepFrame();
  device.StepFrames(150);  // three loops of "Loop"
  EXPECT_EQ(raised, (Lines{"Loop@0.8"}));
  // "Loop" has already raised in this visit, so leaving it adds nothing. "Once" is entered at 0
  // and runs 25 frames to 0.5, short of 0.8. The frame that takes the "Leave" transition moves the
  // time on to 0.52, and that is what the exit raise reports.
  animator->SetTrigger("ToOnce");
  device.StepFrame();
  device.StepFrames(25);
  animator->SetTrigger("Leave");
  device.StepFrame();
  EXPECT_EQ(raised, (Lines{"Loop@0.8", "Once@0.52"})) << "left at 0.5: raised on exit only";

  // A non-looping state that runs past its end raises once, also from 1 on.
  raised.clear();
  // Starts beyond both the reaction time and the end of the state. The reported 1.52 is the start
  // time 1.5 plus one frame of 0.02, and the frames after it must not raise again.
  animator->Play("Once", 0, 1.5f);
  device.StepFrame();
  device.StepFrames(10);
  EXPECT_EQ(raised, (Lines{"Once@1.52"}));
}

// Runs both behaviours over the same window, 0.2 to 0.6, to compare the values they produce.
TEST_F(AnimatorBehavioursTest, FloatTweenAndRangeReactorFollowTheNormalizedTime) {
  auto animator = Make(Machine(
      R"({"$type": "AnimatorStateFloatTweenBehaviour", "BeginReactTime": 0.2, "EndReactTime": 0.6, "_parameterName": "Level", "_factor": 2, "_addValue": 1},
         {"$type": "AnimatorStateRangeReactorBehaviour", "ReactFrom": 0.2, "ReactTo": 0.6})"));
  auto range = animator->GetBehaviours<AnimatorStateRangeReactorBehaviour>().at(0);
  std::vector<float> reported;
  range->InReactionRange.Subscribe(
      [&reported](float v, const Eng::AnimatorStateInfo&) { reported.push_back(v); });
  device.StepFrame();
  device.StepFrames(20);  // 0.4
  // At 0.4 the window is half done: (0.4 - 0.2) / (0.6 - 0.2) = 0.5, and 0.5 * 2 + 1 gives 2.
  EXPECT_FLOAT_EQ(animator->GetFloat("Level"), 2.0f);
  ASSERT_FALSE(reported.empty());
  // Here the parameter is the plain time since ReactFrom, 0.4 - 0.2 = 0.2, not divided by the
  // width of the window: 0.2 + (0.6 - 0.2) * 0.2 = 0.28.
  EXPECT_FLOAT_EQ(reported.back(), 0.28f) << "the interpolation at parameter 0.2";
  EXPECT_EQ(reported.size(), 11u) << "every frame from 0.2 to 0.4";
  // The window closes at frame 30, so the tween's last write is 1 * 2 + 1 = 3. Frames 10 to 30,
  // both included, make the 21 reports.
  device.StepFrames(15);  // 0.7
  EXPECT_FLOAT_EQ(animator->GetFloat("Level"), 3.0f) << "the value at 0.6; nothing set at 0.7";
  EXPECT_EQ(reported.size(), 21u);

  // Built directly and not through content, so that Validate can be called on its own. FAIL is
  // reached only if it does not throw.
  AnimatorStateRangeReactorBehaviour bad;
  bad.ReactFrom = 0.7f;
  bad.ReactTo = 0.6f;
  try {
    bad.Validate();
    FAIL();
  } catch (const System::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "ReactFrom should be less or equal than ReactTo");
  }
}

// Checks the bounds each behaviour asks for as well as the result, since a scripted value alone
// would not show a wrong range.
TEST_F(AnimatorBehavioursTest, RandomisersDrawFromTheSharedGenerator) {
  auto scripted = std::make_shared<Eng::ScriptedRandom>();
  // The recorder wraps the scripted source by reference: values pushed into scripted afterwards
  // still reach the device, and scripted has to outlive the recorder's use.
  auto recording = std::make_shared<Eng::RecordingRandom>(*scripted);
  device.SetRandomSource(recording);
  scripted->PushInt(3);   // RandomParameter: Range(1, 4)
  scripted->PushInt(5);   // Chanced int: roll in [0, 10) -> 5 is the second entry (3..9)
  scripted->PushInt(100); // Chanced trigger: 100 > 99, no trigger
  // The behaviours draw in the order listed here, which fixes the order of the three pushes above.
  // The second one overwrites the Count written by the first, so both writes show up in the
  // history.
  auto animator = Make(Machine(
      R"({"$type": "RandomParameterOnEnterStateMachineBehaviour", "ParameterName": "Count", "Min": 1, "Max": 3},
         {"$type": "RandomChancedIntParameterOnEnterStateMachineBehaviour", "ParameterName": "Count",
          "Chances": [{"Value": 10, "Chance": 3}, {"Value": 20, "Chance": 7}]},
         {"$type": "RandomChancedParameterTriggerOnEnterStateMachineBehaviour", "ParameterName": "Go", "Chance": 99})"));
  device.StepFrame();
  EXPECT_EQ(Writes(*animator), (Lines{"SetInteger Count 3", "SetInteger Count 20"}));
  ASSERT_EQ(recording->Calls().size(), 3u);
  EXPECT_EQ(recording->Calls()[0].a, 1);
  EXPECT_EQ(recording->Calls()[0].b, 4) << "both ends included";
  EXPECT_EQ(recording->Calls()[1].b, 10) << "the weight total";
  EXPECT_EQ(recording->Calls()[2].a, 1);
  // Integer ranges exclude the upper bound, so 1 and 101 give a roll from 1 to 100.
  EXPECT_EQ(recording->Calls()[2].b, 101);

  // Makes a new rig for each roll. The earlier rigs stay in "Loop", and looping is not a new
  // entry, so the single pushed value goes to the new one. The text is itself a format string
  // here, hence its doubled braces.
  auto chance = [&](float percent, int roll) {
    auto a = Make(Machine(System::Format(
        R"({{"$type": "RandomChancedParameterTriggerOnEnterStateMachineBehaviour", "ParameterName": "Go", "Chance": {0}}})",
        percent)));
    scripted->PushInt(roll);
    device.StepFrame();
    return CountOf(*a, "SetTrigger Go") == 1;
  };
  EXPECT_TRUE(chance(100, 100)) << "100 always fires";
  EXPECT_FALSE(chance(0, 1)) << "0 never does";
  // The trigger fires when the roll is not above the chance, so 40 is the last roll that fires at
  // 40 percent.
  EXPECT_TRUE(chance(40, 40));
  EXPECT_FALSE(chance(40, 41));
}

// The behaviour restarts its own state at a drawn time, which enters the state a second time. It
// must not draw again on that entry, or it would restart for ever.
TEST_F(AnimatorBehavioursTest, ARandomStartTimeIsAppliedOnTheFirstEntryOnlyAndOnLayerZero) {
  auto scripted = std::make_shared<Eng::ScriptedRandom>();
  device.SetRandomSource(scripted);
  scripted->PushFloat(0.25f);
  auto animator = Make(Machine(R"({"$type": "RandomTimeOnEnterStateMachineBehaviour", "Min": 0.2, "Max": 0.8})"));
  // The first frame enters "Loop" and asks for the replay; the second enters it again at the drawn
  // 0.25.
  device.StepFrame();
  device.StepFrame();
  auto info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Loop"));
  EXPECT_FLOAT_EQ(info.NormalizedTime(), 0.25f);
  EXPECT_EQ(scripted->DrawCount(), 1u) << "the replayed entry plays normally";
  // A later visit begins at 0 and leaves the draw count at 1, so the random start belongs to the
  // first entry of the behaviour and not to each visit.
  animator->SetTrigger("Leave");
  device.StepFrame();
  animator->SetTrigger("Back");
  device.StepFrame();
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).NormalizedTime(), 0.0f);
  EXPECT_EQ(scripted->DrawCount(), 1u);

  // On a second layer's state it still plays on layer 0, which lacks the state.
  auto layered = Make(Machine("", "", R"(, {"name": "Top", "states": [{"name": "T", "length": 1,
      "behaviours": [{"$type": "RandomTimeOnEnterStateMachineBehaviour", "Min": 0.5, "Max": 0.5}]}]})"));
  device.StepFrame();
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Warning),
            (Lines{"Animator.GotoState: State could not be found"}));
}

// Two reactors share the state, one tagged "Hit" and one without a tag, and two handlers on the
// same object listen to one of them each.
TEST_F(AnimatorBehavioursTest, AReactorHandlerListensWhileEnabledAndFiltersByTag) {
  auto animator = Make(Machine(
      R"({"$type": "AnimatorStateReactorBehaviour", "normalizedTime": 0.1, "_tag": "Hit"},
         {"$type": "AnimatorStateReactorBehaviour", "normalizedTime": 0.1})"));
  auto owner = animator->Owner();
  // Components are added while the object is inactive, so the tag list is in place before a
  // handler is enabled and looks for its reactors.
  owner->SetActive(false);
  auto tagged = owner->AddComponent<AnimatorStateReactorHandler>();
  System::DescribedField<std::vector<std::string>>(*tagged, "_stateReactorTags") = {"Hit"};
  tagged->SetEnabled(false);
  auto untagged = owner->AddComponent<AnimatorStateReactorHandler>();
  owner->SetActive(true);
  int taggedCount = 0;
  int untaggedCount = 0;
  int wired = 0;
  tagged->Reacted.Subscribe([&] { ++taggedCount; });
  tagged->OnReact.AddListener([&] { ++wired; });
  untagged->Reacted.Subscribe([&] { ++untaggedCount; });
  // Each enable has to be undone by the following disable. A subscription left behind would raise
  // taggedCount above 1 below.
  for (int i = 0; i < 3; ++i) {
    tagged->SetEnabled(true);
    tagged->SetEnabled(false);
  }
  tagged->SetEnabled(true);
  device.StepFrame();
  device.StepFrames(5);  // 0.1: both reactors raise once
  EXPECT_EQ(taggedCount, 1) << "enabled four times, disabled in between: one subscription";
  EXPECT_EQ(wired, 1) << "OnReact before Reacted";
  EXPECT_EQ(untaggedCount, 1) << "the untagged reactor only";

  // A disabled handler no longer listens; the state entered anew raises again.
  tagged->SetEnabled(false);
  animator->SetTrigger("Leave");
  // Both reactors have raised in this visit, so leaving adds no raise. After "Back", ten frames
  // run to 0.18, past the reaction time of 0.1, and only the handler that is still enabled counts
  // it.
  device.StepFrames(2);
  animator->SetTrigger("Back");
  device.StepFrames(10);
  EXPECT_EQ(untaggedCount, 2);
  EXPECT_EQ(taggedCount, 1);
  EXPECT_EQ(wired, 1);
}

// Resetting the pose brings back each slot's setup attachment, except for controlled slots that
// are hidden at that moment.
TEST_F(AnimatorBehavioursTest, SkeletonPoseResetsKeepControlledSlotsHidden) {
  auto animator = Make(Machine(
      R"({"$type": "ResetPoseBehaviour", "ControlledSlots": ["hat", "tear"]})",
      R"({"$type": "SkeletonSlotDisablerBehaviour", "Slots": ["scarf"], "Mode": "OnExit"},
         {"$type": "SkeletonSlotDisablerBehaviour", "Slots": ["hat"], "Mode": "OnEnter"})"));
  auto object = animator->Owner();
  // The slot list has to be filled before the renderer becomes active, since the skeleton is made
  // from it. Each entry is a slot name with its setup attachment.
  object->SetActive(false);
  auto skeleton = object->AddComponent<Anim::SkeletonRenderer>();
  skeleton->_slots = {{"hat", "hat_red"}, {"tear", "tear_0"}, {"scarf", "scarf_a"}, {"arm", "arm"}};
  object->SetActive(true);
  auto slot = [&](const char* name) { return skeleton->GetSkeleton()->FindSlot(name); };
  // Hides one controlled and one uncontrolled slot before the first frame, so that the reset on
  // entering "Loop" has to treat them differently.
  slot("tear")->SetAttachment(std::nullopt);
  slot("arm")->SetAttachment(std::nullopt);
  device.StepFrame();  // enters Loop: reset to the setup pose
  EXPECT_FALSE(slot("tear")->Attachment()) << "controlled and hidden: stays hidden";
  EXPECT_EQ(slot("arm")->Attachment(), std::optional<std::string>("arm")) << "not controlled";
  EXPECT_EQ(skeleton->GetSkeleton()->BoneResets(), 1);
  // Entering "Once" clears "hat" through the OnEnter entry, while "scarf" keeps its attachment
  // until the state is left.
  animator->SetTrigger("ToOnce");
  device.StepFrame();
  EXPECT_FALSE(slot("hat")->Attachment()) << "hidden on enter";
  EXPECT_TRUE(slot("scarf")->Attachment());
  animator->SetTrigger("Leave");
  device.StepFrame();
  EXPECT_FALSE(slot("scarf")->Attachment()) << "hidden on exit";

  // Without a skeleton renderer the behaviours do nothing and log nothing.
  auto bare = Make(Machine(R"({"$type": "ResetPoseBehaviour", "ControlledSlots": ["hat"]})",
                           R"({"$type": "SkeletonSlotDisablerBehaviour", "Slots": ["hat"]})"));
  device.StepFrame();
  bare->SetTrigger("ToOnce");
  device.StepFrames(2);
  bare->SetTrigger("Leave");
  device.StepFrames(2);
  EXPECT_TRUE(device.Log().Messages().empty());
}

// The expected list holds the test's own trigger between the two setters, which proves that the
// second write comes with the exit. The layer weight behaviour names Count too, yet adds no
// parameter write.
TEST_F(AnimatorBehavioursTest, EnterAndExitIntegerSetters) {
  auto animator = Make(Machine(R"({"$type": "SetParameterOnEnterStateMachineBehaviour", "ParameterName": "Count", "Value": 4},
      {"$type": "SetParameterOnExitStateMachineBehaviour", "ParameterName": "Count", "Value": 9},
      {"$type": "AnimatorStateExitSetLayerWeightBehaviour", "_parameterName": "Count", "_value": 1})"));
  device.StepFrame();
  EXPECT_EQ(animator->GetInteger("Count"), 4);
  animator->SetTrigger("Leave");
  device.StepFrame();
  EXPECT_EQ(Writes(*animator), (Lines{"SetInteger Count 4", "SetTrigger Leave", "SetInteger Count 9"}));
}

// --- parameter sets and components -------------------------------------------------------------

TEST_F(AnimatorBehavioursTest, ParameterSetsApplyPresentNamedMembersInOrder) {
  auto animator = Make(Machine(""));
  A::AnimatorParameterSet set;
  Set(set, "_trigger", Trigger(""));  // empty name: skipped
  Set(set, "_parameterFloat", Parameter<A::AnimatorParameterFloat>("Level", 0.5f));
  set.Apply(*animator);
  EXPECT_EQ(Writes(*animator), (Lines{"SetFloat Level 0.5"}));
  const auto& level = System::DescribedField<std::shared_ptr<A::AnimatorParameterFloat>>(set, "_parameterFloat");
  // Apply fills in the hashes before it writes, so the parameter is hashed although the test never
  // calls Hash itself.
  EXPECT_EQ(level->Hash(), Animator::StringToHash("Level"));
  EXPECT_TRUE(set._isHashed);

  // Clearing the history limits the next comparison to the writes of the following Apply.
  animator->ClearHistory();
  A::AnimatorParametersSet many;
  Set(many, "_resetTriggers", std::vector{Trigger("Go")});
  Set(many, "_parameterBools", std::vector{Parameter<A::AnimatorParameterBool>("Flag", true)});
  // The second has an empty name: still set.
  Set(many, "_parameterInts",
      std::vector{Parameter<A::AnimatorParameterInt>("Count", 2),
                  std::make_shared<A::AnimatorParameterInt>()});
  Set(many, "_parameterFloats", std::vector{Parameter<A::AnimatorParameterFloat>("Level", 1.0f)});
  // Writes go list by list and not in the order the fields were set: triggers, resets, bools,
  // ints, floats. The unnamed int gives "SetInteger  0", with nothing between the two spaces.
  many.Apply(*animator);
  EXPECT_EQ(Writes(*animator), (Lines{"ResetTrigger Go", "SetBool Flag True", "SetInteger Count 2",
                                      "SetInteger  0", "SetFloat Level 1"}));

  animator->ClearHistory();
  A::AnimatorParameterTriggerIntSet triggerInt;
  Set(triggerInt, "_trigger", Trigger("Go"));
  Set(triggerInt, "_parameterInt", Parameter<A::AnimatorParameterInt>("Count", 8));
  triggerInt.Apply(*animator);
  EXPECT_EQ(Writes(*animator), (Lines{"SetTrigger Go", "SetInteger Count 8"}));
}

// Follows a set from content or code through its callback asset and the event list down to the
// animator's history.
TEST_F(AnimatorBehavioursTest, CallbackAssetsApplyTheirSetsThroughTheEventLists) {
  auto scripted = std::make_shared<Eng::ScriptedRandom>();
  device.SetRandomSource(scripted);
  auto animator = Make(Machine(""));

  // A callback as content describes it: the set is a nested record.
  auto single = Eng::Content::ParseDataAsset(
                    R"({"dataAsset": {"type": "Quarn.Engine.Animations.AnimatorParameterSetCallback",
                        "fields": {"_parameterSet": {"_trigger": {"_name": "Go"},
                                                     "_parameterFloat": {"_name": "Level", "_value": 0.5}}}}})",
                    "content/Tests/SetCallback.json")
                    .As<A::AnimatorParameterSetCallback>();
  ASSERT_TRUE(single);

  // Wraps one int parameter in a set, so that the Count value tells which set the random callback
  // chose.
  auto setOf = [](std::shared_ptr<A::AnimatorParameterInt> parameter) {
    auto set = std::make_shared<A::AnimatorParameterSet>();
    Set(*set, "_parameterInt", std::move(parameter));
    return set;
  };
  auto random = Eng::DataAsset::CreateInstance<A::AnimatorParameterRandomSetCallback>();
  Set(*random, "_parameterSets",
      std::vector{setOf(Parameter<A::AnimatorParameterInt>("Count", 1)),
                  setOf(Parameter<A::AnimatorParameterInt>("Count", 2)),
                  setOf(Parameter<A::AnimatorParameterInt>("Count", 3))});
  auto empty = Eng::DataAsset::CreateInstance<A::AnimatorParameterRandomSetCallback>();
  auto unset = Eng::DataAsset::CreateInstance<A::AnimatorParameterSetCallback>();

  Quarn::Engine::AnimatorEventCallback callbacks;
  callbacks.Invoke(*animator);  // no list: nothing
  // Mixes in a null entry, a random callback with no sets and a callback whose set was never
  // assigned. All three have to be passed over without stopping the rest of the list.
  callbacks.SetItems(std::vector<Handle<Eng::DataAsset>>{single, nullptr, random, empty, unset});
  // The draw is an index: 2 picks the third set, which writes Count 3.
  scripted->PushInt(2);
  callbacks.Invoke(*animator);
  EXPECT_EQ(Writes(*animator), (Lines{"SetTrigger Go", "SetFloat Level 0.5", "SetInteger Count 3"}));
  EXPECT_EQ(scripted->DrawCount(), 1u) << "one draw for the one non-empty random list";

  animator->ClearHistory();
  Quarn::Engine::AnimatorEventProperty property;
  // With the order swapped the writes swap too, so items run in list order. Index 0 now picks the
  // set with Count 1.
  property.SetItems(std::vector<Handle<Eng::DataAsset>>{random, single});
  scripted->PushInt(0);
  property.Invoke(*animator);
  EXPECT_EQ(Writes(*animator), (Lines{"SetInteger Count 1", "SetTrigger Go", "SetFloat Level 0.5"}));

  // Both lists are child-asset lists to the registry: content fills their items.
  const auto& list = System::TypeOf<Quarn::Engine::AnimatorEventProperty>();
  EXPECT_EQ(list.BaseType(), &System::TypeOf<Quarn::Engine::ChildAssetProperty<>>());
  EXPECT_NE(list.FindMember("_items"), nullptr);
}

// Also covers an object without a renderer, whose scroller has to stay idle.
TEST_F(AnimatorBehavioursTest, MaterialOffsetScrollsTheRenderersOwnMaterialAndWrapsOnce) {
  auto shared = Eng::Material::Create("Water");
  shared->SetMainTextureOffset({0.9f, 0.0f});
  auto object = Eng::SceneObject::Create("Water");
  // Keeps the scroller from starting until the renderer has its material and the speed is set.
  object->SetActive(false);
  auto renderer = object->AddComponent<Eng::MeshRenderer>();
  renderer->SetSharedMaterial(shared);
  auto scroller = object->AddComponent<MaterialOffsetAnimator>();
  Set(*scroller, "mainTextureOffsetAnimationSpeed_", Eng::Vector2(0.5f, -1.5f));
  object->SetActive(true);

  auto bare = Eng::SceneObject::Create("Bare")->AddComponent<MaterialOffsetAnimator>();
  Set(*bare, "mainTextureOffsetAnimationSpeed_", Eng::Vector2(1.0f, 1.0f));

  device.StepFrames(50);  // one second
  // x: 0.9 + 0.5 = 1.4 wraps to 0.4; y: -1.5 wraps to -0.5.
  const Eng::Vector2 offset = renderer->GetMaterial()->MainTextureOffset();
  EXPECT_NEAR(offset.x, 0.4f, 1e-4f);
  EXPECT_NEAR(offset.y, -0.5f, 1e-4f);
  EXPECT_EQ(shared->MainTextureOffset(), Eng::Vector2(0.9f, 0.0f)) << "the shared one is untouched";
  EXPECT_FALSE(System::DescribedField<Handle<Eng::Renderer>>(*bare, "renderer_")) << "none: nothing";
}

// Starts at index 0, which is written at once; each scripted period of 5 s is then followed by one
// weighted pick among the other indices.
TEST_F(AnimatorBehavioursTest, TheRandomizerAlternatesAndNeverRepeatsTheCurrentValue) {
  struct Case {
    std::vector<float> weights;
    std::vector<float> draws;  // period, pick, period, pick, ...
    Lines expected;
  };
  // In the second case index 1 has weight 0 but is the only candidate besides 0, so a draw of 0
  // still selects it; the next draw, 0.5, lies within the weight 1 of index 0.
  const Case cases[] = {
      {{1, 1}, {5, 1, 5, 0, 5, 2}, {"SetInteger RandomizedIndex 0", "SetInteger RandomizedIndex 1",
                                    "SetInteger RandomizedIndex 0", "SetInteger RandomizedIndex 1"}},
      {{1, 0}, {5, 0, 5, 0.5f}, {"SetInteger RandomizedIndex 0", "SetInteger RandomizedIndex 1",
                                 "SetInteger RandomizedIndex 0"}},
  };
  for (const auto& c : cases) {
    auto scripted = std::make_shared<Eng::ScriptedRandom>();
    device.SetRandomSource(scripted);
    for (float d : c.draws) scripted->PushFloat(d);
    auto animator = Make(Machine(""));
    auto randomizer = animator->Owner()->AddComponent<AnimationParameterRandomizer>();
    System::DescribedField<std::vector<float>>(*randomizer, "_weights") = c.weights;
    // Runs one period longer than the draws cover, so writes beyond the scripted ones are cut off
    // below before comparing.
    device.Advance(5.0 * static_cast<double>(c.expected.size()) + 0.1);
    Lines writes;
    for (const auto& w : Writes(*animator))
      if (w.rfind("SetInteger RandomizedIndex", 0) == 0) writes.push_back(w);
    writes.resize(std::min(writes.size(), c.expected.size()));
    EXPECT_EQ(writes, c.expected);
    Eng::Object::Destroy(animator->Owner());
    device.StepFrame();
  }
}

// Activating the object enables the components in the order they were added, and this gives both
// the order of the writes and the order in which the two draws are used.
TEST_F(AnimatorBehavioursTest, ParameterComponentsOnEnableAndEachFrame) {
  auto scripted = std::make_shared<Eng::ScriptedRandom>();
  device.SetRandomSource(scripted);
  auto animator = Make(Machine(""));
  auto object = animator->Owner();
  object->SetActive(false);
  auto setter = object->AddComponent<SceneObjects::AnimatorIntegerSetter>();
  setter->ParameterName = "Count";
  setter->Value = 6;
  auto fromArray = object->AddComponent<AnimatorIntegerRandomFromArraySetter>();
  fromArray->ParameterName = "Count";
  fromArray->Values = {7, 8};
  // Index 1 picks the 8 from the array.
  scripted->PushInt(1);
  auto fromRange = object->AddComponent<AnimatorIntegerRandomFromRangeSetter>();
  fromRange->ParameterName = "Count";
  fromRange->MinValue = 2;
  fromRange->MaxValue = 4;
  // 4 equals MaxValue and has to be a possible result.
  scripted->PushInt(4);
  auto floats = object->AddComponent<AnimatorUpdateFloats>();
  System::DescribedField<float>(*floats, "_value") = 0.25f;
  System::DescribedField<std::vector<std::string>>(*floats, "_parameters") = {"Level"};
  auto setBool = object->AddComponent<AnimatorSetBool>();
  System::DescribedField<std::string>(*setBool, "_parameterName") = "Flag";
  object->SetActive(true);
  // Two frames give two float writes, while the bool component writes nothing until SetTrue is
  // called.
  device.StepFrames(2);
  setBool->SetTrue();
  EXPECT_EQ(Writes(*animator), (Lines{"SetInteger Count 6", "SetInteger Count 8", "SetInteger Count 4",
                                      "SetFloat Level 0.25", "SetFloat Level 0.25", "SetBool Flag True"}));
  EXPECT_EQ(setBool->Animator(), animator.Get());

  auto emptyArray = Eng::SceneObject::Create("Empty")->AddComponent<AnimatorIntegerRandomFromArraySetter>();
  EXPECT_TRUE(emptyArray) << "no animator, no values: nothing happens";
}

TEST_F(AnimatorBehavioursTest, SkeletonHelpers) {
  auto root = Eng::SceneObject::Create("Root");
  // Fields are set while the object is inactive. It is then activated once in any case, so that
  // even a skeleton that ends up inactive has its animation state and first play entry.
  auto makeSkeleton = [&](const char* name, const char* current, bool active) {
    auto object = Eng::SceneObject::Create(name);
    object->GetTransform()->SetParent(root->TransformPtr());
    object->SetActive(false);
    auto s = object->AddComponent<Anim::SkeletonAnimation>();
    s->_animations = {{"idle", 1.0f}, {"jump", 1.0f}};
    s->_animationName = current;
    s->_loop = true;
    object->SetActive(true);
    object->SetActive(active);
    return s;
  };
  auto a = makeSkeleton("A", "idle", true);
  auto b = makeSkeleton("B", "jump", false);
  // Inactive children are included, but B already plays "jump" and keeps a single play entry, so
  // its animation is not restarted.
  SkeletonUtil::SetSkeletonAnimationInChildren(*root, "jump");
  EXPECT_EQ(a->AnimationName(), "jump");
  EXPECT_TRUE(a->AnimationState()->GetCurrent(0)->Loop());
  EXPECT_EQ(b->AnimationState()->PlayLog().size(), 1u) << "already playing it";
  // Neither skeleton has "fly", so each logs its own error, the inactive one too.
  SkeletonUtil::SetSkeletonAnimationInChildren(*root, "fly");
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Error), (Lines{"fly not found!", "fly not found!"}));

  auto renderer = a.Get();
  auto m1 = Eng::Material::Create("M1");
  auto m2 = Eng::Material::Create("M2");
  renderer->_materials = {m1, m2};
  // Rebuilds the renderer with the two materials, so that the submesh instructions refer to them.
  renderer->Initialize(true);
  auto materials = SkeletonUtil::GetSubmeshMaterials(*renderer);
  ASSERT_EQ(materials.size(), 4u) << "the list's whole storage";
  EXPECT_EQ(materials[1], m2);
  EXPECT_FALSE(materials[2]);
  // The second call uses the same original material, so it replaces the first override and the map
  // keeps one entry.
  SkeletonUtil::SetOverridenMaterial(*renderer, m1, m2);
  SkeletonUtil::SetOverridenMaterial(*renderer, m1, m1);
  EXPECT_EQ(renderer->FindMaterialOverride(m1.Get()), m1);
  EXPECT_EQ(renderer->CustomMaterialOverride().size(), 1u);
}

}  // namespace
}  // namespace Halcyra::Lib::Animation
