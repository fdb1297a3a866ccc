// Rod animal picture: the grid read from the picture's pixels, the drop test
// (rounding, runs off the grid or over covered cells), the success ending and
// the reset after it, the work on mistakes' hint timing, and the child's
// rods on two devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "classroom/activities/choose_and_rods/rod_animal_picture/math_cuisenaire_rods_make_animal_activity.h"
#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/testing/activity_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathCuisenaireRodsMakeAnimalActivity;
using Cell = Activity::Cell;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

// The picture in the view, rows from the bottom.
const std::vector<std::string> kPicture = {"X.XX.X", "XXXXXX", "XXXXX.", "X...X."};

// The rod of length n is element n - 1 of the inventory, so length must be at least 1. The
// position is that of its draggable at the moment of the call.
Eng::Vector3 RodAt(Activity& a, int length) {
  return a.InventorySticks()[static_cast<std::size_t>(length - 1)]->DraggableObject()->Owner()->TransformPtr()->Position();
}

// Nine points in equal steps of one eighth, both ends included: i = 0 gives from, i = 4 the middle
// and i = 8 exactly the point to, where the rod is released.
Gesture DragTo(Eng::Vector3 from, Eng::Vector3 to) {
  std::vector<Eng::Vector3> path;
  for (int i = 0; i <= 8; ++i) path.push_back(from + (to - from) * (static_cast<float>(i) / 8.0f));
  return Gesture::Drag(std::move(path));
}

// A cover of the picture by free runs: (row, column, length), longest first.
struct RodRun {
  int row, column, length;
};
// Walks each row from the left and cuts stretches of plates into pieces of at most 5. Row 1 with
// its six plates gives (1, 0, 5) and (1, 5, 1). The whole picture gives eight runs over 17 plates,
// the last being (3, 4, 1).
std::vector<RodRun> Cover() {
  std::vector<RodRun> runs;
  for (int row = 0; row < static_cast<int>(kPicture.size()); ++row) {
    const std::string& line = kPicture[static_cast<std::size_t>(row)];
    for (int c = 0; c < static_cast<int>(line.size());) {
      if (line[static_cast<std::size_t>(c)] != 'X') {
        ++c;
        continue;
      }
      int end = c;
      while (end < static_cast<int>(line.size()) && line[static_cast<std::size_t>(end)] == 'X' && end - c < 5) ++end;
      runs.push_back({row, c, end - c});
      // Goes on right after the run, so a stretch longer than 5 yields a further run instead of
      // being skipped.
      c = end;
    }
  }
  return runs;
}

// Right: every run of the cover, one drag each; wrong: all but the last.
ScriptedChildLesson::Options Lesson(std::int32_t seed, std::shared_ptr<std::vector<RodRun>> plan = nullptr) {
  // The plan is shared, not copied: the answer reads it when called, so a test can change *plan
  // between two answers. With a plan the right flag has no effect.
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, {});
  options.answer = [plan](ClassroomActivityBase& base, bool right) {
    auto& a = static_cast<Activity&>(base);
    std::vector<RodRun> runs = plan ? *plan : Cover();
    // Leaves the plate at (3, 4) free, so 16 of the 17 plates are covered and the picture is not
    // full.
    if (!plan && !right) runs.pop_back();
    std::vector<Gesture> steps;
    // Every start point is read before the first drag is played. A length that occurs several
    // times therefore starts from the same place, which relies on the rod being home again by
    // then.
    for (const RodRun& r : runs) steps.push_back(DragTo(RodAt(a, r.length), a.CellPoint(r.row, r.column, r.length)));
    return steps;
  };
  // One digit per cell and a slash after each row, bottom row first. A fresh picture reads
  // "101101/111111/111110/100010/ count 0", and a covered cell turns from 1 to 2.
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    std::string text;
    for (int row = 0; row < a.GridHeight(); ++row) {
      for (int c = 0; c < a.GridWidth(); ++c) text += std::to_string(static_cast<int>(a.CellAt(row, c)));
      text += "/";
    }
    return text + " count " + std::to_string(a.CurrentPuzzleCount());
  };
  return options;
}

Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// Compares every cell with kPicture: a plate must be Empty and have a highlight, a gap must be
// None and have none. The plates counted on the way are the expected puzzle count, 17.
TEST(MathCuisenaireRodsMakeAnimalTest, ThePictureIsReadRowByRowFromTheBottom) {
  ScriptedChildLesson lesson(Lesson(1));
  lesson.Start(1.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  ASSERT_EQ(a.GridWidth(), 6);
  ASSERT_EQ(a.GridHeight(), 4);
  int plates = 0;
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 6; ++c) {
      const bool plate = kPicture[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)] == 'X';
      plates += plate ? 1 : 0;
      EXPECT_EQ(a.CellAt(row, c), plate ? Cell::Empty : Cell::None) << row << "," << c;
      EXPECT_EQ(static_cast<bool>(a.Highlight(row, c)), plate);
    }
  EXPECT_EQ(a.MaxPuzzleCount(), plates);
  EXPECT_EQ(static_cast<int>(a.Plates().size()), plates);
}

