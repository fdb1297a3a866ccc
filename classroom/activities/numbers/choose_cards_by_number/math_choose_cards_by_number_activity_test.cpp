// Cards by number: the deal's rules, drops on the places and the delete
// button, the tap to the first free place, bad task data, the walkthrough
// with its forced kind, and the child's cards on two devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/choose_cards_by_number/math_choose_cards_by_number_activity.h"
#include "classroom/activities/numbers/number_drum/drum_test_support.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/audio/audio.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathChooseCardsByNumberActivity;
using Kind = Activity::Kind;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

Eng::Vector3 At(const Eng::Handle<Card>& card) { return card->Owner()->TransformPtr()->Position(); }

// A drag of the dealt card to a point.
Gesture DragCardTo(Activity& a, Eng::Vector3 to) {
  const Eng::Vector3 from = At(a.DraggableCard());
  std::vector<Eng::Vector3> path;
  for (int i = 0; i <= 8; ++i) path.push_back(from + (to - from) * (static_cast<float>(i) / 8.0f));
  return Gesture::Drag(std::move(path));
}

Eng::Handle<Card> FirstFree(Activity& a) {
  for (const auto& place : a.Places())
    if (!place->Owner()->ActiveSelf()) return place;
  return nullptr;
}

// One gesture of the child: right, a right card goes to a free place and a
// wrong one to the delete button; wrong, a wrong card goes to place 0 (a
// right one is deleted first).
std::vector<Gesture> OneCard(Activity& a, bool right) {
  const bool good = a.IsRight(*a.DraggableCard());
  if (right == good && (!right || FirstFree(a)))
    return {DragCardTo(a, right ? At(FirstFree(a)) : At(a.Places()[0]))};
  return {DragCardTo(a, a.DeleteButton()->Position())};
}

std::string CardText(const Card& card) {
  return std::to_string(static_cast<int>(card.CurrentType())) + ":" + std::to_string(card.CurrentNumber());
}

// Where a test sends the next card: by the child's rule above (-1), onto
// place 0..2, onto the delete button (3) or by a tap on the card (4).
struct Plan {
  int target = -1;
};

ScriptedChildLesson::Options Lesson(std::int32_t seed, std::string number, std::string maxNumber = "6",
                                    std::shared_ptr<Plan> plan = nullptr) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, {{"number", number}, {"maxNumber", maxNumber}});
  options.answer = [plan](ClassroomActivityBase& base, bool right) {
    auto& a = static_cast<Activity&>(base);
    if (!plan || plan->target < 0) return OneCard(a, right);
    if (plan->target == 4) return std::vector<Gesture>{Gesture::Tap(At(a.DraggableCard()))};
    return std::vector<Gesture>{
        DragCardTo(a, plan->target == 3 ? a.DeleteButton()->Position() : At(a.Places()[static_cast<std::size_t>(plan->target)]))};
  };
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    std::string text = "card " + CardText(*a.DraggableCard()) + " next " + CardText(*a.NextCard()) + " places";
    for (const auto& place : a.Places()) text += " " + (place->Owner()->ActiveSelf() ? CardText(*place) : "-");
    return text + " right " + std::to_string(a.CorrectCards().size());
  };
  return options;
}

Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// The child's next card, and the time for a deleted card's animation.
void NextCard(ScriptedChildLesson& lesson, bool right) {
  lesson.Answer(right);
  lesson.Advance(1.0f);
}

// Cards (by the child's rule) until three right cards lie on the places.
void CompleteRow(ScriptedChildLesson& lesson) {
  for (int step = 0; step < 40; ++step) {
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      if (Shown(lesson.Pupil()).IsCompleted()) return;
    }
    NextCard(lesson, true);
  }
  FAIL() << "the row was not completed";
}

// Cards until a wrong one lies on place 0.
void PlaceAWrongCard(ScriptedChildLesson& lesson) {
  for (int step = 0; step < 40; ++step) {
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      if (a.Places()[0]->Owner()->ActiveSelf() && !a.IsRight(*a.Places()[0])) return;
    }
    NextCard(lesson, false);
  }
  FAIL() << "no wrong card was placed";
}

