// Take away on the drum: the catch, the drum numbering and taps, the sum on
// success, the chameleon's tap, the fly counting of both walkthroughs, the
// rewind that keeps the flies, bad task data, and the scripted child on two
// devices.
#include <gtest/gtest.h>

#include <algorithm>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/left_after_subtraction_with_counter/math_choose_number_left_after_subtraction_with_counter_activity.h"
#include "classroom/activities/numbers/number_drum/drum_test_support.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/input/input.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathChooseNumberLeftAfterSubtractionWithCounterActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

// Builds the options that start this activity with a given seed, answer and drum size. The state
// callback puts the chosen number, the fly count and the drum cells into one line of text. Its
// cast relies on the activity being started from kCatalogue.id, as done here.
ScriptedChildLesson::Options Lesson(std::int32_t seed, std::string number, std::string maxNumber = "10") {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, {{"number", number}, {"maxNumber", maxNumber}});
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    return "selected " + std::to_string(a.SelectedNumber()) + " flies " + std::to_string(a.Flies()->CurrentNumber()) +
           " drum " + Testing::DrumText(a.Numbers());
  };
  return options;
}

// The cast is unchecked: it holds because Lesson starts this activity, and the runner must already
// have a current one, so call it after Start.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// Taps a world point on one device and steps half a second.
void TapOn(ScriptedChildLesson::Seat& seat, Eng::Vector3 world) {
  // Projection and tap both belong to this seat's device, so they share its scope; the same world
  // point may lie elsewhere on the other screen.
  Eng::Device::Scope scope(seat.device);
  const Eng::Vector3 p = Shown(seat).Camera()->WorldToScreenPoint(world);
  Eng::SimulatedInput::Tap(p.x, p.y);
  // 25 frames of 0.02 s make the half second. The other seat's device is not stepped here.
  for (int i = 0; i < 25; ++i) seat.device.StepFrame();
}

// Taps the same fly on both devices, because each runs the walkthroughs itself and waits for its
// own tap. Flies are counted from 1 and colliders from 0, so fly 4 is entry 3 and a fly of 0 would
// index out of range.
void TapFly(ScriptedChildLesson& lesson, std::int32_t fly) {
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
    Eng::Vector3 at;
    {
      // The position is read from this seat's own copy of the fly, and the scope closes before
      // TapOn opens one for the same device.
      Eng::Device::Scope scope(seat->device);
      at = Shown(*seat).FlyColliders()[static_cast<std::size_t>(fly - 1)]->GetTransform()->Position();
    }
    TapOn(*seat, at);
  }
}

// With 10 flies and 4 to be left the chameleon has 6 to catch; at 0.33 s each that is about 2 s,
// well inside the 4 s given. The drum starts with 1 in the middle and wraps to 10 on its left.
TEST(MathChooseNumberLeftAfterSubtractionWithCounterTest, TheChameleonCatchesFliesUntilTheNumberIsLeft) {
  ScriptedChildLesson lesson(Lesson(1, "4"));
  lesson.Start(0.1f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(a.FliesCount(), 10);
    EXPECT_TRUE(a.IsCatching());
    EXPECT_EQ(Testing::DrumText(a.Numbers()), "10 1 2");
    // Flies must not react to taps outside a walkthrough, so every collider starts disabled.
    for (const auto& collider : a.FlyColliders()) EXPECT_FALSE(collider->Enabled());
  }
  lesson.Advance(4.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsCatching());
  EXPECT_EQ(a.Flies()->CurrentNumber(), 4);
  // Either state is accepted, since the test fixes the number of flies left and not how far the
  // closing animation has run.
  EXPECT_TRUE(Eng::Animator::IsInState(a.Chameleon().Get(), "Final", 0) ||
              Eng::Animator::IsInState(a.Chameleon().Get(), "Idle", 0));
}

