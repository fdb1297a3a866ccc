// Ten frame of the spoken number: the draw rules of the four frames, the tap,
// the numeral, bad task data, and the scripted child on two devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/choose_ten_frame_voice_number/math_choose_ten_frame_voice_number_activity.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/audio/audio.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathChooseTenFrameVoiceNumberActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

// Keeps the order of the frames, so an index in the result is the place of that frame; the place
// check in the first test relies on this.
std::vector<std::int32_t> Counts(Activity& activity) {
  std::vector<std::int32_t> counts;
  for (const auto& frame : activity.TenFrames()) counts.push_back(frame->CurrentNumber());
  return counts;
}

// Both numbers go in as task property text, so a test can pass a pair that cannot be played. The
// state text lists the selection first and then the counts in frame order, for example "selected 6
// counts 3 6 1 9".
ScriptedChildLesson::Options Lesson(std::int32_t seed, std::string number, std::string maxNumber) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, {{"number", number}, {"maxNumber", maxNumber}});
  options.state = [](ClassroomActivityBase& base) {
    auto& activity = static_cast<Activity&>(base);
    std::string text = "selected " + std::to_string(activity.SelectedNumber()) + " counts";
    for (auto c : Counts(activity)) text += " " + std::to_string(c);
    return text;
  };
  return options;
}

// The cast is unchecked and holds because Lesson builds its options from this activity's catalogue
// id. Take the reference inside a device scope, and take it again after AcceptAndWait, as the
// tests below do.
Activity& Shown(ScriptedChildLesson& lesson) {
  return static_cast<Activity&>(*lesson.Pupil().runner->CurrentActivity());
}

TEST(MathChooseTenFrameVoiceNumberTest, FourDifferentCountsOneOfThemTheAnswerAtEveryPlace) {
  std::map<std::size_t, int> places;
  // Each seed gets a fresh lesson, so the draws differ only through the seed; the places are
  // gathered over the whole loop and judged after it.
  for (std::int32_t seed = 1; seed <= 24; ++seed) {
    ScriptedChildLesson lesson(Lesson(seed, "6", "10"));
    lesson.Start(0.1f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto counts = Counts(Shown(lesson));
    ASSERT_EQ(counts.size(), 4u);
    auto sorted = counts;
    std::sort(sorted.begin(), sorted.end());
    // std::unique only drops equal neighbours, hence the sort on a copy. With 3 6 6 9 it would
    // return one before the end and the check would fail; counts itself must stay unsorted for the
    // place lookup below.
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "seed " << seed;
    EXPECT_EQ(std::count(counts.begin(), counts.end(), 6), 1) << "seed " << seed;
    for (auto c : counts) EXPECT_TRUE(c >= 1 && c <= 10);
    // Distance from the front is the place of the right frame: 3 6 1 9 adds to key 1. Four keys at
    // the end mean that the answer was seen at four different places.
    ++places[static_cast<std::size_t>(std::find(counts.begin(), counts.end(), 6) - counts.begin())];
    EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Error).empty());
  }
  EXPECT_EQ(places.size(), 4u) << "the right frame takes every place over the seeds";
}

// With number 2 and maxNumber 3 only 1 and 3 are wrong counts, yet three frames need one, so a
// repeat cannot be avoided.
TEST(MathChooseTenFrameVoiceNumberTest, SmallRangesShowAWrongCountTwiceButNeverThrice) {
  for (std::int32_t seed = 1; seed <= 16; ++seed) {
    ScriptedChildLesson lesson(Lesson(seed, "2", "3"));
    lesson.Start(0.1f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto counts = Counts(Shown(lesson));
    EXPECT_EQ(std::count(counts.begin(), counts.end(), 2), 1);
    // Three wrong frames in total and at most two of each kind leave only the splits 2+1 and 1+2,
    // so both wrong counts must appear.
    EXPECT_EQ(std::count(counts.begin(), counts.end(), 1) + std::count(counts.begin(), counts.end(), 3), 3);
    EXPECT_LE(std::count(counts.begin(), counts.end(), 1), 2);
    EXPECT_LE(std::count(counts.begin(), counts.end(), 3), 2);
  }
}

TEST(MathChooseTenFrameVoiceNumberTest, UnplayableTaskDataIsReportedAndTheRedrawEnds) {
  // maxNumber 1 leaves no wrong count at all: the redraw must stop.
  ScriptedChildLesson lesson(Lesson(3, "1", "1"));
  // A tenth of a second is enough here because the reports are expected from the setup of the
  // task, before any answer is given.
  lesson.Start(0.1f);
  const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
  EXPECT_NE(std::find(errors.begin(), errors.end(),
                      "[MathChooseTenFrameVoiceNumberActivity] Task property \"maxNumber\": 1 leaves too few wrong "
                      "counts for 4 ten frames (at least 3 needed)"),
            errors.end());
  // The first frame that is not the right one stops after its draws; one
  // line for the reset, whatever frames follow.
  const auto redraws = std::count_if(errors.begin(), errors.end(), [](const std::string& line) {
    // rfind from position 0 is a starts-with test. The frame's own number follows the prefix and
    // is left open, because the place of the first wrong frame depends on the draw.
    return line.rfind("[MathChooseTenFrameVoiceNumberActivity] Task property \"maxNumber\": no wrong count for "
                      "ten frame ", 0) == 0 &&
           line.find(" after 200 draws (maxNumber 1, number 1)") != std::string::npos;
  });
  EXPECT_EQ(redraws, 1);
  // A number outside the frames is reported too.
  ScriptedChildLesson outside(Lesson(3, "12", "10"));
  // A second lesson brings its own pupil device, so its log does not hold the lines of the first
  // one.
  outside.Start(0.1f);
  const auto more = outside.Pupil().device.Log().Messages(Eng::LogType::Error);
  EXPECT_NE(std::find(more.begin(), more.end(),
                      "[MathChooseTenFrameVoiceNumberActivity] Task property \"number\": 12 is outside 1..10"),
            more.end());
}

// Runs the same card with a right and a wrong answer, so each check is compared with the flag
// instead of being written twice.
TEST(MathChooseTenFrameVoiceNumberTest, ATapSelectsOnceAndTheNumeralShowsOnlyForTheRightAnswer) {
  for (bool right : {true, false}) {
    ScriptedChildLesson lesson(Lesson(5, "4", "10"));
    lesson.Start();
    lesson.Answer(right);
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& activity = Shown(lesson);
      // An ASSERT, because the lines after it dereference the selection.
      ASSERT_TRUE(activity.SelectedTenFrame());
      EXPECT_EQ(activity.SelectedTenFrame()->SelectedTenFrame()->Owner()->ActiveSelf(), true);
      EXPECT_EQ(activity.SelectedNumber() == 4, right);
      // The same frame again changes nothing.
      const auto selected = activity.SelectedTenFrame();
      // Calls the click handler directly on the frame already chosen; the selection has to stay
      // the same object and not be cleared like a toggle.
      selected->ButtonClickHandler();
      EXPECT_EQ(activity.SelectedTenFrame(), selected);
    }
    // The inner block has closed its device scope before the lesson runs on, and a new scope is
    // opened for the reads that follow.
    ASSERT_TRUE(lesson.AcceptAndWait());
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& activity = Shown(lesson);
    EXPECT_EQ(activity.Numeral()->Owner()->ActiveSelf(), right);
    // The gates opened on the right answer only.
    EXPECT_EQ(Eng::Animator::IsInState(activity.Gates().Get(), "Open", 0), right);
    // The value of the numeral is checked only where it is shown; after a wrong answer it is
    // enough that its object is inactive.
    if (right) {
      EXPECT_EQ(activity.Numeral()->GetInteger("Number"), 4);
    }
  }
}

