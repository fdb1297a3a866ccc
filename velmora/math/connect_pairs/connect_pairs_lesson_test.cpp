// The connect-pairs activity in a partner lesson: the pupil's device draws
// the lines, the teacher's watches through the partner synchroniser (which
// mirrors the line drawer, the kind's one synchronised part), and the two
// devices' digests agree at every frame the teacher applies and at the
// completion, for right lines, wrong lines of every sort and a bare tap.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/math/common/testing/math_lesson.h"
#include "velmora/math/connect_pairs/connect_pairs_answer.h"
#include "velmora/math/math_activities.h"

namespace Halcyra::Velmora::Math::Activities::ConnectPairs {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;
using ItemPtr = VelmoraConnectPairsController::ItemPtr;
using Vec = Eng::Vector3;

PartnerLessonHarness::Options Lesson(std::int32_t seed) { return Testing::MathLesson("ConnectPairs_3", seed); }

std::shared_ptr<VelmoraConnectPairsController> On(PartnerLessonHarness& h, std::size_t device) {
  return h.Controller<VelmoraConnectPairsController>(device);
}

// A line on the playing device, played out and replayed on the teacher's.
void DrawLine(PartnerLessonHarness& h, const std::vector<Vec>& line) {
  // The count is read on the playing device before the drag, and the watcher must then reach one
  // more. This fits only gestures that end in a judgement; a tap would run into the frame limit.
  const int judged = On(h, h.Player())->JudgedLines();
  h.Drag(line);
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 200));
  ASSERT_TRUE(h.RunUntil([&] { return On(h, h.Watcher())->JudgedLines() == judged + 1; }, 200)) << h.Report();
  h.Step(5);
}

// The free pictures of the playing device that show a listed number, and a
// free picture of another group with the same number for each.
std::vector<std::pair<ItemPtr, ItemPtr>> RightPairs(const VelmoraConnectPairsController& controller) {
  std::vector<std::pair<ItemPtr, ItemPtr>> pairs;
  std::set<ItemPtr> taken;
  const auto& description = *controller.ActivityDescription();
  for (const auto& a : controller.Items()) {
    // Without the taken set each pair would come up twice, once from either end. With Apples2,
    // Apples3, Apples4, Pears3, Pears5, Pears2 dealt and 2 and 3 listed, the pairs are Apples2
    // with Pears2 and Apples3 with Pears3; Apples4 is passed over because 4 is not listed.
    if (a->IsCompleted() || taken.count(a) || !description.IsTarget(a->Target())) continue;
    for (const auto& b : controller.Items())
      if (!b->IsCompleted() && !taken.count(b) && b->Group() != a->Group() && b->Target() == a->Target()) {
        pairs.emplace_back(a, b);
        taken.insert(a);
        taken.insert(b);
        break;
      }
  }
  return pairs;
}