// A device that stalls now and then (every fourth frame spans three): a
// frame long enough to end a catch's blend within one step does not hold
// the chameleon through the idle state after it, so it has caught every fly
// as soon as with even frames.
TEST(MathChooseNumberLeftAfterSubtractionWithCounterTest, LongFramesDoNotSlowTheChameleonsCatches) {
  for (const bool stalls : {false, true}) {
    SCOPED_TRACE(stalls ? "with long frames" : "with even frames");
    ScriptedChildLesson lesson(Lesson(1, "4"));
    lesson.Start(0.1f);
    auto& device = lesson.Pupil().device;
    Eng::Device::Scope scope(device);
    auto& a = Shown(lesson.Pupil());
    // The ordinary frame length is read before any stall is set, so a long frame is three normal
    // ones and not a multiple of an earlier long one.
    const std::int64_t frame = device.Clock().DeltaNanos();
    // The limit is clock time, not a frame count: with stalls four steps cover six frames' worth
    // of time, so equal step counts would give the two runs different durations. Six catches of
    // 0.33 s take 1.98 s, which leaves about half a second of slack, too little for one extra idle
    // wait per catch.
    const float until = device.Clock().UnscaledTime() + 2.5f;
    for (int k = 0; device.Clock().UnscaledTime() < until; ++k) {
      if (stalls && k % 4 == 3) device.Clock().SetNextFrameDelta(3 * frame);
      device.StepFrame();
    }
    EXPECT_FALSE(a.IsCatching());
    EXPECT_EQ(a.Flies()->CurrentNumber(), 4);
  }
}

