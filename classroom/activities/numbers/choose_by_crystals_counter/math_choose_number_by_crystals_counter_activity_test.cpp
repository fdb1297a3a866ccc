// Counting crystals on the drum: the row and the fall, the drum's start,
// counting in order with its voice, the second walkthrough, the tutorial's
// lighting, bad task data, and the scripted child on two devices.
#include <gtest/gtest.h>

#include <algorithm>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/choose_by_crystals_counter/math_choose_number_by_crystals_counter_activity.h"
#include "classroom/activities/numbers/number_drum/drum_test_support.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "classroom/framework/widgets/button_2d.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathChooseNumberByCrystalsCounterActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

// World position, which TapOn projects to the screen. The crystals carry their own transforms, so
// the fall tests also compare its y before and after a jump.
Eng::Vector3 At(const Eng::Handle<Crystal>& crystal) { return crystal->GetTransform()->Position(); }

// The row holds number plus subtract crystals: "4" and "3" give 7, of which the last 3 fall. All
// values go in as strings, so the bad-data test can pass "-1" or "0" through the same path as
// playable ones.
ScriptedChildLesson::Options Lesson(std::int32_t seed, std::string number, std::string subtract,
                                    std::string maxNumber = "10") {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed,
                                 {{"number", number}, {"maxNumber", maxNumber}, {"subtractNumber", subtract}});
  // Joins the parts of the state that this activity changes: the drum number, the crystals counted
  // and the drum's cells. The cast is unchecked, so the options fit only this activity's id.
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    return "selected " + std::to_string(a.SelectedNumber()) + " counted " + std::to_string(a.ClickedCrystalsCount()) +
           " drum " + Testing::DrumText(a.Numbers());
  };
  return options;
}

// Needs a started lesson, since it dereferences the current activity and casts it without a check.
// The reference belongs to one seat; the other seat has its own copy of the activity.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// Taps a world point on the pupil's device and steps 0.3 s.
void TapOn(ScriptedChildLesson::Seat& seat, Eng::Vector3 world) {
  // Camera and simulated input are used with the seat's device current, so the scope has to be
  // open before either is touched. The 15 frames of 0.02 s give the 0.3 s.
  Eng::Device::Scope scope(seat.device);
  const Eng::Vector3 p = Shown(seat).Camera()->WorldToScreenPoint(world);
  Eng::SimulatedInput::Tap(p.x, p.y);
  for (int i = 0; i < 15; ++i) seat.device.StepFrame();
}

// The index is the crystal's place from the left and must lie inside the row. Tapping a crystal
// out of turn is allowed, and one test relies on it.
void TapCrystal(ScriptedChildLesson::Seat& seat, std::int32_t index) {
  Eng::Vector3 at;
  {
    // This scope closes before TapOn opens its own on the same device; only the copied position
    // leaves the block.
    Eng::Device::Scope scope(seat.device);
    at = At(Shown(seat).Crystals()[static_cast<std::size_t>(index)]);
  }
  TapOn(seat, at);
}

// The voice since the last read, without the common prefixes: the counted
// numbers ("1") and the activity's phrases ("2", "MIS2", "MIS2_1").
std::vector<std::string> Voice(ScriptedChildLesson& lesson) {
  Eng::Device::Scope scope(lesson.Pupil().device);
  std::vector<std::string> lines;
  const std::string number = "CLASSROOM_NUMBER_", phrase = "CLASSROOM_MATH_BLOCK1_CHOOSE_NUMBER_BYCRYSTALS_COUNTER_";
  // Keeps just the "play" entries, then cuts the prefix at the front and 8 characters at the end,
  // the length of "_ENGLISH": "CLASSROOM_NUMBER_1_ENGLISH" becomes "1". Clips with neither prefix
  // are dropped, so other sounds cannot upset the expected lists.
  for (const auto& e : Eng::AudioLog::Entries()) {
    if (e.kind != "play") continue;
    for (const auto& prefix : {number, phrase})
      if (e.clip.rfind(prefix, 0) == 0) lines.push_back(e.clip.substr(prefix.size(), e.clip.size() - prefix.size() - 8));
  }
  // Reading empties the log, so a call whose result is ignored serves to discard what was said
  // before the part under test.
  Eng::AudioLog::Clear();
  return lines;
}

