// Two apple ropes: the answer on both ropes (and the both-ropes rule), the
// draws of each variant, the badges' flips, the endings, the pattern card in
// the bubble, bad task data, the first fail of each variant, and the child's
// answer on two devices.
#include "classroom/activities/order_mathrack_trays/move_apples_two_ropes/math_move_apples_two_ropes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "classroom/activities/numbers/number_drum/drum_test_support.h"
#include "classroom/activities/order_mathrack_trays/rope_moves.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "classroom/framework/level/ui/classroom_level_view.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/physics/rigidbody_2d.h"
#include "platform/engine/ui/ui_rich_text.h"
#include "platform/runtime/described_fields.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathMoveApplesTwoRopes;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;
using Props = std::vector<std::pair<std::string, std::string>>;

// The split the child makes: a right answer on both ropes when it may (one
// apple below), all on the upper rope otherwise; a wrong one is one apple
// more (one less at 20).
std::pair<int, int> Split(Activity& a, bool right) {
  // The answer is bent before it is split, so a wrong child still lays the apples the same way: 7
  // becomes 8 and lies as 8+0, and 20 becomes 19 because two ropes of ten cannot hold 21.
  int total = a.CorrectAnswer();
  if (!right) total = total < 20 ? total + 1 : total - 1;
  // At least one apple is held back for the lower rope and the upper one is capped at ten: 5 gives
  // 4+1, 13 gives 10+3, 20 gives 10+10. With a total of 0 or 1 the two ropes cannot both be
  // filled, so the plain split below is used.
  if (a.UseBothRopes() && total >= 2) return {std::min(total - 1, 10), total - std::min(total - 1, 10)};
  return {std::min(total, 10), total - std::min(total, 10)};
}

// Both drags are planned from the ropes as they stand now, before either is played, upper rope
// first. A rope for which MoveToLeftCount yields no path adds no gesture, so the list may hold
// zero, one or two drags.
std::vector<Gesture> SetRopes(Activity& a, int upper, int lower) {
  std::vector<Gesture> steps;
  if (auto path = Ropes::MoveToLeftCount(*a.Upper(), upper)) steps.push_back(Gesture::Drag(*path));
  if (auto path = Ropes::MoveToLeftCount(*a.Lower(), lower)) steps.push_back(Gesture::Drag(*path));
  return steps;
}

// A fixed split of the next answer, or the child's rule.
struct Plan {
  // Empty means that Split decides; a value is laid exactly as given, even when it is a wrong
  // answer or leaves a rope empty.
  std::optional<std::pair<int, int>> split;
};

ScriptedChildLesson::Options Lesson(std::int32_t seed, Props props, std::shared_ptr<Plan> plan = nullptr) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, std::move(props));
  options.answer = [plan](ClassroomActivityBase& base, bool right) {
    auto& a = static_cast<Activity&>(base);
    // A fixed split outranks `right`: tests with a plan call Answer(true) and still get, say, 5+0
    // in the both-ropes variant. The expected result must therefore come from the split, not from
    // the flag.
    const auto split = plan && plan->split ? *plan->split : Split(a, right);
    return SetRopes(a, split.first, split.second);
  };
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    return "wants " + std::to_string(a.CorrectAnswer()) + " form " + std::to_string(static_cast<int>(a.PatternType())) +
           " left " + std::to_string(a.Upper()->GetLeftCount()) + "+" + std::to_string(a.Lower()->GetLeftCount()) +
           " badges " + a.UpperLabel()->Text() + "," + a.LowerLabel()->Text();
  };
  return options;
}

// The static cast holds because Lesson builds its options with this activity's catalogue id. The
// reference is to the runner's current activity, so it should not be kept across a change of
// activity.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  return Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_BLOCK");
}

std::vector<std::string> Errors(ScriptedChildLesson& lesson) {
  return lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
}

TEST(MathMoveApplesTwoRopesTest, TheChildsApplesGetTheSameResultOnBothDevicesInEveryVariant) {
  // 7 fits on the upper rope while 13 spills over as 10+3, so the plain rule is tried both without
  // and with the lower rope. The last entry draws its answer from 3..8 with the fixed seed.
  const Props variants[] = {
      {{"number", "7"}},
      {{"number", "13"}},
      {{"number", "5"}, {"useBothRopes", "true"}},
      {{"number", "5"}, {"leftSideStartMax", "3"}},
      {{"useNumberPatterns", "true"}, {"minNumber", "3"}, {"maxNumber", "8"}},
  };
  for (const auto& props : variants)
    for (bool right : {true, false}) {
      std::string report;
      std::vector<ResultType> results;
      EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(4, props), right, &report, &results)) << report;
      EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed})
          << ::testing::PrintToString(props) << " " << report;
    }
}

