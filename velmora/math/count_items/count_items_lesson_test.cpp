// The count-items activity in a partner lesson: the pupil's device taps,
// the teacher's watches through the partner synchroniser, and the two
// devices' digests agree at every frame the teacher applies and at the
// completion.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/math/common/testing/math_lesson.h"
#include "velmora/math/count_items/velmora_count_items_controller.h"
#include "velmora/math/math_activities.h"

namespace Halcyra::Velmora::Math::Activities::CountItems {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;

PartnerLessonHarness::Options Lesson(std::int32_t seed) { return Testing::MathLesson("CountItems_3", seed); }

std::shared_ptr<VelmoraCountItemsController> Played(PartnerLessonHarness& h) {
  return h.Controller<VelmoraCountItemsController>(h.Player());
}

// A tap on the playing device's picture i, played out.
void TapPicture(PartnerLessonHarness& h, std::size_t i) {
  h.Tap(Played(h)->AllItems()[i]->Hierarchy()->Button->GetTransform()->Position());
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 100));
  h.Step(10);
}

// The first remaining picture that is (or is not) a target.
std::size_t First(PartnerLessonHarness& h, bool target) {
  const auto& all = Played(h)->AllItems();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i]->IsTarget() == target && all[i]->IsClickable()) return i;
  return all.size();
}

TEST(CountItemsLessonTest, TheTeacherSeesEveryTapJudgedAlikeAndBothRecordTheSameResult) {
  struct Case {
    std::int32_t seed;
    int wrongTaps;
    bool successful;
  };
  // Both templates are reached by these seeds; the first template has two
  // wrong pictures, the second one.
  std::set<std::size_t> templates;
  for (const Case& c : {Case{1, 0, true}, Case{2, 1, true}, Case{5, 1, true}}) {
    PartnerLessonHarness h(Lesson(c.seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    auto watched = h.Controller<VelmoraCountItemsController>(h.Watcher());
    ASSERT_TRUE(watched);
    EXPECT_TRUE(watched->IsSlave());
    EXPECT_EQ(watched->AllItems().size(), Played(h)->AllItems().size()) << "the same template drawn";
    templates.insert(Played(h)->AllItems().size());
    for (const auto& item : watched->AllItems()) EXPECT_TRUE(item->IsClickDisabled()) << "not the teacher's to tap";
    // Every picture registered once as a tap item, in template order, with
    // consecutive ids alike on both devices.
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
      ASSERT_EQ(items.size(), Played(h)->AllItems().size());
      for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(System::TypeNameOf(*items[i]), "PointerClickControllerSyncItemInfo");
        EXPECT_EQ(items[i]->ID, items[0]->ID + static_cast<int>(i));
      }
    }
    for (int k = 0; k < c.wrongTaps; ++k) TapPicture(h, First(h, false));
    ASSERT_TRUE(h.RunUntil([&] { return watched->Mistakes() == c.wrongTaps; }, 100)) << h.Report();
    while (Played(h)->HasRemainingTarget()) TapPicture(h, First(h, true));
    ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 600)) << h.Report() << h.Logs();
    EXPECT_TRUE(h.Differences().empty()) << h.Report();
    EXPECT_GT(h.ComparedFrames(), 0u);
    EXPECT_EQ(h.ComparedCompletions(), 1u);
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      ASSERT_EQ(h.Results(device).size(), 1u) << "seed " << c.seed;
      EXPECT_EQ(h.Results(device)[0]->Successful, c.successful);
      EXPECT_EQ(h.Results(device)[0]->Mistakes, c.wrongTaps);
    }
  }
  EXPECT_EQ(templates.size(), 2u) << "both templates played";
}

TEST(CountItemsLessonTest, ThreeMistakesFailOnBothDevicesAndTheHintsStayInStep) {
  // A lesson that drew the first template (its picture of 2 objects
  // recovers).
  std::unique_ptr<PartnerLessonHarness> lesson;
  for (std::int32_t seed = 1; seed < 20 && !lesson; ++seed) {
    lesson = std::make_unique<PartnerLessonHarness>(Lesson(seed));
    ASSERT_TRUE(lesson->Start()) << lesson->Logs();
    if (Played(*lesson)->AllItems().size() != 4u) lesson.reset();
  }
  ASSERT_TRUE(lesson);
  auto& h = *lesson;
  auto watched = h.Controller<VelmoraCountItemsController>(h.Watcher());
  TapPicture(h, 1);
  TapPicture(h, 3);
  h.Step(60);
  ASSERT_TRUE(Played(h)->AllItems()[1]->IsClickable()) << "recovered";
  TapPicture(h, 1);
  ASSERT_TRUE(h.RunUntil([&] { return watched->Mistakes() == 3; }, 100)) << h.Report();
  EXPECT_TRUE(watched->HintItem() && watched->HintItem()->IsTarget()) << "after two wrong taps in a row";
  while (Played(h)->HasRemainingTarget()) TapPicture(h, First(h, true));
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 600)) << h.Report();
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    EXPECT_FALSE(h.Results(device)[0]->Successful);
    EXPECT_EQ(h.Results(device)[0]->Mistakes, 3);
  }
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::CountItems
