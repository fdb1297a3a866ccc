// Amount and digit: the cards from the task, the dealt ten frames, drops,
// pushes and swaps, and the one attempt's Details on two devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "classroom/activities/assessment/amount_digit/math_preassesment_amount_digit_activity.h"
#include "classroom/activities/assessment/assessment_test_support.h"
#include "classroom/activities/numbers/number_bonds_test_support.h"
#include "classroom/activities/numbers/number_drum/drum_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathPreassesmentAmountDigitActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::DragFromTo;

// Reads the card's world position at the time of the call, so a value taken before a drag no
// longer describes a card that the drag moved.
Eng::Vector3 CardAt(Activity& a, int card) { return a.Cards()[static_cast<std::size_t>(card)]->Owner()->TransformPtr()->Position(); }

// Returns the index of the first card that shows the number, or -1 when none does. CardAt turns
// its index into an unsigned one, so -1 must not be passed on to it. WholeAnswer can skip that
// check because the frames show the same three numbers as the cards.
int CardShowing(Activity& a, int number) {
  for (int i = 0; i < 3; ++i)
    if (a.Cards()[static_cast<std::size_t>(i)]->CurrentNumber() == number) return i;
  return -1;
}

// One drag per answer: card -> plate (plate -1: a point away from every plate).
struct Move {
  int card = 0, plate = 0;
};

// The child's whole answer: right, each ten frame's card on the plate under
// it; wrong, plates 0 and 1 right and plate 2 left empty.
std::vector<Gesture> WholeAnswer(Activity& a, bool right) {
  std::vector<Gesture> steps;
  // The start points are read for the whole answer up front, before a gesture is played. That
  // works because each card goes to a different plate, so on an untouched board no drag pushes a
  // card that a later one still has to pick up.
  for (int p = 0; p < (right ? 3 : 2); ++p) {
    const int card = CardShowing(a, a.TenFrames()[static_cast<std::size_t>(p)]->CurrentNumber());
    steps.push_back(DragFromTo(CardAt(a, card), a.PlatePosition(p)));
  }
  return steps;
}

// Builds the options for one lesson of this activity. Without a move, the child plays WholeAnswer.
// With one, each answer is a single drag read from the shared Move at that moment, so a test can
// keep its pointer, change the fields and answer again within the same lesson.
ScriptedChildLesson::Options Lesson(std::int32_t seed, std::vector<std::pair<std::string, std::string>> properties,
                                    std::shared_ptr<Move> move = nullptr) {
  auto options = Testing::ActivityOptions(Activity::kCatalogue.id, seed, std::move(properties));
  options.answer = [move](ClassroomActivityBase& base, bool right) {
    auto& a = static_cast<Activity&>(base);
    // Once a move is given, `right` has no effect: the drag follows the Move alone, and the test
    // judges the outcome itself.
    if (!move) return WholeAnswer(a, right);
    const Eng::Vector3 to = move->plate < 0 ? Eng::Vector3(0.0f, -1.2f, 0.0f) : a.PlatePosition(move->plate);
    return std::vector<Gesture>{DragFromTo(CardAt(a, move->card), to)};
  };
  // Describes the whole board as text so that the pupil's and the teacher's copies can be compared
  // with one string check. It starts with the frames' numbers in plate order, and the test of the
  // frames' order cuts out that beginning, so the layout must not change on its own.
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    std::string text = "frames";
    for (const auto& f : a.TenFrames()) text += " " + std::to_string(f->CurrentNumber());
    text += " plates";
    for (const auto& p : a.Plates()) text += " " + std::to_string(p->CurrentNumber());
    text += " cards";
    for (int i = 0; i < 3; ++i) {
      // Positions are written in rounded tenths of a unit, so 1.26 becomes 13. This keeps tiny
      // float differences between the two devices from showing up in most comparisons, while a
      // card on the wrong spot still does.
      const Eng::Vector3 at = CardAt(a, i);
      text += " " + std::to_string(a.Cards()[static_cast<std::size_t>(i)]->CurrentNumber()) + "@" +
              std::to_string(static_cast<int>(std::lround(at.x * 10))) + "," +
              std::to_string(static_cast<int>(std::lround(at.y * 10)));
    }
    return text;
  };
  return options;
}

// The cast is unchecked, so the seat must be showing this activity. The callers open the seat's
// device scope before they use the result.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

