// Number bonds, the terms on two drums: the two-drum test, the second
// drum's numbering, taps and front and back, the walkthrough's two waits,
// the tutorial's hand moving on to the second drum, bad task data, and the
// scripted child on two devices.
#include <gtest/gtest.h>

#include <algorithm>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/choose_terms_with_counter/math_number_bonds_choose_terms_with_counter_activity.h"
#include "classroom/activities/numbers/number_drum/drum_test_support.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "classroom/framework/widgets/button_2d.h"
#include "platform/engine/input/input.h"
#include "platform/engine/audio/audio.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathNumberBondsChooseTermsWithCounterActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

// Reads the first drum's present scroll, layout and cells, so the path fits the drum as it stands
// when the gesture is built, not when it is played.
Gesture Drag1(Activity& a, std::int32_t n) {
  return Testing::DrumDragTo(*a.NumbersScroll(), *a.NumbersLayout(), a.Numbers(), a.MaxNumber(), n);
}
Gesture Drag2(Activity& a, std::int32_t n) {
  return Testing::DrumDragTo(*a.Numbers2Scroll(), *a.Numbers2Layout(), a.Numbers2(), a.MaxNumber(), n);
}

// The child's answer: both drums to (first, second); a wrong answer swaps
// the terms (or moves the second drum on when they are equal).
ScriptedChildLesson::Options Lesson(std::int32_t seed, std::string number, std::string number2,
                                    std::string maxNumber = "10") {
  // Task properties go in as text, as in task data; maxNumber is the highest number on both drums.
  auto options = ActivityOptions(Activity::kCatalogue.id, seed,
                                 {{"number", number}, {"number2", number2}, {"maxNumber", maxNumber}});
  // A wrong answer to the terms 2 and 3 drags the drums to 3 and 2, which still add up to 5. Equal
  // terms can't be told apart after a swap, so the second drum goes one number on, wrapping at the
  // top: 4 and 4 become 4 and 5, and with a maximum of 10, 10 and 10 become 10 and 1.
  options.answer = [](ClassroomActivityBase& base, bool right) {
    auto& a = static_cast<Activity&>(base);
    std::int32_t first = a.CurrentNumber(), second = a.CurrentNumber2();
    if (!right) std::swap(first, second);
    if (!right && first == second) second = second % a.MaxNumber() + 1;
    return std::vector<Gesture>{Drag1(a, first), Drag2(a, second)};
  };
  // Puts the choice and the cell texts of both drums into one string, so a difference on either
  // drum shows up in it.
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    return "selected " + std::to_string(a.SelectedNumber()) + "," + std::to_string(a.SelectedNumber2()) +
           " drums " + Testing::DrumText(a.Numbers()) + " / " + Testing::DrumText(a.Numbers2());
  };
  return options;
}

// The cast is unchecked: it relies on the lesson having been built from this activity's catalogue
// id, and on Start having run so that there is a current activity.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// Gestures on one device, each followed by a second of frames.
void Play(ScriptedChildLesson::Seat& seat, const std::vector<Gesture>& steps) {
  // Camera, input and frames belong to a device, so the seat's own device has to be current while
  // the gestures play.
  Eng::Device::Scope scope(seat.device);
  const auto& camera = Shown(seat).Camera();
  for (const auto& step : steps) {
    // Gestures hold world points while the simulated input takes screen points, so the whole path
    // is converted just before it is played.
    std::vector<Eng::Vector2> screen;
    for (const auto& world : step.path) {
      const Eng::Vector3 p = camera->WorldToScreenPoint(world);
      screen.emplace_back(p.x, p.y);
    }
    // A path of one point has nowhere to move to, so it is played as a tap.
    if (screen.size() == 1)
      Eng::SimulatedInput::Tap(screen[0].x, screen[0].y);
    else
      Eng::SimulatedInput::Drag(screen, 2);
    for (int i = 0; i < 60; ++i) seat.device.StepFrame();
  }
}

// Judges the whole drum by its first cell, since a drum's cells change sides together. The list
// must not be empty and its cells must be of the two-drum type.
bool Back(const std::vector<Eng::Handle<Halcyra::Gamelib::Numbers::LightableTextNumber>>& cells) {
  return dynamic_cast<TwoDrumsLightableTextNumber*>(cells[0].Get())->IsBack();
}

