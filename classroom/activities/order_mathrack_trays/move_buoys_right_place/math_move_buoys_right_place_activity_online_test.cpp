// MathMoveBuoysRightPlaceActivity as a live lesson: the pupil puts the loose buoys into the
// gaps, by drags or by taps, the teacher's copy follows through the synchroniser, both judge
// the same rows at every accept.
#include "classroom/activities/order_mathrack_trays/move_buoys_right_place/math_move_buoys_right_place_activity.h"
#include "classroom/activities/order_mathrack_trays/move_buoys_right_place/math_move_buoys_right_place_answer.h"
#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/testing/online_test_support.h"
#include "classroom/framework/answers/child_answers.h"

#include <map>

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathMoveBuoysRightPlaceActivity;

TEST(MathMoveBuoysRightPlaceActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(Activity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK1_MOVE_BUOYS_RIGHTPLACE_ENGLISH"});
}

// A child that only taps: right, the buoy of the first empty gap in path
// order; wrong, the other buoy of the first row (into the first gap), then
// once more (home again) and a third time (back in).
std::optional<Answers::ChildAnswer> TapAnswer(Activity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  const auto& loose = a.LooseBuoys();
  for (const auto& buoy : loose)
    if (!buoy->IsActive()) return ChildAnswer::Wait();
  // The first empty gap in path order (row after row).
  std::int32_t first = -1, firstIndex = 0;
  for (std::int32_t p = 0; p < static_cast<std::int32_t>(loose.size()); ++p) {
    const std::int32_t index = p / 2 * a.RowLength() + a.MissingPathIndexes()[static_cast<std::size_t>(p)];
    if (a.GetDropPointBuoy(p)->CurrentNumber() == -1 && (first < 0 || index < firstIndex)) {
      first = p;
      firstIndex = index;
    }
  }
  // The wrong child's taps so far, per activity shown (the pupil's only).
  static std::map<const Activity*, int> wrongTaps;
  if (!right) {
    int& taps = wrongTaps[&a];
    if (taps == 3) return ChildAnswer{{}, "leaves a buoy in the wrong gap", false};
    // The first row's first gap belongs to the buoy with the smaller
    // position; the other one is tapped.
    const std::size_t other = a.MissingPathIndexes()[0] < a.MissingPathIndexes()[1] ? 1 : 0;
    ++taps;
    return ChildAnswer{{Gesture::Tap(Answers::At(*loose[other]))}, "taps the buoy " + std::to_string(loose[other]->CurrentNumber()), true};
  }
  if (first < 0) return ChildAnswer{{}, "fills every gap by taps", false};
  const auto& buoy = loose[static_cast<std::size_t>(first)];
  return ChildAnswer{{Gesture::Tap(Answers::At(*buoy))}, "taps the buoy " + std::to_string(buoy->CurrentNumber()), true};
}

TEST(MathMoveBuoysRightPlaceActivityOnline, TapsOnThePupilsBuoysMoveTheTeachersToo) {
  const auto registerTaps = [] {
    RegisterActivitiesWithAnswers();
    Answers::ChildAnswers::Add<Activity>(TapAnswer);
  };
  using Lessons::Games::Demo::AnswerMode;
  for (const auto mode : {AnswerMode::Right, AnswerMode::Wrong}) {
    Lessons::Games::Testing::OnlineActivityOptions options;
    options.Activity = Activity::kCatalogue.id;
    options.Answers = mode;
    options.Register = registerTaps;
    const auto outcome = Lessons::Games::Testing::PlayOnline(options);
    EXPECT_EQ(Lessons::Games::Testing::ProblemsText(outcome), "") << (mode == AnswerMode::Right ? "right" : "wrong");
    bool tapped = false;
    for (const auto& device : outcome.Devices)
      for (const auto& line : device.Transcript) tapped = tapped || line.find("taps the buoy") != std::string::npos;
    EXPECT_TRUE(tapped);
  }
}

// A child that changes its mind: the first buoy into the second gap, from
// there into its own gap, back home, and then the right answer.
std::optional<Answers::ChildAnswer> SecondThoughtsAnswer(Activity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  const auto& loose = a.LooseBuoys();
  for (std::size_t i = 0; i < loose.size(); ++i)
    if (a.DropLogic()->IsRunning(static_cast<int>(i)) || !loose[i]->IsActive()) return ChildAnswer::Wait();
  static std::map<const Activity*, int> steps;
  int& step = steps[&a];
  const Eng::Vector3 from = Answers::At(*loose[0]);
  const auto to = [&from](Eng::Vector2 p) { return Eng::Vector3(p.x, p.y, from.z); };
  switch (step++) {
    case 0:
      return ChildAnswer{{Gesture::DragFromTo(from, to(a.GetDropPointBuoy(1)->Position()))}, "drags the first buoy into the second gap", true};
    case 1:
      return ChildAnswer{{Gesture::DragFromTo(from, to(a.GetDropPointBuoy(0)->Position()))}, "drags it on into its own gap", true};
    case 2:
      return ChildAnswer{{Gesture::DragFromTo(from, to(a.DropLogic()->DraggableObjectsPositions()[0]))}, "drags it back home", true};
    default:
      return ChildAnswerTo(System::TypeTag<Activity>{}, a, right);
  }
}

TEST(MathMoveBuoysRightPlaceActivityOnline, BuoysDraggedFromGapToGapAndHomeMoveOnTheTeachersCopyToo) {
  Lessons::Games::Testing::OnlineActivityOptions options;
  options.Activity = Activity::kCatalogue.id;
  options.Register = [] {
    RegisterActivitiesWithAnswers();
    Answers::ChildAnswers::Add<Activity>(SecondThoughtsAnswer);
  };
  const auto outcome = Lessons::Games::Testing::PlayOnline(options);
  EXPECT_EQ(Lessons::Games::Testing::ProblemsText(outcome), "");
  std::string pupil;
  for (const auto& device : outcome.Devices)
    for (const auto& line : device.Transcript) pupil += line + "\n";
  EXPECT_NE(pupil.find("drags it back home"), std::string::npos) << pupil;
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
