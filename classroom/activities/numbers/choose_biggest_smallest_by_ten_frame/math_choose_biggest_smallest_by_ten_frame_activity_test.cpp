// Biggest or smallest ten frame: the mode from the task's Config, the
// sign's answer table, the last tap counting, the walkthrough along the
// number paths with its crosses, and the scripted child on two devices.
#include <gtest/gtest.h>

#include <algorithm>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/choose_biggest_smallest_by_ten_frame/math_choose_biggest_smallest_by_ten_frame_activity.h"
#include "classroom/activities/numbers/number_drum/drum_test_support.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/audio/audio.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathChooseBiggestSmallestByTenFrameActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

// The state text holds the sign's visibility, its flip and the mode, which together with the two
// numbers decide the answer. It reads the sign unchecked, so the view must have one.
ScriptedChildLesson::Options Lesson(bool more, std::int32_t seed, std::string number, std::string number2) {
  auto options = ActivityOptions(more ? Activity::kCatalogue.id : Activity::kSmallestId, seed,
                                 {{"number", number}, {"number2", number2}, {"maxNumber", "10"}});
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    return std::string("sign ") + (a.MoreOrLess()->Enabled() ? "shown" : "hidden") + " mirrored " +
           (a.MoreOrLess()->FlipX() ? "yes" : "no") + " more " + (a.IsMore() ? "yes" : "no");
  };
  return options;
}

// The cast is unchecked: call this only after the lesson has started, while this activity is the
// current one.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// Calls the two handlers directly, parrots first and then monkeys, within one lesson. Exactly one
// of the two taps is right in each case, so the second expectation is the negation of the first.
TEST(MathChooseBiggestSmallestByTenFrameTest, TheSignAnswersByTheModeAndTheLastTapCounts) {
  struct Case {
    bool more;
    const char* number;
    const char* number2;
    bool parrotsRight;
  };
  // The equal pairs pin down the tie rule: 5 and 5 counts as "parrots not more", which makes the
  // monkeys right for more and the parrots right for fewer.
  const Case cases[] = {
      {true, "7", "4", true}, {false, "7", "4", false}, {true, "5", "5", false},
      {false, "5", "5", true}, {true, "2", "9", false}, {false, "2", "9", true},
  };
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(c.more, 1, c.number, c.number2));
    lesson.Start(0.1f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    const std::string label = std::string(c.more ? "more " : "fewer ") + c.number + " " + c.number2;
    EXPECT_EQ(a.IsMore(), c.more) << label;
    EXPECT_FALSE(a.MoreOrLess()->Enabled()) << "hidden until a tap";
    EXPECT_FALSE(a.IsCompleted()) << "no tap, no answer";
    a.ParrotButtonClickHandler();
    EXPECT_TRUE(a.MoreOrLess()->Enabled());
    EXPECT_EQ(a.MoreOrLess()->FlipX(), !c.more) << "parrots more reads unmirrored when more is asked";
    EXPECT_EQ(a.IsCompleted(), c.parrotsRight) << label;
    a.MonkeyButtonClickHandler();
    EXPECT_EQ(a.MoreOrLess()->FlipX(), c.more);
    EXPECT_EQ(a.IsCompleted(), !c.parrotsRight) << label << ": the last tap counts";
  }
}

// A hidden sign makes IsCompleted false whatever the numbers are, so accepting without a tap is a
// failure.
TEST(MathChooseBiggestSmallestByTenFrameTest, AcceptWithoutATapFailsAndTheResetHidesTheSignAndPaths) {
  ScriptedChildLesson lesson(Lesson(true, 1, "6", "3"));
  lesson.Start(0.1f);
  ASSERT_TRUE(lesson.AcceptAndWait());
  EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Failed});
  lesson.Advance(3.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.MoreOrLess()->Enabled());
  EXPECT_FALSE(a.NumberPath()->Owner()->ActiveSelf());
  EXPECT_FALSE(a.NumberPath2()->Owner()->ActiveSelf());
}

// This activity's phrases and the spoken numbers on the pupil's device since
// the last read ("MIS1_2", "3", ...).
std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  return Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_BLOCK1_CHOOSE_BIGGESTSMALLEST_BYTENFRAME_");
}

