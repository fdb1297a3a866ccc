// One more or one less than the dice: the right number and the five
// buttons a reset deals, the cubes' drop and the second explanation, the
// answer test, the walkthrough along the number path, and the scripted
// child on two devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/choose_number_by_dice_one_more_one_less/math_choose_number_by_dice_one_more_one_less_activity.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/audio/audio.h"
#include "platform/runtime/format.h"
#include "ui/localization/localizator.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathChooseNumberByDiceOneMoreOneLessActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

// Compares "is the right number" with the wanted flag, so true finds the button with the right
// number and false the first wrong one in button order. With right number 7 and buttons 3, 7, 9,
// true gives 7 and false gives 3. The handle is empty when nothing matches, and the callers below
// dereference it unchecked.
Eng::Handle<Activity::SelectableTextNumber> Button(Activity& a, bool right) {
  for (const auto& button : a.NumberButtons())
    if ((button->CurrentNumber() == a.RightNumber()) == right) return button;
  return nullptr;
}

using Task = std::vector<std::pair<std::string, std::string>>;

ScriptedChildLesson::Options Lesson(std::int32_t seed, Task task) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, std::move(task));
  // The state text lists the dealt numbers in button order, so a different deal or the same
  // numbers on other buttons gives a different text. The cast holds because these options name
  // this activity's id.
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    std::string text = "selected " + std::to_string(a.SelectedNumber()) + " dropped " +
                       (a.IsCubeDropped() ? "yes" : "no") + " buttons";
    for (const auto& button : a.NumberButtons()) text += " " + std::to_string(button->CurrentNumber());
    return text;
  };
  return options;
}

// All three properties are passed as text. Tests that leave one out use the overload above with
// their own list.
ScriptedChildLesson::Options Lesson(std::int32_t seed, std::string number, std::string more,
                                    std::string maxNumber = "10") {
  return Lesson(seed, {{"number", number}, {"maxNumber", maxNumber}, {"more", more}});
}

// The cast is unchecked, so the seat must be showing this activity. The tests fetch the reference
// anew in each device scope instead of keeping it while the lesson advances.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// This activity's phrases and the spoken numbers on the pupil's device since
// the last read ("MIS2_2", "4", ...).
std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  Eng::Device::Scope scope(lesson.Pupil().device);
  std::vector<std::string> lines;
  for (const auto& e : Eng::AudioLog::Entries()) {
    // Clips outside the two name families below are skipped, so button and dice sounds do not
    // disturb the expected lists.
    if (e.kind != "play") continue;
    const std::string number = "CLASSROOM_NUMBER_", phrase = "CLASSROOM_MATH_BLOCK1_CHOOSE_";
    std::string clip = e.clip;
    // Searching backwards from position 0 can match there alone, which makes this a prefix test.
    // The number prefix has 17 characters and the last 8 are cut as well, so a clip name of 26
    // characters leaves one, such as "4".
    if (clip.rfind(number, 0) == 0) {
      lines.push_back(clip.substr(number.size(), clip.size() - number.size() - 8));
    } else if (clip.rfind(phrase, 0) == 0) {
      clip = clip.substr(phrase.size(), clip.size() - phrase.size() - 8);
      // The activity's own part of the name is cut too, giving "MIS2_2". A phrase of another
      // family keeps its part: the bead phrase in _andOneMore would read
      // "BEAD_ONEMOREONELESS_MIS1_2", so the two cannot be confused.
      const std::string own = "NUMBER_BYDICE_ONEMOREONELESS_";
      lines.push_back(clip.rfind(own, 0) == 0 ? clip.substr(own.size()) : clip);
    }
  }
  // Clearing makes each call return what was played since the one before. Several tests call this
  // and drop the result just to discard earlier speech.
  Eng::AudioLog::Clear();
  return lines;
}

