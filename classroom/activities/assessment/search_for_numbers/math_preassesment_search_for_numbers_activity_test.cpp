// Search for numbers: which hidden numbers are in use, a find voiced and
// flown to its cell, one attempt's Details and its happy or sad ending, the
// short tutorial's hand and the guided tutorial's order, on two devices.
#include <gtest/gtest.h>

#include <memory>

#include "classroom/activities/assessment/assessment_test_support.h"
#include "classroom/activities/assessment/search_for_numbers/math_preassesment_search_for_numbers_activity.h"
#include "classroom/activities/numbers/number_bonds_test_support.h"
#include "classroom/activities/numbers/number_drum/drum_test_support.h"
#include "platform/engine/render/rich_text.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathPreassesmentSearchForNumbersActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Lines = std::vector<std::string>;
using Properties = std::vector<std::pair<std::string, std::string>>;

// The template hides 7, 3, 9, 5 and 2, in that order.
const Lines kLabels{"7", "3", "9", "5", "2"};

// Taps on the hidden numbers in use at these places (in use order).
ScriptedChildLesson::Options Lesson(std::int32_t seed, Properties properties,
                                    std::shared_ptr<std::vector<std::size_t>> taps = nullptr) {
  // The seed and properties go into the options first, and the two hooks below are then set on top
  // of them.
  auto options = Testing::ActivityOptions(Activity::kCatalogue.id, seed, std::move(properties));
  // Without a tap list the answer hook stays as ActivityOptions left it.
  if (taps)
    options.answer = [taps](ClassroomActivityBase& base, bool) {
      // The list is shared and read at the moment of answering, and the right-or-wrong flag is
      // ignored. A place counts among the numbers in use: with "0,2,4", place 1 is the 9, not the
      // template's 3. Places aren't range-checked, so each must be below the count in use.
      auto& a = static_cast<Activity&>(base);
      std::vector<Gesture> steps;
      for (const std::size_t i : *taps) steps.push_back(Gesture::Tap(Answers::At(*a.UsedHiddenObjects()[i])));
      return steps;
    };
  // Writes each number in use in order, with a plus after a found one and a space after each. With
  // 7, 9 and 2 in use and the 9 found, that is "7 9+ 2 ", trailing space included.
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    std::string text;
    for (const auto& h : a.UsedHiddenObjects()) text += h->Text() + (h->IsFound() ? "+ " : " ");
    return text;
  };
  return options;
}

// The cast is unchecked, so the seat must be showing this activity. Callers open the seat's device
// scope first.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// Runs each property value through a fresh lesson and compares three views of the choice: the list
// in use, the active numbers and the active cells.
TEST(MathPreassesmentSearchForNumbersTest, TheNumbersPropertyChoosesTheHiddenNumbersInUseAndTheirCells) {
  struct Case {
    const char* numbers;  // nullptr: no property
    Lines used;
    bool reported;
  };
  const Case cases[] = {
      {"0,2,4", {"7", "9", "2"}, false},
      {"4,1", {"3", "2"}, false},  // in the template's order, whatever the list's
      {nullptr, kLabels, false},
      {"1,x,3", kLabels, false},  // malformed: empty, every number
      {"7,8,-1", kLabels, true},  // no index of a hidden number
      {"3,9", {"5"}, false},      // the ones that exist
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.numbers ? c.numbers : "(none)");
    Properties properties;
    if (c.numbers) properties.emplace_back("numbers", c.numbers);
    ScriptedChildLesson lesson(Lesson(1, properties));
    lesson.Start(0.0f);
    // Both devices must have read the property alike before the pupil's copy is examined in
    // detail.
    EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    Lines used;
    for (const auto& h : a.UsedHiddenObjects()) used.push_back(h->Text());
    EXPECT_EQ(used, c.used);
    // Walks the whole template, since the numbers left out must be inactive as well. kLabels is
    // indexed by template place, so its order has to match the template's.
    for (std::size_t i = 0; i < a.HiddenObjects().size(); ++i) {
      // Looking up by label is enough because the five labels differ from one another.
      const bool inUse = std::find(c.used.begin(), c.used.end(), kLabels[i]) != c.used.end();
      EXPECT_EQ(a.HiddenObjects()[i]->Owner()->ActiveSelf(), inUse) << kLabels[i];
    }
    // Cells fill from the front, whichever numbers are chosen: "0,2,4" activates cells 0, 1 and 2,
    // not 0, 2 and 4.
    for (std::size_t i = 0; i < a.ScaleCells().size(); ++i)
      EXPECT_EQ(a.ScaleCells()[i]->Owner()->ActiveSelf(), i < c.used.size()) << "cell " << i;
    // An error is expected just when no listed index exists. "3,9" still yields the 5 and stays
    // quiet, and so does the malformed list.
    const bool reported = !lesson.Pupil().device.Log().Messages(Eng::LogType::Error).empty();
    EXPECT_EQ(reported, c.reported);
  }
}

