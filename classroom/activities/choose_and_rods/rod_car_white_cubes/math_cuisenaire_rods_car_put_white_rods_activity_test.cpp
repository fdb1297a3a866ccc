// Rod car, white cubes: the wagon's places, the bag's and the wagon cubes'
// taps and drags, the success ending's five-pattern, bad task data, the work
// on mistakes, and the child's cubes on two devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "classroom/activities/choose_and_rods/rod_car_white_cubes/math_cuisenaire_rods_car_put_white_rods_activity.h"
#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/runtime/described_fields.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathCuisenaireRodsCarPutWhiteRodsActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

template <class T>
Eng::Vector3 At(const Eng::Handle<T>& c) {
  return c->Owner()->TransformPtr()->Position();
}

// Nine points in equal eighths, both ends included: from x = 0 to x = 8 the path visits 0, 1, 2 up
// to 8.
Gesture DragTo(Eng::Vector3 from, Eng::Vector3 to) {
  std::vector<Eng::Vector3> path;
  for (int i = 0; i <= 8; ++i) path.push_back(from + (to - from) * (static_cast<float>(i) / 8.0f));
  return Gesture::Drag(std::move(path));
}

// The next gestures: `steps` set by the test, else taps on the bag's cube
// (N of them for a right answer, one fewer or one more for a wrong one).
struct Plan {
  // When empty, the lesson falls back to counted taps.
  std::function<std::vector<Gesture>(Activity&)> steps;
};

// The plan is shared with the answer callback, so a test can change its steps between answers
// after the lesson is built.
ScriptedChildLesson::Options Lesson(std::int32_t seed, std::string number, std::shared_ptr<Plan> plan = nullptr) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, {{"number", number}});
  options.answer = [plan](ClassroomActivityBase& base, bool right) {
    auto& a = static_cast<Activity&>(base);
    // Planned steps replace the counted taps and ignore whether a right answer was asked for.
    if (plan && plan->steps) return plan->steps(a);
    // Counts from what the wagon already holds, so an answer can also top up a part-filled wagon.
    int taps = a.CurrentNumber() - a.ActiveWagonCubesCount();
    // A wrong answer adds one cube where there is room: 3 becomes 4 taps. At 5 or 10 the wagon is
    // full and would ignore an extra tap, so it gives one fewer.
    if (!right) taps += a.CurrentNumber() < a.MaxActiveWagonCubesCount() ? 1 : -1;
    // The lower bound of 0 matters, since a negative count cast to an unsigned size would ask for
    // a huge vector.
    return std::vector<Gesture>(static_cast<std::size_t>(std::max(taps, 0)), Gesture::Tap(At(a.InventoryCube())));
  };
  // The text for three cubes on five places is "count 3 places x x x - -". Tests compare it
  // between the devices, so both the count and the exact places must agree.
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    std::string text = "count " + std::to_string(a.ActiveWagonCubesCount()) + " places";
    for (int p = 0; p < a.MaxActiveWagonCubesCount(); ++p) text += a.Shown(p) ? " x" : " -";
    return text;
  };
  return options;
}

// The cast holds because the lessons here are built with this activity's id.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

std::vector<int> ShownPlaces(Activity& a) {
  std::vector<int> places;
  for (int p = 0; p < a.MaxActiveWagonCubesCount(); ++p)
    if (a.Shown(p)) places.push_back(p);
  return places;
}

TEST(MathCuisenaireRodsCarPutWhiteRodsTest, TheFivePatternPlacesEveryNumber) {
  // The empty first entry stands for 0, so that the index equals the number. The loop starts at 1.
  const std::vector<std::vector<int>> expected = {
      {}, {2}, {0, 4}, {0, 2, 4}, {0, 1, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 7}, {0, 1, 2, 3, 4, 5, 9},
      {0, 1, 2, 3, 4, 5, 7, 9}, {0, 1, 2, 3, 4, 5, 6, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}};
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(Activity::TargetPlaces(n), expected[static_cast<std::size_t>(n)]) << n;
}