TEST(MathMoveApplesTwoRopesTest, BothRopesMustHoldApplesOnlyInTheBothRopesVariant) {
  struct Case {
    bool bothRopes;
    int upper, lower;
    ResultType result;
  };
  // The both-ropes rows all add up to 5, so a failure there can only come from the empty rope. The
  // plain rows fail on the total alone: 2+2 is one short, 3+3 one over.
  const Case cases[] = {
      {true, 5, 0, ResultType::Failed},     {true, 0, 5, ResultType::Failed},
      {true, 4, 1, ResultType::Completed},  {true, 3, 2, ResultType::Completed},
      {false, 5, 0, ResultType::Completed}, {false, 0, 5, ResultType::Completed},
      {false, 2, 2, ResultType::Failed},    {false, 3, 3, ResultType::Failed},
  };
  for (const auto& c : cases) {
    auto plan = std::make_shared<Plan>();
    plan->split = std::make_pair(c.upper, c.lower);
    ScriptedChildLesson lesson(Lesson(1, {{"number", "5"}, {"useBothRopes", c.bothRopes ? "true" : "false"}}, plan));
    lesson.Start(0.5f);
    lesson.Answer(true);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    // The counts are checked before the verdict, so a drag that missed its mark shows up as such
    // and is not taken for a wrong ruling. CheckResult is then asked directly, without an Accept.
    EXPECT_EQ(a.Upper()->GetLeftCount(), c.upper);
    EXPECT_EQ(a.Lower()->GetLeftCount(), c.lower);
    EXPECT_EQ(a.CheckResult(), c.result) << c.bothRopes << " " << c.upper << "+" << c.lower;
  }
  // An answer of 0 is right at once, unless both ropes are required.
  for (bool both : {false, true}) {
    // No answer is given here: the ropes are accepted as they start, 0+0. That equals the answer
    // of 0, yet leaves both ropes empty, which the both-ropes variant refuses.
    ScriptedChildLesson lesson(Lesson(1, {{"number", "0"}, {"useBothRopes", both ? "true" : "false"}}));
    lesson.Start(0.5f);
    ASSERT_TRUE(lesson.AcceptAndWait());
    EXPECT_EQ(lesson.Pupil().runner->AcceptResults(),
              std::vector<ResultType>{both ? ResultType::Failed : ResultType::Completed});
  }
}

