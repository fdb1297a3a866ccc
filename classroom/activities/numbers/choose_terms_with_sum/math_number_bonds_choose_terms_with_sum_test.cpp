// Number bonds, terms with a given sum: the coconuts' numbers generated or
// given and reshuffled at every reset, the taps (two at most), the
// boomerang endings, the pair search, the walkthrough along the number path,
// the tutorial hand, bad task data and the scripted child on two devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/choose_terms_with_sum/math_number_bonds_choose_terms_with_sum.h"
#include "classroom/activities/numbers/number_bonds_test_support.h"
#include "classroom/activities/testing/activity_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathNumberBondsChooseTermsWithSum;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;
using Properties = std::vector<std::pair<std::string, std::string>>;

// The cast is unchecked, so call this only once the lesson has started and shows this activity.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// Aims at the coconut's present position, so the gesture must be made while the coconut is where
// the tap will land. The index is not checked.
Gesture Tap(Activity& a, std::int32_t k) {
  return Gesture::Tap(a.Coconuts()[static_cast<std::size_t>(k)]->GetTransform()->Position());
}

// The coconuts' labels in index order, such as "2 3 1 4 5"; two shuffles differ in this text even
// though the numbers are the same.
std::string Labels(Activity& a) {
  std::string text;
  // The label is dereferenced at once, so each coconut must still have one.
  for (const auto& c : a.Coconuts())
    text += (text.empty() ? "" : " ") + c->GetComponentInChildren<Eng::SceneRichTextLabel>(true)->Text();
  return text;
}

// The text by which the two devices are compared: labels, then one flag per coconut. With the
// first two chosen it reads "2 3 1 4 5 selected 1 1 0 0 0".
std::string State(Activity& a) {
  std::string text = Labels(a) + " selected";
  for (bool s : a.SelectedCoconuts()) text += s ? " 1" : " 0";
  return text;
}

// The first pair (i < j) that makes the sum, or that misses it.
std::pair<std::int32_t, std::int32_t> PairOf(Activity& a, bool right) {
  // For 2,3,1,4,5 and the sum 5 the right pair is (0, 1), as 2 + 3 = 5, and the wrong one is (0,
  // 2), as 2 + 1 = 3.
  const auto& n = a.CoconutsNumbers();
  for (std::size_t i = 0; i < n.size(); ++i)
    for (std::size_t j = i + 1; j < n.size(); ++j)
      if ((n[i] + n[j] == a.CorrectAnswer()) == right) return {static_cast<std::int32_t>(i), static_cast<std::int32_t>(j)};
  // No such pair. Tap would take -1 for an index, so a test that answers needs numbers holding
  // both a right and a wrong pair.
  return {-1, -1};
}

// Common options for the tests below: the seed fixes the shuffles, and the properties are the task
// data, with the sum 5 unless a test gives its own.
ScriptedChildLesson::Options Lesson(std::int32_t seed, Properties properties = {{"number", "5"}}) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, std::move(properties));
  // The pair is looked up when the answer is given, not when the options are built, because the
  // order of the numbers is known only after a reset.
  options.answer = [](ClassroomActivityBase& base, bool right) {
    auto& a = static_cast<Activity&>(base);
    const auto [i, j] = PairOf(a, right);
    return std::vector<Gesture>{Tap(a, i), Tap(a, j)};
  };
  options.state = [](ClassroomActivityBase& base) { return State(static_cast<Activity&>(base)); };
  return options;
}

// The script receives the live activity, so it can pick its targets from the current order of the
// numbers.
void Play(ScriptedChildLesson& lesson, std::function<std::vector<Gesture>(Activity&)> script) {
  Testing::PlayOnPupil<Activity>(lesson, script);
}