// Follows one lesson through both failures, the walkthrough and the rewind. With 3 parrots, 6
// monkeys and fewer asked, the parrots' button is right, so Answer(false) taps the monkeys.
TEST(MathChooseBiggestSmallestByTenFrameTest, TheSecondFailureCountsAlongThePathsAndCrossesTheMissingParrots) {
  ScriptedChildLesson lesson(Lesson(false, 3, "3", "6"));
  // Set on both seats before the start, so that the second failure can lead into the walkthrough
  // on either device.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  // Reading here throws away what was spoken so far, so the next expectation sees only the phrases
  // that follow the failure.
  Spoken(lesson);
  lesson.Advance(3.0f);
  EXPECT_EQ(Spoken(lesson), std::vector<std::string>{"MIS2"}) << "fewer asked: the fewer phrase";
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  Spoken(lesson);
  lesson.Advance(14.0f);
  // The count runs to 6, the larger frame, although there are only 3 parrots. MORE3 is the "more
  // monkeys" phrase, chosen because 6 < 3 is false.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"MIS1_2", "1", "2", "3", "4", "5", "6", "MORE3"}));
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(a.IsWorkingOnMistakes()) << "waiting for the parrots";
    // One cross for each parrot short of the monkeys: 6 - 3 = 3. They lie on items 3 to 5, the
    // places after the three parrots.
    ASSERT_EQ(a.CrossesShown().size(), 3u);
    for (std::size_t k = 0; k < 3; ++k)
      EXPECT_EQ(a.CrossesShown()[k]->TransformPtr()->Position(),
                a.Parrots()->Items()[3 + k]->Owner()->TransformPtr()->Position());
    // Indices start at 0, so 0 to 5 are the numbers 1 to 6 and index 6 is the first that must stay
    // unmarked. One path is checked for the highlight and the other for the selection, since the
    // walkthrough sets both with the same call.
    for (int i = 0; i < 6; ++i) {
      EXPECT_TRUE(a.NumberPath()->IsHighlighted(i));
      EXPECT_TRUE(a.NumberPath2()->IsSelected(i));
    }
    EXPECT_FALSE(a.NumberPath()->IsHighlighted(6));
    EXPECT_TRUE(a.ParrotsButtonHighlight()->Owner()->ActiveSelf()) << "fewer parrots: the parrots' button glows";
    EXPECT_FALSE(a.MonkeysButtonHighlight()->Owner()->ActiveSelf());
  }
  // The wrong button still turns the sign, but IsCompleted stays false and the walkthrough goes on
  // waiting.
  lesson.Answer(false);
  lesson.Advance(1.0f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_TRUE(Shown(lesson.Pupil()).IsWorkingOnMistakes()) << "the monkeys do not end the wait";
  }
  lesson.Answer(true);
  lesson.Advance(3.0f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_FALSE(a.ParrotsButtonHighlight()->Owner()->ActiveSelf());
    // This check falls in the middle of the rewind, when at least one cross has gone; the later
    // one expects none.
    EXPECT_LT(a.CrossesShown().size(), 3u) << "the crosses go one by one";
  }
  lesson.Advance(12.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes());
  EXPECT_TRUE(a.CrossesShown().empty());
  EXPECT_FALSE(a.NumberPath()->Owner()->ActiveSelf());
  EXPECT_FALSE(a.MoreOrLess()->Enabled()) << "the rewind's reset hid the sign";
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathChooseBiggestSmallestByTenFrameTest, TheTutorialBlinksEachButtonOnTheExplanationUntilATap) {
  // Returns the glows as a pair, parrots first and monkeys second.
  auto glows = [](ScriptedChildLesson& lesson) {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    return std::pair{a.ParrotsButtonHighlight()->Owner()->ActiveSelf(),
                     a.MonkeysButtonHighlight()->Owner()->ActiveSelf()};
  };
  {
    ScriptedChildLesson lesson(Lesson(true, 1, "6", "2"));
    // The tutorial's first wait needs a phrase to play, so without the explanation it never
    // reaches the blinks.
    Testing::WithoutTaskExplanation(lesson);
    lesson.Start(0.1f);
    lesson.Advance(1.0f);
    EXPECT_EQ(glows(lesson), std::pair(false, false)) << "no explanation, no tutorial";
  }
  {
    ScriptedChildLesson lesson(Lesson(true, 1, "6", "2"));
    lesson.Start(0.1f);
    lesson.Advance(0.5f);  // the explanation its descriptor names plays
    EXPECT_EQ(glows(lesson), std::pair(true, false));
    lesson.Advance(2.5f);
    EXPECT_EQ(glows(lesson), std::pair(false, true)) << "2 s of glow and 0.3 s of fade, then the monkeys'";
    // Each blink lasts about 2.3 s, so both are over by roughly 4.6 s, and this check comes about
    // 5.5 s in.
    lesson.Advance(2.5f);
    EXPECT_EQ(glows(lesson), std::pair(false, false));
  }
  ScriptedChildLesson lesson(Lesson(true, 1, "6", "2"));
  lesson.Start(0.1f);
  lesson.Advance(0.5f);
  // With 6 against 2 and more asked, the right answer is the parrots' button, the one blinking at
  // this moment.
  lesson.Answer(true);
  EXPECT_EQ(glows(lesson), std::pair(false, false)) << "a tap ends the blink";
  // Without the tap the monkeys' button would be glowing by now, about 3.5 s in, so this wait is
  // long enough to catch a second blink.
  lesson.Advance(3.0f);
  EXPECT_EQ(glows(lesson), std::pair(false, false)) << "and the monkeys' does not start";
}

TEST(MathChooseBiggestSmallestByTenFrameTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  // The parrots have 8 and the monkeys 5, so the right button differs between the two modes, and
  // the four rounds cover both buttons as right and as wrong answers.
  for (bool more : {true, false})
    for (bool right : {true, false}) {
      std::string report;
      std::vector<ResultType> results;
      EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(more, 7, "8", "5"), right, &report, &results)) << report;
      EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
    }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
