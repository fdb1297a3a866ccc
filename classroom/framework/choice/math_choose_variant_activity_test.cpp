// Choice sets: the variants' draw order (the same on two devices seeded
// alike), fixed variants, the tap-or-drag decision at 0.1 s, drop search,
// pushes and returns, swap mode with homes in local space, the task
// numbers, and the drag times that let a watcher take the playing device's
// decision.
#include "classroom/framework/choice/math_choose_variant_activity.h"

#include <gtest/gtest.h>

#include "classroom/framework/testing/classroom_test_support.h"
#include "classroom/framework/testing/widgets_test_support.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Eng::SimulatedInput;
using Eng::Vector3;
using Lines = std::vector<std::string>;
using Tests::Classroom::Widgets::Num;
using Tests::Classroom::Widgets::Screen;
using Tests::Classroom::Widgets::TestChooseActivity;
using ChoiceSet = MathChooseVariantActivity::ChoiceSet;
using Choice = MathChooseVariantActivity::Choice;

// The choice scene: choices 0..3 at (-3, -2), (-1, -2), (1, -2), (3, -2)
// under "Choices"; drop points Drop0 (-2, 2), Drop1 (2, 2), Drop2 (1, -2).
struct Scene {
  Eng::Handle<TestChooseActivity> activity;
  Lines log;

  Scene() {
    // Spawned on the device whose scope is current, so a test with two devices builds one Scene
    // inside each device's scope.
    activity = Tests::Classroom::Widgets::Spawn("Tests/Classroom/Widgets/ChooseActivity")->GetComponent<TestChooseActivity>();
  }
  ChoiceSet& Set() { return activity->choiceSet; }
  const MathChooseVariantActivity::ChoiceObjects& Choices() { return activity->Choices(); }
  Eng::Handle<Eng::Transform> Drop(int d) { return activity->DropPoints()[static_cast<std::size_t>(d)]; }
  // The callback captures this Scene's address, so a wired Scene must stay where it is and outlive
  // its choices' drags. Entries read like "placed 0": the callback's name, then the choice index.
  MathChooseVariantActivity::ChoiceCallback Log(const char* what) {
    return [this, what](int k, Choice*) { log.push_back(std::string(what) + " " + std::to_string(k)); };
  }
  // Two drop points by default. A third would add Drop2, which lies at (1, -2), exactly where
  // choice 2 starts.
  void Wire(int drops = 2, float distance = 1.0f, bool resetScale = false,
            MathChooseVariantActivity::CollisionCheck check = nullptr) {
    std::vector<Eng::Handle<Eng::Transform>> points;
    for (int d = 0; d < drops; ++d) points.push_back(Drop(d));
    // Drop points go in before the choices are wired: setting them fills PlacedDropPoints with 0,
    // and the wiring's Reset then turns those entries into -1, meaning empty.
    Set().SetDropPoints(points);
    Set().InitializeChoices(Choices(), Log("start"), Log("placed"), Log("home"), std::move(check), distance, resetScale);
  }
  Choice* Draggable(int k) { return Choices()[static_cast<std::size_t>(k)].Get(); }
  // Picked up, moved to `at`, held for `frames` frames of 0.02 s, let go.
  void Drag(Eng::Device& device, int k, Vector3 at, int frames) {
    // Calls the draggable directly instead of going through simulated input, so the test sets the
    // release position and the held time exactly.
    Draggable(k)->CallBeginDrag();
    Draggable(k)->GetTransform()->SetPosition(at);
    // The held time decides between tap and drag: 5 frames are 0.1 s and still a tap, 6 are 0.12 s
    // and a drag. With no frames stepped the release would count as a tap.
    device.StepFrames(frames);
    Draggable(k)->CallEndDrag();
  }
  std::string Where(int k) {
    // The world position, rounded to text with two decimals, so tiny float errors at the end of a
    // glide do not break a comparison. Homes, by contrast, are stored as local positions.
    const Vector3 p = Draggable(k)->GetTransform()->Position();
    return Num(p.x) + "," + Num(p.y);
  }
  std::string Label(int k) {
    return Draggable(k)->GetComponentInChildren<Eng::RichTextLabel>(true)->Text();
  }
};

// Runs each test on one seeded device. The device and its scope are members, so both exist before
// SetUp builds the widget scene on that device.
class ChoiceSetTest : public ::testing::Test {
 protected:
  void SetUp() override { Tests::Classroom::Widgets::SetUpWidgetScene(); }
  // Declared before the scope, so it is constructed first and destroyed last; the scope refers to
  // it the whole time.
  Eng::Device device{Tests::Classroom::Widgets::WidgetDeviceOptions("playing", 1234)};
  Eng::Device::Scope scope{device};
};

// --- variants ---------------------------------------------------------------------------