// For the sum 5 the two pairs can only be 1 + 4 and 2 + 3, so each of 1 to 4 must appear and the
// fifth coconut repeats one of them. Several seeds are tried because the draw is random.
TEST(MathNumberBondsChooseTermsWithSumTest, TwoPairsAndARepeatAreDrawnOnceAndReshuffledAtEveryReset) {
  for (std::int32_t seed = 1; seed <= 5; ++seed) {
    ScriptedChildLesson lesson(Lesson(seed));
    lesson.Start(0.1f);
    // A multiset ignores order but counts repeats, so it stays equal under a shuffle and changes
    // if a number is drawn anew.
    std::multiset<std::int32_t> numbers;
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      numbers = {a.CoconutsNumbers().begin(), a.CoconutsNumbers().end()};
      EXPECT_EQ(a.StoneText()->Text(), "5");
    }
    ASSERT_EQ(numbers.size(), 5u);
    // At least once rather than exactly once, since any of the four may be the repeated number.
    for (std::int32_t n : {1, 2, 3, 4}) EXPECT_GE(numbers.count(n), 1u) << "seed " << seed;
    EXPECT_EQ(lesson.PupilState(), lesson.TeacherState()) << "both devices label the coconuts alike";
    // The next resets keep the numbers and shuffle them.
    std::set<std::string> orders;
    // Only the pupil's copy is reset here, so the teacher's state is no longer compared.
    for (int reset = 0; reset < 4; ++reset) {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      static_cast<ClassroomActivityBase&>(a).ResetState();
      EXPECT_EQ(std::multiset<std::int32_t>(a.CoconutsNumbers().begin(), a.CoconutsNumbers().end()), numbers);
      orders.insert(Labels(a));
    }
    // A shuffle may give the same order twice, so the test asks only for two different orders
    // among the four resets.
    EXPECT_GT(orders.size(), 1u);
  }
}