TEST(MathChooseNumberByDiceOneMoreOneLessTest, FiveDifferentButtonsOneOfThemOneMoreOrOneLess) {
  struct Case {
    Task task;
    bool more;
    std::int32_t right;
    std::int32_t max;
  };
  // The third task has no "more" and must count as one less; the fourth shows that its case does
  // not matter. That task's limit of 3 could not hold five different numbers from 1 up, so 5 is
  // expected.
  const Case cases[] = {
      {{{"number", "4"}, {"maxNumber", "10"}, {"more", "true"}}, true, 5, 10},
      {{{"number", "4"}, {"maxNumber", "10"}, {"more", "false"}}, false, 3, 10},
      {{{"number", "4"}, {"maxNumber", "10"}}, false, 3, 10},
      {{{"number", "2"}, {"maxNumber", "3"}, {"more", "TRUE"}}, true, 3, 5},
  };
  for (const auto& c : cases)
    for (std::int32_t seed = 1; seed <= 4; ++seed) {
      ScriptedChildLesson lesson(Lesson(seed, c.task));
      lesson.Start(0.1f);
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      EXPECT_EQ(a.IsOneMore(), c.more);
      EXPECT_EQ(a.RightNumber(), c.right);
      EXPECT_EQ(a.MaxNumber(), c.max) << "a maxNumber below 5 is raised to 5";
      // Duplicates collapse in the set, so a size of 5 proves that no two buttons share a number.
      // With a limit of 5 the buttons must then hold exactly 1 to 5, in some order.
      std::set<std::int32_t> numbers;
      for (const auto& button : a.NumberButtons()) {
        numbers.insert(button->CurrentNumber());
        EXPECT_GE(button->CurrentNumber(), 1);
        EXPECT_LE(button->CurrentNumber(), c.max);
      }
      EXPECT_EQ(numbers.size(), 5u);
      EXPECT_EQ(numbers.count(c.right), 1u);
      EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Error).empty());
    }
}

TEST(MathChooseNumberByDiceOneMoreOneLessTest, TheCubesShowTheNumberAndTheSecondPhraseFollowsTheLastCube) {
  // 7 needs two cubes, 5 and 2, while 3 fits on one. The two runs differ in when the phrase may
  // start.
  for (const char* number : {"7", "3"}) {
    ScriptedChildLesson lesson(Lesson(1, number, "true"));
    lesson.Start();
    // Discards what was spoken during the start, so the reads below hold the drop's speech alone.
    Spoken(lesson);
    const bool two = std::string(number) == "7";
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      a.CubeButtonClickHandler();
    }
    lesson.Step(3);
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      EXPECT_TRUE(a.IsCubeDropped());
      EXPECT_EQ(a.Cube1()->GetInteger("Cube_edge"), two ? 5 : 3);
      // With one cube the second cube's edge is left unchecked, as it takes no part in the task.
      if (two) {
        EXPECT_EQ(a.Cube2()->GetInteger("Cube_edge"), 2);
      }
      EXPECT_TRUE(a.Cube1()->GetCurrentAnimatorStateInfo(0).IsTag("Fall"));
      EXPECT_FALSE(a.Cube2()->GetCurrentAnimatorStateInfo(0).IsTag("Fall"));
    }
    EXPECT_EQ(Spoken(lesson), two ? std::vector<std::string>{} : std::vector<std::string>{"TASK2_MORE"})
        << "one cube: the phrase as it starts falling";
    // Long enough for a second cube to start falling but not to finish, so with two cubes the
    // phrase must still be missing.
    lesson.Advance(0.7f);
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      EXPECT_EQ(Shown(lesson.Pupil()).Cube2()->GetCurrentAnimatorStateInfo(0).IsTag("Fall"), two);
    }
    EXPECT_TRUE(Spoken(lesson).empty());
    lesson.Advance(1.0f);
    EXPECT_EQ(Spoken(lesson), two ? std::vector<std::string>{"TASK2_MORE"} : std::vector<std::string>{})
        << "two cubes: the phrase once the second has fallen";
    // A second tap: both cubes back to Idle and falling again.
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      Shown(lesson.Pupil()).CubeButtonClickHandler();
    }
    // One step is enough to see the first cube back in Idle; the fall shows after three more.
    // Checking the fall alone could not tell a restart from a cube left in its old state.
    lesson.Step(1);
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      EXPECT_TRUE(Shown(lesson.Pupil()).Cube1()->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    }
    lesson.Step(3);
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_TRUE(Shown(lesson.Pupil()).Cube1()->GetCurrentAnimatorStateInfo(0).IsTag("Fall"));
  }
}