TEST(MathPreassesmentAmountDigitTest, TheCardsComeFromTheNumbersOrTheMaxNumberTripleAndTheFramesDealThem) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> properties;
    std::array<std::int32_t, 3> cards;
    bool reported;
  };
  // The cases fix how the numbers are chosen. A valid \"numbers\" list wins over maxNumber;
  // otherwise the cards are the three numbers ending at maxNumber, so 7 gives 5, 6, 7, and 12 is
  // held at 10 and gives 8, 9, 10. With neither, they are 1, 2, 3. A list that is too short or has
  // a non-number falls back silently, while three numbers with a duplicate or one above 10 also
  // log an error.
  const std::vector<Case> cases = {
      {{{"maxNumber", "7"}}, {5, 6, 7}, false},
      {{}, {1, 2, 3}, false},
      {{{"maxNumber", "12"}}, {8, 9, 10}, false},
      {{{"numbers", "2,5,9"}, {"maxNumber", "7"}}, {2, 5, 9}, false},
      {{{"numbers", "2,5"}, {"maxNumber", "7"}}, {5, 6, 7}, false},
      {{{"numbers", "2,x,9"}, {"maxNumber", "7"}}, {5, 6, 7}, false},
      {{{"numbers", "2,2,9"}, {"maxNumber", "7"}}, {5, 6, 7}, true},
      {{{"numbers", "2,5,11"}, {"maxNumber", "4"}}, {2, 3, 4}, true},
  };
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(4, c.properties));
    lesson.Start(0.1f);
    EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(a.Numbers(), c.cards) << ::testing::PrintToString(c.properties);
    std::vector<std::int32_t> frames, cards;
    for (int i = 0; i < 3; ++i) {
      cards.push_back(a.Cards()[static_cast<std::size_t>(i)]->CurrentNumber());
      frames.push_back(a.TenFrames()[static_cast<std::size_t>(i)]->CurrentNumber());
      // A plate reports -1 while no card lies on it, which is the state expected right after the
      // start.
      EXPECT_EQ(a.Plates()[static_cast<std::size_t>(i)]->CurrentNumber(), -1);
    }
    EXPECT_EQ(cards, std::vector<std::int32_t>(c.cards.begin(), c.cards.end())) << "cards keep the task's order";
    // The frames are dealt in a random order, so both sides are sorted before they are compared.
    // The cards were already checked unsorted, since their order must follow the task.
    std::sort(frames.begin(), frames.end());
    std::vector<std::int32_t> sorted = cards;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(frames, sorted) << "the frames show the three numbers in some order";
    const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
    const bool reported =
        std::find(errors.begin(), errors.end(),
                  "[MathPreassesmentAmountDigitActivity] Task property \"numbers\": three different numbers from 1 "
                  "to 10 are needed") != errors.end();
    EXPECT_EQ(reported, c.reported) << ::testing::PrintToString(errors);
  }
}

TEST(MathPreassesmentAmountDigitTest, TheFramesOrderIsDrawnFromTheSharedGenerator) {
  std::set<std::string> orders;
  for (std::int32_t seed = 1; seed <= 12; ++seed) {
    ScriptedChildLesson lesson(Lesson(seed, {{"maxNumber", "5"}}));
    lesson.Start(0.1f);
    EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
    // With maxNumber 5 the numbers are 3, 4 and 5, so the state begins like \"frames 4 3 5 \",
    // which is 6 + 3 * 2 + 1 = 13 characters. The cut holds for single-digit numbers; a 10 would
    // shift it.
    orders.insert(lesson.PupilState().substr(0, 13));
  }
  EXPECT_GT(orders.size(), 2u) << "more than two of the six orders in twelve seeds";
}