// Tells by index which crystals are still switched on; a crystal that has fallen away stays in the
// row as false, so indices do not shift.
std::vector<bool> Active(Activity& a) {
  std::vector<bool> active;
  for (const auto& crystal : a.Crystals()) active.push_back(crystal->Owner()->ActiveSelf());
  return active;
}

// With a 1 s delay, 0.15 s between crystals and a fall of 1 s each, crystal 6 moves from 1.00 to
// 2.00 s, crystal 5 from 1.15 to 2.15 s and crystal 4 from 1.30 to 2.30 s. The steps below stop at
// 0.98, 1.08, 2.08 and 2.48 s to look between these moments.
TEST(MathChooseNumberByCrystalsCounterTest, TheTakenAwayCrystalsFallFromTheRightEndOneByOne) {
  ScriptedChildLesson lesson(Lesson(1, "4", "3"));
  lesson.Start(0.1f);
  auto& pupil = lesson.Pupil();
  Eng::Device::Scope scope(pupil.device);
  auto& a = Shown(pupil);
  ASSERT_EQ(a.Crystals().size(), 7u);
  const Eng::Vector3 last = At(a.Crystals()[6]);
  EXPECT_EQ(Testing::CentredNumber(*a.NumbersScroll(), a.Numbers()), 1) << "the drum starts on cell 1";
  EXPECT_EQ(a.SelectedNumber(), 1);
  // Steps of 0.02 s from 0.1 s: at 0.98 s nothing moved yet.
  for (int i = 0; i < 44; ++i) pupil.device.StepFrame();
  EXPECT_EQ(At(a.Crystals()[6]).y, last.y) << "the fall begins at 1 s";
  for (int i = 0; i < 5; ++i) pupil.device.StepFrame();
  EXPECT_GT(At(a.Crystals()[6]).y, last.y) << "a jump upwards first";
  EXPECT_NE(a.Crystals()[6]->GetTransform()->LocalEulerAngles().z, 0.0f) << "spinning";
  EXPECT_EQ(At(a.Crystals()[5]).y, last.y) << "the next one 0.15 s later";
  // 2.08 s: the first is gone, the second (ends at 2.15 s) still falls.
  for (int i = 0; i < 50; ++i) pupil.device.StepFrame();
  EXPECT_EQ(Active(a), (std::vector<bool>{true, true, true, true, true, true, false}));
  for (int i = 0; i < 20; ++i) pupil.device.StepFrame();
  EXPECT_EQ(Active(a), (std::vector<bool>{true, true, true, true, false, false, false}));
  // Fails only for an interactable crystal other than the first; the line after it then requires
  // the first one to be interactable.
  for (const auto& crystal : a.Crystals()) EXPECT_FALSE(crystal->IsInteractable() && crystal != a.Crystals()[0]);
  EXPECT_TRUE(a.Crystals()[0]->IsInteractable()) << "only the first crystal to count";
}