TEST(MathChooseCardsByNumberTest, TheDealFollowsItsChancesAndNeverRepeatsAKindOfRightCard) {
  // From a reset (no right card placed) the dealt card is right about half
  // the time after a wrong one, never after a right one, and every card is
  // a ten frame, hands or dice of 1 .. maxNumber.
  int afterWrong = 0, rightAfterWrong = 0;
  for (std::int32_t seed = 1; seed <= 3; ++seed) {
    ScriptedChildLesson lesson(Lesson(seed, "4"));
    lesson.Start(0.1f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    for (int deal = 0; deal < 40; ++deal) {
      const bool dealtRight = a.IsRight(*a.DraggableCard());
      const bool nextRight = a.IsRight(*a.NextCard());
      EXPECT_LE(static_cast<int>(a.NextCard()->CurrentType()), 2);
      EXPECT_GE(a.NextCard()->CurrentNumber(), 1);
      EXPECT_LE(a.NextCard()->CurrentNumber(), 6);
      if (dealtRight) {
        EXPECT_FALSE(nextRight) << "a right card is followed by a wrong one";
      } else {
        ++afterWrong;
        rightAfterWrong += nextRight ? 1 : 0;
        if (!nextRight) {
          EXPECT_NE(a.NextCard()->CurrentType(), a.DraggableCard()->CurrentType());
          EXPECT_NE(a.NextCard()->CurrentNumber(), a.DraggableCard()->CurrentNumber());
        }
      }
      a.DeleteCard();
      lesson.Advance(1.0f);
    }
  }
  ASSERT_GT(afterWrong, 40);
  const float share = static_cast<float>(rightAfterWrong) / static_cast<float>(afterWrong);
  EXPECT_GT(share, 0.3f);
  EXPECT_LT(share, 0.7f);
}

TEST(MathChooseCardsByNumberTest, RightCardsOfThreeKindsCompleteTheTaskAndAFullRowGetsNoMoreRightCards) {
  ScriptedChildLesson lesson(Lesson(3, "5"));
  lesson.Start(0.1f);
  CompleteRow(lesson);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  ASSERT_TRUE(a.IsCompleted());
  std::set<Kind> kinds(a.CorrectCards().begin(), a.CorrectCards().end());
  EXPECT_EQ(kinds.size(), 3u) << "in normal play the right cards are of three kinds";
  for (const auto& place : a.Places()) EXPECT_EQ(place->CurrentNumber(), 5);
  for (int deal = 0; deal < 10; ++deal) {
    EXPECT_FALSE(a.IsRight(*a.NextCard())) << "after three right cards, never";
    a.DeleteCard();
    lesson.Advance(1.0f);
  }
}

// Deals (deleting the card) until the dealt card is right or wrong.
void DealUntil(ScriptedChildLesson& lesson, bool right) {
  for (int k = 0; k < 40; ++k) {
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      if (a.IsRight(*a.DraggableCard()) == right) return;
    }
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      Eng::Device::Scope scope(seat->device);
      Shown(*seat).DeleteCard();
    }
    lesson.Advance(1.0f);
  }
  FAIL() << "no such card dealt";
}

TEST(MathChooseCardsByNumberTest, ACardDroppedOnAFilledPlaceReplacesItAndATapFindsTheFirstFreePlace) {
  auto plan = std::make_shared<Plan>();
  ScriptedChildLesson lesson(Lesson(5, "3", "6", plan));
  lesson.Start(0.1f);
  auto rightCount = [&] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    return Shown(lesson.Pupil()).CorrectCards().size();
  };
  auto put = [&](bool right, int target) {
    DealUntil(lesson, right);
    plan->target = target;
    lesson.Answer(true);
  };
  put(true, 0);
  EXPECT_EQ(rightCount(), 1u);
  put(true, 0);
  EXPECT_EQ(rightCount(), 1u) << "a right card on a right card keeps the count";
  put(false, 0);
  EXPECT_EQ(rightCount(), 0u) << "a wrong card on a right card lowers it";
  put(true, 2);
  // Places 0 and 2 are filled: a tap sends the card to place 1 in 0.4 s.
  DealUntil(lesson, true);
  plan->target = 4;
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_FALSE(Shown(lesson.Pupil()).Places()[1]->Owner()->ActiveSelf());
  }
  lesson.Answer(true);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_TRUE(a.Places()[1]->Owner()->ActiveSelf());
  EXPECT_EQ(a.Places()[1]->CurrentNumber(), 3);
  EXPECT_EQ(a.CorrectCards().size(), 2u);
  EXPECT_EQ(a.IncorrectCards().size(), 1u);
  // With no free place a tap does nothing.
  a.CardTapHandler();
  lesson.Advance(1.0f);
  a.CardTapHandler();
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathChooseCardsByNumberTest, AMaxNumberBelowThreeIsLoggedAndRaised) {
  ScriptedChildLesson lesson(Lesson(1, "2", "2"));
  lesson.Start(0.1f);
  const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
  EXPECT_NE(std::find_if(errors.begin(), errors.end(),
                         [](const std::string& line) {
                           return line.find(": неверный параметр _maxNumber 2 < 3") != std::string::npos;
                         }),
            errors.end())
      << ::testing::PrintToString(errors);
  Eng::Device::Scope scope(lesson.Pupil().device);
  EXPECT_EQ(Shown(lesson.Pupil()).MaxNumber(), 3);
  // A title number no card can show is reported by name.
  ScriptedChildLesson outside(Lesson(1, "9", "6"));
  outside.Start(0.1f);
  const auto more = outside.Pupil().device.Log().Messages(Eng::LogType::Error);
  EXPECT_NE(std::find(more.begin(), more.end(),
                      "[MathChooseCardsByNumberActivity] Task property \"number\": 9 is outside 1..6"),
            more.end())
      << ::testing::PrintToString(more);
}

