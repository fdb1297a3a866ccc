// One more or one less bead: the necklace of each mode, the bead colours,
// a second bead on the outline, the beads flying to the bear lady, the
// walkthrough's counting with its dice, and the scripted child on two
// devices.
#include <gtest/gtest.h>

#include <set>

#include "classroom/activities/choose_and_rods/choose_bead_one_more_one_less/math_choose_bead_one_more_one_less_activity.h"
#include "classroom/activities/choose_and_rods/choose_test_support.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/render/rich_text.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathChooseBeadOneMoreOneLessActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;
using Testing::At;
using Testing::DragFromTo;

// The task fixes the choices at 5 with an upper limit of 8 unless a test passes another number, so
// the expected labels in the tests below all follow from 5.
ScriptedChildLesson::Options Lesson(std::int32_t seed, bool oneLess, std::string number = "5") {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed,
                                 {{"number", number}, {"maxNumber", "8"}, {"oneLess", oneLess ? "True" : "false"}});
  // Gives the state as one line of text, such as "5 3 8 | on the outline -1" while no bead has
  // been placed.
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    std::string text;
    for (int v : a.Choices().ChoiceVariants) text += std::to_string(v) + " ";
    return text + "| on the outline " + std::to_string(a.Choices().DropPoint1Value());
  };
  return options;
}

// The cast is unchecked. It holds because Lesson starts this very activity by its catalogue id,
// and the seat must already have a current activity when this is called.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// The outline is told from a bead by having no text label. A null handle reads as "outline" too,
// so a lost bead would fail a label check rather than crash.
std::string LabelOf(const Eng::Handle<Eng::SceneObject>& object) {
  auto label = object ? object->GetComponentInChildren<Eng::RichTextLabel>(true) : nullptr;
  return label ? label->Text() : "outline";
}

TEST(MathChooseBeadOneMoreOneLessTest, TheNecklaceReadsInOrderWithTheOutlineAtTheModesEnd) {
  struct Case {
    bool oneLess;
    std::vector<std::string> necklace;
    int outline;
  };
  // With the number 5, one more shows 3 and 4 and leaves place 2 for the 5. One less leaves place
  // 0 for it, followed by 6 and 7.
  const Case cases[] = {{false, {"3", "4", "outline"}, 2}, {true, {"outline", "6", "7"}, 0}};
  for (const auto& c : cases)
    for (std::int32_t seed : {1, 2}) {
      ScriptedChildLesson lesson(Lesson(seed, c.oneLess));
      lesson.Start(0.1f);
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      EXPECT_EQ(a.IsOneLess(), c.oneLess);
      EXPECT_EQ(a.CorrectPlaceIndex(), c.outline);
      std::vector<std::string> labels;
      for (const auto& bead : a.Necklace()) labels.push_back(LabelOf(bead));
      EXPECT_EQ(labels, c.necklace);
      // The drop point has to move with the mode. If it stayed at the right end, a one less bead
      // would snap to the wrong side of the necklace.
      EXPECT_EQ(a.DropPoint()->Position(), a.Necklace()[static_cast<std::size_t>(c.outline)]->TransformPtr()->Position());
      for (std::size_t i = 0; i < a.Necklace().size(); ++i)
        if (static_cast<int>(i) != c.outline) {
          // Without a Choice component and a collider the numbered necklace beads can't be picked
          // up, so the child can move only the three choice beads.
          EXPECT_FALSE(a.Necklace()[i]->GetComponent<MathChooseVariantActivity::Choice>()) << "necklace beads are fixed";
          EXPECT_FALSE(a.Necklace()[i]->GetComponent<Eng::BoxCollider2D>());
        }
      // Three choice beads, one of them 5, the others distinct in [3, 8].
      ASSERT_EQ(a.Beads().size(), 3u);
      std::set<int> values;
      for (std::size_t i = 0; i < 3; ++i) {
        const int v = a.Choices().ChoiceVariants[i];
        values.insert(v);
        EXPECT_EQ(LabelOf(Eng::Handle<Eng::SceneObject>(a.Beads()[i]->Owner())), std::to_string(v));
        EXPECT_EQ(At(*a.Beads()[i]), a.Beads()[i]->GetTransform()->Parent()->Position()) << "on its position";
      }
      // A set drops duplicates, so a size of three proves the values distinct. It is also sorted,
      // which makes its first and last elements the smallest and largest value.
      EXPECT_EQ(values.size(), 3u);
      EXPECT_TRUE(values.count(5));
      EXPECT_GE(*values.begin(), 3);
      EXPECT_LE(*values.rbegin(), 8);
      // Five beads, four colours: the first four all differ.
      const auto& used = a.UsedColorVariants();
      // Three choice beads and two necklace beads draw from four templates, so the fifth draw has
      // to repeat one.
      ASSERT_EQ(used.size(), 5u);
      std::set<Eng::SceneObject*> firstFour;
      for (std::size_t i = 0; i < 4; ++i) firstFour.insert(used[i].second.Get());
      EXPECT_EQ(firstFour.size(), 4u);
      // The choice beads take their templates first: entries 0 to 2 carry their values in order,
      // and the two necklace beads come after them.
      for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(used[i].first, a.Choices().ChoiceVariants[i]);
    }
}