TEST_F(ChoiceSetTest, RandomVariantsDrawTheCorrectIndexFirstThenEachWrongChoiceInOrder) {
  Scene scene;
  scene.Wire();
  auto scripted = std::make_shared<Eng::ScriptedRandom>();
  // Correct answer at index 2; choice 0 draws 5 (the answer: used) then 6;
  // choice 1 draws 6 (used now) then 3; choice 2 draws nothing; choice 3
  // draws 7.
  for (int v : {2, 5, 6, 6, 3, 7}) scripted->PushInt(v);
  device.SetRandomSource(scripted);
  scene.Set().CorrectAnswer = 5;
  MathChooseVariantActivity::ResetVariants(scene.Set(), scene.Choices(), 3, 7, nullptr);
  EXPECT_EQ(scene.Set().CorrectAnswerIndex, 2);
  EXPECT_EQ(scene.Set().ChoiceVariants, (std::vector<int>{6, 3, 5, 7}));
  // One draw for the index, two for choice 0, two for choice 1, none for the correct choice and
  // one for choice 3. A change in this count would shift the values of later draws on a live
  // lesson's devices.
  EXPECT_EQ(scripted->DrawCount(), 6u);
  EXPECT_EQ(scene.Label(0) + scene.Label(1) + scene.Label(2) + scene.Label(3), "6357");
  EXPECT_EQ(scene.Set().GetChoiceIndexForValue(7), 3);
  // A value that no choice carries gives -1, so a caller must check before using the result as an
  // index.
  EXPECT_EQ(scene.Set().GetChoiceIndexForValue(9), -1);
}

// The range 4 to 6 holds three values for four choices. The answer 5 and the draws 4 and 6 use
// them up, so choice 3 can find no free one and the limit of 100 draws ends its search.
TEST_F(ChoiceSetTest, AnExhaustedRangeLeavesTheLastChoiceAsItWas) {
  Scene scene;
  scene.Wire();
  // Set after the wiring, which sizes the array. The 9 lies outside the range, so finding it
  // afterwards shows that no draw was stored here.
  scene.Set().ChoiceVariants[3] = 9;
  scene.Draggable(3)->GetComponentInChildren<Eng::RichTextLabel>(true)->SetText("9");
  auto scripted = std::make_shared<Eng::ScriptedRandom>();
  // Index 0; choices 1 and 2 take 4 and 6; choice 3 meets used values in
  // all its 100 draws (an empty script answers the range's lowest, 4).
  for (int v : {0, 4, 6}) scripted->PushInt(v);
  device.SetRandomSource(scripted);
  scene.Set().CorrectAnswer = 5;
  MathChooseVariantActivity::ResetVariants(scene.Set(), scene.Choices(), 4, 6, nullptr);
  EXPECT_EQ(scene.Set().ChoiceVariants, (std::vector<int>{5, 4, 6, 9}));
  EXPECT_EQ(scene.Label(3), "9") << "its label is not rewritten";
  EXPECT_EQ(scripted->DrawCount(), 1u + 1u + 1u + 100u);
}

TEST_F(ChoiceSetTest, AGivenListOfUsedNumbersIsUsedAndExtendedAsItIs) {
  Scene scene;
  scene.Wire();
  auto scripted = std::make_shared<Eng::ScriptedRandom>();
  // Index 1 is drawn first. Choice 0 takes 5, choice 1 gets the answer without a draw, choice 2
  // rejects the used 2 and takes 3, and choice 3 meets the empty script, which answers the range's
  // lowest value, 1.
  for (int v : {1, 5, 2, 3}) scripted->PushInt(v);
  device.SetRandomSource(scripted);
  scene.Set().CorrectAnswer = 5;
  std::vector<int> used{2};
  Lines shown;
  MathChooseVariantActivity::ResetVariantsWithRandomChoices(
      scene.Set(), scene.Choices(), 1, 9, [&shown](Choice*, int v) { shown.push_back(std::to_string(v)); }, nullptr,
      &used);
  // Not holding the answer, the list lets choice 0 take 5.
  EXPECT_EQ(scene.Set().ChoiceVariants, (std::vector<int>{5, 5, 3, 1}));
  // The list starts with the caller's 2 and gains the accepted draws in choice order. The 5 stands
  // there once, from choice 0's draw: the correct choice adds no second one.
  EXPECT_EQ(used, (std::vector<int>{2, 5, 3, 1}));
  EXPECT_EQ(shown, (Lines{"5", "5", "3", "1"}));
}