TEST(MathMoveApplesTwoRopesTest, TheDrawsFollowTheirOrderAndRangesAndTheGivenApplesAreSplitAtEachReset) {
  std::set<int> forms, answers, splits;
  // The sets are compared for equality, so the seeds must between them reach each allowed value,
  // and a single value outside the range also fails the test.
  for (std::int32_t seed = 1; seed <= 30; ++seed) {
    // The 9 lies outside 3..6, so an answer taken from "number" would stand out in the set.
    ScriptedChildLesson lesson(
        Lesson(seed, {{"useNumberPatterns", "true"}, {"minNumber", "3"}, {"maxNumber", "6"}, {"number", "9"}}));
    lesson.Start(0.5f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    forms.insert(static_cast<int>(a.PatternType()));
    answers.insert(a.CorrectAnswer());
  }
  EXPECT_EQ(forms, (std::set<int>{0, 1, 2})) << "a ten frame, hands or dice, never a numeral";
  EXPECT_EQ(answers, (std::set<int>{3, 4, 5, 6})) << "minNumber..maxNumber inclusive; \"number\" is not read";
  for (std::int32_t seed = 1; seed <= 20; ++seed) {
    ScriptedChildLesson lesson(Lesson(seed, {{"number", "5"}, {"leftSideStartMax", "3"}}));
    lesson.Start(0.5f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    const int u = a.Upper()->GetLeftCount(), l = a.Lower()->GetLeftCount();
    // leftSideStartMax is the total over both ropes, not a bound for each: 3 gives three apples on
    // the left, as 0+3, 1+2, 2+1 or 3+0. That is why collecting the upper count alone describes
    // the whole split.
    EXPECT_EQ(u + l, 3);
    EXPECT_EQ(a.Upper()->Items().size(), 10u);
    EXPECT_EQ(a.Lower()->Items().size(), 10u);
    splits.insert(u);
    EXPECT_EQ(a.UpperLabel()->Text(), std::to_string(u)) << "the badges show the given apples";
    EXPECT_EQ(a.LowerLabel()->Text(), std::to_string(l));
  }
  EXPECT_EQ(splits, (std::set<int>{0, 1, 2, 3}));
}

TEST(MathMoveApplesTwoRopesTest, ABadgeFlipsToItsRopesLeftCountInTwoFifthsOfASecond) {
  auto plan = std::make_shared<Plan>();
  plan->split = std::make_pair(3, 0);
  ScriptedChildLesson lesson(Lesson(1, {{"number", "5"}}, plan));
  lesson.Start(0.5f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_EQ(a.UpperLabel()->Text(), "0");
  Eng::AudioLog::Clear();
  lesson.Answer(true);
  EXPECT_EQ(a.UpperLabel()->Text(), "3");
  EXPECT_EQ(a.LowerLabel()->Text(), "0") << "the other badge keeps its count";
  EXPECT_TRUE(a.UpperLabel()->Color().Equals(Eng::Color(1, 0.85f, 0.2f, 1)));
  auto badge = a.UpperLabel()->Owner()->TransformPtr()->Parent();
  EXPECT_FLOAT_EQ(badge->LocalScale().x, 1.0f);
  // One flip on a fixed step: the new text at 0.2 s, full width again at
  // 0.4 s.
  auto apple = a.Upper()->Items()[3]->Owner()->TransformPtr();
  // Puts the fourth apple straight onto its left place without a drag, keeping y and z, so the
  // count goes from 3 to 4 in one step and the flip has a sharp start to measure from.
  apple->SetPosition(Eng::Vector3(a.Upper()->GetLeftPosition(3), apple->Position().y, apple->Position().z));
  lesson.Pupil().device.StepFrame();
  // At about 0.1 s the badge is halfway through narrowing and still shows the old count; some 0.12
  // s later it has passed the middle, carries the new one and is widening; the last 0.2 s take it
  // beyond the end at 0.4 s.
  lesson.Pupil().device.Advance(0.1f);
  EXPECT_EQ(a.UpperLabel()->Text(), "3");
  EXPECT_LT(badge->LocalScale().x, 0.6f);
  lesson.Pupil().device.Advance(0.12f);
  EXPECT_EQ(a.UpperLabel()->Text(), "4");
  EXPECT_LT(badge->LocalScale().x, 1.0f);
  lesson.Pupil().device.Advance(0.2f);
  EXPECT_FLOAT_EQ(badge->LocalScale().x, 1.0f);
  bool flipClip = false;
  for (const auto& e : Eng::AudioLog::Entries()) flipClip = flipClip || e.clip == "NUMBER_FLIP";
  EXPECT_TRUE(flipClip);
}

TEST(MathMoveApplesTwoRopesTest, OnSuccessTheCountedApplesFlyToTheBasketAndOnFailureTheyFallOff) {
  for (bool right : {true, false}) {
    auto plan = std::make_shared<Plan>();
    // 3+2 makes the 5 asked for, 3+1 falls one short. In both cases upper apples 0 to 2 are on the
    // left and apple 5 is not, which the position checks below build on.
    plan->split = right ? std::make_pair(3, 2) : std::make_pair(3, 1);
    ScriptedChildLesson lesson(Lesson(1, {{"number", "5"}}, plan));
    lesson.Start(0.5f);
    lesson.Answer(true);
    Eng::Vector3 upper0, lower0;
    std::vector<Eng::Vector3> basket;
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      upper0 = a.Upper()->Items()[0]->Owner()->TransformPtr()->Position();
      lower0 = a.Lower()->Items()[1]->Owner()->TransformPtr()->Position();
      lesson.Pupil().runner->Accept();
      // 1.1 s is enough for the flight or the fall to finish but, after a right answer, ends
      // before the result is given.
      lesson.Pupil().device.Advance(1.1f);
      if (right) {
        // Upper apple 0 to place 0, lower apple 1 to place u + 1 = 4.
        const auto& places = a.BasketPositions();
        EXPECT_TRUE(a.Upper()->Items()[0]->Owner()->TransformPtr()->Position() == places[0]->Position());
        EXPECT_TRUE(a.Lower()->Items()[1]->Owner()->TransformPtr()->Position() == places[4]->Position());
        EXPECT_FALSE(a.Upper()->Items()[0]->Enabled()) << "colliders off";
        EXPECT_FALSE(a.Upper()->Items()[0]->Owner()->GetComponent<Eng::Rigidbody2D>()->Simulated());
      } else {
        EXPECT_NEAR(a.Upper()->Items()[0]->Owner()->TransformPtr()->Position().y, upper0.y - 15.0f, 1e-3f);
        EXPECT_FLOAT_EQ(a.Upper()->Items()[5]->Owner()->TransformPtr()->Position().y, upper0.y)
            << "a right apple stays";
        EXPECT_FALSE(a.Upper()->Items()[9]->Enabled());
      }
      EXPECT_FALSE(lesson.Pupil().runner->AcceptResults().size() == 1 && right)
          << "the success ending waits 3.5 s";
    }
    lesson.Pupil().device.Advance(3.0f);
    EXPECT_EQ(lesson.Pupil().runner->AcceptResults(),
              std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed});
    (void)lower0;
  }
}

TEST(MathMoveApplesTwoRopesTest, ThePatternVariantShowsItsCardInASmallerBubbleAndThePlainOneANumeral) {
  for (bool pattern : {false, true}) {
    // With minNumber equal to maxNumber the draw can only give 4; which pattern shows it stays
    // open and is compared with PatternType below.
    ScriptedChildLesson lesson(Lesson(
        2, pattern ? Props{{"useNumberPatterns", "true"}, {"minNumber", "4"}, {"maxNumber", "4"}} : Props{{"number", "6"}}));
    Testing::WithTaskExplanation(lesson);
    lesson.Start();
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    const auto& bubble = a.ViewController()->Informer()->Bubble();
    ASSERT_TRUE(bubble);
    auto scaled = System::DescribedField<Eng::Handle<Eng::CanvasGroup>>(*bubble, "_canvasGroup")->Owner()->TransformPtr();
    EXPECT_TRUE(bubble->Owner()->ActiveInHierarchy()) << "shown when the explanation ends";
    auto label = bubble->GetComponentInChildren<Eng::UIRichTextLabel>(true);
    ASSERT_TRUE(label);
    if (!pattern) {
      EXPECT_EQ(label->Text(), "6");
      EXPECT_TRUE(a.Cards().empty());
      EXPECT_FLOAT_EQ(scaled->LocalScale().x, 1.0f);
      continue;
    }
    EXPECT_FLOAT_EQ(scaled->LocalScale().x, 0.66f);
    EXPECT_EQ(label->Color().a, 0.0f) << "the dots only lay the card out";
    // The ten dots give the label its layout: the card's place is worked out below from the fifth
    // and sixth, the middle of the ten.
    EXPECT_EQ(std::count(label->Text().begin(), label->Text().end(), 'o'), 10);
    ASSERT_EQ(a.Cards().size(), 1u);
    const auto& card = a.Cards()[0];
    EXPECT_EQ(card->CurrentNumber(), 4);
    EXPECT_EQ(card->CurrentType(), a.PatternType());
    EXPECT_EQ(card->Owner()->TransformPtr()->Parent(), label->Owner()->TransformPtr());
    // Between the 5th and 6th dot of the laid-out text.
    std::vector<Eng::Vector3> dots;
    // Each dot's centre is the middle of its character box, turned from the label's space into
    // world space so that it can be compared with the card's position.
    for (const auto& box : label->CharacterLayout())
      if (box.character == U'o')
        dots.push_back(label->Owner()->TransformPtr()->TransformPoint((box.bottomLeft + box.topRight) * 0.5f));
    EXPECT_TRUE(card->Owner()->TransformPtr()->Position() == (dots[4] + dots[5]) * 0.5f);
    // Accept hides the bubble and destroys the card.
    lesson.Pupil().runner->Accept();
    lesson.Pupil().device.StepFrames(2);
    EXPECT_TRUE(a.Cards().empty());
    EXPECT_FALSE(card);
  }
}

TEST(MathMoveApplesTwoRopesTest, ImpossibleTaskDataIsReportedByName) {
  struct Case {
    Props props;
    std::string line;
  };
  const Case cases[] = {
      {{{"useNumberPatterns", "true"}, {"minNumber", "6"}, {"maxNumber", "2"}},
       "[MathMoveApplesTwoRopes] Task property \"maxNumber\": 2 is below minNumber 6"},
      {{{"number", "21"}}, "[MathMoveApplesTwoRopes] Task property \"number\": 21 is outside 0..20"},
      {{{"number", "5"}, {"leftSideStartMax", "12"}},
       "[MathMoveApplesTwoRopes] Task property \"leftSideStartMax\": 12 is more than a rope holds (10)"},
  };
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(1, c.props));
    lesson.Start(0.5f);
    const auto errors = Errors(lesson);
    // The line only has to be among the errors, whole and exact; others beside it are allowed. The
    // empty exception log shows that bad data is reported and not thrown.
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.line), errors.end()) << ::testing::PrintToString(errors);
    EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
  }
  // The given apples stay within the ropes.
  ScriptedChildLesson lesson(Lesson(3, {{"number", "5"}, {"leftSideStartMax", "12"}}));
  lesson.Start(0.5f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  // Twelve apples would fit on two ropes of ten, yet the number is cut to ten, what one rope
  // holds, so not even a 10+0 split can overflow a rope.
  EXPECT_EQ(a.Upper()->GetLeftCount() + a.Lower()->GetLeftCount(), 10);
}