// Every coconut has a number (a list of another length is replaced), so a
// reset labels each coconut that has a label; one without is skipped.
TEST(MathNumberBondsChooseTermsWithSumTest, AResetLabelsTheCoconutsThatHaveALabelAndSkipsOneWithout) {
  ScriptedChildLesson lesson(Lesson(3, {{"number", "5"}, {"numbers", "2,3,1,4,5"}}));
  lesson.Start(0.1f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  // Looks the label up afresh on each call and may return null, unlike Labels, which needs every
  // label to exist.
  auto label = [&](std::size_t k) { return a.Coconuts()[k]->GetComponentInChildren<Eng::SceneRichTextLabel>(true); };
  ASSERT_EQ(a.Coconuts().size(), 5u);
  ASSERT_TRUE(label(2));
  // Immediate destruction matters: the check on the next line and the reset must already find the
  // label gone.
  Eng::Object::DestroyImmediate(label(2).Get());
  ASSERT_FALSE(label(2));
  static_cast<ClassroomActivityBase&>(a).ResetState();
  ASSERT_EQ(a.CoconutsNumbers().size(), 5u);
  // Coconut 2 is left out because it lost its label; those after it show that the reset went on
  // past the gap and kept each label on its own number.
  for (std::size_t k : {0u, 1u, 3u, 4u}) {
    ASSERT_TRUE(label(k));
    EXPECT_EQ(label(k)->Text(), std::to_string(a.CoconutsNumbers()[k])) << "coconut " << k;
  }
  // Skipping the missing label must not be an exception that the device caught and logged.
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

// A list is taken only if it gives one number per coconut, five here. Otherwise the numbers are
// generated from the sum as if no list were given.
TEST(MathNumberBondsChooseTermsWithSumTest, AGivenListIsUsedAndOneOfAnotherLengthIsReplaced) {
  ScriptedChildLesson given(Lesson(2, {{"number", "5"}, {"numbers", "2,3,1,4,5"}}));
  given.Start(0.1f);
  {
    Eng::Device::Scope scope(given.Pupil().device);
    auto& a = Shown(given.Pupil());
    // Compared without order, since a given list is shuffled too.
    EXPECT_EQ(std::multiset<std::int32_t>(a.CoconutsNumbers().begin(), a.CoconutsNumbers().end()),
              (std::multiset<std::int32_t>{1, 2, 3, 4, 5}));
  }
  // The first list is too short; the second has five entries, but one is not a number.
  for (const char* list : {"1,4,2", "2,3,x,4,5"}) {
    ScriptedChildLesson other(Lesson(2, {{"number", "5"}, {"numbers", list}}));
    other.Start(0.1f);
    Eng::Device::Scope scope(other.Pupil().device);
    auto& a = Shown(other.Pupil());
    ASSERT_EQ(a.CoconutsNumbers().size(), 5u) << list;
    // Terms generated for the sum 5 lie between 1 and 4, so a 5 could only come from the given
    // list. This tells for the second list; for the first, the size check above does.
    EXPECT_EQ(std::count(a.CoconutsNumbers().begin(), a.CoconutsNumbers().end(), 5), 0) << "generated: " << list;
  }
}

// The taps build on one another without a reset: each Play starts from the selection the last one
// left.
TEST(MathNumberBondsChooseTermsWithSumTest, TwoCoconutsAtMostAndASingleOneWithTheSumCompletes) {
  ScriptedChildLesson lesson(Lesson(3, {{"number", "5"}, {"numbers", "2,3,1,4,5"}}));
  lesson.Start(0.1f);
  auto selected = [&lesson] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    const auto& s = Shown(lesson.Pupil()).SelectedCoconuts();
    return static_cast<int>(std::count(s.begin(), s.end(), true));
  };
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{Tap(a, 0), Tap(a, 1), Tap(a, 2)}; });
  EXPECT_EQ(selected(), 2) << "a third tap does nothing";
  // Coconuts 0 and 1 are chosen at this point. Tapping 1 again releases it, which makes room for 2
  // and leaves 0 and 2.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{Tap(a, 1), Tap(a, 2)}; });
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_EQ(Shown(lesson.Pupil()).SelectedCoconuts(), (std::vector<bool>{true, false, true, false, false}));
  }
  // Only the coconut of 5 selected: the sum on its own.
  Play(lesson, [](Activity& a) {
    // Taps on 0 and 2 release both. If the 5 lies on one of them, the third tap chooses it again,
    // so a single coconut is left in either case.
    std::vector<Gesture> taps{Tap(a, 0), Tap(a, 2)};
    const auto& n = a.CoconutsNumbers();
    taps.push_back(Tap(a, static_cast<std::int32_t>(std::find(n.begin(), n.end(), 5) - n.begin())));
    return taps;
  });
  EXPECT_EQ(selected(), 1);
  Eng::Device::Scope scope(lesson.Pupil().device);
  // The check adds up what is chosen and does not ask for two coconuts: 5 alone equals the sum 5.
  EXPECT_EQ(Shown(lesson.Pupil()).CheckResult(), ResultType::Completed);
}

TEST(MathNumberBondsChooseTermsWithSumTest, TheCoconutsFallOntoTheBridgeAndThePlusShowsOnlyOnSuccess) {
  for (bool right : {true, false}) {
    ScriptedChildLesson lesson(Lesson(4));
    lesson.Start(0.1f);
    lesson.Answer(right);
    std::pair<std::int32_t, std::int32_t> pair;
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      // Read before the accept, because the restart after a failure shuffles the numbers and the
      // same search would then find another pair.
      pair = PairOf(Shown(lesson.Pupil()), right);
    }
    ASSERT_TRUE(lesson.AcceptAndWait());
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(a.PlusText()->Owner()->ActiveSelf(), right);
    if (right) {
      // (the restart after a failure brings the coconuts back)
      const auto bridge = a.Owner()->TransformPtr()->Find("Bridge");
      // The chosen coconut with the lower index lands on Term0 and the other on Term1. Positions
      // are compared exactly, so the fall must have ended.
      EXPECT_EQ(a.Coconuts()[static_cast<std::size_t>(pair.first)]->GetTransform()->Position(),
                bridge->Find("Term0")->Position());
      EXPECT_EQ(a.Coconuts()[static_cast<std::size_t>(pair.second)]->GetTransform()->Position(),
                bridge->Find("Term1")->Position());
    }
  }
}