// This activity's phrases and the spoken numbers on the pupil's device since
// the last read ("TASK", "MIS2", "3", ...).
std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  return Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_BLOCK1_CHOOSE_CARDS_BYNUMBER_");
}

TEST(MathChooseCardsByNumberTest, TheWorkOnMistakesNamesTheNumberThenShowsEveryCardOfTheWrongKind) {
  auto plan = std::make_shared<Plan>();
  ScriptedChildLesson lesson(Lesson(2, "3", "4", plan));
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start();
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"TASK", "TASK2"}))
      << "the second explanation follows the first at once, the first time";
  PlaceAWrongCard(lesson);
  Kind wrongKind;
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    ASSERT_EQ(Shown(lesson.Pupil()).IncorrectCards().size(), 1u);
    wrongKind = Shown(lesson.Pupil()).IncorrectCards().front();
  }
  ASSERT_TRUE(lesson.AcceptAndWait());
  Spoken(lesson);
  lesson.Advance(4.0f);
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"MIS1", "3"}));
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_TRUE(Shown(lesson.Pupil()).IncorrectCards().empty()) << "the first failure forgets them";
  }
  PlaceAWrongCard(lesson);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    wrongKind = Shown(lesson.Pupil()).IncorrectCards().front();
  }
  ASSERT_TRUE(lesson.AcceptAndWait());
  Spoken(lesson);
  lesson.Advance(12.0f);
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"MIS2", "1", "2", "3", "4", "MIS2_2", "2"}));
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(a.IsWorkingOnMistakes()) << "waiting for three right cards";
    ASSERT_TRUE(a.ForcedType());
    EXPECT_EQ(*a.ForcedType(), wrongKind);
    EXPECT_EQ(a.DraggableCard()->CurrentType(), wrongKind);
    EXPECT_EQ(a.NextCard()->CurrentType(), wrongKind);
    EXPECT_EQ(a.Title()->Text(), "3");
  }
  CompleteRow(lesson);
  lesson.Advance(12.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes()) << "the try-yourself rewind ran";
  EXPECT_FALSE(a.ForcedType());
  EXPECT_TRUE(a.CorrectCards().empty()) << "the rewind's reset emptied the places";
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

// After the first time the second explanation phrase comes 3 s after the
// task's phrase, unless the child has acted since the reset: a card thrown
// away cancels it until the next reset.
TEST(MathChooseCardsByNumberTest, LaterTheSecondExplanationWaitsItsDelayAndTheChildsActCancelsIt) {
  auto plan = std::make_shared<Plan>();
  ScriptedChildLesson lesson(Lesson(2, "3", "4", plan));
  lesson.Start();
  lesson.Advance(2.0f);
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"TASK", "TASK2"}));
  // The help button says the task again (its phrase lasts 2 s); the second
  // phrase follows 3 s after it.
  auto help = [&] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    return Answers::PressLevelButton(Shown(lesson.Pupil()), Answers::LevelButton::Help);
  };
  ASSERT_TRUE(help());
  lesson.Advance(4.5f);
  EXPECT_EQ(Spoken(lesson), std::vector<std::string>{"TASK"});
  lesson.Advance(1.0f);
  EXPECT_EQ(Spoken(lesson), std::vector<std::string>{"TASK2"});
  lesson.Advance(2.0f);
  // The dealt card onto the delete button, then the help again.
  plan->target = 3;
  ASSERT_TRUE(lesson.Answer(true));
  Spoken(lesson);
  ASSERT_TRUE(help());
  lesson.Advance(10.0f);
  EXPECT_EQ(Spoken(lesson), std::vector<std::string>{"TASK"});
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathChooseCardsByNumberTest, TheChildsCardsGetTheSameResultOnBothDevices) {
  for (bool right : {true, false}) {
    ScriptedChildLesson lesson(Lesson(11, "4"));
    lesson.Start();
    EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
    if (right)
      CompleteRow(lesson);
    else
      PlaceAWrongCard(lesson);
    EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
    ASSERT_TRUE(lesson.AcceptAndWait());
    const auto& pupil = lesson.Pupil().runner->AcceptResults();
    EXPECT_EQ(pupil, lesson.Teacher().runner->AcceptResults());
    EXPECT_EQ(pupil, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed});
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