TEST(MathChooseBeadOneMoreOneLessTest, ASecondBeadOnTheOutlineSendsTheFirstHome) {
  ScriptedChildLesson lesson(Lesson(3, false));
  lesson.Start(0.1f);
  // Both drags happen before any accept, so the second bead meets an outline that is already
  // taken.
  lesson.Answer(false);
  lesson.Answer(true);
  lesson.Advance(1.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  const int right = Testing::ChoiceWith(a.Choices(), 5);
  EXPECT_EQ(a.Choices().DropPoint1Value(), 5);
  EXPECT_EQ(a.CorrectObject().Get(), a.Beads()[static_cast<std::size_t>(right)]->Owner());
  // Any wrong bead will do for this check, since with the 5 on the outline both others must be at
  // their own positions.
  const int wrong = Testing::ChoiceWith(a.Choices(), 5, false);
  EXPECT_EQ(At(*a.Beads()[static_cast<std::size_t>(wrong)]),
            a.Beads()[static_cast<std::size_t>(wrong)]->GetTransform()->Parent()->Position())
      << "the first bead went home";
}

TEST(MathChooseBeadOneMoreOneLessTest, OnSuccessTheBeadsFlyOntoTheBearLadysNecklace) {
  ScriptedChildLesson lesson(Lesson(4, true));
  lesson.Start(0.1f);
  lesson.Answer(true);
  {
    // Both seats have to accept, each inside the scope of its own device.
    Eng::Device::Scope scope(lesson.Pupil().device);
    lesson.Pupil().runner->Accept();
  }
  {
    Eng::Device::Scope scope(lesson.Teacher().device);
    lesson.Teacher().runner->Accept();
  }
  lesson.Advance(2.2f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(a.Result()->Result, ResultType::Completed);
    // In one less mode place 0 of the necklace is the outline, so the bead the child placed stands
    // in for it. Places 1 and 2 are the fixed beads 6 and 7.
    for (std::size_t i = 0; i < 3; ++i) {
      const auto& object = i == 0 ? a.CorrectObject() : a.Necklace()[i];
      ASSERT_TRUE(object);
      EXPECT_EQ(object->TransformPtr()->Parent().Get(), a.BearLadyBeads()[i].Get());
      EXPECT_NEAR(object->TransformPtr()->LocalPosition().x, 0.0f, 1e-4f);
      EXPECT_FALSE(object->TransformPtr()->Find("Shadow")->Owner()->ActiveSelf());
    }
    EXPECT_FALSE(a.Necklace()[0]->ActiveSelf()) << "the outline is hidden";
  }
  // The result is already set at the check above, but the runner is told only after a further
  // wait, so the time has to move past those five seconds.
  lesson.Advance(5.5f);
  EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Completed})
      << "the runner hears of it five seconds after the flight";
}

