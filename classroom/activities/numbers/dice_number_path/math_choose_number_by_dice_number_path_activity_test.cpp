// Dice on the number path: the plate and the path of a reset, choosing by
// the slider with the cells' sounds, rounding, the walkthroughs with their
// slides and highlights, the tutorial hand, bad task data, and the scripted
// child on two devices.
#include <gtest/gtest.h>

#include <algorithm>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/dice_number_path/math_choose_number_by_dice_number_path_activity.h"
#include "classroom/activities/numbers/number_drum/drum_test_support.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathChooseNumberByDiceNumberPathActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

// Builds the lesson's options from text, since task properties are passed as strings; the path has
// ten cells unless a test asks for another count.
ScriptedChildLesson::Options Lesson(std::int32_t seed, std::string number, std::string numbersCount = "10") {
  auto options =
      ActivityOptions(Activity::kCatalogue.id, seed, {{"number", number}, {"numbersCount", numbersCount}});
  // Puts the chosen number and the lit cells in one line, so two devices that agree on the number
  // but light different cells still give different text. With ten cells and 3 chosen it reads
  // "selected 3 path ***.......".
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    std::string lit;
    for (std::size_t i = 0; i < a.PathNumbers().size(); ++i) lit += a.IsLit(i) ? "*" : ".";
    return "selected " + std::to_string(a.SelectedNumber()) + " path " + lit;
  };
  return options;
}

// The cast is unchecked, so it holds only for lessons made by Lesson(), whose catalogue id is this
// activity's.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// Gives one mark a cell in path order, so the length shows the cell count as well: five cells with
// the first lit give "*....".
std::string Lit(Activity& a) {
  std::string lit;
  for (std::size_t i = 0; i < a.PathNumbers().size(); ++i) lit += a.IsLit(i) ? "*" : ".";
  return lit;
}

// The cells' sounds and the voice since the last read ("cell 3", "1",
// "MIS2").
std::vector<std::string> Heard(ScriptedChildLesson& lesson) {
  // Reads the pupil's log and empties it at the end, so each call returns what was played since
  // the one before. Tests also call it and drop the result, to discard sounds they don't want to
  // compare.
  Eng::Device::Scope scope(lesson.Pupil().device);
  std::vector<std::string> lines;
  const std::string cell = "NUMBER_PATH_CELL_", number = "CLASSROOM_NUMBER_",
                    phrase = "CLASSROOM_MATH_BLOCK1_CHOOSE_NUMBER_BYDICE_NUMBERPATH_";
  for (const auto& e : Eng::AudioLog::Entries()) {
    if (e.kind != "play") continue;
    if (e.clip.rfind(cell, 0) == 0) lines.push_back("cell " + e.clip.substr(cell.size()));
    // Voice clips end in a language suffix, and the 8 taken off the length is the size of
    // "_ENGLISH": "CLASSROOM_NUMBER_3_ENGLISH" becomes "3". Cell clips have no suffix cut, so
    // their whole remainder is kept.
    for (const auto& prefix : {number, phrase})
      if (e.clip.rfind(prefix, 0) == 0) lines.push_back(e.clip.substr(prefix.size(), e.clip.size() - prefix.size() - 8));
  }
  Eng::AudioLog::Clear();
  return lines;
}