// 3 and 7 need a slide: cube 1 goes to place 4, and cube 6 to place 9. 5 and 10 fill the wagon and
// cover the path without one.
TEST(MathCuisenaireRodsCarPutWhiteRodsTest, TheSuccessEndingSlidesTheCubesIntoThePatternAndDrivesOff) {
  struct Case {
    std::string number;
    int places;
    std::vector<int> after;
  };
  // Taps fill the first free places: 0, 1, 2, ...
  for (const Case& c : {Case{"3", 5, {0, 2, 4}}, Case{"7", 10, {0, 1, 2, 3, 4, 5, 9}}, Case{"5", 5, {0, 1, 2, 3, 4}},
                        Case{"10", 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}}) {
    ScriptedChildLesson lesson(Lesson(1, c.number));
    lesson.Start(1.0f);
    lesson.Answer(true);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(a.MaxActiveWagonCubesCount(), c.places);
    EXPECT_EQ(a.ActiveWagonCubesCount(), std::stoi(c.number));
    // Both devices accept, each inside its own scope.
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      Eng::Device::Scope s(seat->device);
      seat->runner->Accept();
    }
    // Long enough for the slide and the start of the drive, but the drive itself lasts 4 seconds,
    // so the wagon is checked for having left rather than for its end position.
    lesson.Advance(3.0f);
    EXPECT_EQ(ShownPlaces(a), c.after) << c.number;
    EXPECT_EQ(a.Outlines()->CurrentNumber(), std::stoi(c.number)) << "the rod's outline";
    EXPECT_LT(a.Wagon()->LocalPosition().x, -1.0f) << "the wagon drives off";
    EXPECT_EQ(lesson.TeacherState(), lesson.PupilState());
    lesson.Advance(10.0f);
    EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Completed});
  }
}

// One wagon goes through the steps in sequence, so each expected list builds on the one before. N
// is 4, and the last step must leave four cubes for the lesson to complete.
TEST(MathCuisenaireRodsCarPutWhiteRodsTest, TapsAndDragsMoveCubesBetweenTheBagAndThePlaces) {
  auto plan = std::make_shared<Plan>();
  ScriptedChildLesson lesson(Lesson(2, "4", plan));
  lesson.Start(1.0f);
  // Fetches the activity anew at each call instead of keeping a reference across the steps.
  auto pupil = [&]() -> Activity& { return Shown(lesson.Pupil()); };
  auto places = [&] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    return ShownPlaces(pupil());
  };
  // Plays one set of gestures and checks that both devices still agree. The true passed to Answer
  // has no effect here, because the steps are set.
  auto play = [&](std::function<std::vector<Gesture>(Activity&)> steps) {
    plan->steps = std::move(steps);
    lesson.Answer(true);
    EXPECT_EQ(lesson.TeacherState(), lesson.PupilState());
  };
  // Five taps on the bag: the wagon holds 5 places, the sixth does nothing.
  play([](Activity& a) { return std::vector<Gesture>(6, Gesture::Tap(At(a.InventoryCube()))); });
  EXPECT_EQ(places(), (std::vector<int>{0, 1, 2, 3, 4}));
  // A tap on cube 1 flies it back; the count drops at once.
  // (The view template binds the tap; both devices get it.)
  auto returnCube = [&](int index) {
    // This calls the method directly rather than sending a gesture, so it has to be repeated on
    // each device.
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      Eng::Device::Scope scope(seat->device);
      Shown(*seat).ReturnWagonCube(index);
    }
  };
  auto count = [&] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    return pupil().ActiveWagonCubesCount();
  };
  returnCube(1);
  EXPECT_EQ(count(), 4) << "before the cube arrives";
  // A third of the 0.6 second flight. With cubic easing the cube has covered about 15 percent of
  // its way, enough to count as away from its place.
  lesson.Advance(0.2f);
  returnCube(1);
  EXPECT_EQ(count(), 4) << "a flying cube is not tapped again";
  // Covers the remaining 0.4 seconds, after which the cube is hidden and place 1 is free.
  lesson.Advance(1.0f);
  EXPECT_EQ(lesson.TeacherState(), lesson.PupilState());
  EXPECT_EQ(places(), (std::vector<int>{0, 2, 3, 4}));
  // Cube 4 dragged onto the free place 1 moves there.
  play([](Activity& a) { return std::vector<Gesture>{DragTo(At(a.WagonCubes()[4]), At(a.WagonCubes()[1]))}; });
  EXPECT_EQ(places(), (std::vector<int>{0, 1, 2, 3}));
  // Cube 0 dragged onto the bag leaves the wagon; a cube dropped on its own
  // place stays.
  play([](Activity& a) { return std::vector<Gesture>{DragTo(At(a.WagonCubes()[0]), At(a.InventoryCube()))}; });
  EXPECT_EQ(places(), (std::vector<int>{1, 2, 3}));
  // The bag's cube dragged onto the free place 4.
  play([](Activity& a) { return std::vector<Gesture>{DragTo(At(a.InventoryCube()), At(a.WagonCubes()[4]))}; });
  EXPECT_EQ(places(), (std::vector<int>{1, 2, 3, 4}));
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_EQ(pupil().ActiveWagonCubesCount(), 4);
    EXPECT_LT(At(pupil().InventoryCube()).x, -4.0f) << "the bag's cube is back in the bag";
  }
  // The cubes stand on places 1 to 4, not in the pattern, which shows that the count alone decides
  // the result.
  ASSERT_TRUE(lesson.AcceptAndWait(30.0f));
  EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Completed});
  EXPECT_EQ(lesson.Teacher().runner->AcceptResults(), lesson.Pupil().runner->AcceptResults());
}