TEST(MathPreassesmentAmountDigitTest, ADropOnATakenPlatePushesTheCardHomeOrSwapsTheTwo) {
  auto move = std::make_shared<Move>();
  ScriptedChildLesson lesson(Lesson(3, {{"numbers", "2,5,9"}}, move));
  lesson.Start(0.1f);
  // Plays one drag by changing the shared Move before answering, then checks that the teacher's
  // copy ended in the same state. The drags build on each other, so their order matters throughout
  // this test.
  auto put = [&](int card, int plate) {
    move->card = card;
    move->plate = plate;
    lesson.Answer(true);
    EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
  };
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  auto plate = [&](int p) { return a.Plates()[static_cast<std::size_t>(p)]->CurrentNumber(); };
  // Compares positions with a tolerance of 0.01 units, because a card's move may end with a small
  // float error.
  auto near = [](Eng::Vector3 a, Eng::Vector3 b) { return (a - b).Magnitude() < 0.01f; };
  put(0, 0);
  EXPECT_EQ(plate(0), 2);
  EXPECT_TRUE(near(CardAt(a, 0), a.PlatePosition(0)));
  // From home onto the taken plate: card 0 goes home.
  put(1, 0);
  EXPECT_EQ(plate(0), 5);
  EXPECT_TRUE(near(CardAt(a, 0), a.CardHome(0)));
  EXPECT_TRUE(near(CardAt(a, 1), a.PlatePosition(0)));
  // A card lifted from plate 2 onto plate 0 swaps with card 1.
  put(2, 2);
  put(2, 0);
  // Before the last drag plate 0 held 5 and plate 2 held 9. Card 2 came from a plate, so card 1
  // takes over plate 2 instead of going home, and the two numbers change places.
  EXPECT_EQ(plate(0), 9);
  EXPECT_EQ(plate(2), 5);
  EXPECT_TRUE(near(CardAt(a, 1), a.PlatePosition(2)));
  EXPECT_TRUE(near(CardAt(a, 2), a.PlatePosition(0)));
  // Lifted from plate 2 and dropped nowhere: it goes home, the plate stays empty.
  put(1, -1);
  EXPECT_EQ(plate(2), -1);
  EXPECT_TRUE(near(CardAt(a, 1), a.CardHome(1)));
  EXPECT_EQ(plate(0), 9);
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathPreassesmentAmountDigitTest, OneAttemptRecordsEveryFrameAndMovesOnWithoutPhrases) {
  struct Case {
    int answer;  // 1 right, 0 wrong (one plate empty), -1 no move at all
    ResultType result;
    int trues;
  };
  // A completed result needs all three plates right. Two right and one empty still fail, with two
  // true entries, and an untouched board fails with none.
  for (const Case c : {Case{1, ResultType::Completed, 3}, Case{0, ResultType::Failed, 2},
                       Case{-1, ResultType::Failed, 0}}) {
    ScriptedChildLesson lesson(Lesson(8, {{"numbers", "3,4,5"}}));
    lesson.Start();
    if (c.answer >= 0) lesson.Answer(c.answer == 1);
    EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      // Empties the pupil's audio log before the accept, so that the phrase check at the end sees
      // just what was played from here on.
      Eng::AudioLog::Clear();
    }
    ASSERT_TRUE(lesson.AcceptAndWait());
    lesson.Advance(3.0f);
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      EXPECT_EQ(seat->runner->AcceptResults(), std::vector<ResultType>{c.result});
      EXPECT_TRUE(seat->runner->LevelCompleted()) << "one attempt, right or wrong";
      const auto details = Testing::RecordedDetails(*seat);
      ASSERT_EQ(details.size(), 1u);
      const std::string& text = details[0];
      EXPECT_NE(text.find("3="), std::string::npos);
      EXPECT_NE(text.find("4="), std::string::npos);
      EXPECT_NE(text.find("5="), std::string::npos);
      int trues = 0;
      // Counts the true entries instead of naming them, because which number stays unmatched
      // depends on how the frames were dealt. The keys are digits, so they can't add to the count.
      for (std::size_t at = text.find("true"); at != std::string::npos; at = text.find("true", at + 1)) ++trues;
      EXPECT_EQ(trues, c.trues) << text;
    }
    EXPECT_EQ(Testing::RecordedDetails(lesson.Pupil()), Testing::RecordedDetails(lesson.Teacher()));
    EXPECT_FALSE(Testing::PlayedOnPupil(lesson, "CLASSROOM_GOODBYE_")) << "no result or goodbye phrase";
  }
}

TEST(MathPreassesmentAmountDigitTest, TheDetailsKeysFollowTheFramesOrder) {
  ScriptedChildLesson lesson(Lesson(5, {{"numbers", "1,6,8"}}));
  lesson.Start(0.1f);
  std::string expected;
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    // Nothing is dragged here, so each entry must be false and the order of the keys is what gets
    // tested. Frames dealt as 6, 1, 8 would give \"6=false 1=false 8=false\", although the task
    // lists 1, 6, 8.
    for (const auto& f : a.TenFrames())
      expected += (expected.empty() ? "" : " ") + std::to_string(f->CurrentNumber()) + "=false";
  }
  ASSERT_TRUE(lesson.AcceptAndWait());
  EXPECT_EQ(Testing::RecordedDetails(lesson.Pupil()), std::vector<std::string>{expected});
}

TEST(MathPreassesmentAmountDigitTest, TheHelpHandGoesFromTheMiddleCardToTheMiddlePlateUntilACardLands) {
  ScriptedChildLesson lesson(Lesson(2, {{"maxNumber", "6"}}, std::make_shared<Move>(Move{0, 2})));
  Testing::WithTaskExplanation(lesson);
  lesson.Start(0.1f);
  std::vector<Eng::Vector3> targets;
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    // The order sets the meaning of the results below: index 0 is the distance to the middle
    // card's home, index 1 the distance to the middle plate.
    targets = {a.CardHome(1), a.PlatePosition(1)};
  }
  // Nothing in the first 4 s after the explanation's start (it waits for
  // the phrase, then 5 s).
  const auto early = Testing::MovingHandApproach(lesson, 4.0f, targets);
  // A distance above 100 is far outside the board and is read here as no moving hand in sight.
  EXPECT_GT(early[0], 100.0f);
  const auto passes = Testing::MovingHandApproach(lesson, 16.0f, targets);
  EXPECT_LT(passes[0], 0.05f) << "starts on the middle card";
  EXPECT_LT(passes[1], 0.3f) << "ends on the middle plate";
  lesson.Answer(true);  // card 0 lands on plate 2
  const auto after = Testing::MovingHandApproach(lesson, 12.0f, targets);
  EXPECT_GT(after[0], 100.0f) << "a card on a plate ends the moving hand";
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