// One crystal and nothing to take away. Three numbers still stand on the drum, and since cell 1
// would already be the answer, the start moves on to 2.
TEST(MathChooseNumberByCrystalsCounterTest, NothingFallsWithoutATakeAwayAndTheAnswerOneStartsTheDrumOnTwo) {
  ScriptedChildLesson lesson(Lesson(1, "1", "0"));
  lesson.Start(3.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_EQ(Active(a), std::vector<bool>{true});
  EXPECT_FALSE(a.DropCrystalsTween());
  EXPECT_EQ(Testing::DrumText(a.Numbers()), "1 2 3");
  EXPECT_EQ(Testing::CentredNumber(*a.NumbersScroll(), a.Numbers()), 2);
  EXPECT_EQ(a.SelectedNumber(), 2) << "never the answer";
}

// Runs twice: once on a first attempt and once after a failed one. The voice must be the same both
// times; only the gates' highlight differs.
TEST(MathChooseNumberByCrystalsCounterTest, OnlyTheNextCrystalCountsAndTheLastOneAsksForTheNumber) {
  for (bool failedBefore : {false, true}) {
    ScriptedChildLesson lesson(Lesson(2, "3", "0"));
    // Set on both seats before the start, so that pupil and teacher alike go into working on
    // mistakes when the wrong answer is accepted.
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
    lesson.Start(0.1f);
    if (failedBefore) {
      lesson.Answer(false);
      ASSERT_TRUE(lesson.AcceptAndWait());
      lesson.Advance(3.0f);
    }
    auto& pupil = lesson.Pupil();
    // Drops the lines spoken so far, above all those of the failed attempt, so the list below
    // begins with the first tap.
    Voice(lesson);
    TapCrystal(pupil, 2);
    {
      Eng::Device::Scope scope(pupil.device);
      EXPECT_EQ(Shown(pupil).ClickedCrystalsCount(), 0) << "the third crystal before the second: nothing";
    }
    for (std::int32_t i = 0; i < 3; ++i) TapCrystal(pupil, i);
    lesson.Advance(3.0f);
    // The first three entries are the taps' counts. The second "2" is the activity's phrase of
    // that name, which looks like a number once its prefix is cut, and the last "3" is the
    // answer's number.
    EXPECT_EQ(Voice(lesson), (std::vector<std::string>{"1", "2", "3", "2", "3"}));
    Eng::Device::Scope scope(pupil.device);
    auto& a = Shown(pupil);
    EXPECT_EQ(a.ClickedCrystalsCount(), 3);
    for (const auto& crystal : a.Crystals()) EXPECT_FALSE(crystal->IsInteractable());
    EXPECT_EQ(a.GatesHighlight()->ActiveSelf(), failedBefore) << "the highlight only after a failure";
  }
}

TEST(MathChooseNumberByCrystalsCounterTest, TheSecondWalkthroughCountsWithTheChildAndWaitsForTheAnswer) {
  ScriptedChildLesson lesson(Lesson(3, "3", "2"));
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  // Two accepted failures in a row are needed: the help mode belongs to the second walkthrough,
  // and one failure would only bring the first.
  for (int round = 0; round < 2; ++round) {
    lesson.Answer(false);
    ASSERT_TRUE(lesson.AcceptAndWait());
  }
  // The goodbye (1.2 s), the reset, 0.6 s, then the opening phrase (1.2 s).
  lesson.Advance(1.2f);
  Voice(lesson);
  lesson.Advance(2.2f);
  EXPECT_EQ(Voice(lesson), std::vector<std::string>{"MIS2_1"});
  auto& pupil = lesson.Pupil();
  {
    Eng::Device::Scope scope(pupil.device);
    auto& a = Shown(pupil);
    EXPECT_TRUE(a.IsInTutorialHelpMode());
    EXPECT_TRUE(a.IsWorkingOnMistakes());
    EXPECT_EQ(a.SelectedNumber(), 1);
  }
  for (std::int32_t i = 0; i < 3; ++i) {
    // Each seat is tapped by hand, because each device keeps its own count here and the decoys are
    // compared between them at the end.
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) TapCrystal(*seat, i);
    // Gives the drum time to turn to the number just counted before its centre is read.
    lesson.Advance(0.6f);
    Eng::Device::Scope scope(pupil.device);
    auto& a = Shown(pupil);
    EXPECT_EQ(Testing::CentredNumber(*a.NumbersScroll(), a.Numbers()), i + 1) << "the drum counts along";
  }
  lesson.Advance(4.0f);
  EXPECT_EQ(Voice(lesson), (std::vector<std::string>{"1", "2", "3", "MIS2", "3"}));
  // Held outside the scopes because it is read on the pupil's device and compared on the
  // teacher's, and only one device is current at a time.
  std::int32_t decoy = 0;
  {
    Eng::Device::Scope scope(pupil.device);
    auto& a = Shown(pupil);
    EXPECT_FALSE(a.IsInTutorialHelpMode());
    EXPECT_TRUE(a.GatesHighlight()->ActiveSelf());
    decoy = a.SelectedNumber();
    EXPECT_NE(decoy, 3) << "the decoy is never the answer";
  }
  {
    Eng::Device::Scope scope(lesson.Teacher().device);
    EXPECT_EQ(Shown(lesson.Teacher()).SelectedNumber(), decoy) << "drawn alike on both devices";
  }
  // A right answer ends the walkthrough; the 12 s that follow cover the rewind, its reset and the
  // replayed fall of the last two of five crystals.
  lesson.Answer(true);
  lesson.Advance(12.0f);
  Eng::Device::Scope scope(pupil.device);
  auto& a = Shown(pupil);
  EXPECT_FALSE(a.IsWorkingOnMistakes());
  EXPECT_EQ(a.ClickedCrystalsCount(), 0) << "the rewind's reset rebuilds the row";
  EXPECT_EQ(Active(a), (std::vector<bool>{true, true, true, false, false})) << "and replays the fall";
  EXPECT_FALSE(a.GatesHighlight()->ActiveSelf());
  EXPECT_TRUE(pupil.device.Log().Messages(Eng::LogType::Exception).empty());
}