// Taps the same number twice, before and after its flight, and checks voice, position and state on
// the way.
TEST(MathPreassesmentSearchForNumbersTest, AFoundNumberIsVoicedAndFliesToItsCellAndATapAgainVoicesItAgain) {
  auto taps = std::make_shared<std::vector<std::size_t>>(std::vector<std::size_t>{1});
  ScriptedChildLesson lesson(Lesson(2, {{"numbers", "0,2,4"}}, taps));
  lesson.Start();
  // The result is dropped on purpose: the call takes away what was said so far, so the next one
  // returns the answer's own voice alone.
  Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_");
  lesson.Answer(true);  // the 9, second in use
  EXPECT_EQ(Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_"), Lines{"9"});
  // Gives the flight time to end before the position is measured.
  lesson.Advance(3.0f);
  EXPECT_EQ(lesson.PupilState(), "7 9+ 2 ");
  EXPECT_EQ(lesson.TeacherState(), lesson.PupilState());
  // The flight is checked on each device under its own scope, as the teacher's copy has to land
  // too.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
    Eng::Device::Scope scope(seat->device);
    auto& a = Shown(*seat);
    const auto& nine = a.UsedHiddenObjects()[1];
    // The number and its cell share the same place in use order, here 1.
    EXPECT_LT(Eng::Vector3::Distance(nine->Owner()->TransformPtr()->Position(), a.ScaleCells()[1]->Position()), 0.01f)
        << "in the second cell";
    EXPECT_NEAR(nine->Owner()->TransformPtr()->LocalScale().x, 0.5f, 1e-4f);
  }
  // Tapped again where it now lies: its voice once more, still found.
  Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_");
  // The hook works out the tap point anew, so this tap lands on the cell, not where the 9 was
  // hidden.
  lesson.Answer(true);
  EXPECT_EQ(Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_"), Lines{"9"});
  EXPECT_EQ(lesson.PupilState(), "7 9+ 2 ");
}

TEST(MathPreassesmentSearchForNumbersTest, AHiddenNumberWhoseLabelIsNoNumberIsFoundButSaysNothing) {
  auto taps = std::make_shared<std::vector<std::size_t>>(std::vector<std::size_t>{0});
  ScriptedChildLesson lesson(Lesson(3, {{"numbers", "0"}}, taps));
  lesson.Start();
  // The label is changed on both devices, so that their states still agree afterwards.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
    Eng::Device::Scope scope(seat->device);
    auto label = Shown(*seat).UsedHiddenObjects()[0]->Owner()->GetComponentInChildren<Eng::RichTextLabel>(true);
    label->SetText("seven");
  }
  Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_");
  lesson.Answer(true);
  EXPECT_TRUE(Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_").empty());
  // The find counts even though there was no number to voice.
  EXPECT_EQ(lesson.PupilState(), "seven+ ");
  Eng::Device::Scope scope(lesson.Pupil().device);
  // The unreadable label has to show up as a logged error, not as an exception that breaks off the
  // tap.
  EXPECT_FALSE(lesson.Pupil().device.Log().Messages(Eng::LogType::Error).empty());
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

// Separates the result from the mascot's mood. Completed needs all three found, while one find is
// enough for the happy mascot: taps on places 0 and 2 miss the 9, so the result is Failed but the
// ending is happy.
TEST(MathPreassesmentSearchForNumbersTest, OneAttemptRecordsEveryNumberInUseAndIsHappyWhenOneWasFound) {
  struct Case {
    std::vector<std::size_t> taps;
    ResultType result;
    std::string details;
    const char* mascot;
  };
  const Case cases[] = {
      {{0, 1, 2}, ResultType::Completed, "7=true 9=true 2=true", "TOBBLE_HAPPY"},
      {{0, 2}, ResultType::Failed, "7=true 9=false 2=true", "TOBBLE_HAPPY"},
      {{}, ResultType::Failed, "7=false 9=false 2=false", "TOBBLE_SAD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.details);
    auto taps = std::make_shared<std::vector<std::size_t>>(c.taps);
    ScriptedChildLesson lesson(Lesson(4, {{"numbers", "0,2,4"}}, taps));
    lesson.Start();
    // With no taps the child does nothing at all, and the untouched board is accepted.
    if (!c.taps.empty()) lesson.Answer(true);
    lesson.Advance(3.0f);
    // An assertion that stops the case, since the checks below mean nothing without an accepted
    // answer.
    ASSERT_TRUE(lesson.AcceptAndWait());
    // Leaves time for the ending to play before results and sounds are read.
    lesson.Advance(6.0f);
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      // Comparing with a list of one also proves that no second attempt was recorded.
      EXPECT_EQ(seat->runner->AcceptResults(), std::vector<ResultType>{c.result});
      EXPECT_TRUE(seat->runner->LevelCompleted()) << "one attempt";
      EXPECT_EQ(Testing::RecordedDetails(*seat), std::vector<std::string>{c.details});
    }
    EXPECT_TRUE(Testing::PlayedOnPupil(lesson, c.mascot));
    // The opposite mood must be absent too, so playing both would fail.
    EXPECT_FALSE(Testing::PlayedOnPupil(lesson, std::string(c.mascot) == "TOBBLE_HAPPY" ? "TOBBLE_SAD" : "TOBBLE_HAPPY"));
    EXPECT_FALSE(Testing::PlayedOnPupil(lesson, "CLASSROOM_GOODBYE_")) << "no result or goodbye phrase";
  }
}

// With "0,1,2,3" the hand should point at place 2, the 9. With "1,4" just the 3 and the 2 are in
// use, so it points at place 1, the 2.
TEST(MathPreassesmentSearchForNumbersTest, TheShortTutorialPointsAtTheThirdNumberInUseUnlessOneIsFoundWithinFiveSeconds) {
  struct Case {
    const char* numbers;
    std::size_t target;  // in use order
  };
  // Three or more in use: the third; fewer: the last.
  for (const auto& c : {Case{"0,1,2,3", 2}, Case{"1,4", 1}}) {
    SCOPED_TRACE(c.numbers);
    ScriptedChildLesson lesson(Lesson(5, {{"numbers", c.numbers}}));
    Testing::WithTaskExplanation(lesson);
    lesson.Start(0.1f);
    std::vector<Eng::Vector3> targets;
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      targets = {Answers::At(*a.UsedHiddenObjects()[c.target])};
    }
    // The help hand is the still one (not the moving hand).
    auto handAt = [&] {
      // A missing or inactive hand reads as a huge distance, so one number answers both "not shown
      // yet" and "on the target".
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto hand = lesson.Pupil().runner->CurrentActivity()->GetTransform()->Find("HelpHand");
      return hand && hand->Owner()->ActiveSelf() ? Eng::Vector3::Distance(hand->Position(), targets[0]) : 1e9f;
    };
    // The lesson is now about 4.1 s old, and about 10.1 s after the next advance, so the two
    // checks lie on either side of the 5 s mark.
    lesson.Advance(4.0f);
    EXPECT_GT(handAt(), 100.0f) << "not before 5 s";
    lesson.Advance(6.0f);
    EXPECT_LT(handAt(), 0.05f);
  }
  // A find within the first five seconds: no help hand on a number.
  auto taps = std::make_shared<std::vector<std::size_t>>(std::vector<std::size_t>{0});
  ScriptedChildLesson lesson(Lesson(5, {{"numbers", "0,1,2,3"}}, taps));
  Testing::WithTaskExplanation(lesson);
  lesson.Start(0.1f);
  lesson.Answer(true);
  // Looks once a second for ten seconds, well past the moment the hand would have appeared.
  for (int k = 0; k < 10; ++k) {
    lesson.Advance(1.0f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto hand = lesson.Pupil().runner->CurrentActivity()->GetTransform()->Find("HelpHand");
    EXPECT_FALSE(hand && hand->Owner()->ActiveSelf()) << k;
  }
}

TEST(MathPreassesmentSearchForNumbersTest, TheGuidedTutorialIntroducesTheQuestionButtonBeforeTheNumbersCanBeTapped) {
  ScriptedChildLesson lesson(Lesson(6, {{"numbers", "0,2,4"}, {"tutorial", "true"}}));
  lesson.Start(0.0f);
  // True when every number in use accepts taps. An empty list would also give true, so the lesson
  // must have numbers in use.
  auto tappable = [&] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    bool all = true;
    for (const auto& h : Shown(lesson.Pupil()).UsedHiddenObjects()) all = all && h->Interactable();
    return all;
  };
  // Keeps the played clips that begin with one of three prefixes, in order, then clears the log.
  // Each call therefore covers just the time since the one before.
  auto spoken = [&] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    Lines clips;
    for (const auto& e : Eng::AudioLog::Entries())
      if (e.kind == "play" && (e.clip.rfind("PC_", 0) == 0 || e.clip.rfind("CLASSROOM_TUTORIAL_", 0) == 0 ||
                               e.clip.rfind("CLASSROOM_MATH_", 0) == 0))
        clips.push_back(e.clip);
    Eng::AudioLog::Clear();
    return clips;
  };
  lesson.Advance(0.1f);
  EXPECT_FALSE(tappable()) << "from the first frame of the tutorial";
  lesson.Advance(5.0f);
  // No welcome and no explanation: the first tip, then the question button.
  EXPECT_EQ(spoken(), (Lines{"PC_TUTORIAL_1_ENGLISH", "CLASSROOM_TUTORIAL_2_ENGLISH"}));
  // Ten more idle seconds show that the numbers are held back for the button and not for a timer.
  lesson.Advance(10.0f);
  EXPECT_FALSE(tappable()) << "until the question button is pressed";
  {
    // Calls the button's handler directly, inside the pupil's scope, in place of a tap on the
    // screen.
    Eng::Device::Scope scope(lesson.Pupil().device);
    lesson.Pupil().runner->View()->Informer()->OnFAQButtonPressedHandler();
  }
  lesson.Advance(4.0f);
  const Lines after = spoken();
  // Must stop the test when it fails, because end() - 2 below needs at least two entries. Just the
  // last two are compared, as other clips may have played during the wait.
  ASSERT_GE(after.size(), 2u);
  EXPECT_EQ(Lines(after.end() - 2, after.end()),
            (Lines{"CLASSROOM_TUTORIAL_4_ENGLISH", "PC_TUTORIAL_2_ENGLISH"}))
      << "the button is always there, now find the numbers";
  EXPECT_TRUE(tappable());
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
