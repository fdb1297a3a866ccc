// Rod wall: which walls are right, cubes that fall away (a tap, a full row,
// no row), a cube taken out of a row and put back, the failure ending's
// throws slot by slot, the walkthrough's count, and the child's wall on two
// devices.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "classroom/activities/choose_and_rods/choose_test_support.h"
#include "classroom/activities/choose_and_rods/rod_wall/math_cuisenaire_rods_wall.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathCuisenaireRodsWall;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;
using Testing::DragFromTo;

using Plan = Testing::Moves<Activity>;

// A null plan leaves the answers as ActivityOptions set them. The state text is the cube count of
// each row in order, so three cubes in the third row of five read "0 0 3 0 0 ".
ScriptedChildLesson::Options Lesson(std::int32_t seed, const std::string& number, std::shared_ptr<Plan> plan = nullptr) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, {{"number", number}});
  if (plan) Testing::AnswerWith(options, plan);
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    std::string text;
    for (int r = 0; r < static_cast<int>(a.Rows().size()); ++r) text += std::to_string(a.CountInRow(r)) + " ";
    return text;
  };
  return options;
}

// The cast is unchecked and the pointer is dereferenced at once, so a lesson must be started, with
// this activity showing, before a test calls it.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// Rows and places count from 0 and are not range-checked. Row r has r + 1 places, so row 2 takes
// places 0 to 2.
Eng::Vector3 PlaceAt(Activity& a, int row, int place) {
  return a.Rows()[static_cast<std::size_t>(row)]->_dropPoints[static_cast<std::size_t>(place)]->TransformPtr()->Position();
}
// Needs a cube in the basket. During the failure ending there is none, because that cube is thrown
// first.
Eng::Vector3 BasketAt(Activity& a) { return Answers::At(*a.BasketCube()); }

// The basket's cube dragged onto place `place` of row `row`.
std::vector<Gesture> CubeInto(Activity& a, int row, int place) {
  // Both ends of the drag are read from the live scene when the gesture is built, so call this
  // from inside a plan's function and not ahead of time.
  return {DragFromTo(BasketAt(a), PlaceAt(a, row, place))};
}

// Plays the gestures on the pupil's device (the teacher's copy follows),
// then lets the cube settle.
void Do(ScriptedChildLesson& lesson, Plan& plan, Plan::Gestures gestures) {
  Testing::Play(lesson, plan, std::move(gestures), 0.5f);
}

// Reads one device's copy of the wall; callers open that device's scope first.
std::vector<int> Counts(Activity& a) {
  std::vector<int> counts;
  for (int r = 0; r < static_cast<int>(a.Rows().size()); ++r) counts.push_back(a.CountInRow(r));
  return counts;
}

// Each case builds a wall cube by cube, checks that both copies hold the same counts, then accepts
// and compares the verdict on both seats. Rows count from 0 while the number counts from 1, so
// number "3" needs three cubes in row 2 and nothing elsewhere.
TEST(MathCuisenaireRodsWallTest, OnlyTheFullRowOfTheNumberWithEveryOtherRowEmptyIsRight) {
  struct Case {
    std::string number;
    // Cubes dropped, in order, as rows.
    std::vector<int> rows;
    ResultType result;
  };
  const std::vector<Case> cases{
      {"3", {2, 2, 2}, ResultType::Completed},
      {"3", {2, 2, 2, 0}, ResultType::Failed},  // a fourth cube in another row
      {"3", {2, 2}, ResultType::Failed},        // the row not full
      {"3", {1, 1}, ResultType::Failed},        // the full row of 2
      {"1", {0}, ResultType::Completed},
      {"5", {4, 4, 4, 4, 4}, ResultType::Completed},
      {"5", {4, 4, 4, 4, 3}, ResultType::Failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("number " + c.number + " rows " + ::testing::PrintToString(c.rows));
    // A new plan and lesson for each case, so no cube or accept result carries over from the case
    // before.
    auto plan = std::make_shared<Plan>();
    ScriptedChildLesson lesson(Lesson(1, c.number, plan));
    lesson.Start(1.0f);
    // CountInRow is read when the gesture is built, after the earlier cubes have settled. Three
    // drops on row 2 therefore aim at places 0, 1 and 2 in turn.
    for (const int row : c.rows)
      Do(lesson, *plan, [row](Activity& a) { return CubeInto(a, row, a.CountInRow(row)); });
    // Tallies the drops by row: {2, 2, 2, 0} becomes {1, 0, 3, 0, 0}.
    std::vector<int> expected(5, 0);
    for (const int row : c.rows) ++expected[static_cast<std::size_t>(row)];
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      // Each seat's activity is read with its own device current, so the teacher's copy is not
      // looked up on the pupil's device.
      Eng::Device::Scope scope(seat->device);
      EXPECT_EQ(Counts(Shown(*seat)), expected) << seat->device.Name();
    }
    ASSERT_TRUE(lesson.AcceptAndWait(30.0f));
    EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{c.result});
    EXPECT_EQ(lesson.Teacher().runner->AcceptResults(), std::vector<ResultType>{c.result});
  }
}