TEST(MathChooseNumberByDiceOneMoreOneLessTest, TheAnswerNeedsTheDroppedCubesAndTheRightNumber) {
  // The right number without the box fails.
  {
    ScriptedChildLesson lesson(Lesson(2, "6", "true"));
    lesson.Start(0.1f);
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      Button(a, true)->ButtonClickHandler();
      EXPECT_EQ(a.SelectedNumber(), 7);
      EXPECT_FALSE(a.IsCompleted());
      // The chosen button again plays its sound and changes nothing.
      Eng::AudioLog::Clear();
      Button(a, true)->ButtonClickHandler();
      EXPECT_EQ(a.SelectedNumber(), 7);
      EXPECT_FALSE(Eng::AudioLog::Entries().empty());
    }
    ASSERT_TRUE(lesson.AcceptAndWait());
    EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Failed});
  }
  // Box and right number: the relation is written.
  ScriptedChildLesson lesson(Lesson(2, "6", "false"));
  lesson.Start(0.1f);
  // The scripted answer taps the box before the number, so both conditions of a complete answer
  // are met.
  lesson.Answer(true);
  ASSERT_TRUE(lesson.AcceptAndWait());
  EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Completed});
  Eng::Device::Scope scope(lesson.Pupil().device);
  // The answer goes in first and the dice second: one less than 6 gives 5, 6. Swapping them would
  // reverse the relation.
  EXPECT_EQ(Shown(lesson.Pupil()).Text()->Text(),
            System::Format(Quarn::Engine::Localization::Localizator::GetString("one_less_than"), 5, 6));
}