TEST(MathNumberBondsChooseTermsWithCounterTest, OnlyTheFirstTermOnTheFirstDrumAndTheSecondOnTheSecondPass) {
  // The case 3 and 2 has the right sum of 5 in the wrong order, so it shows that each drum is
  // checked against its own term. The case 2 and 2 has the first drum right and the second wrong.
  struct Case {
    std::int32_t first, second;
    ResultType result;
  };
  for (const Case& c : {Case{2, 3, ResultType::Completed}, Case{3, 2, ResultType::Failed},
                        Case{2, 2, ResultType::Failed}}) {
    // A new lesson for each case, so that no choice or result carries over from the one before.
    ScriptedChildLesson lesson(Lesson(1, "2", "3"));
    lesson.Start(0.1f);
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      EXPECT_EQ(a.SumText()->CurrentNumber(), 5);
      EXPECT_EQ(a.Number1Dice()->CurrentNumber(), 2);
      EXPECT_EQ(a.Number2Dice()->CurrentNumber(), 3);
      EXPECT_EQ(a.SelectedNumber2(), 0) << "nothing chosen on the second drum yet";
      // Both paths are worked out before the first drag plays.
      Play(lesson.Pupil(), {Drag1(a, c.first), Drag2(a, c.second)});
      EXPECT_EQ(a.SelectedNumber(), c.first);
      EXPECT_EQ(a.SelectedNumber2(), c.second);
    }
    ASSERT_TRUE(lesson.AcceptAndWait());
    // Comparing with a list of one also checks that a single accept gave a single result.
    EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{c.result})
        << c.first << " and " << c.second;
  }
}