// The search runs j from the first coconut for every i, so it can give a coconut paired with
// itself or a pair in reverse order.
TEST(MathNumberBondsChooseTermsWithSumTest, ThePairSearchSkipsWholeCoconutsAndMayPairOneWithItself) {
  {
    ScriptedChildLesson lesson(Lesson(1, {{"number", "6"}, {"numbers", "3,3,3,3,3"}}));
    lesson.Start(0.1f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    // All numbers are 3 and 3 + 3 = 6, so shuffling changes nothing and coconut 0 is its own first
    // partner.
    EXPECT_EQ(a.GetCorrectTermsIndexes(0), std::make_pair(0, 0));
    EXPECT_EQ(a.GetCorrectTermsIndexes(1), std::make_pair(1, 0)) << "the first partner in index order";
  }
  // Only 1 and 4 make 5 here, and no number doubled gives 5, so exactly two coconuts have a
  // partner, wherever the shuffle puts them.
  ScriptedChildLesson lesson(Lesson(1, {{"number", "5"}, {"numbers", "1,4,6,7,8"}}));
  lesson.Start(0.1f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  const auto [i, j] = a.GetCorrectTermsIndexes(0);
  const auto [k, l] = a.GetCorrectTermsIndexes(1);
  EXPECT_EQ(std::make_pair(i, j), std::make_pair(l, k)) << "the pair of skip 0 the other way round";
  // Both coconuts with a partner are passed over and none is left, which the search reports as -1,
  // -1.
  EXPECT_EQ(a.GetCorrectTermsIndexes(2), std::make_pair(-1, -1));
}

// The sum 3 has the single pair 1 + 2, which with one repeat makes three numbers. The last two
// coconuts must be filled from these, and the task data error says so.
TEST(MathNumberBondsChooseTermsWithSumTest, ASumBelowFourIsReportedAndTheCoconutsRepeatItsNumbers) {
  ScriptedChildLesson lesson(Lesson(1, {{"number", "3"}}));
  lesson.Start(0.1f);
  const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
  EXPECT_NE(std::find(errors.begin(), errors.end(),
                      "[MathNumberBondsChooseTermsWithSum] Task property \"number\": 3 makes 3 numbers for 5 "
                      "coconuts; the rest repeat them"),
            errors.end())
      << ::testing::PrintToString(errors);
  Eng::Device::Scope scope(lesson.Pupil().device);
  const auto& n = Shown(lesson.Pupil()).CoconutsNumbers();
  ASSERT_EQ(n.size(), 5u);
  for (auto v : n) EXPECT_TRUE(v == 1 || v == 2) << v;
}

std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  return Testing::Spoken(lesson, {"CLASSROOM_MATH_BLOCK2_NUMBERBONDS_CHOOSE_TERMS_WITHSUM_"});
}

// Two failures in a row lead to the walkthrough. It shows the pairs found with skip 0 and skip 1,
// then leaves the child to find one.
TEST(MathNumberBondsChooseTermsWithSumTest, TheWalkthroughShowsTwoPairsOnTheNumberPathThenWaitsForAPair) {
  // Of these numbers only 9 has no partner for 5, so the searches with skip 0 and 1 both find a
  // pair in any order and their indexes can be used unchecked.
  ScriptedChildLesson lesson(Lesson(6, {{"number", "5"}, {"numbers", "1,4,2,3,9"}}));
  // Set on both seats before the start, so that either device may enter the walkthrough.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  lesson.Advance(3.0f);
  // The task stated at the first showing, then the first failure's phrase.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"TASK", "MIS1"}));
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  // Drops the phrases spoken so far, so the later comparison begins with the walkthrough's own.
  Spoken(lesson);
  lesson.Advance(4.0f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_TRUE(Shown(lesson.Pupil()).Path()->Owner()->ActiveSelf()) << "the number path is shown";
  }
  // Long enough for both pairs to be shown and spoken, after which the walkthrough waits and does
  // not end by itself.
  lesson.Advance(60.0f);
  std::vector<std::string> expected{"MIS2", "MIS2_1"};
  std::pair<std::int32_t, std::int32_t> pairs[2];
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(a.IsWorkingOnMistakes()) << "waiting for a right pair";
    for (int skip = 0; skip < 2; ++skip) {
      // Expected lines come from the same search the walkthrough uses, so they hold for any
      // shuffle, even if the second pair is the first one reversed.
      pairs[skip] = a.GetCorrectTermsIndexes(skip);
      const auto& n = a.CoconutsNumbers();
      const auto left = std::to_string(n[static_cast<std::size_t>(pairs[skip].first)]);
      const auto right = std::to_string(n[static_cast<std::size_t>(pairs[skip].second)]);
      for (const auto& line : {std::string("MIS2_2"), left, std::string("MIS2_4"), right, std::string("MIS2_3")})
        expected.push_back(line);
    }
    expected.push_back("MIS2_5");
  }
  EXPECT_EQ(Spoken(lesson), expected);
  // A right pair is what ends the wait; the time after it lets the rewind finish.
  lesson.Answer(true);
  lesson.Advance(12.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes());
  EXPECT_FALSE(a.Path()->Owner()->ActiveSelf()) << "hidden by the rewind";
  // The pair tapped during the walkthrough must not stay chosen for the next try.
  EXPECT_EQ(std::count(a.SelectedCoconuts().begin(), a.SelectedCoconuts().end(), true), 0);
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

// One chosen coconut is enough to stop the hand, even though the task needs two.
TEST(MathNumberBondsChooseTermsWithSumTest, TheHelpHandShowsUntilOneCoconutIsChosen) {
  ScriptedChildLesson lesson(Lesson(1));
  lesson.Start(0.1f);
  auto hand = [&lesson] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    // The hand is looked for by name each time, as it may not exist yet; a missing hand counts as
    // hidden.
    auto t = Shown(lesson.Pupil()).GetTransform()->Find("HelpHand");
    return t && t->Owner()->ActiveSelf();
  };
  bool seen = false;
  // Stops at the first frame that shows the hand; 400 frames is only the limit for a hand that
  // never comes.
  for (int frame = 0; frame < 400 && !seen; ++frame) {
    lesson.Step(1);
    seen = hand();
  }
  EXPECT_TRUE(seen);
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{Tap(a, 0)}; });
  // Gives the hand two frames to go before the watch for its return begins.
  lesson.Step(2);
  bool again = false;
  for (int frame = 0; frame < 600; ++frame) {
    lesson.Step(1);
    again = again || hand();
  }
  EXPECT_FALSE(again);
}