// For answer 1 the cells read 1 2 3 instead of 10 1 2, so the middle place holds 2 and the answer
// is not given away at the start.
TEST(MathChooseNumberLeftAfterSubtractionWithCounterTest, NumberOneNumbersTheDrumOneTwoThreeAndATapKeepsTheChoice) {
  ScriptedChildLesson lesson(Lesson(1, "1"));
  lesson.Start(0.1f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_EQ(Testing::DrumText(a.Numbers()), "1 2 3");
  auto tap = [&](std::int32_t n) {
    auto steps = Testing::TapNumber(a.Numbers(), n);
    // A visible number takes a single tap; the check also guards the steps[0] read below.
    ASSERT_EQ(steps.size(), 1u);
    TapOn(lesson.Pupil(), steps[0].path[0]);
    // Together with the 25 frames in TapOn this gives 65 frames, 1.3 s, for the drum to come to
    // rest before the choice is read.
    for (int i = 0; i < 40; ++i) lesson.Pupil().device.StepFrame();
  };
  tap(3);
  EXPECT_EQ(a.SelectedNumber(), 3);
  tap(3);
  EXPECT_EQ(a.SelectedNumber(), 3) << "no moving on from the chosen number";
  EXPECT_EQ(Testing::CentredNumber(*a.NumbersScroll(), a.Numbers()), 3);
}

// The sum is made from the 10 flies, the 6 caught and the 4 left. Both looks at the gates are
// timed around the 3.5 s of blinking: at 1 s they must still be shut, at 4 s open.
TEST(MathChooseNumberLeftAfterSubtractionWithCounterTest, ARightAnswerWritesTheTakeAwaySumBeforeTheGatesOpen) {
  ScriptedChildLesson lesson(Lesson(1, "4"));
  lesson.Start(0.1f);
  lesson.Advance(4.0f);
  lesson.Answer(true);
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
    Eng::Device::Scope scope(seat->device);
    // Accept is called directly on both seats so that the test can stop in the middle of the
    // success sequence.
    seat->runner->Accept();
  }
  lesson.Advance(1.0f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(a.Subtraction()->Text(), "10-6=4");
    EXPECT_FALSE(Eng::Animator::IsInState(a.Gates().Get(), "Open", 0)) << "the sum blinks 3.5 s first";
  }
  lesson.Advance(3.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  EXPECT_TRUE(Eng::Animator::IsInState(Shown(lesson.Pupil()).Gates().Get(), "Open", 0));
}

// Number 9 leaves a single fly to catch, so the chameleon goes through one catch and then settles
// into idle.
TEST(MathChooseNumberLeftAfterSubtractionWithCounterTest, TheChameleonAnswersATapOnlyWhenIdle) {
  ScriptedChildLesson lesson(Lesson(1, "9"));
  lesson.Start(0.1f);
  auto& pupil = lesson.Pupil();
  Eng::Device::Scope scope(pupil.device);
  auto& a = Shown(pupil);
  // Still catching: not idle, the tap does nothing.
  for (int i = 0; i < 3 && !a.Chameleon()->GetCurrentAnimatorStateInfo(0).IsTag("Catch"); ++i) pupil.device.StepFrame();
  // Without this check the first tap could land outside a catch and the test would prove nothing
  // about a busy chameleon.
  ASSERT_TRUE(a.Chameleon()->GetCurrentAnimatorStateInfo(0).IsTag("Catch"));
  // Emptied so that a click logged earlier, while the lesson was starting, cannot satisfy the
  // sound check at the end.
  Eng::AudioLog::Clear();
  a.ChameleonTapHandler();
  pupil.device.StepFrame();
  EXPECT_FALSE(Eng::Animator::IsInState(a.Chameleon().Get(), "Tap", 0));
  // 200 frames are 4 s, ample for one catch and the return to idle.
  for (int i = 0; i < 200; ++i) pupil.device.StepFrame();
  ASSERT_TRUE(Eng::Animator::IsInState(a.Chameleon().Get(), "Idle", 0));
  a.ChameleonTapHandler();
  pupil.device.StepFrame();
  EXPECT_TRUE(Eng::Animator::IsInState(a.Chameleon().Get(), "Tap", 0));
  bool tapSound = false;
  for (const auto& e : Eng::AudioLog::Entries()) tapSound = tapSound || e.clip == "LEVEL_CLICK";
  EXPECT_TRUE(tapSound);
}

// Returns the short names of the walkthrough and number phrases played on the pupil's device since
// the last call, then empties the log. A call whose result is ignored therefore serves as a reset.
// The prefix is cut off along with the last 8 characters, the length of "_ENGLISH": a clip ending
// MIS1_ENGLISH gives "MIS1".
std::vector<std::string> Phrases(ScriptedChildLesson& lesson) {
  Eng::Device::Scope scope(lesson.Pupil().device);
  std::vector<std::string> lines;
  const std::string prefix = "CLASSROOM_MATH_BLOCK2_CHOOSE_NUMBER_LEFTAFTERSUBTRACTION_COUNTER_";
  for (const auto& e : Eng::AudioLog::Entries()) {
    if (e.kind != "play") continue;
    if (e.clip.rfind(prefix, 0) == 0) lines.push_back(e.clip.substr(prefix.size(), e.clip.size() - prefix.size() - 8));
    // 17 is the length of "CLASSROOM_NUMBER_", so CLASSROOM_NUMBER_2_ENGLISH gives "2".
    if (e.clip.rfind("CLASSROOM_NUMBER_", 0) == 0) lines.push_back(e.clip.substr(17, e.clip.size() - 17 - 8));
  }
  Eng::AudioLog::Clear();
  return lines;
}

TEST(MathChooseNumberLeftAfterSubtractionWithCounterTest, TheFirstWalkthroughWaitsForTheCatchAndCountsTheFliesLeftInOrder) {
  ScriptedChildLesson lesson(Lesson(1, "4"));
  // Set on both seats before the start, because each device runs the walkthrough for itself.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  lesson.Advance(4.0f);
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  // The goodbye phrase (1.2 s) comes before the restart, which replays the
  // catch; the phrase waits 6 x 0.33 s for it.
  lesson.Advance(1.2f);
  // Drops what was said up to the restart, so the next two checks see the wait for the catch
  // alone.
  Phrases(lesson);
  // Six catches last 1.98 s: at 1.9 s the phrase must not have begun, and at 2.2 s it must have.
  lesson.Advance(1.9f);
  EXPECT_TRUE(Phrases(lesson).empty());
  lesson.Advance(0.3f);
  EXPECT_EQ(Phrases(lesson), std::vector<std::string>{"MIS1"});
  // The flies are counted once the phrase (1.2 s) is over.
  lesson.Advance(1.3f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(a.FlyColliders()[0]->Enabled());
    EXPECT_FALSE(a.FlyColliders()[1]->Enabled()) << "only the next fly reacts";
  }
  // Fly 2 is tapped while its collider is still off, so the highlighted count has to stay at 0.
  TapFly(lesson, 2);  // not the next one: nothing
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_EQ(Shown(lesson.Pupil()).HighlightFlies()->CurrentNumber(), 0);
  }
  // Each tap in order raises the highlighted count by one and makes the next fly tappable, so the
  // count equals the fly just tapped.
  for (std::int32_t fly = 1; fly <= 4; ++fly) {
    TapFly(lesson, fly);
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_EQ(Shown(lesson.Pupil()).HighlightFlies()->CurrentNumber(), fly);
  }
  lesson.Advance(2.0f);
  // The list holds this phrase alone: unlike in the second walkthrough, the taps speak no numbers.
  EXPECT_EQ(Phrases(lesson), std::vector<std::string>{"MIS1_1"});
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_TRUE(a.GatesHighlight()->ActiveSelf());
  EXPECT_FALSE(a.FlyColliders()[3]->Enabled()) << "the last fly's collider goes off";
}