// Row 0 has one place and is filled first, so the second case drops on a row with no room. In all
// three cases the cube must fall, leave the counts alone, be replaced in the basket and be
// destroyed after its fall.
TEST(MathCuisenaireRodsWallTest, ATapAFullRowOrNoRowMakesTheCubeFallAway) {
  struct Case {
    const char* what;
    std::function<std::vector<Gesture>(Activity&)> gestures;
  };
  const std::vector<Case> cases{
      {"a tap on the basket's cube", [](Activity& a) { return std::vector<Gesture>{Gesture::Tap(BasketAt(a))}; }},
      {"a drop on the full first row", [](Activity& a) { return CubeInto(a, 0, 0); }},
      {"a drop beside the wall",
       [](Activity& a) { return std::vector<Gesture>{DragFromTo(BasketAt(a), PlaceAt(a, 0, 0) + Eng::Vector3(0.0f, 1.5f, 0.0f))}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto plan = std::make_shared<Plan>();
    ScriptedChildLesson lesson(Lesson(2, "2", plan));
    lesson.Start(1.0f);
    Do(lesson, *plan, [](Activity& a) { return CubeInto(a, 0, 0); });  // row 1 (one place) now full
    Eng::Handle<Eng::SceneObject> cube;
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      // Remembered before the gesture, because the basket holds a different cube afterwards. The
      // handle turns empty once the cube is destroyed, which the last check relies on.
      cube = Shown(lesson.Pupil()).BasketCube()->Owner();
    }
    Do(lesson, *plan, c.gestures);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    // The lone cube placed at the start is still the only one counted: the failed move neither
    // added a cube nor pushed that one out.
    EXPECT_EQ(Counts(a), (std::vector<int>{1, 0, 0, 0, 0}));
    ASSERT_TRUE(cube);
    // The drop beside the wall is released 1.5 above this place, so in that case the cube must
    // have fallen more than 2.5 units by now.
    EXPECT_LT(cube->TransformPtr()->Position().y, PlaceAt(a, 0, 0).y - 1.0f) << "falling";
    ASSERT_TRUE(a.BasketCube());
    EXPECT_NE(a.BasketCube()->Owner(), cube.Get()) << "a new cube waits in the basket";
    lesson.Pupil().device.Advance(2.0f);
    EXPECT_FALSE(cube) << "gone after its 2 s fall";
  }
}

// Covers both ways out of a row: dropped on the same row again, and dropped away from the wall.
// The row starts full, so any place that is free later was freed by the drag itself.
TEST(MathCuisenaireRodsWallTest, ACubeTakenOutOfARowLowersItsCountAtOnceAndGoesBackToTheFirstEmptyPlace) {
  auto plan = std::make_shared<Plan>();
  ScriptedChildLesson lesson(Lesson(3, "3", plan));
  lesson.Start(1.0f);
  for (int k = 0; k < 3; ++k) Do(lesson, *plan, [](Activity& a) { return CubeInto(a, 2, a.CountInRow(2)); });
  Eng::Handle<Eng::SceneObject> first;
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    first = Shown(lesson.Pupil()).Rows()[2]->CubesInRows[0];
    ASSERT_TRUE(first);
  }
  // The cube of place 0 dragged to place 2 of the same row: its place is
  // free when the drag begins, so it lands on place 0 again.
  plan->gestures = [first](Activity& a) {
    // Aims just beside place 2, which is still taken, so a landing at place 0 shows that the row
    // chose the place and not the drop position.
    return std::vector<Gesture>{DragFromTo(first->TransformPtr()->Position(), PlaceAt(a, 2, 2) + Eng::Vector3(0.1f, 0.0f, 0.0f))};
  };
  lesson.Answer(true);
  lesson.Advance(0.5f);
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
    Eng::Device::Scope scope(seat->device);
    auto& a = Shown(*seat);
    EXPECT_EQ(a.CountInRow(2), 3) << seat->device.Name();
    EXPECT_TRUE(a.Rows()[2]->CubesInRows[0]) << seat->device.Name();
    // The slot alone could be filled while the cube sits elsewhere, so the cube's x is compared
    // with that of place 0 as well.
    EXPECT_NEAR(a.Rows()[2]->CubesInRows[0]->TransformPtr()->Position().x, PlaceAt(a, 2, 0).x, 1e-3f)
        << seat->device.Name();
  }
  // A cube taken out and dropped beside the wall: the count drops when the
  // drag begins.
  Eng::Handle<Eng::SceneObject> second;
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    // Read again from slot 1 after the first drag has settled.
    second = Shown(lesson.Pupil()).Rows()[2]->CubesInRows[1];
  }
  plan->gestures = [second](Activity&) {
    return std::vector<Gesture>{DragFromTo(second->TransformPtr()->Position(), Eng::Vector3(-6.0f, 4.0f, 0.0f))};
  };
  lesson.Answer(true);
  lesson.Advance(0.5f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  // Two cubes remain and slot 1 stays empty: the cube at place 2 does not move up to close the
  // gap.
  EXPECT_EQ(a.CountInRow(2), 2);
  EXPECT_FALSE(a.Rows()[2]->CubesInRows[1]);
}