std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  return Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_BLOCK1_CHOOSE_BEAD_ONEMOREONELESS_");
}

TEST(MathChooseBeadOneMoreOneLessTest, TheSecondFailureCountsEachPlaceOnItsDice) {
  struct Case {
    bool oneLess;
    std::vector<std::string> spoken;
  };
  // The first place is counted in full, up to 3 or up to 7. Each later place counts the smaller
  // number of a neighbouring pair, then says the linking phrase and the larger one: 1 2 3, MIS1_2,
  // 4 for one more, and 1 to 6, MIS2_1, 7 for one less.
  const Case cases[] = {
      {false,
       {"MIS1", "1", "2", "3", "1", "2", "3", "MIS1_2", "4", "1", "2", "3", "4", "MIS1_2", "5", "MIS1_3", "5", "MIS1_4"}},
      {true, {"MIS2",   "1", "2", "3", "4", "5", "6", "7", "1", "2", "3", "4", "5", "6", "MIS2_1", "7",
              "1",      "2", "3", "4", "5", "MIS2_1", "6", "MIS1_3", "5", "MIS1_4"}},
  };
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(5, c.oneLess));
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
    lesson.Start(0.1f);
    // The walkthrough belongs to the second failure. The first gets two seconds to play out, while
    // after the second no time is skipped, so that the opening phrases are not missed.
    for (int k = 0; k < 2; ++k) {
      lesson.Answer(false);
      ASSERT_TRUE(lesson.AcceptAndWait());
      lesson.Advance(k == 0 ? 2.0f : 0.0f);
    }
    // The result is dropped on purpose: phrases spoken up to here must not count in the comparison
    // below.
    Spoken(lesson);
    lesson.Advance(30.0f);
    EXPECT_EQ(Spoken(lesson), c.spoken) << (c.oneLess ? "one less" : "one more");
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      EXPECT_TRUE(a.IsWorkingOnMistakes());
      ASSERT_EQ(a.WalkthroughDice().size(), 3u);
      const auto& first = a.WalkthroughDice()[0];
      // The first dice stands for the numbered bead farthest from the answer: 5 - 2 = 3 for one
      // more, 5 + 2 = 7 for one less.
      EXPECT_EQ(first->CurrentNumber(), c.oneLess ? 7 : 3);
      EXPECT_TRUE(first->GetTransform()->Find(c.oneLess ? "Back_2" : "Back_1")->Owner()->ActiveSelf());
      const int right = Testing::ChoiceWith(a.Choices(), 5);
      // The right bead stays outlined while the walkthrough waits for the child to place it.
      EXPECT_TRUE(a.Beads()[static_cast<std::size_t>(right)]->GetTransform()->Find("Outline")->Owner()->ActiveSelf());
    }
    // Placing the right bead ends that wait, and the twelve seconds leave room for the rewind,
    // which must leave the outline empty (-1) for a fresh try.
    lesson.Answer(true);
    lesson.Advance(12.0f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_FALSE(a.IsWorkingOnMistakes());
    EXPECT_TRUE(a.WalkthroughDice().empty()) << "the rewind took the dice away";
    EXPECT_EQ(a.Choices().DropPoint1Value(), -1);
    EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
  }
}

TEST(MathChooseBeadOneMoreOneLessTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  // Runs both modes with a right and a wrong answer, four lessons in all, and expects exactly one
  // accepted result from each.
  for (bool oneLess : {false, true})
    for (bool right : {true, false}) {
      std::string report;
      std::vector<ResultType> results;
      EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(7, oneLess), right, &report, &results)) << report;
      EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
    }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