TEST(MathNumberBondsChooseTermsWithSumTest, OnlineTheCoconutsStayMirroredButtonsAndNothingIsKeptOut) {
  ScriptedChildLesson lesson(Lesson(1));
  std::vector<Eng::Object*> ignored;
  // Set as soon as the activity is created, so that its first reset already runs as online and
  // would report any object kept out of the mirroring.
  lesson.Pupil().runner->onAnyActivityCreated = [&ignored](ClassroomActivityBase& activity) {
    activity.IsOnline = true;
    activity.NetworkIgnoreSync = [&ignored](Eng::Handle<Eng::Object> object) { ignored.push_back(object.Get()); };
  };
  lesson.Start(0.1f);
  EXPECT_TRUE(ignored.empty());
  // A replayed click (what the synchroniser does on a watching device)
  // selects as a tap does.
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  // No pointer is involved, so this shows that the selection hangs on the button's click alone.
  a.Coconuts()[3]->CallClicked();
  EXPECT_TRUE(a.SelectedCoconuts()[3]);
}

TEST(MathNumberBondsChooseTermsWithSumTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(8, {{"number", "7"}}), right, &report, &results)) << report;
    // One result is expected for the one accepted answer, and the sum 7 also tries numbers
    // generated for a sum other than 5.
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