TEST(MathChooseNumberByDiceOneMoreOneLessTest, TheSecondFailureWaitsForTheBoxThenCountsTheDotsAndOneLess) {
  ScriptedChildLesson lesson(Lesson(3, "4", "false"));
  // Set on both seats before the start, since each device has its own service.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  Spoken(lesson);
  lesson.Advance(3.0f);
  EXPECT_EQ(Spoken(lesson), std::vector<std::string>{"MIS1_1"});
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  Spoken(lesson);
  lesson.Advance(4.0f);
  EXPECT_EQ(Spoken(lesson), std::vector<std::string>{"MIS2"});
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(a.IsWorkingOnMistakes());
    // The wrong answer just given tapped the box as well, so the drop must have been undone before
    // the walkthrough asks for a new one.
    EXPECT_FALSE(a.IsCubeDropped()) << "waiting for the box";
    EXPECT_FALSE(a.NumberPath()->Owner()->ActiveSelf());
  }
  // The box: no second phrase after the second failure, then the count.
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    Shown(lesson.Pupil()).CubeButtonClickHandler();
  }
  std::vector<std::string> walk;
  // Reads in steps of 0.1 s for at most 20 s and stops at the last phrase, so the test checks the
  // order of the speech without fixing its exact timing.
  for (int k = 0; k < 200 && std::find(walk.begin(), walk.end(), "MIS2_5") == walk.end(); ++k) {
    lesson.Advance(0.1f);
    for (auto& line : Spoken(lesson)) walk.push_back(line);
  }
  // The dots of 4 are counted up to 4, then comes the answer, 4 - 1 = 3. No "TASK2_LESS" may
  // appear among them.
  EXPECT_EQ(walk, (std::vector<std::string>{"MIS2_2", "1", "2", "3", "4", "3", "MIS2_5"}));
  lesson.Advance(1.5f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    ASSERT_TRUE(a.DiceHighlight());
    // One renderer is expected for each dot on the dice, so 4 here; index 3 below is the last one
    // counted.
    const auto dots = a.DiceHighlight()->GetComponentsInChildren<Eng::SpriteRenderer>(true);
    ASSERT_EQ(dots.size(), 4u);
    for (const auto& dot : dots) EXPECT_TRUE(dot->Enabled());
    EXPECT_LT(dots[3]->Color().r, 1.0f) << "the last dot turned grey";
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(a.NumberPath()->IsHighlighted(i));
    EXPECT_FALSE(a.NumberPath()->IsHighlighted(3)) << "one less: the fourth number's highlight goes off";
    EXPECT_TRUE(Button(a, true)->Outline()->Owner()->ActiveSelf()) << "the right button glows";
    EXPECT_TRUE(a.IsWorkingOnMistakes());
  }
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    // The walkthrough stays open until the right number is tapped; this tap lets it finish and
    // rewind.
    Button(Shown(lesson.Pupil()), true)->ButtonClickHandler();
  }
  lesson.Advance(10.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes());
  EXPECT_FALSE(a.DiceHighlight());
  EXPECT_FALSE(a.IsCubeDropped()) << "the rewind reset the activity";
  EXPECT_EQ(a.SelectedNumber(), -1);
  EXPECT_FALSE(a.NumberPath()->Owner()->ActiveSelf());
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathChooseNumberByDiceOneMoreOneLessTest, TheTutorialHintsAfterTheDropAndBlinksTheNumbersUntilAChoice) {
  ScriptedChildLesson lesson(Lesson(4, "5", "true"));
  lesson.Start(0.1f);
  // Opens its own device scope, so it can be called between the blocks below. It counts the
  // buttons whose outline object is active.
  auto outlines = [&] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    int shown = 0;
    for (const auto& button : Shown(lesson.Pupil()).NumberButtons())
      shown += button->Outline()->Owner()->ActiveSelf() ? 1 : 0;
    return shown;
  };
  lesson.Advance(3.0f);
  EXPECT_EQ(outlines(), 0) << "the numbers wait for the dice";
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    Shown(lesson.Pupil()).CubeButtonClickHandler();
  }
  lesson.Advance(0.5f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_EQ(Shown(lesson.Pupil()).Text()->Text(),
              Quarn::Engine::Localization::Localizator::GetString(Activity::kMoreHint));
  }
  EXPECT_EQ(outlines(), 5) << "every number blinks";
  lesson.Advance(2.5f);
  EXPECT_EQ(outlines(), 0) << "a blink lasts 2 s and its fade 0.3 s";
  // This is 8 s after the tap. The second blink is already showing, so the 7 s run from the start
  // of the previous blink; counted from its end, it would come after 9 s.
  lesson.Advance(5.0f);
  EXPECT_EQ(outlines(), 5) << "again after 7 s without a choice";
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    Button(Shown(lesson.Pupil()), true)->ButtonClickHandler();
  }
  // Two steps are far shorter than a blink, so it is the choice that puts the outlines out, not
  // the blink running its course.
  lesson.Step(2);
  EXPECT_EQ(outlines(), 0) << "a choice ends the blink";
}

TEST(MathChooseNumberByDiceOneMoreOneLessTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  for (const char* more : {"true", "false"})
    for (bool right : {true, false}) {
      std::string report;
      std::vector<ResultType> results;
      // With 8 on the dice the right number is 9 or 7, both within the limit of 10. The report is
      // printed on failure to show which run differed.
      EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(9, "8", more), right, &report, &results)) << report;
      EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
    }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
