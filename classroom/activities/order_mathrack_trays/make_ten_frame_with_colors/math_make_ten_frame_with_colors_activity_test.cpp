// Ten frame with colours: drops from the basket and between plates (refused
// on the same colour, a swap or a colour change otherwise), taps, the check,
// the sorted success ending with its equation, and the walkthrough's
// equation text; the child's apples on two devices.
#include <gtest/gtest.h>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/order_mathrack_trays/make_ten_frame_with_colors/math_make_ten_frame_with_colors_activity.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/device/engine_log.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathMakeTenFrameWithColorsActivity;
using Color = Activity::AppleColor;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

// A drag of basket apple k (k >= 0) or of plate apple -1 - p onto plate q.
struct Move {
  int from;
  int to;
};

Gesture DragFromTo(Eng::Vector3 from, Eng::Vector3 to) {
  std::vector<Eng::Vector3> path;
  for (int i = 0; i <= 8; ++i) path.push_back(from + (to - from) * (static_cast<float>(i) / 8.0f));
  return Gesture::Drag(std::move(path));
}

std::string Plates(Activity& a) {
  std::string s;
  for (const auto& plate : a.PlateApples())
    s += !plate->Visible() ? '-' : plate->CurrentAppleColor() == Color::Red ? 'R' : plate->CurrentAppleColor() == Color::Yellow ? 'Y' : 'G';
  return s;
}

ScriptedChildLesson::Options Lesson(std::shared_ptr<std::vector<Move>> plan) {
  auto options = ActivityOptions(Activity::kCatalogue.id, 5, {});
  options.answer = [plan](ClassroomActivityBase& base, bool) {
    auto& a = static_cast<Activity&>(base);
    std::vector<Gesture> steps;
    for (const auto& move : *plan) {
      const auto& source = move.from >= 0 ? a.BasketApples()[static_cast<std::size_t>(move.from)]
                                          : a.PlateApples()[static_cast<std::size_t>(-1 - move.from)];
      steps.push_back(DragFromTo(source->DefaultPosition(), a.PlateApples()[static_cast<std::size_t>(move.to)]->DefaultPosition()));
    }
    return steps;
  };
  options.state = [](ClassroomActivityBase& base) { return Plates(static_cast<Activity&>(base)); };
  return options;
}

// Each move as its own answer: an apple gliding home takes no new drag.
void Play(ScriptedChildLesson& lesson, std::vector<Move>& plan, std::vector<Move> moves) {
  for (const auto& move : moves) {
    plan = {move};
    lesson.Answer(true);
  }
}

Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

std::vector<Move> FillAll(int red) {
  std::vector<Move> moves;
  for (int p = 0; p < 10; ++p) moves.push_back({p < red ? 0 : 1, p});
  return moves;
}

TEST(MathMakeTenFrameWithColorsTest, DropsFillSwapAndRefuseByColour) {
  auto plan = std::make_shared<std::vector<Move>>();
  ScriptedChildLesson lesson(Lesson(plan));
  lesson.Start(0.1f);
  Play(lesson, *plan, {{0, 0}, {1, 1}});
  EXPECT_EQ(lesson.PupilState(), "RY--------");
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_EQ(Shown(lesson.Pupil()).AppleCounter(), 2);
  }
  // Red onto red is refused; red onto yellow recolours the plate.
  Play(lesson, *plan, {{0, 0}, {0, 1}});
  EXPECT_EQ(lesson.PupilState(), "RR--------");
  // A plate apple onto an empty plate moves; onto another colour swaps;
  // onto the same colour is refused.
  Play(lesson, *plan, {{1, 2}, {-1 - 0, 3}, {-1 - 3, 1}, {-1 - 2, 1}});
  EXPECT_EQ(lesson.PupilState(), "-YRR------") << "moved to 3, refused on 1, then the yellow swapped with 1";
  EXPECT_EQ(lesson.TeacherState(), lesson.PupilState());
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  // Taps: a basket apple fills the first free plate; a plate apple goes home.
  a.BasketClickHandler(1);
  lesson.Pupil().device.StepFrames(30);
  EXPECT_EQ(Plates(a), "YYRR------");
  a.PlateClickHandler(1);
  a.PlateClickHandler(5);  // empty: nothing
  lesson.Pupil().device.StepFrames(30);
  EXPECT_EQ(Plates(a), "Y-RR------");
  for (int i = 0; i < 12; ++i) a.BasketClickHandler(0);
  lesson.Pupil().device.StepFrames(30);
  EXPECT_EQ(Plates(a), "YRRRRRRRRR") << "with every plate full a tap does nothing";
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathMakeTenFrameWithColorsTest, EveryPlateFullCompletesAndTheEndingSortsAndShowsTheEquation) {
  for (bool right : {true, false}) {
    auto moves = FillAll(3);
    // Mixed order: yellow on plates 0 and 4, red on 7, 8, 9.
    for (auto& m : moves) m.from = (m.to == 7 || m.to == 8 || m.to == 9) ? 0 : 1;
    if (!right) moves.pop_back();
    auto plan = std::make_shared<std::vector<Move>>();
    ScriptedChildLesson lesson(Lesson(plan));
    lesson.Start(0.1f);
    Play(lesson, *plan, moves);
    EXPECT_EQ(lesson.TeacherState(), lesson.PupilState());
    ASSERT_TRUE(lesson.AcceptAndWait(30.0f));
    const auto result = right ? ResultType::Completed : ResultType::Failed;
    EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{result});
    EXPECT_EQ(lesson.Teacher().runner->AcceptResults(), std::vector<ResultType>{result});
    if (right) {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      EXPECT_EQ(Plates(a), "RRRYYYYYYY");
      EXPECT_EQ(a.Text()->Text(), "<color=#DC0434>3</color> + <color=#FFD10D>7</color> = 10");
    }
  }
}