// For each seed, checks that both devices dealt the same scene, plays the wrong gestures, then
// joins the right pairs and compares the results. The wrong gestures come first because they leave
// the pictures free, while a right line takes its two out of play.
TEST(ConnectPairsLessonTest, TheTeacherSeesEveryLineJudgedAlikeAndBothRecordTheSameResult) {
  enum Wrong { kNone, kOtherNumber, kOwnGroup, kFromGround, kTap };
  struct Case {
    std::int32_t seed;
    std::vector<Wrong> wrong;  // drawn before the right lines
    int mistakes;
  };
  std::set<std::string> templates;
  // The mistakes are the judged wrong lines, so a tap adds none: seed 3 has three gestures but 2
  // mistakes. Seed 5 goes one over the limit of 2, to cover a failed result.
  for (const Case& c : {Case{1, {}, 0}, Case{2, {kOtherNumber}, 1}, Case{3, {kOwnGroup, kTap, kFromGround}, 2},
                        Case{4, {kTap}, 0}, Case{5, {kOtherNumber, kOwnGroup, kOtherNumber}, 3}, Case{6, {}, 0}}) {
    SCOPED_TRACE(c.seed);
    PartnerLessonHarness h(Lesson(c.seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    const auto played = On(h, h.Player());
    const auto watched = On(h, h.Watcher());
    ASSERT_TRUE(played && watched);
    EXPECT_TRUE(watched->IsSlave());
    templates.insert(played->Hierarchy()->GetSceneObject()->Name());
    EXPECT_EQ(watched->Hierarchy()->GetSceneObject()->Name(), played->Hierarchy()->GetSceneObject()->Name())
        << "the same template drawn";
    // The sizes must agree first, as the loop indexes both lists.
    ASSERT_EQ(watched->Items().size(), played->Items().size());
    for (std::size_t i = 0; i < played->Items().size(); ++i)
      EXPECT_EQ(watched->Items()[i]->PlaceHierarchy()->GetSceneObject()->Name(),
                played->Items()[i]->PlaceHierarchy()->GetSceneObject()->Name())
          << "the same slots dealt";
    EXPECT_TRUE(watched->DrawPath()->IsDragDisabled()) << "not the teacher's to draw";
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
      ASSERT_EQ(items.size(), 1u);
      EXPECT_EQ(System::TypeNameOf(*items[0]), "DraggableControllerSyncItemInfo");
    }
    const auto& items = played->Items();
    // Pictures are listed group by group and each group of both templates deals at least two, so
    // items[1] shares the group of the first.
    const auto first = items.front();
    for (Wrong w : c.wrong) {
      switch (w) {
        case kOtherNumber:
          // From Apples2 this finds Pears3, in the other template from Stars2 it finds Shells3.
          // The inner break ends the search after one line.
          for (const auto& b : items)
            if (b->Group() != first->Group() && b->Target() != first->Target()) {
              DrawLine(h, LineBetween(*first, *b));
              break;
            }
          break;
        case kOwnGroup:
          DrawLine(h, LineBetween(*first, *items[1]));
          break;
        case kFromGround:
          // The line starts on no slot, so it is wrong although it ends on a picture.
          DrawLine(h, {Vec(0, -4.5f, 0), Vec(0, -2, 0), first->Position()});
          break;
        case kTap:
          // A tap is not judged, so DrawLine's wait cannot be used; the selection showing on the
          // watcher tells that the tap has arrived.
          h.Tap(first->Position());
          ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 100));
          ASSERT_TRUE(h.RunUntil([&] { return watched->Items().front()->IsSelected(); }, 100)) << h.Report();
          h.Step(5);
          break;
        case kNone:
          break;
      }
    }
    ASSERT_TRUE(h.RunUntil([&] { return watched->Mistakes() == c.mistakes; }, 100)) << h.Report();
    // The pairs are worked out once, before the first of these lines completes any picture.
    for (const auto& [a, b] : RightPairs(*played)) DrawLine(h, LineBetween(*a, *b));
    EXPECT_TRUE(played->IsAllCompleted());
    // The finish holds the completion back for the content's 8 second timeout, hence a much larger
    // frame limit than for a line.
    ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 900)) << h.Report() << h.Logs();
    EXPECT_TRUE(h.Differences().empty()) << h.Report();
    // An empty list of differences proves something only if frames were compared.
    EXPECT_GT(h.ComparedFrames(), 0u);
    EXPECT_EQ(h.ComparedCompletions(), 1u);
    EXPECT_TRUE(watched->DrawPath()->IsLocked());
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      ASSERT_EQ(h.Results(device).size(), 1u);
      EXPECT_EQ(h.Results(device)[0]->Successful, c.mistakes <= 2) << "MaxMistakes 2";
      EXPECT_EQ(h.Results(device)[0]->Mistakes, c.mistakes);
    }
  }
  // The seeds must between them draw both templates, or one would go untested here.
  EXPECT_EQ(templates.size(), 2u) << "both templates played";
}

// Asks for one scripted answer at a time and plays it as a real drag, since each answer depends on
// which pictures are still free and on the mistakes so far.
TEST(ConnectPairsLessonTest, TheScriptedChildJoinsPairsRightAndWrongByRealDrags) {
  for (bool right : {true, false}) {
    SCOPED_TRACE(right);
    PartnerLessonHarness h(Lesson(7));
    ASSERT_TRUE(h.Start()) << h.Logs();
    const auto played = On(h, h.Player());
    // The right child needs two turns, the wrong one five: three wrong lines, then two right. The
    // cap of 12 stops a child that never finishes, and the check after the loop then fails.
    for (int turn = 0; turn < 12 && !played->IsAllCompleted(); ++turn) {
      const auto answer = ChildAnswerTo(System::TypeTag<VelmoraConnectPairsController>{}, *played, right);
      ASSERT_TRUE(answer);
      ASSERT_TRUE(answer->more);
      ASSERT_EQ(answer->gestures.size(), 1u);
      // Read before the gesture is played, as the judgement raises it.
      const int judged = played->JudgedLines();
      h.Play(answer->gestures[0]);
      ASSERT_TRUE(h.RunUntil([&] { return h.InputDone() && On(h, h.Watcher())->JudgedLines() == judged + 1; }, 300))
          << answer->description;
      h.Step(5);
    }
    ASSERT_TRUE(played->IsAllCompleted());
    // With everything joined the child only watches: an answer without gestures whose more flag is
    // false.
    const auto last = ChildAnswerTo(System::TypeTag<VelmoraConnectPairsController>{}, *played, right);
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->more);
    ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 900)) << h.Report();
    EXPECT_TRUE(h.Differences().empty()) << h.Report();
    // Wrong: three wrong lines before the right ones.
    const int mistakes = right ? 0 : 3;
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      ASSERT_EQ(h.Results(device).size(), 1u);
      EXPECT_EQ(h.Results(device)[0]->Mistakes, mistakes);
      // No mistakes succeeds, and three exceed MaxMistakes 2 and fail, so success equals the flag.
      EXPECT_EQ(h.Results(device)[0]->Successful, right);
    }
  }
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::ConnectPairs