// Calls FitsAt directly, without a drag, so the cells keep their values and the empty plan is
// never played.
TEST(MathCuisenaireRodsMakeAnimalTest, TheDropTestRoundsToTheLeftmostCellAndRefusesRunsOffTheFreePlates) {
  auto plan = std::make_shared<std::vector<RodRun>>();
  ScriptedChildLesson lesson(Lesson(2, plan));
  lesson.Start(1.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  // Must equal the activity's grid step, because the offsets below are given in columns and turned
  // into world units with it.
  const float step = 0.6f;
  // (The highlights blink in the work on mistakes; shown here to see them go.)
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 6; ++c)
      if (a.Highlight(row, c)) a.Highlight(row, c)->SetActive(true);
  // A rod of 3 centred over column 4.4 of row 1: leftmost 3.4, so columns 3..5.
  EXPECT_TRUE(a.FitsAt(a.CellPoint(1, 0, 1) + Eng::Vector3(4.4f * step, 0, 0), 3));
  EXPECT_EQ(a.XIndex(), 3);
  EXPECT_EQ(a.YIndex(), 1);
  // Halves go to the even column: 2.5 -> 2.
  EXPECT_TRUE(a.FitsAt(a.CellPoint(1, 0, 1) + Eng::Vector3(2.5f * step, 0, 0), 1));
  EXPECT_EQ(a.XIndex(), 2);
  struct Refused {
    int row, column, length;
    const char* why;
  };
  // With 6 columns and 4 rows, the run from column 3 of length 4 would need column 6, and row 4 is
  // one past the top. The run on row 0 meets the gap at column 1.
  for (const Refused& r : {Refused{1, 3, 4, "off the grid on the right"}, Refused{0, 0, 3, "over a cell without plate"},
                           Refused{4, 0, 1, "above the grid"}, Refused{3, -1, 1, "left of the grid"}})
    EXPECT_FALSE(a.FitsAt(a.CellPoint(r.row, r.column, r.length), r.length)) << r.why;
  // The cells tested before the refusing one lost their highlight.
  EXPECT_FALSE(a.Highlight(0, 0)->ActiveSelf());
  // The run from (0, 0) is refused at column 1, so the test stops before column 2 and this
  // highlight stays on.
  EXPECT_TRUE(a.Highlight(0, 2)->ActiveSelf());
  EXPECT_FALSE(a.Highlight(1, 3)->ActiveSelf());
}

// Plays one accepted drop and then one on cells already taken, changing the plan in between. The
// scope of the first checks ends before the second answer is played.
TEST(MathCuisenaireRodsMakeAnimalTest, PlacedRodsCoverTheirCellsAndARefusedRodGoesHome) {
  auto plan = std::make_shared<std::vector<RodRun>>(std::vector<RodRun>{{1, 1, 3}});
  ScriptedChildLesson lesson(Lesson(3, plan));
  lesson.Start(1.0f);
  lesson.Answer(true);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(a.CurrentPuzzleCount(), 3);
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(a.CellAt(1, c), Cell::Stick);
    ASSERT_EQ(a.ActiveGridSticks().size(), 1u);
    EXPECT_EQ(a.ActiveGridSticks().front()->CurrentNumber(), 3);
    EXPECT_LT((a.ActiveGridSticks().front()->Owner()->TransformPtr()->Position() - a.CellPoint(1, 1, 3)).Magnitude(), 1e-3f);
    // Element 2 is the rod of 3. Home is the zero local position under its parent.
    EXPECT_LT(a.InventorySticks()[2]->DraggableObject()->Owner()->TransformPtr()->LocalPosition().Magnitude(), 1e-3f)
        << "the inventory rod is back";
  }
  // Over the covered cells: refused, nothing changes.
  *plan = {{1, 2, 2}};
  lesson.Answer(true);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_EQ(a.CurrentPuzzleCount(), 3);
  EXPECT_EQ(a.ActiveGridSticks().size(), 1u);
  EXPECT_LT(a.InventorySticks()[1]->DraggableObject()->Owner()->TransformPtr()->LocalPosition().Magnitude(), 1e-3f);
  // The refusal must leave the same cells and the same count on the teacher's device.
  EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
}