// A reset must not leave the child on the right answer. The start is therefore cell 1, except when
// the dice shows 1, where it is cell 2 and two cells are lit.
TEST(MathChooseNumberByDiceNumberPathTest, ThePlateTheDiceAndThePathStartOffTheAnswer) {
  struct Case {
    const char* number;
    const char* count;
    const char* plate;
    const char* path;
  };
  // 5 and 6 stand on either side of the change from the square plate to the rectangular one, and
  // the last case shortens the path to five cells.
  for (const Case& c : {Case{"1", "10", "plate_square", "**........"}, Case{"5", "10", "plate_square", "*........."},
                        Case{"6", "10", "plate_rectangular", "*........."}, Case{"3", "5", "plate_square", "*...."}}) {
    ScriptedChildLesson lesson(Lesson(1, c.number, c.count));
    lesson.Start(0.1f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(a.Plate()->Sprite(), c.plate) << c.number;
    EXPECT_EQ(a.DiceNumber()->CurrentNumber(), std::stoi(c.number));
    EXPECT_EQ(Lit(a), c.path) << c.number;
    // Wrapping "1" in a std::string makes this compare text; two plain char pointers would compare
    // addresses.
    EXPECT_EQ(a.SelectedNumber(), c.number == std::string("1") ? 2 : 1);
    EXPECT_EQ(a.Slider()->MaxValue(), std::stof(c.count));
    for (std::size_t i = 0; i < a.PathNumbers().size(); ++i)
      EXPECT_EQ(a.PathNumbers()[i]->CurrentNumber(), static_cast<int>(i) + 1);
  }
}

// Feeds the handler directly, without the slider, so the values are exact: 3.4 gives 3, 3.6 gives
// 4, then 3.0 and 3.2 both give 3. Moving up sounds the old number's cell and those above it up to
// the new one; moving down sounds the cells that go dark.
TEST(MathChooseNumberByDiceNumberPathTest, TheRoundedValueChoosesAndEachCellSoundsAsItLightsOrGoesDark) {
  ScriptedChildLesson lesson(Lesson(1, "4"));
  lesson.Start(0.1f);
  // Throws away what the start of the lesson played, so the first comparison holds just the
  // handler's sounds.
  Heard(lesson);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  a.NumberChangedHandler(3.4f);
  EXPECT_EQ(a.SelectedNumber(), 3);
  EXPECT_EQ(Lit(a), "***.......");
  EXPECT_EQ(Heard(lesson), (std::vector<std::string>{"cell 1", "cell 2", "cell 3"})) << "up from 1 sounds 1 again";
  a.NumberChangedHandler(3.6f);
  EXPECT_EQ(a.SelectedNumber(), 4);
  EXPECT_EQ(Heard(lesson), (std::vector<std::string>{"cell 3", "cell 4"}));
  a.NumberChangedHandler(3.0f);
  EXPECT_EQ(Lit(a), "***.......");
  EXPECT_EQ(Heard(lesson), std::vector<std::string>{"cell 4"}) << "down from 4 sounds 4 only";
  a.NumberChangedHandler(3.2f);
  EXPECT_TRUE(Heard(lesson).empty()) << "the same number: nothing";
}

TEST(MathChooseNumberByDiceNumberPathTest, TheWalkthroughsSayTheirPhrasesThenSlideAlongThePips) {
  // 3 lies on the square plate and 6 on the rectangular one, so the two rounds use different
  // highlights.
  for (const char* number : {"3", "6"}) {
    ScriptedChildLesson lesson(Lesson(2, number));
    // Allowed on both devices before the lesson starts, as the walkthroughs follow from the wrong
    // answers given below.
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
    lesson.Start(0.1f);
    lesson.Answer(false);
    ASSERT_TRUE(lesson.AcceptAndWait());
    Heard(lesson);
    lesson.Advance(5.0f);
    EXPECT_EQ(Heard(lesson), (std::vector<std::string>{"MIS1", "1"})) << number;
    lesson.Answer(false);
    ASSERT_TRUE(lesson.AcceptAndWait());
    // Sounds from this first second are discarded. The second walkthrough's phrase is expected in
    // the next window, so it has to begin after this point.
    lesson.Advance(1.0f);
    Heard(lesson);
    const std::int32_t n = std::stoi(number);
    // The window grows by half a second for each pip counted: 5 seconds for 3 and 6.5 seconds for
    // 6. A change to the slides' timing has to be matched here.
    lesson.Advance(2.0f + 0.5f * static_cast<float>(n) + 1.5f);
    std::vector<std::string> expected{"MIS2"};
    // For 3 the list is MIS2, "1", cells 1 and 2, "2", cells 2 and 3, "3". Counting 1 adds no cell
    // sounds, because the slider already stands on 1 at the start.
    for (std::int32_t i = 1; i <= n; ++i) {
      // Each slide up from i - 1 lights the cell of i - 1 again, then i.
      if (i > 1) {
        expected.push_back("cell " + std::to_string(i - 1));
        expected.push_back("cell " + std::to_string(i));
      }
      expected.push_back(std::to_string(i));
    }
    // The number is said once more after the count, so it appears twice in the list, and the
    // sorted comparison keeps both.
    expected.push_back(number);
    auto heard = Heard(lesson);
    // A slide's cell sounds and the number said with it may come in either
    // order; compare the lines sorted.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), std::string("MIS2")), 1) << number;
    std::sort(heard.begin(), heard.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(heard, expected) << number;
    auto& pupil = lesson.Pupil();
    {
      Eng::Device::Scope scope(pupil.device);
      auto& a = Shown(pupil);
      EXPECT_EQ(a.SelectedNumber(), n) << "the slides end on the answer";
      // The highlight has to match the plate's shape: exactly one of the two is active, the
      // rectangular one from 6 upwards.
      const bool wide = n > 5;
      EXPECT_EQ(a.GatesHighlightRectangular()->ActiveSelf(), wide) << number;
      EXPECT_EQ(a.GatesHighlight()->ActiveSelf(), !wide) << number;
      const auto pips = a.DiceNumber()->Items();
      EXPECT_TRUE(pips[0]->Find("Outline")->Owner()->ActiveSelf()) << "each pip counted shows its outline";
    }
    // Ten more seconds take the lesson past the rewind, after which the highlights, the pip
    // outlines and the slider must be back as they were before the walkthrough.
    lesson.Advance(10.0f);
    Eng::Device::Scope scope(pupil.device);
    auto& a = Shown(pupil);
    EXPECT_FALSE(a.IsWorkingOnMistakes());
    EXPECT_FALSE(a.GatesHighlight()->ActiveSelf());
    EXPECT_FALSE(a.GatesHighlightRectangular()->ActiveSelf());
    EXPECT_FALSE(a.DiceNumber()->Items()[0]->Find("Outline")->Owner()->ActiveSelf()) << "the rewind hides them";
    EXPECT_EQ(a.SelectedNumber(), 1) << "back at the start";
    EXPECT_EQ(Lit(a).substr(0, 2), "*.");
    EXPECT_TRUE(pupil.device.Log().Messages(Eng::LogType::Exception).empty());
  }
}

TEST(MathChooseNumberByDiceNumberPathTest, TheTutorialHandRunsAlongTheSliderUntilTheNumberChanges) {
  ScriptedChildLesson lesson(Lesson(1, "4"));
  // The explanation is its descriptor's.
  lesson.Start(0.1f);
  auto& pupil = lesson.Pupil();
  // Looks the hand up afresh under its own device scope at each call, and counts a missing object
  // as no hand, so it can be asked before the hand has been created.
  auto hand = [&pupil] {
    Eng::Device::Scope scope(pupil.device);
    auto found = Shown(pupil).GetTransform()->Find("MovingHelpHand");
    return found && found->Owner()->ActiveSelf();
  };
  lesson.Advance(0.2f);
  EXPECT_TRUE(hand()) << "no start delay once the explanation plays";
  {
    Eng::Device::Scope scope(pupil.device);
    auto& a = Shown(pupil);
    // Goes through the slider instead of the handler, so the binding from the slider's value
    // change is covered too. 3 is not the answer 4: a changed number is enough to end the hand.
    a.Slider()->SetValue(3.0f);
  }
  lesson.Advance(0.2f);
  EXPECT_FALSE(hand());
}

TEST(MathChooseNumberByDiceNumberPathTest, OnlineTheDiceAndThePathStayOutAndAWatcherLeavesTheSliderAlone) {
  ScriptedChildLesson lesson(Lesson(1, "4"));
  // Holds bare pointers that are compared for identity and not followed.
  std::vector<Eng::Object*> ignored;
  // The hook has to be in place before Start, because the activity hands over its objects while it
  // is being set up. It is set on the teacher's runner alone, which makes that seat the watcher.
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
  EXPECT_TRUE(out(a.DiceNumber().Get()));
  for (const auto& cell : a.PathNumbers()) EXPECT_TRUE(out(cell.Get()));
  // The slider has to stay with the synchroniser, since its mirrored value is what lights the
  // watcher's path.
  EXPECT_FALSE(out(a.Slider().Get()));
  // A watcher's reset leaves the handle where the synchroniser put it.
  a.Slider()->SetValue(6.0f);
  // The handle stands at 6 while the reset chooses 1. An unchanged x with 1 selected shows that
  // the reset passes the start value to the handler without moving a watcher's handle.
  const float before = a.Slider()->HandlePosition().x;
  static_cast<ClassroomActivityBase&>(a).ResetState(ResultType::Passed);
  EXPECT_FLOAT_EQ(a.Slider()->HandlePosition().x, before);
  EXPECT_EQ(a.SelectedNumber(), 1) << "the start value is still chosen";
}

// The ignore hook is used only online, and online without a hook the
// activity still builds its path and plays.
TEST(MathChooseNumberByDiceNumberPathTest, TheIgnoreHookIsCalledOnlyOnlineAndOnlineWithoutOneNothingFails) {
  struct Case {
    const char* name;
    bool online;
    bool hook;
    std::size_t calls;  // the dice and the ten cells online
  };
  const Case cases[] = {{"offline with a hook", false, true, 0u}, {"online without a hook", true, false, 0u},
                        {"online with a hook", true, true, 11u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedChildLesson lesson(Lesson(1, "4"));
    std::size_t calls = 0;
    // With no hook installed the counter stays at 0 whatever happens, so that case rests on the
    // checks below: ten cells, 1 chosen and no exception logged.
    lesson.Pupil().runner->onAnyActivityCreated = [&calls, c](ClassroomActivityBase& activity) {
      activity.IsOnline = c.online;
      activity.IsSlave = false;
      if (c.hook) activity.NetworkIgnoreSync = [&calls](Eng::Handle<Eng::Object>) { ++calls; };
    };
    lesson.Start(0.1f);
    EXPECT_EQ(calls, c.calls);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(a.PathNumbers().size(), 10u);
    EXPECT_EQ(a.SelectedNumber(), 1);
    EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
  }
}

// The limits tested are a number below 1, a number past the last cell, a path of no cells, and
// more cells than there are sounds to play for them.
TEST(MathChooseNumberByDiceNumberPathTest, UnplayableTaskDataIsReportedAtShow) {
  struct Case {
    const char* number;
    const char* count;
    const char* error;
  };
  const Case cases[] = {
      {"0", "10", "[MathChooseNumberByDiceNumberPathActivity] Task property \"number\": 0 is not on the path 1..10"},
      {"6", "5", "[MathChooseNumberByDiceNumberPathActivity] Task property \"number\": 6 is not on the path 1..5"},
      {"2", "0", "[MathChooseNumberByDiceNumberPathActivity] Task property \"numbersCount\": 0 leaves the path without "
                 "cells"},
      {"2", "12",
       "[MathChooseNumberByDiceNumberPathActivity] Task property \"numbersCount\": 12 cells outnumber the 10 cell "
       "sounds"},
  };
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(1, c.number, c.count));
    lesson.Start(0.1f);
    const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
    // Looks for the exact line anywhere among the errors, so further reports may stand beside it.
    // The case with a count of 0 needs this freedom, because its number 2 is off the path as well.
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end()) << ::testing::PrintToString(errors);
  }
}

TEST(MathChooseNumberByDiceNumberPathTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  // Each round must give exactly one result, Completed for the right answer or Failed for the
  // wrong one; a second result would make the lists differ.
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(3, "7"), right, &report, &results)) << report;
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