// Time is counted in 0.02 s frames from 0.1 s. The lighting is read at 0.66, 1.16 and 2.16 s. The
// hand is due 5 s after 2 s, so it must be absent at 6.76 s and present at 7.16 s.
TEST(MathChooseNumberByCrystalsCounterTest, TheTutorialLightsTheCrystalsDuringTheExplanationThenPointsAtTheNext) {
  ScriptedChildLesson lesson(Lesson(1, "3", "0"));
  // The explanation is its descriptor's.
  lesson.Start(0.1f);
  auto& pupil = lesson.Pupil();
  Eng::Device::Scope scope(pupil.device);
  auto& a = Shown(pupil);
  // Draws the row as text, "*" for a lit crystal and "." for a plain one, so one comparison checks
  // the whole row and its order.
  auto lit = [&a] {
    std::string text;
    for (const auto& crystal : a.Crystals()) {
      auto sprite = crystal->GetComponent<Eng::SpriteRenderer>();
      text += sprite->Sprite() == "crystal_light" ? "*" : ".";
    }
    return text;
  };
  // Gives the hand's x only while it exists and is switched on. A missing hand and a hidden one
  // both count as no hand.
  auto hand = [&a] {
    auto found = a.GetTransform()->Find("HelpHand");
    return found && found->Owner()->ActiveSelf() ? std::optional<float>(found->Position().x) : std::nullopt;
  };
  // The explanation plays from the start: a crystal every 0.5 s.
  for (int i = 0; i < 28; ++i) pupil.device.StepFrame();
  EXPECT_EQ(lit(), "*..");
  for (int i = 0; i < 25; ++i) pupil.device.StepFrame();
  EXPECT_EQ(lit(), "**.");
  for (int i = 0; i < 50; ++i) pupil.device.StepFrame();
  EXPECT_EQ(lit(), "...") << "all lit, then back to plain";
  // 5 s without a count (from 2 s): the hand at the first crystal.
  for (int i = 0; i < 230; ++i) pupil.device.StepFrame();
  EXPECT_FALSE(hand().has_value());
  for (int i = 0; i < 20; ++i) pupil.device.StepFrame();
  ASSERT_TRUE(hand().has_value());
  EXPECT_FLOAT_EQ(*hand(), At(a.Crystals()[0]).x);
  // All counted with the drum on 1: the tutorial turns it to a decoy and
  // then waits for the child's own turn.
  for (std::int32_t i = 0; i < 3; ++i) TapCrystal(pupil, i);
  for (int i = 0; i < 50; ++i) pupil.device.StepFrame();
  EXPECT_FALSE(hand().has_value());
  EXPECT_NE(a.SelectedNumber(), 3);
  // The decoy must differ from the answer 3 and also from 1, where the drum already stood;
  // otherwise no turn would be seen.
  EXPECT_NE(a.SelectedNumber(), 1);
  EXPECT_FALSE(a.IsDrumMoving()) << "the tutorial's own turn does not count";
  for (int i = 0; i < 260; ++i) pupil.device.StepFrame();
  ASSERT_TRUE(hand().has_value()) << "5 s without a turn: the hand at the drum";
  EXPECT_FLOAT_EQ(*hand(), a.NumbersScroll()->GetTransform()->Position().x);
}