TEST_F(ChoiceSetTest, FixedVariantsStillDrawTheCorrectIndexAndSendTheChoicesHome) {
  Scene scene;
  scene.Wire();
  // Moved off its home at (-1, -2) and disabled, so that the reset has something to undo; the
  // other choices stay home for comparison.
  scene.Draggable(1)->GetTransform()->SetLocalPosition(Vector3(0, 0, 0));
  scene.Draggable(1)->SetEnabled(false);
  // Wraps the device's own generator and notes each call, so the test can see how many draws were
  // made and with which bounds.
  auto recording = std::make_shared<Eng::RecordingRandom>(device.DefaultRandom());
  device.SetRandomSource(recording);
  Lines resets;
  MathChooseVariantActivity::ResetVariants(scene.Set(), scene.Choices(), {2, 4, 6, 8}, &MathChooseVariantActivity::SetDefaultData,
                                           nullptr);
  // The variants are given, yet the index is still drawn, once, in [0, 4) with the upper bound
  // excluded. Dropping this draw would shift the sequence for whatever draws next.
  ASSERT_EQ(recording->Calls().size(), 1u);
  EXPECT_EQ(recording->Calls()[0].a, 0);
  EXPECT_EQ(recording->Calls()[0].b, 4);
  EXPECT_EQ(scene.Label(0) + scene.Label(1) + scene.Label(2) + scene.Label(3), "2468");
  EXPECT_TRUE(scene.Draggable(1)->Enabled());
  // 0.6 s is 30 frames of 0.02 s. The tween still counts as active after them and finishes on the
  // 31st, so the two checks around the next single step pin its length to the frame.
  device.StepFrames(30);
  ASSERT_TRUE(scene.Set().Choicetweens[1]);
  EXPECT_TRUE(scene.Set().Choicetweens[1]->IsActive()) << "0.6 s home: 30 frames after its start";
  EXPECT_FALSE(scene.Set().Choicetweens[0]) << "a choice at home does not move";
  device.StepFrame();
  EXPECT_FALSE(scene.Set().Choicetweens[1]->IsActive());
  EXPECT_EQ(scene.Where(1), "-1.00,-2.00");

  // A reset callback replaces the way home.
  MathChooseVariantActivity::ResetVariants(scene.Set(), scene.Choices(), {1, 1, 1, 1}, nullptr,
                                           [&resets](Choice* c, int k) { resets.push_back(c->Name() + " " + std::to_string(k)); });
  EXPECT_EQ(resets, (Lines{"Choice0 0", "Choice1 1", "Choice2 2", "Choice3 3"}));
}

// The draw order is a contract between devices: two devices seeded alike
// draw the same index, the same variants, from the same calls.
TEST(ChoiceSetDevicesTest, TwoDevicesSeededAlikeDrawTheSameVariants) {
  struct Drawn {
    int index = 0;
    std::vector<int> variants;
    std::vector<Eng::RecordingRandom::Call> calls;
  };
  // Builds a separate device and scene for each run, so the seed is the one input that can make
  // two runs differ.
  auto draw = [](const char* name, std::int32_t seed) {
    Eng::Device device(Tests::Classroom::Widgets::WidgetDeviceOptions(name, seed));
    Eng::Device::Scope scope(device);
    Tests::Classroom::Widgets::SetUpWidgetScene();
    Scene scene;
    scene.Wire();
    auto recording = std::make_shared<Eng::RecordingRandom>(device.DefaultRandom());
    device.SetRandomSource(recording);
    Drawn drawn;
    for (int answer : {5, 2, 9}) {  // three resets in a row
      scene.Set().CorrectAnswer = answer;
      // The range is the answer plus and minus 2, cut off at 0: answer 5 gives [3, 7], 2 gives [0,
      // 4] and 9 gives [7, 11].
      MathChooseVariantActivity::ResetVariants(scene.Set(), scene.Choices(), std::max(answer - 2, 0), answer + 2, nullptr);
      // Packs the three indices into one number, a decimal digit per reset: 2, 0, 3 would become
      // 203. This works because an index among four choices stays below 10.
      drawn.index = drawn.index * 10 + scene.Set().CorrectAnswerIndex;
      drawn.variants.insert(drawn.variants.end(), scene.Set().ChoiceVariants.begin(), scene.Set().ChoiceVariants.end());
    }
    drawn.calls = recording->Calls();
    return drawn;
  };
  const Drawn a = draw("teacher", 20260101);
  const Drawn b = draw("pupil", 20260101);
  EXPECT_EQ(a.index, b.index);
  EXPECT_EQ(a.variants, b.variants);
  // Must stop the test on a mismatch, because the loop below reads b's calls with indices counted
  // from a's.
  ASSERT_EQ(a.calls.size(), b.calls.size());
  for (std::size_t i = 0; i < a.calls.size(); ++i) {
    EXPECT_EQ(a.calls[i].kind, "int");
    EXPECT_EQ(a.calls[i].a, b.calls[i].a);
    EXPECT_EQ(a.calls[i].b, b.calls[i].b);
    EXPECT_EQ(a.calls[i].result, b.calls[i].result);
  }
  // Each reset opens with the index in [0, 4), then values in [min, max + 1).
  EXPECT_EQ(a.calls[0].a, 0);
  EXPECT_EQ(a.calls[0].b, 4);
  // The first wrong value of the first reset: answer 5 has the range [3, 7], and the generator's
  // upper bound is exclusive, hence 8.
  EXPECT_EQ(a.calls[1].a, 3);
  EXPECT_EQ(a.calls[1].b, 8);
  // The counterpart to the equal runs: it shows that the sameness comes from the seed and not from
  // a fixed sequence.
  const Drawn other = draw("other", 7);
  EXPECT_NE(other.variants, a.variants) << "another seed, another task";
}