// Checks the failure ending by time on the pupil's device alone. Each sample is taken 0.05 s
// before or after a throw, so small rounding in the frame times cannot change the answer.
TEST(MathCuisenaireRodsWallTest, AWrongWallThrowsItsCubesOneSlotEveryTenthOfASecondRowByRow) {
  auto plan = std::make_shared<Plan>();
  ScriptedChildLesson lesson(Lesson(4, "3", plan));
  lesson.Start(1.0f);
  Do(lesson, *plan, [](Activity& a) { return CubeInto(a, 0, 0); });
  Do(lesson, *plan, [](Activity& a) { return CubeInto(a, 2, 0); });
  Do(lesson, *plan, [](Activity& a) { return CubeInto(a, 2, 1); });
  auto& device = lesson.Pupil().device;
  Eng::Device::Scope scope(device);
  auto& a = Shown(lesson.Pupil());
  // The handles and heights are taken before the accept, since the slots are emptied as the cubes
  // are thrown and could not be used to find them later.
  Eng::Handle<Eng::SceneObject> row0 = a.Rows()[0]->CubesInRows[0];
  Eng::Handle<Eng::SceneObject> row2place0 = a.Rows()[2]->CubesInRows[0];
  Eng::Handle<Eng::SceneObject> row2place1 = a.Rows()[2]->CubesInRows[1];
  const float y0 = PlaceAt(a, 0, 0).y;
  const float y2 = PlaceAt(a, 2, 0).y;
  // False for a destroyed cube as well as for one still in place, so a cube must be tested before
  // its fall ends.
  auto falling = [](const Eng::Handle<Eng::SceneObject>& cube, float y) {
    return cube && cube->TransformPtr()->Position().y < y - 1e-3f;
  };
  lesson.Pupil().runner->Accept();
  // 1 s, then row 1's slot (0.1 s), row 2's two slots (0.2 s), row 3's
  // slots from the last: place 2 (empty), place 1 at 1.4 s, place 0 at 1.5 s.
  device.Advance(0.95f);
  EXPECT_FALSE(falling(row0, y0));
  device.Advance(0.1f);  // 1.05 s
  EXPECT_TRUE(falling(row0, y0));
  EXPECT_FALSE(falling(row2place1, y2));
  device.Advance(0.4f);  // 1.45 s
  EXPECT_TRUE(falling(row2place1, y2));
  EXPECT_FALSE(falling(row2place0, y2));
  device.Advance(0.1f);  // 1.55 s
  EXPECT_TRUE(falling(row2place0, y2));
  // At 1.55 s the thrown cubes may still be falling, yet every row already counts zero: a cube
  // leaves its row when it is thrown.
  EXPECT_EQ(Counts(a), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_FALSE(a.BasketCube()) << "the basket's cube went first";
  // Leaves time for the rest of the ending before the recorded result is read.
  device.Advance(8.0f);
  EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Failed});
}