// The success ending sorts with visible swaps, passes carrying the last
// plate's apple down: from seven yellow then three red, each pass walks the
// lowest red one place at a time to the front of the unsorted part (seven
// swaps a pass), and a fourth pass without a swap ends the sort.
TEST(MathMakeTenFrameWithColorsTest, TheSortingPassesSwapOnePlateAtATimeRedFirst) {
  auto moves = FillAll(0);
  for (auto& m : moves) m.from = m.to >= 7 ? 0 : 1;
  auto plan = std::make_shared<std::vector<Move>>();
  ScriptedChildLesson lesson(Lesson(plan));
  lesson.Start(0.1f);
  Play(lesson, *plan, moves);
  ASSERT_EQ(lesson.PupilState(), "YYYYYYYRRR");
  std::vector<std::string> seen{lesson.PupilState()};
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
    Eng::Device::Scope scope(seat->device);
    seat->runner->Accept();
  }
  for (int frame = 0; frame < 1500 && lesson.Pupil().runner->AcceptResults().empty(); ++frame) {
    lesson.Step(1);
    if (lesson.PupilState() != seen.back()) seen.push_back(lesson.PupilState());
  }
  const std::vector<std::string> expected = {
      "YYYYYYYRRR",
      // pass 1: the red of plate 7 to plate 0
      "YYYYYYRYRR", "YYYYYRYYRR", "YYYYRYYYRR", "YYYRYYYYRR", "YYRYYYYYRR", "YRYYYYYYRR", "RYYYYYYYRR",
      // pass 2: the red of plate 8 to plate 1
      "RYYYYYYRYR", "RYYYYYRYYR", "RYYYYRYYYR", "RYYYRYYYYR", "RYYRYYYYYR", "RYRYYYYYYR", "RRYYYYYYYR",
      // pass 3: the red of plate 9 to plate 2
      "RRYYYYYYRY", "RRYYYYYRYY", "RRYYYYRYYY", "RRYYYRYYYY", "RRYYRYYYYY", "RRYRYYYYYY", "RRRYYYYYYY",
  };
  // Afterwards the apples go home one by one: keep only the sorting.
  std::vector<std::string> sorting;
  for (const auto& state : seen) {
    if (state.find('-') != std::string::npos) break;
    sorting.push_back(state);
  }
  EXPECT_EQ(sorting, expected);
  EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Completed});
}

TEST(MathMakeTenFrameWithColorsTest, TheWalkthroughEquationFadesOneTerm) {
  auto plan = std::make_shared<std::vector<Move>>();
  ScriptedChildLesson lesson(Lesson(plan));
  lesson.Start(0.1f);
  Play(lesson, *plan, {{0, 0}, {1, 1}, {1, 2}});
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_EQ(a.TutorialEquation(-1, 0),
            "<color=#DC0434FF>1</color> + <color=#FFD10DFF>2</color> = <color=#FFFFFFFF>3</color>");
  EXPECT_EQ(a.TutorialEquation(1, 51),
            "<color=#DC0434FF>1</color> + <color=#FFD10D33>2</color> = <color=#FFFFFFFF>3</color>");
  // The faded term's alpha is always two upper-case hexadecimal digits, so
  // every tag stays a well-formed eight-digit colour.
  const std::vector<std::pair<std::int32_t, std::string>> alphas{
      {0, "00"}, {5, "05"}, {15, "0F"}, {16, "10"}, {55, "37"}, {171, "AB"}, {255, "FF"}};
  for (const auto& [alpha, hex] : alphas)
    EXPECT_EQ(a.TutorialEquation(2, alpha),
              "<color=#DC0434FF>1</color> + <color=#FFD10DFF>2</color> = <color=#FFFFFF" + hex + ">3</color>")
        << "alpha " << alpha;
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