TEST_F(ChoiceSetTest, TheTaskNumbersComeFromTheShownTaskWithDefaultsAroundTheAnswer) {
  Tests::Classroom::InstallTestClassroomService();
  struct Case {
    std::vector<std::pair<std::string, std::string>> properties;
    int number, min, max;
  };
  // Without bounds in the task, the minimum is the number less 2 but not below 0, and the maximum
  // is the number plus 2: 5 gives 3 and 7, 1 gives 0 and 3. A missing number counts as 0, and
  // given bounds replace the defaults.
  const Case cases[] = {
      {{{"NUMBER", "1"}}, 1, 0, 3},
      {{{"NUMBER", "5"}}, 5, 3, 7},
      {{{"NUMBER", "5"}, {"MINNUMBER", "1"}, {"MAXNUMBER", "9"}}, 5, 1, 9},
      {{}, 0, 0, 2},
  };
  for (const auto& c : cases) {
    Scene scene;
    auto data = std::make_shared<Data::ClassroomActivityData>();
    data->Properties = Data::NewPropertyDictionary(true);
    for (auto& [k, v] : c.properties) data->Properties->Set(k, v);
    scene.activity->Show(nullptr, nullptr, data);
    EXPECT_EQ(scene.activity->CorrectAnswer(), c.number);
    EXPECT_EQ(scene.activity->MinNumber(), c.min);
    EXPECT_EQ(scene.activity->MaxNumber(), c.max);
    // The activity passes its task numbers on: wrong values come from
    // [min, max].
    scene.Wire();
    // A new recorder for each case, so that its first call is this case's index draw and its
    // second the first wrong value.
    auto recording = std::make_shared<Eng::RecordingRandom>(device.DefaultRandom());
    device.SetRandomSource(recording);
    scene.Set().CorrectAnswer = scene.activity->CorrectAnswer();
    MathChooseVariantActivity::ResetVariants(scene.Set(), scene.Choices(), scene.activity->MinNumber(),
                                             scene.activity->MaxNumber(), nullptr);
    EXPECT_EQ(recording->Calls()[1].a, c.min);
    EXPECT_EQ(recording->Calls()[1].b, c.max + 1);
    // Removes this case's activity before the next one is spawned, as the loop builds a new Scene
    // on the same device each time.
    Eng::Object::DestroyImmediate(scene.activity->Owner());
  }
}

// --- drags and taps ---------------------------------------------------------------------