// Steps the pupil's device until it starts the clip (at most `seconds`).
bool StepUntilPlayed(ScriptedChildLesson& lesson, const std::string& clip, float seconds) {
  Eng::Device::Scope scope(lesson.Pupil().device);
  // Frames are counted as 0.02 s, so 10 s is 500 steps. The log is read before each step, so a
  // clip already in it returns true without stepping, and a clip first started in the very last
  // step is not seen.
  for (int frame = 0; frame < static_cast<int>(seconds / 0.02f); ++frame) {
    for (const auto& e : Eng::AudioLog::Entries())
      if (e.kind == "play" && e.clip == clip) return true;
    lesson.Pupil().device.StepFrame();
  }
  return false;
}

TEST(MathMoveApplesTwoRopesTest, TheFirstFailSaysWhatEachVariantNeeds) {
  struct Case {
    Props props;
    std::optional<std::pair<int, int>> wrong;  // none: the given apples as they are
    std::vector<std::string> spoken;
  };
  // After the first failure the task is said again before the variant's
  // own reaction (only from the second failure on is it left out).
  const std::string task = "2_MOVE_APPLES_TWOROPES";
  // Each wrong state fails for another reason: 1 apple against 4, a right total with the lower
  // rope empty, 3 given apples against 5, and 3 against 2.
  const Case cases[] = {
      {{{"useNumberPatterns", "true"}, {"minNumber", "4"}, {"maxNumber", "4"}}, std::make_pair(1, 0),
       {task, "1_MOVE_APPLES_BYBUBBLE_MATHRACK_2"}},
      {{{"number", "5"}, {"useBothRopes", "true"}}, std::make_pair(5, 0),
       {task, "2_MOVE_APPLES_TWOROPES_ONENUMBERDIFFERENTOPTIONS_MIS1"}},
      // Given apples: the count runs on from the upper rope into the lower
      // one, then "how many till five" when the total is short, nothing
      // more when it reaches the answer.
      {{{"number", "5"}, {"leftSideStartMax", "3"}}, std::nullopt,
       {task, "1_CHOOSE_NUMBER_BYBUBBLE_BOX_MIS2", "1", "2", "3", "2_MOVE_APPLES_TWOROPES_WITHGIVENAPPLES_MIS1",
        "2_MOVE_APPLES_TWOROPES_WITHGIVENAPPLES_MIS1_1"}},
      {{{"number", "2"}, {"leftSideStartMax", "3"}}, std::nullopt,
       {task, "1_CHOOSE_NUMBER_BYBUBBLE_BOX_MIS2", "1", "2", "3"}},
  };
  for (const auto& c : cases) {
    auto plan = std::make_shared<Plan>();
    plan->split = c.wrong;
    ScriptedChildLesson lesson(Lesson(1, c.props, plan));
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
    lesson.Start(0.5f);
    // Without a fixed split Answer(true) would lay the right answer, so the given-apples cases
    // skip it and accept what the reset laid out.
    if (c.wrong) lesson.Answer(true);
    ASSERT_TRUE(lesson.AcceptAndWait());
    ASSERT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Failed});
    Spoken(lesson);
    const bool given = !c.wrong;
    if (given) {
      // The given apples sit fixed while they are counted.
      ASSERT_TRUE(StepUntilPlayed(lesson, "CLASSROOM_NUMBER_1_ENGLISH", 10.0f));
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      // Apple 9 is not one of the three given ones, so this shows that the hold also covers the
      // apples on the right.
      EXPECT_FALSE(a.Upper()->Items()[9]->Owner()->GetComponent<Halcyra::Lib::Util::DraggableEventTrigger>()->Enabled());
    }
    lesson.Advance(10.0f);
    EXPECT_EQ(Spoken(lesson), c.spoken) << ::testing::PrintToString(c.props);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(a.Upper()->Items()[9]->Owner()->GetComponent<Halcyra::Lib::Util::DraggableEventTrigger>()->Enabled())
        << "draggable again at the end";
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