// Covers all 17 plates, accepts on both devices and looks half a second into the ending. The reset
// is then called directly on the pupil's activity.
TEST(MathCuisenaireRodsMakeAnimalTest, AFullPictureBringsTheAnimalAndTheNextResetUncoversThePlates) {
  ScriptedChildLesson lesson(Lesson(4));
  lesson.Start(1.0f);
  lesson.Answer(true);
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
    Eng::Device::Scope scope(seat->device);
    seat->runner->Accept();
  }
  lesson.Advance(0.5f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(a.Animal()->Owner()->ActiveSelf());
    EXPECT_TRUE(std::none_of(a.Plates().begin(), a.Plates().end(), [](const auto& p) { return p->ActiveSelf(); }));
    EXPECT_TRUE(a.ActiveGridSticks().empty());
    // The reset of a new try.
    a.ResetState(ResultType::Passed);
    EXPECT_FALSE(a.Animal()->Owner()->ActiveSelf());
    EXPECT_TRUE(std::all_of(a.Plates().begin(), a.Plates().end(), [](const auto& p) { return p->ActiveSelf(); }));
    EXPECT_EQ(a.CurrentPuzzleCount(), 0);
    // This cell was under the rod of 5 from (1, 0), so Empty shows that the reset gives back
    // covered cells and not just the visible plates.
    EXPECT_EQ(a.CellAt(1, 0), Cell::Empty);
  }
}

// Returns the phrases spoken since the previous call, without the common prefix. A call whose
// result is dropped therefore clears what was said so far.
std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  return Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_BLOCK2_CUISENAIRE_RODS_MAKEANIMAL_1_5_");
}

// Two failed accepts lead into the work on mistakes, and the hints are then timed from the first
// frame on which the cells blink. Each wait is split just before and just after the due moment.
TEST(MathCuisenaireRodsMakeAnimalTest, TheWorkOnMistakesHintComesFiveSecondsInThenEveryFifteenAndOneAfterADrag) {
  auto plan = std::make_shared<std::vector<RodRun>>(std::vector<RodRun>{{1, 0, 2}});
  ScriptedChildLesson lesson(Lesson(5, plan));
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(1.0f);
  for (int fail = 1; fail <= 2; ++fail) {
    ASSERT_TRUE(lesson.AcceptAndWait(30.0f));
    if (fail == 1) lesson.Advance(4.0f);
  }
  Spoken(lesson);
  // Until the opening phrase has played and every cell blinks.
  auto blinking = [&] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    return Shown(lesson.Pupil()).Highlight(3, 4)->ActiveSelf();
  };
  std::vector<std::string> opening;
  // Steps frame by frame so that the timing below starts on the right frame. The limit of 300
  // frames ends the loop if the blinking fails to come.
  for (int f = 0; f < 300 && !blinking(); ++f) {
    lesson.Step(1);
    for (auto& line : Spoken(lesson)) opening.push_back(line);
  }
  ASSERT_TRUE(blinking()) << "every cell blinks";
  EXPECT_EQ(opening, (std::vector<std::string>{"MIS2"}));
  // The hint 5 s later, then 15 s later.
  lesson.Advance(4.9f);
  EXPECT_TRUE(Spoken(lesson).empty());
  lesson.Advance(0.2f);
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"MIS2_1"}));
  lesson.Advance(14.8f);
  EXPECT_TRUE(Spoken(lesson).empty());
  lesson.Advance(0.3f);
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"MIS2_1"}));
  // A placed rod: the next hint after only 1 s.
  lesson.Answer(true);
  // Drops whatever was said during the drag, so the second that follows is judged alone.
  Spoken(lesson);
  lesson.Advance(1.0f);
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"MIS2_1"}));
  // The whole picture ends the work on mistakes.
  *plan = {{0, 0, 1}, {0, 2, 2}, {0, 5, 1}, {1, 2, 4}, {2, 0, 5}, {3, 0, 1}, {3, 4, 1}};
  // These seven runs cover 15 plates. With the two already under the rod at (1, 0) that makes 17,
  // a full picture.
  lesson.Answer(true);
  lesson.Advance(10.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  EXPECT_FALSE(Shown(lesson.Pupil()).IsWorkingOnMistakes());
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

// Without a plan the right answer plays all eight runs and the wrong one leaves the last out, so
// the one result expected is Completed or Failed accordingly.
TEST(MathCuisenaireRodsMakeAnimalTest, TheChildsRodsGetTheSameResultOnBothDevices) {
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(9), right, &report, &results)) << report;
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed});
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