TEST_F(ChoiceSetTest, TapOrDragIsDecidedAtATenthOfASecond) {
  struct Case {
    const char* name;
    int frames;  // 0.02 s each between pick-up and release
    const char* at;
  };
  // Released over Drop1: a drag lands there, a tap fills the first empty
  // drop point (Drop0).
  const Case cases[] = {
      {"0.04 s: a tap, wherever it was let go", 2, "-2.00,2.00"},
      {"exactly 0.1 s: still a tap", 5, "-2.00,2.00"},
      {"0.12 s: a drag", 6, "2.00,2.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    scene.Wire();
    // (2.3, 2.2) is about 0.36 from Drop1 at (2, 2), within the distance of 1, and more than 4
    // from Drop0. A landing on Drop0 can therefore come only from the tap rule.
    scene.Drag(device, 0, Vector3(2.3f, 2.2f, 0), c.frames);
    // Half a second outlasts the 0.42 s glide, so the position read next is the final one.
    device.Advance(0.5);
    EXPECT_EQ(scene.Where(0), c.at);
    EXPECT_EQ(scene.log, (Lines{"start 0", "placed 0"}));
    Eng::Object::DestroyImmediate(scene.activity->Owner());
  }
}

TEST_F(ChoiceSetTest, TheDropSearchAndTheTapRules) {
  struct Step {
    int choice;
    Vector3 at;   // where it is let go
    int frames;   // 2: a tap, 10: a drag
  };
  struct Case {
    const char* name;
    int drops;
    float distance;
    std::vector<Step> steps;
    // Indexed by drop point, with the choice lying there as the entry: {1, -1} means choice 1 on
    // Drop0 and Drop1 empty.
    std::vector<int> placed;
    Lines log;  // callbacks of the last step
  };
  // Distances behind the drag cases: (0, 0) is about 2.83 from both drop points, beyond 1, so the
  // choice goes home; (0, 2) is exactly 2 from both, within 2.5, so order decides; (-2.2, 2) is
  // 0.2 from the occupied Drop0. A tap that finds no empty drop point replaces the occupant if
  // there is a single drop point, but returns home if there are two.
  const Case cases[] = {
      {"a drag far from every drop point goes home", 2, 1.0f, {{0, {0, 0, 0}, 10}}, {-1, -1}, {"start 0", "home 0"}},
      {"a drag ending between two equally near drop points lands on the first",
       2, 2.5f, {{0, {0, 2, 0}, 10}}, {0, -1}, {"start 0", "placed 0"}},
      {"a drop on an occupied drop point pushes the occupant home first",
       2, 1.0f, {{0, {-2, 2, 0}, 10}, {1, {-2.2f, 2, 0}, 10}}, {1, -1}, {"start 1", "home 0", "placed 1"}},
      {"a tap with both drop points full sends the tapped choice home",
       2, 1.0f, {{0, {}, 2}, {1, {}, 2}, {2, {}, 2}}, {0, 1}, {"start 2", "home 2"}},
      {"a tap with the single drop point full swaps the occupant out",
       1, 1.0f, {{0, {}, 2}, {1, {}, 2}}, {1}, {"start 1", "home 0", "placed 1"}},
      {"a tap on a placed choice sends it home", 2, 1.0f, {{0, {}, 2}, {0, {}, 2}}, {-1, -1}, {"start 0", "home 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    scene.Wire(c.drops, c.distance);
    for (const auto& s : c.steps) {
      // Cleared before every step, so the log compared after the loop holds the last step's
      // callbacks alone.
      scene.log.clear();
      // A tap is let go where the choice already lies, so the position written in a tap step is
      // ignored.
      const Vector3 at = s.frames < 5 ? scene.Draggable(s.choice)->GetTransform()->Position() : s.at;
      scene.Drag(device, s.choice, at, s.frames);
      device.Advance(0.5);
    }
    EXPECT_EQ(scene.Set().PlacedDropPoints, c.placed);
    EXPECT_EQ(scene.log, c.log);
    Eng::Object::DestroyImmediate(scene.activity->Owner());
  }
}

TEST_F(ChoiceSetTest, DisabledDropPointsAreSkippedByDragsButNotByTaps) {
  Scene scene;
  scene.Wire();
  // Comes after the wiring, whose Reset enables every drop point again.
  scene.Set().DisabledDropPoints[0] = true;
  // Let go exactly on the disabled Drop0. The other drop point is 4 away, out of reach, so the
  // choice returns home instead of landing.
  scene.Drag(device, 0, Vector3(-2, 2, 0), 10);
  device.Advance(0.5);
  EXPECT_EQ(scene.Set().PlacedDropPoints, (std::vector<int>{-1, -1}));
  // Two frames make this a tap. It takes the first empty drop point in order without looking at
  // the disabled flag, so Drop0 is filled.
  scene.Drag(device, 0, Vector3(), 2);
  device.Advance(0.5);
  EXPECT_EQ(scene.Set().PlacedDropPoints, (std::vector<int>{0, -1}));

  // An extra check that hits places the choice at once.
  Scene checked;
  // Let go exactly on Drop0, the choice still lands on Drop1: a hit from the extra check outranks
  // the distance search. PlacedDropPoints changes at the release itself, so no time has to pass
  // before it is checked.
  checked.Wire(2, 1.0f, false, [](int d, Choice*) { return d == 1; });
  checked.Drag(device, 3, Vector3(-2, 2, 0), 10);
  EXPECT_EQ(checked.Set().PlacedDropPoints, (std::vector<int>{-1, 3}));
}

TEST_F(ChoiceSetTest, APickedChoiceRisesAndGrowsAndItsGlideRestoresIt) {
  Scene scene;
  scene.Wire(2, 1.0f, true);
  auto face = scene.Draggable(1)->GetComponent<Eng::SpriteRenderer>();
  auto shadow = scene.Draggable(1)->GetTransform()->Find("Shadow")->Owner()->GetComponent<Eng::SpriteRenderer>();
  scene.Draggable(1)->CallBeginDrag();
  // The face starts at order 1 and the shadow at 0; both rise by 100, which lifts the choice and
  // keeps the order of its own parts.
  EXPECT_EQ(face->SortingOrder(), 101);
  EXPECT_EQ(shadow->SortingOrder(), 100) << "inactive renderers too";
  EXPECT_TRUE(scene.Set().SortingRaised(1));
  // 11 frames are 0.22 s, just past the 0.2 s growth. It also makes the coming release a drag and
  // not a tap.
  device.StepFrames(11);
  EXPECT_NEAR(scene.Draggable(1)->GetTransform()->LocalScale().x, 1.22f, 1e-5f);
  scene.Draggable(1)->GetTransform()->SetPosition(Vector3(2, 1.5f, 0));
  scene.Draggable(1)->CallEndDrag();
  // 0.2 s into the 0.42 s glide, so the next pick-up interrupts a running move.
  device.StepFrames(10);
  EXPECT_EQ(face->SortingOrder(), 101) << "raised while it glides";
  // Picked up again during the glide: raised once only.
  scene.Draggable(1)->CallBeginDrag();
  // A second raise would give 201, and one restore on landing would then leave the choice at 101.
  // The set remembers which choices are raised, so the order goes back to 1 at the end.
  EXPECT_EQ(face->SortingOrder(), 101);
  scene.Draggable(1)->GetTransform()->SetPosition(Vector3(2, 1.5f, 0));
  device.StepFrames(10);
  scene.Draggable(1)->CallEndDrag();
  device.Advance(0.5);
  EXPECT_EQ(scene.Where(1), "2.00,2.00");
  EXPECT_EQ(face->SortingOrder(), 1);
  EXPECT_EQ(shadow->SortingOrder(), 0);
  EXPECT_NEAR(scene.Draggable(1)->GetTransform()->LocalScale().x, 1.0f, 1e-5f) << "scale reset on landing";
}

// Without the scale reset the glide alone is the choice's tween: a new
// pick-up during a glide to a drop point or home stops it where it is, and
// the choice keeps the size its pick-up gave it.
TEST_F(ChoiceSetTest, WithoutTheScaleResetANewPickUpStopsTheGlideWhereItIs) {
  struct Case {
    const char* name;
    Vector3 releasedAt;
  };
  // (2, 1.5) is 0.5 from Drop1 and lands there; (0, 0) is about 2.83 from both drop points and
  // sends the choice home. The pick-up must stop both kinds of glide.
  const Case cases[] = {
      {"gliding onto Drop1", Vector3(2, 1.5f, 0)},
      {"gliding home", Vector3(0, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    scene.Wire(2, 1.0f, false);
    scene.Drag(device, 1, c.releasedAt, 12);  // grown to 1.22 over 0.2 s, then let go
    device.StepFrames(8);                    // 0.16 s of the 0.42 s glide
    const std::string stopped = scene.Where(1);
    // The choice must be caught between its two possible ends. Had the glide already finished, the
    // later check that it stays put would prove nothing.
    EXPECT_NE(stopped, "2.00,2.00");
    EXPECT_NE(stopped, "-1.00,-2.00");
    scene.Draggable(1)->CallBeginDrag();
    // 0.5 s, longer than the 0.26 s left of the glide, so a move that was still running would
    // show.
    device.StepFrames(25);
    EXPECT_EQ(scene.Where(1), stopped) << "the glide was stopped by the pick-up";
    EXPECT_NEAR(scene.Draggable(1)->GetTransform()->LocalScale().x, 1.22f, 1e-5f);
    scene.Draggable(1)->CallEndDrag();
    Eng::Object::DestroyImmediate(scene.activity->Owner());
  }
}

TEST_F(ChoiceSetTest, SettingDropPointsAloneLeavesChoiceZeroOnEveryDropPoint) {
  Scene scene;
  scene.Set().SetDropPoints({scene.Drop(0), scene.Drop(1)});
  // 0 is a real choice index, so until Reset runs both drop points read as holding choice 0. Code
  // that sets drop points without wiring choices has to call Reset itself.
  EXPECT_EQ(scene.Set().PlacedDropPoints, (std::vector<int>{0, 0}));
  scene.Set().Reset();
  EXPECT_EQ(scene.Set().PlacedDropPoints, (std::vector<int>{-1, -1}));
  EXPECT_FALSE(scene.Set().IsAnySlotSet());
  EXPECT_FALSE(scene.Set().IsAllSlotsSet());
  EXPECT_EQ(scene.Set().DropPoint1Value(), -1);
  // With no drop points there is none left unfilled, so the answer is true. A caller that takes
  // this as "the child has answered" must know that the set has drop points.
  ChoiceSet empty;
  EXPECT_TRUE(empty.IsAllSlotsSet()) << "no drop points: all set";
}

TEST_F(ChoiceSetTest, TheResultIsTheValueOnTheFirstDropPoint) {
  Scene scene;
  scene.Wire();
  MathChooseVariantActivity::ResetVariants(scene.Set(), scene.Choices(), {4, 7, 2, 9}, nullptr, nullptr);
  // Choice 1 carries the 7 and is let go exactly on Drop0, the drop point that decides the result.
  scene.Drag(device, 1, Vector3(-2, 2, 0), 10);
  device.Advance(0.5);
  EXPECT_EQ(scene.Set().DropPoint1Value(), 7);
  EXPECT_EQ(scene.Set().GetDropPointIndexFromChoiceIndex(1), 0);
  EXPECT_TRUE(scene.Set().IsValueSelectedForDropPoint(0));
  // The activity was never shown, so its correct answer keeps the initial 0, and the 7 on the
  // first drop point does not match it.
  EXPECT_EQ(scene.activity->CheckResult(), MathChooseVariantActivity::ResultType::Failed) << "the task's number is 0";
}

// --- swap mode --------------------------------------------------------------------------

TEST_F(ChoiceSetTest, SwapModeExchangesTwoChoicesAndBothHomesFollow) {
  Scene scene;
  // The choices' parent away from the origin: homes are local positions.
  auto parent = scene.Draggable(0)->GetTransform()->Parent();
  // The choices now lie at y = -1 in the world while their local y stays -2. With the parent at
  // the origin the two would be equal, and a mix-up of world and local homes would go unnoticed.
  parent->SetPosition(Vector3(0, 1, 0));
  std::vector<Eng::Handle<Eng::Transform>> points;
  for (int k = 0; k < 3; ++k) {
    auto point = Eng::SceneObject::Create("Slot" + std::to_string(k))->GetTransform();
    // Slots take the world positions of choices 0 to 2, since swap mode assumes that choice j
    // starts on drop point j.
    point->SetPosition(scene.Draggable(k)->GetTransform()->Position());
    points.push_back(point);
  }
  scene.Set().SetDropPoints(points);
  MathChooseVariantActivity::ChoiceObjects three(scene.Choices().begin(), scene.Choices().begin() + 3);
  MathChooseVariantActivity::InitializeSwappableChoices(scene.Set(), three, scene.Log("start"), scene.Log("placed"),
                                                        scene.Log("home"), nullptr, false);
  EXPECT_EQ(scene.Set().PlacedDropPoints, (std::vector<int>{0, 1, 2}));

  // Three frames are 0.06 s, which would be a tap in drag mode. Swap mode judges by the position
  // alone, here about 0.14 from slot 2.
  scene.Drag(device, 0, Vector3(1.1f, -0.9f, 0), 3);  // onto slot 2 (at (1, -1))
  device.Advance(0.5);
  EXPECT_EQ(scene.Set().PlacedDropPoints, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(scene.Where(0), "1.00,-1.00");
  EXPECT_EQ(scene.Where(2), "-3.00,-1.00");
  // Choice 2 was moved too, but the choice that gives way reports nothing; the callbacks concern
  // the dragged one.
  EXPECT_EQ(scene.log, (Lines{"start 0", "placed 0"}));
  // Choice 2 took over choice 0's home: world (-3, -1) less the parent's (0, 1) is (-3, -2).
  EXPECT_TRUE(scene.Set().InitialPositions[2].Equals(Vector3(-3, -2, 0))) << "local to the parent";
  EXPECT_EQ(scene.Set()._beginDragTime, std::nullopt) << "no times in swap mode";

  // Let go nowhere: home (its new home), every slot keeps its choice.
  scene.log.clear();
  scene.Drag(device, 2, Vector3(0, 3, 0), 3);
  device.Advance(0.5);
  EXPECT_EQ(scene.Where(2), "-3.00,-1.00");
  EXPECT_EQ(scene.Set().PlacedDropPoints, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(scene.log, (Lines{"start 2", "home 2"}));

  // A drop point with no choice: the choice moves there and its old one is
  // free (never two drop points for one choice).
  auto spare = Eng::SceneObject::Create("Spare")->GetTransform();
  spare->SetPosition(Vector3(4, 3, 0));
  points.push_back(spare);
  scene.Set().SetDropPoints(points);
  // Wiring again numbers the drop points afresh by index and forgets the earlier swap. Three
  // choices for four drop points leave the last one at -1.
  MathChooseVariantActivity::InitializeSwappableChoices(scene.Set(), three, scene.Log("start"), scene.Log("placed"),
                                                        scene.Log("home"), nullptr, false);
  EXPECT_EQ(scene.Set().PlacedDropPoints, (std::vector<int>{0, 1, 2, -1}));
  scene.Drag(device, 1, Vector3(4, 3, 0), 3);
  device.Advance(0.5);
  // The choice left slot 1 and no partner came back, so that slot becomes -1. Its home follows as
  // well: world (4, 3) is local (4, 2).
  EXPECT_EQ(scene.Set().PlacedDropPoints, (std::vector<int>{0, -1, 2, 1}));
  EXPECT_EQ(scene.Where(1), "4.00,3.00");
  EXPECT_TRUE(scene.Set().InitialPositions[1].Equals(Vector3(4, 2, 0)));
}

// --- the drag times across devices ------------------------------------------------------

// The choice-set item carries the playing device's begin and end times
// (ahead of the draggable's own replay); the watcher's choice set then
// takes the same tap-or-drag decision on the mirrored position.
TEST(ChoiceSetReplayTest, AWatcherTakesThePlayingDevicesTapOrDragDecision) {
  Eng::Device playing(Tests::Classroom::Widgets::WidgetDeviceOptions("playing"));
  Eng::Device watching(Tests::Classroom::Widgets::WidgetDeviceOptions("watching"));
  struct Gesture {
    int choice;
    System::DateTime begin, end;
    Vector3 released;
  };
  // Stands in for the connection between the devices: what the playing device raises is stored
  // here and replayed on the watcher afterwards.
  std::vector<Gesture> sent;
  std::unique_ptr<Scene> a, b;
  {
    Eng::Device::Scope s(playing);
    Tests::Classroom::Widgets::SetUpWidgetScene();
    a = std::make_unique<Scene>();
    a->Wire();
    // Subscribed after the wiring, which replaces the subscribers of the draggables. The begin
    // event opens the gesture with choice -1; the later events fill in its end, choice and
    // position through sent.back(), so begin must come first.
    a->Set().BeginDrag.Subscribe([&sent](System::DateTime t) { sent.push_back({-1, t, {}, {}}); });
    a->Set().EndDrag.Subscribe([&sent](System::DateTime t) { sent.back().end = t; });
    for (int k = 0; k < 4; ++k)
      a->Draggable(k)->EndDrag.Subscribe([&sent, k](Halcyra::Lib::Util::BaseDraggableObject* d) {
        sent.back().choice = k;
        sent.back().released = d->GetTransform()->Position();
      });
    // A finger drag of choice 1 over Drop1 (0.16 s), and a tap on choice 3
    // over nothing.
    SimulatedInput::Drag({Screen(-1, -2), Screen(0.5f, 0), Screen(2.2f, 2.1f)}, 4);
    playing.Advance(1.0);
    SimulatedInput::Tap(Screen(3, -2).x, Screen(3, -2).y);
    playing.Advance(1.0);
  }
  ASSERT_EQ(sent.size(), 2u);
  // The two gestures lie on either side of the limit: a tenth of a second's ticks is 0.1 s, and a
  // time of exactly that still counts as a tap.
  EXPECT_GT((sent[0].end - sent[0].begin).Ticks, System::TimeSpan::TicksPerSecond / 10);
  EXPECT_LE((sent[1].end - sent[1].begin).Ticks, System::TimeSpan::TicksPerSecond / 10);
  {
    Eng::Device::Scope s(watching);
    Tests::Classroom::Widgets::SetUpWidgetScene();
    b = std::make_unique<Scene>();
    b->Wire();
    // From here the set judges a release by the times handed to it and not by its own clock.
    b->Set().IsSlave = true;
    for (const auto& g : sent) {
      // Both times are handed over ahead of the draggable's matching call, because the release
      // makes its decision at once with whatever times are stored.
      b->Set().CallBeginDrag(g.begin);
      b->Draggable(g.choice)->CallBeginDrag();
      // Three frames are 0.06 s here, a tap by the watcher's clock for both gestures. Choice 1 can
      // land on Drop1 only if the received times, 0.16 s apart, decide.
      watching.StepFrames(3);  // the watcher's own clock runs differently
      // The release position has to be mirrored before the release, as the search for the nearest
      // drop point starts from it.
      b->Draggable(g.choice)->GetTransform()->SetPosition(g.released);
      b->Set().CallEndDrag(g.end);
      b->Draggable(g.choice)->CallEndDrag();
      watching.Advance(1.0);
    }
    const auto log = watching.Log().Messages(Eng::LogType::Log);
    EXPECT_EQ(std::find(log.begin(), log.end(), "Begin time didn't send from Server"), log.end())
        << "both times arrived before each release";
  }
  // Choice 1 was dragged to Drop1 first; the tap on choice 3 then found Drop0 empty, which gives
  // {3, 1}.
  EXPECT_EQ(a->Set().PlacedDropPoints, (std::vector<int>{3, 1})) << "the tap filled the first empty drop point";
  EXPECT_EQ(b->Set().PlacedDropPoints, a->Set().PlacedDropPoints);
  std::string aWhere, bWhere;
  {
    // Positions are read inside the scope of the device that owns the scene, so the two scenes are
    // read one after the other and compared as text.
    Eng::Device::Scope s(playing);
    aWhere = a->Where(1) + " " + a->Where(3);
  }
  Eng::Device::Scope s(watching);
  bWhere = b->Where(1) + " " + b->Where(3);
  EXPECT_EQ(bWhere, aWhere);
  EXPECT_EQ(bWhere, "2.00,2.00 -2.00,2.00");
}

TEST_F(ChoiceSetTest, AWatcherWithoutTheTimesLogsThemAndJudgesByThePosition) {
  Scene scene;
  scene.Wire();
  scene.Set().IsSlave = true;
  bool raised = false;
  scene.Set().BeginDrag.Subscribe([&raised](System::DateTime) { raised = true; });
  // A single frame is 0.02 s, a tap by this device's own clock, which would fill Drop0. Landing on
  // Drop1 shows that a watcher without times does not fall back on its clock.
  scene.Drag(device, 2, Vector3(2, 2, 0), 1);
  device.Advance(0.5);
  EXPECT_FALSE(raised) << "a watcher raises no times";
  const auto log = device.Log().Messages(Eng::LogType::Log);
  EXPECT_NE(std::find(log.begin(), log.end(), "Begin time didn't send from Server"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "End time didn't send from Server"), log.end());
  EXPECT_EQ(scene.Set().PlacedDropPoints, (std::vector<int>{-1, 2})) << "the mirrored position decides";
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