// One number below the range and one above. The clamp lets the lesson start anyway, so the error
// is logged but no exception is.
TEST(MathCuisenaireRodsCarPutWhiteRodsTest, ANumberTheWagonCannotHoldIsReported) {
  for (const std::string number : {"0", "12"}) {
    ScriptedChildLesson lesson(Lesson(1, number));
    lesson.Start(1.0f);
    const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
    const std::string line = "[MathCuisenaireRodsCarPutWhiteRodsActivity] Task property \"number\": " + number +
                             " is outside 1..10 (the wagon's places)";
    // Looks for the exact line among the errors and allows others beside it.
    EXPECT_NE(std::find(errors.begin(), errors.end(), line), errors.end()) << ::testing::PrintToString(errors);
    EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
  }
}

std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  return Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_BLOCK2_CUISENAIRE_RODS_CAR_PUTWHITERODS_");
}

// Takes the same task through two failures, since the first and second have different
// explanations. For N = 3 the wrong answer is four taps.
TEST(MathCuisenaireRodsCarPutWhiteRodsTest, TheWorkOnMistakesNamesTheNumberTwiceAndWaitsForExactlyThatMany) {
  ScriptedChildLesson lesson(Lesson(3, "3"));
  // Set on both devices before the start.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(1.0f);
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait(30.0f));
  // The result is dropped on purpose: the check after the pause expects just the phrases spoken
  // since this call.
  Spoken(lesson);
  lesson.Advance(4.0f);
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"MIS1"}));
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait(30.0f));
  Spoken(lesson);
  lesson.Advance(8.0f);
  // The number is spoken after each of the two phrases, and MIS1 does not come again.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"MIS2", "3", "MIS2_1", "3"}));
  {
    // The inner block closes this device scope before the lesson is driven on.
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(a.IsWorkingOnMistakes()) << "waiting for three cubes";
    EXPECT_TRUE(a.BagOutline()->Owner()->ActiveSelf())
        << "the bag lights up";
  }
  // The taps are worked out from the current count, so this brings the wagon to three whatever it
  // held.
  lesson.Answer(true);
  lesson.Advance(10.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes()) << "the try-yourself rewind ran";
  // Three cubes were just put in, so 0 can come only from a reset after them.
  EXPECT_EQ(a.ActiveWagonCubesCount(), 0) << "the rewind's reset emptied the wagon";
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

// Four full lessons. The wrong answers are one cube too many, 3 for 2 and 9 for 8, so both wagon
// sizes are covered. The report is printed if a lesson does not play through.
TEST(MathCuisenaireRodsCarPutWhiteRodsTest, TheChildsCubesGetTheSameResultOnBothDevices) {
  for (bool right : {true, false})
    for (const std::string number : {"2", "8"}) {
      std::string report;
      std::vector<ResultType> results;
      EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(9, number), right, &report, &results)) << report;
      EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed});
    }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