// The voice lines played on the pupil's device since the last read.
std::vector<std::string> Voice(ScriptedChildLesson& lesson) {
  // The scope comes first because the audio log is reached through static calls, which take no
  // device.
  Eng::Device::Scope scope(lesson.Pupil().device);
  std::vector<std::string> lines;
  for (const auto& e : Eng::AudioLog::Entries())
    if (e.kind == "play" && e.clip.rfind("TOBBLE_", 0) != 0 && e.clip != "LEVEL_CLICK") lines.push_back(e.clip);
  // Clearing makes the next call return only later lines, so the test can cut the sound into
  // stretches, one for each failure.
  Eng::AudioLog::Clear();
  return lines;
}

// Fails twice on the same card, since the help differs: the first walk only repeats the number,
// the second also counts up to it.
TEST(MathChooseTenFrameVoiceNumberTest, WorkOnMistakesSaysTheNumberThenCountsTheRightFrame) {
  ScriptedChildLesson lesson(Lesson(9, "3", "10"));
  // Set on both seats and before Start, so that pupil and teacher take the same way after a
  // failure.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start();
  // First failure: "let's listen", then the number in the bubble.
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  // The result is thrown away on purpose: this empties the log of what was played up to the
  // accept, so the next read holds the first walk alone and can be compared exactly.
  Voice(lesson);
  lesson.Advance(8.0f);
  auto first = Voice(lesson);
  // (the goodbye began before the read above)
  const std::vector<std::string> firstWalk{"CLASSROOM_MATH_BLOCK1_CHOOSE_TENFRAME_VOICENUMBER_MIS1_ENGLISH",
                                           "CLASSROOM_NUMBER_3_ENGLISH"};
  EXPECT_EQ(first, firstWalk);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_EQ(Counts(Shown(lesson)).size(), 4u);
  }
  // Second failure: the number again, "let's count", one, two, three on the
  // right frame.
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  lesson.Advance(20.0f);
  // Covers everything since the read after the first walk, including the second answer and its
  // accept. That is why the expected lines are searched for as an unbroken run instead of being
  // compared with the whole list.
  const auto second = Voice(lesson);
  const std::vector<std::string> counting{"CLASSROOM_MATH_BLOCK1_CHOOSE_TENFRAME_VOICENUMBER_MIS1_ENGLISH",
                                          "CLASSROOM_NUMBER_3_ENGLISH",
                                          "CLASSROOM_MATH_BLOCK1_CHOOSE_TENFRAME_VOICENUMBER_MIS2_ENGLISH",
                                          "CLASSROOM_NUMBER_1_ENGLISH", "CLASSROOM_NUMBER_2_ENGLISH",
                                          "CLASSROOM_NUMBER_3_ENGLISH"};
  auto at = std::search(second.begin(), second.end(), counting.begin(), counting.end());
  EXPECT_NE(at, second.end()) << ::testing::PrintToString(second);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& activity = Shown(lesson);
  // After the second walk the activity must be back in normal play, with the number 3 on exactly
  // one frame.
  EXPECT_FALSE(activity.IsWorkingOnMistakes());
  const auto after = Counts(activity);
  EXPECT_EQ(std::count(after.begin(), after.end(), 3), 1);
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Error).empty());
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathChooseTenFrameVoiceNumberTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(11, "7", "10"), right, &report, &results)) << report;
    // Comparing with a list of one element checks the number of results as well as the value: a
    // second result would fail too.
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