TEST(MathChooseNumberLeftAfterSubtractionWithCounterTest, TheSecondWalkthroughCountsOnTheDrumAndTheRewindKeepsTheFlies) {
  ScriptedChildLesson lesson(Lesson(6, "3"));
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  // Two wrong answers are needed, since the first leads to the first walkthrough and the second to
  // the one tested here. The 4 s let the 7 catches, about 2.3 s, finish before each answer.
  for (int round = 0; round < 2; ++round) {
    lesson.Advance(4.0f);
    lesson.Answer(false);
    ASSERT_TRUE(lesson.AcceptAndWait());
  }
  // Clears the phrases of both rounds so that the list below begins with the second walkthrough.
  Phrases(lesson);
  lesson.Advance(5.0f);
  EXPECT_EQ(Phrases(lesson), std::vector<std::string>{"MIS2"});
  for (std::int32_t fly = 1; fly <= 3; ++fly) {
    // Half a second after its tap each device's drum shows the count (the
    // last count then moves on to the decoy).
    TapFly(lesson, fly);
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      Eng::Device::Scope scope(seat->device);
      auto& a = Shown(*seat);
      EXPECT_EQ(Testing::CentredNumber(*a.NumbersScroll(), a.Numbers()), fly) << "the drum counts along";
    }
    if (fly < 3) lesson.Advance(1.0f);
  }
  lesson.Advance(3.0f);
  EXPECT_EQ(Phrases(lesson), (std::vector<std::string>{"1", "2", "3", "MIS2_1"}));
  std::int32_t decoy = 0;
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    decoy = Testing::CentredNumber(*a.NumbersScroll(), a.Numbers());
    EXPECT_NE(decoy, 3) << "the decoy is never the answer";
    EXPECT_TRUE(a.IsWorkingOnMistakes());
  }
  {
    Eng::Device::Scope scope(lesson.Teacher().device);
    auto& t = Shown(lesson.Teacher());
    // The drum is not mirrored during scripted turns, so equal decoys show that both devices drew
    // the same number from the shared generator.
    EXPECT_EQ(Testing::CentredNumber(*t.NumbersScroll(), t.Numbers()), decoy) << "drawn alike on both devices";
  }
  // No accept follows: choosing the right number is enough to end the walkthrough and start the
  // rewind.
  lesson.Answer(true);
  lesson.Advance(10.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes());
  EXPECT_FALSE(a.IsCatching()) << "the rewind's reset does not replay the catch";
  EXPECT_EQ(a.Flies()->CurrentNumber(), 3);
  // The reset numbers the drum 10 1 2 again, which puts 1 back in the middle.
  EXPECT_EQ(Testing::CentredNumber(*a.NumbersScroll(), a.Numbers()), 1);
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathChooseNumberLeftAfterSubtractionWithCounterTest, UnplayableTaskDataIsReportedAtShow) {
  struct Case {
    const char* number;
    const char* maxNumber;
    const char* error;
  };
  // Each case breaks one rule and keeps the others: 11 comes with a drum up to 12 so that only the
  // fly range can object, and 1 of 1 is in range and on the drum but has no wrong number beside
  // it.
  const Case cases[] = {
      {"0", "10",
       "[MathChooseNumberLeftAfterSubtractionWithCounterActivity] Task property \"number\": 0 is outside the 10 "
       "flies (1..10)"},
      {"11", "12",
       "[MathChooseNumberLeftAfterSubtractionWithCounterActivity] Task property \"number\": 11 is outside the 10 "
       "flies (1..10)"},
      {"1", "1",
       "[MathChooseNumberLeftAfterSubtractionWithCounterActivity] Task property \"maxNumber\": 1 leaves no decoy "
       "beside the answer (at least 2)"},
      {"6", "5",
       "[MathChooseNumberLeftAfterSubtractionWithCounterActivity] Task property \"maxNumber\": the drum 1..5 does "
       "not reach the number 6"},
  };
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(1, c.number, c.maxNumber));
    lesson.Start(0.1f);
    const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
    // Looks for the exact message among the logged errors, so other errors do not matter; if it is
    // absent they are all printed.
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end()) << ::testing::PrintToString(errors);
  }
}

// A wrong answer ends as Failed here because work on mistakes is not switched on. Exactly one
// result is expected per run.
TEST(MathChooseNumberLeftAfterSubtractionWithCounterTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(3, "6"), right, &report, &results)) << report;
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