TEST(MathNumberBondsChooseTermsWithCounterTest, TheSecondDrumIsNumberedForItsTermAndATapDoesNotMoveItOn) {
  ScriptedChildLesson lesson(Lesson(1, "4", "1"));
  lesson.Start(0.1f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  // The texts follow the order of the cells. The numbers run in a ring, so 10 stands before 1.
  EXPECT_EQ(Testing::DrumText(a.Numbers()), "10 1 2");
  // Centred on 1 like the first drum, the second would show its own answer in the middle from the
  // start; here it stands one number further on.
  EXPECT_EQ(Testing::DrumText(a.Numbers2()), "1 2 3") << "the second term is 1";
  Play(lesson.Pupil(), Testing::TapNumber(a.Numbers2(), 3));
  EXPECT_EQ(a.SelectedNumber2(), 3);
  EXPECT_EQ(Testing::CentredNumber(*a.Numbers2Scroll(), a.Numbers2()), 3);
  Play(lesson.Pupil(), Testing::TapNumber(a.Numbers2(), 3));
  EXPECT_EQ(a.SelectedNumber2(), 3) << "tapping the chosen number keeps it";
  EXPECT_EQ(Testing::CentredNumber(*a.Numbers2Scroll(), a.Numbers2()), 3);
  // The first drum still moves on from its chosen number.
  Play(lesson.Pupil(), Testing::TapNumber(a.Numbers(), 1));
  // The first tap chooses 1; the second, on the same number, moves the choice on to 2.
  Play(lesson.Pupil(), Testing::TapNumber(a.Numbers(), 1));
  EXPECT_EQ(a.SelectedNumber(), 2);
}

TEST(MathNumberBondsChooseTermsWithCounterTest, TheTurningDrumGoesBehindAndComesToTheFrontAtRest) {
  ScriptedChildLesson lesson(Lesson(1, "2", "3"));
  lesson.Start(0.1f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  auto* cell = dynamic_cast<TwoDrumsLightableTextNumber*>(a.Numbers2()[0].Get());
  // The lookup gives null if the drum was built from another kind of cell, and the checks below
  // would then have nothing to read.
  ASSERT_NE(cell, nullptr);
  EXPECT_FALSE(cell->IsBack()) << "a new cell is in front";
  EXPECT_EQ(cell->BaseOrder(), 10) << "the background's order 12 minus 2";
  // The scroll's events are raised by hand, with no drag, so the change between front and back is
  // tested apart from input and motion.
  a.Numbers2Scroll()->OnScroll.Invoke();
  EXPECT_TRUE(Back(a.Numbers2()));
  EXPECT_FALSE(Back(a.Numbers()));
  // The drum has three cells, so 7 is no valid index. The event must leave the drum behind, and
  // the valid index 1 afterwards must bring it forward.
  a.Numbers2Scroll()->OnEndScroll.Invoke(7);
  EXPECT_TRUE(Back(a.Numbers2())) << "an index outside the second drum is ignored";
  a.Numbers2Scroll()->OnEndScroll.Invoke(1);
  EXPECT_FALSE(Back(a.Numbers2()));
  a.NumbersScroll()->OnScroll.Invoke();
  EXPECT_TRUE(Back(a.Numbers()));
  a.NumbersScroll()->OnEndScroll.Invoke(-1);
  EXPECT_FALSE(Back(a.Numbers())) << "the first drum comes to the front whatever the index";
}

// The spoken numbers and phrases of the walkthrough on the pupil's device.
std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  // Phrase names come back without this prefix, numbers as plain digits. Reading also uses up what
  // was spoken, so the next call returns what was said since; the tests call it once with the
  // result dropped to start from an empty record.
  return Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_BLOCK2_NUMBERBONDS_CHOOSE_TERMS_");
}

TEST(MathNumberBondsChooseTermsWithCounterTest, TheWalkthroughWaitsForTheFirstDrumThenForTheSecond) {
  ScriptedChildLesson lesson(Lesson(3, "2", "3"));
  // Set on both devices before the start, since the walkthrough is the work on mistakes that
  // follows a failure.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  Spoken(lesson);
  lesson.Advance(3.0f);
  // The first failure gets one phrase and the sum, 2 + 3 = 5, without any counting.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"WITHCOUNTER_MIS1", "5"}));
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  Spoken(lesson);
  lesson.Advance(10.0f);
  // The first die's two pips are counted, then the child is asked to act. The list ends there
  // although ten seconds have passed, which shows that the walkthrough is waiting.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"WITHCOUNTER_MIS2", "1", "2", "WITHCOUNTER_MIS2_1"}));
  auto& pupil = lesson.Pupil();
  {
    Eng::Device::Scope scope(pupil.device);
    EXPECT_TRUE(Shown(pupil).GatesHighlight()->ActiveSelf());
    // Turning the first drum to its term ends the first wait.
    Play(pupil, {Drag1(Shown(pupil), 2)});
  }
  lesson.Advance(8.0f);
  // The second die's three pips are counted and the same request is spoken again, this time for
  // the second drum.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"WITHCOUNTER_MIS2_2", "1", "2", "3", "WITHCOUNTER_MIS2_1"}));
  {
    Eng::Device::Scope scope(pupil.device);
    EXPECT_TRUE(Shown(pupil).GatesHighlight2()->ActiveSelf());
    EXPECT_FALSE(Shown(pupil).GatesHighlight()->ActiveSelf());
    Play(pupil, {Drag2(Shown(pupil), 3)});
  }
  // Long enough for the remaining phrases, the numbers and the rewind to finish.
  lesson.Advance(30.0f);
  // The try-yourself rewind ends with the task explanation again.
  const std::vector<std::string> rest{"WITHCOUNTER_MIS2_3", "5", "WITHCOUNTER_MIS2_4", "2", "3",
                                      "WITHCOUNTER_MIS2_5", "2", "3", "4", "5", "5", "WITHCOUNTER"};
  // After the last phrase of the walkthrough the numbers climb from the first term 2 to the sum 5,
  // which is said once more before the task explanation.
  EXPECT_EQ(Spoken(lesson), rest);
  Eng::Device::Scope scope(pupil.device);
  auto& a = Shown(pupil);
  EXPECT_FALSE(a.IsWorkingOnMistakes());
  EXPECT_EQ(Testing::CentredNumber(*a.NumbersScroll(), a.Numbers()), 1) << "the rewind";
  EXPECT_EQ(Testing::CentredNumber(*a.Numbers2Scroll(), a.Numbers2()), 1);
  EXPECT_EQ(a.SelectedNumber2(), 1) << "the rewind's turn selects the second drum's start number";
  EXPECT_TRUE(pupil.device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathNumberBondsChooseTermsWithCounterTest, TheTutorialHandMovesOnToTheSecondDrumUnlessItWasTurned) {
  // The first round leaves the second drum alone; the other turns it to its term before the hand
  // has appeared.
  for (bool turnSecondFirst : {false, true}) {
    ScriptedChildLesson lesson(Lesson(1, "2", "3"));
    // The tutorial starts when its descriptor's explanation (2 s) ends.
    lesson.Start(0.1f);
    auto& pupil = lesson.Pupil();
    // Gives the hand's height, or nothing when the hand is missing or switched off, so one helper
    // answers both whether it shows and where.
    auto handAt = [&pupil]() -> std::optional<float> {
      Eng::Device::Scope scope(pupil.device);
      auto hand = Shown(pupil).GetTransform()->Find("MovingHelpHand");
      if (!hand || !hand->Owner()->ActiveSelf()) return std::nullopt;
      return hand->Position().y;
    };
    {
      Eng::Device::Scope scope(pupil.device);
      if (turnSecondFirst) Play(pupil, {Drag2(Shown(pupil), 3)});
    }
    // Covers the two-second explanation and the pause before the hand shows.
    lesson.Advance(7.0f);
    ASSERT_TRUE(handAt().has_value());
    // The height alone tells the drums apart: -0.4 for the first, -2.6 for the second.
    EXPECT_FLOAT_EQ(*handAt(), -0.4f) << "over the first drum";
    {
      Eng::Device::Scope scope(pupil.device);
      Play(pupil, {Drag1(Shown(pupil), 2)});
    }
    lesson.Advance(6.0f);
    if (turnSecondFirst) {
      EXPECT_FALSE(handAt().has_value()) << "the second drum had been turned: the accept hand follows";
    } else {
      ASSERT_TRUE(handAt().has_value());
      EXPECT_FLOAT_EQ(*handAt(), -2.6f) << "over the second drum";
    }
  }
}

TEST(MathNumberBondsChooseTermsWithCounterTest, OnlineOnlyTheFirstDrumsButtonsStayOut) {
  ScriptedChildLesson lesson(Lesson(1, "2", "3"));
  std::vector<Eng::Object*> ignored;
  // Has to be set before Start, because the activity is created and makes its requests during the
  // start. The hook marks the activity as online and records each object it asks to keep out of
  // the synchroniser.
  lesson.Pupil().runner->onAnyActivityCreated = [&ignored](ClassroomActivityBase& activity) {
    activity.IsOnline = true;
    activity.NetworkIgnoreSync = [&ignored](Eng::Handle<Eng::Object> object) { ignored.push_back(object.Get()); };
  };
  lesson.Start(0.1f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  // Compares by identity, so the test must ask about the very component that was handed over: the
  // button of a cell, but the label or dice component itself.
  auto out = [&ignored](Eng::Object* object) {
    return std::find(ignored.begin(), ignored.end(), object) != ignored.end();
  };
  for (const auto& cell : a.Numbers()) EXPECT_TRUE(out(cell->GetComponent<UI2D::Button2D>().Get()));
  for (const auto& cell : a.Numbers2()) EXPECT_FALSE(out(cell->GetComponent<UI2D::Button2D>().Get()));
  EXPECT_TRUE(out(a.SumText().Get()));
  EXPECT_TRUE(out(a.Number1Dice().Get()));
  EXPECT_TRUE(out(a.Number2Dice().Get()));
}

TEST(MathNumberBondsChooseTermsWithCounterTest, UnplayableTaskDataIsReportedAtShow) {
  ScriptedChildLesson lesson(Lesson(1, "2", "11"));
  lesson.Start(0.1f);
  const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
  // The maximum is 10, so a second term of 11 can't be reached on the drum. The message must match
  // in full; other errors in the log don't matter here.
  EXPECT_NE(std::find(errors.begin(), errors.end(),
                      "[MathNumberBondsChooseTermsWithCounterActivity] Task property \"number2\": the second term "
                      "11 is not on the drum 1..10"),
            errors.end())
      << ::testing::PrintToString(errors);
}

TEST(MathNumberBondsChooseTermsWithCounterTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  // Both answers are played, so the devices must agree on a failure as well as on a success. The
  // wrong one turns the drums to 4 and 3.
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(5, "3", "4"), right, &report, &results)) << report;
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