TEST(MathChooseNumberByCrystalsCounterTest, OnlineTheDrumsButtonsStayOutAndTheCrystalsAreMirrored) {
  ScriptedChildLesson lesson(Lesson(1, "3", "1"));
  std::vector<Eng::Object*> ignored;
  // Set on the teacher's runner before the start, so the online flags and the recorder are in
  // place by the time the activity sets up its buttons.
  lesson.Teacher().runner->onAnyActivityCreated = [&ignored](ClassroomActivityBase& activity) {
    activity.IsOnline = true;
    activity.IsSlave = true;
    activity.NetworkIgnoreSync = [&ignored](Eng::Handle<Eng::Object> object) { ignored.push_back(object.Get()); };
  };
  lesson.Start(0.1f);
  Eng::Device::Scope scope(lesson.Teacher().device);
  auto& a = Shown(lesson.Teacher());
  auto out = [&ignored](Eng::Object* object) {
    return std::find(ignored.begin(), ignored.end(), object) != ignored.end();
  };
  for (const auto& cell : a.Numbers()) {
    EXPECT_TRUE(out(cell->GetComponent<UI2D::Button2D>().Get()));
    EXPECT_FALSE(cell->GetComponent<UI2D::Button2D>()->Enabled()) << "only the playing child taps the drum";
  }
  // The crystals' buttons must not be on the ignored list: the teacher's copy counts through the
  // pupil's mirrored taps, and without them its count would stay at zero.
  for (const auto& crystal : a.Crystals()) EXPECT_FALSE(out(crystal->GetComponent<UI2D::Button2D>().Get()));
}

TEST(MathChooseNumberByCrystalsCounterTest, UnplayableTaskDataIsReportedAtShow) {
  struct Case {
    const char* number;
    const char* subtract;
    const char* maxNumber;
    const char* error;
  };
  const Case cases[] = {
      {"3", "-1", "10", "[MathChooseNumberByCrystalsCounterActivity] Task property \"subtractNumber\": -1 is below 0"},
      {"1", "0", "1",
       "[MathChooseNumberByCrystalsCounterActivity] Task property \"maxNumber\": 1 leaves no decoy beside the "
       "answer (at least 2)"},
      {"0", "2", "10",
       "[MathChooseNumberByCrystalsCounterActivity] Task property \"number\": the number 0 is not on the drum 1..10"},
  };
  // Each message is compared in full but searched for among all errors, so further reports from
  // the same bad data do not fail the test.
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(1, c.number, c.subtract, c.maxNumber));
    lesson.Start(0.1f);
    const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end()) << ::testing::PrintToString(errors);
  }
}

TEST(MathChooseNumberByCrystalsCounterTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(5, "5", "2"), right, &report, &results)) << report;
    // The list must hold exactly one result, so a second judgement of the same answer would fail
    // as surely as a wrong one.
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