// Gives the phrases spoken since the previous call, with the common prefix cut off. A call whose
// result is dropped just discards what was heard so far.
std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  return Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_BLOCK2_CUISENAIRE_RODS_WALL_");
}

// Two accepts of an empty wall lead to the walkthrough. It counts the places, asks for the wall,
// refuses a cube in a wrong row and ends when the right wall stands.
TEST(MathCuisenaireRodsWallTest, TheSecondFailureCountsEveryRowsPlacesAndWaitsForTheRightWall) {
  auto plan = std::make_shared<Plan>();
  ScriptedChildLesson lesson(Lesson(5, "3", plan));
  // Set on both seats before the lesson starts, so that the pupil's and the teacher's copies may
  // both go into the work on mistakes.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(1.0f);
  ASSERT_TRUE(lesson.AcceptAndWait(30.0f));
  Spoken(lesson);
  lesson.Advance(5.0f);
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"TASK", "MIS1"}));
  ASSERT_TRUE(lesson.AcceptAndWait(30.0f));
  Spoken(lesson);
  lesson.Advance(30.0f);
  // The places of each row counted (1; 1 2; 1 2 3; 1 .. 4; 1 .. 5), then
  // how many cubes (the number 3), then which row.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"MIS2", "1", "1", "2", "1", "2", "3", "1", "2", "3", "4",
                                                      "1", "2", "3", "4", "5", "MIS2_1", "3", "MIS2_2"}));
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    ASSERT_TRUE(Shown(lesson.Pupil()).IsWorkingOnMistakes()) << "waiting for the wall";
  }
  // A cube into a wrong row: the mascot says no, the wait goes on.
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    // Empties the log so that the single "no" counted below can only come from the wrong cube.
    Eng::AudioLog::Clear();
  }
  Do(lesson, *plan, [](Activity& a) { return CubeInto(a, 1, 0); });
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_EQ(Testing::Played("TOBBLE_WRONG"), 1) << "the mascot's no";
    EXPECT_TRUE(Shown(lesson.Pupil()).IsWorkingOnMistakes());
  }
  // The wrong cube has to leave row 1 first, because the wall is right only when all rows but the
  // number's are empty.
  Do(lesson, *plan, [](Activity& a) {
    return std::vector<Gesture>{DragFromTo(a.Rows()[1]->CubesInRows[0]->TransformPtr()->Position(), Eng::Vector3(-6.0f, 4.0f, 0.0f))};
  });
  for (int k = 0; k < 3; ++k) Do(lesson, *plan, [](Activity& a) { return CubeInto(a, 2, a.CountInRow(2)); });
  // The third cube completes the wall; these seconds let the walkthrough notice it and finish its
  // rewind.
  lesson.Advance(8.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes()) << "the rewind ends it";
  EXPECT_EQ(Counts(a), (std::vector<int>{0, 0, 0, 0, 0})) << "the rewind threw the cubes and reset";
  EXPECT_TRUE(a.BasketCube());
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

// No plan is given, so this file scripts no gestures here and the flag alone decides whether the
// child answers rightly or wrongly.
TEST(MathCuisenaireRodsWallTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(6, "4"), right, &report, &results)) << report;
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
