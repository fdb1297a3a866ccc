// The pick-the-balloon activity in a partner lesson: the pupil's device
// taps the flying mascots, the teacher's watches through the partner
// synchroniser, and the two devices' digests agree at every frame the
// teacher applies and at the completion.
#include <gtest/gtest.h>

#include <memory>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/math/common/testing/math_lesson.h"
#include "velmora/math/math_activities.h"
#include "velmora/math/pick_balloon/velmora_pick_balloon_controller.h"

namespace Halcyra::Velmora::Math::Activities::PickBalloon {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;
using Phase = VelmoraPimboOnBalloonsController::Phase;

PartnerLessonHarness::Options Lesson(std::int32_t seed) { return Testing::MathLesson("PickBalloon_4", seed); }

std::shared_ptr<VelmoraPickBalloonController> Played(PartnerLessonHarness& h) {
  return h.Controller<VelmoraPickBalloonController>(h.Player());
}

// A tap where the playing device's mascot in slot i flies now, played out.
void TapMascot(PartnerLessonHarness& h, std::size_t i) {
  h.Tap(Played(h)->AllItems()[i]->Hierarchy()->Button->GetTransform()->Position());
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 100));
  h.Step(10);
}

// The first mascot in play that is (or is not) a target.
std::size_t First(PartnerLessonHarness& h, bool target) {
  const auto& all = Played(h)->AllItems();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i]->Target() == target && all[i]->IsClickable()) return i;
  return all.size();
}

TEST(PickBalloonLessonTest, TheTeacherSeesEveryMascotTappedAndJudgedAlikeAndBothRecordTheSameResult) {
  struct Case {
    std::int32_t seed;
    int wrongTaps;
    const char* report;
  };
  // The template has two wrong mascots (3 and 6 balloons); MaxMistakes 2.
  for (const Case& c : {Case{1, 0, "successful 0"}, Case{2, 1, "successful 1"}, Case{3, 2, "successful 2"}}) {
    SCOPED_TRACE(c.seed);
    PartnerLessonHarness h(Lesson(c.seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    auto watched = h.Controller<VelmoraPickBalloonController>(h.Watcher());
    ASSERT_TRUE(watched);
    ASSERT_TRUE(Played(h));
    EXPECT_TRUE(watched->IsSlave());
    EXPECT_EQ(watched->TemplateOrder(), Played(h)->TemplateOrder()) << "the same order drawn";
    for (std::size_t i = 0; i < watched->AllItems().size(); ++i) {
      EXPECT_TRUE(watched->AllItems()[i]->IsClickDisabled()) << "not the teacher's to tap";
      EXPECT_EQ(watched->AllItems()[i]->Colours(), Played(h)->AllItems()[i]->Colours()) << "the same colours";
    }
    // Every mascot registered once as a tap item, in the shuffled order,
    // with consecutive ids alike on both devices.
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
      ASSERT_EQ(items.size(), 4u);
      for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(System::TypeNameOf(*items[i]), "PointerClickControllerSyncItemInfo");
        EXPECT_EQ(items[i]->ID, items[0]->ID + static_cast<int>(i));
      }
    }
    for (int k = 0; k < c.wrongTaps; ++k) {
      const auto slot = First(h, false);
      TapMascot(h, slot);
      ASSERT_TRUE(h.RunUntil([&] { return watched->Mistakes() == k + 1; }, 100)) << h.Report();
      EXPECT_EQ(watched->AllItems()[slot]->CurrentPhase(), Phase::FlyingAway);
      EXPECT_TRUE(watched->HintItem()) << "a hint among the mascots left";
    }
    TapMascot(h, First(h, true));
    ASSERT_TRUE(h.RunUntil([&] { return watched->IsSolved(); }, 100)) << h.Report();
    ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 600)) << h.Report() << h.Logs();
    EXPECT_TRUE(h.Differences().empty()) << h.Report();
    EXPECT_GT(h.ComparedFrames(), 0u);
    EXPECT_EQ(h.ComparedCompletions(), 1u);
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      ASSERT_EQ(h.Results(device).size(), 1u);
      const auto result = h.Results(device)[0];
      EXPECT_EQ(std::string(result->Successful ? "successful " : "failed ") + std::to_string(result->Mistakes),
                c.report);
    }
  }
}

TEST(PickBalloonLessonTest, TheHintAfterAWrongTapPointsAtTheSameMascotOnBothDevices) {
  PartnerLessonHarness h(Lesson(4));
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto watched = h.Controller<VelmoraPickBalloonController>(h.Watcher());
  EXPECT_FALSE(watched->TutorialHand()) << "no hint before a mistake";
  TapMascot(h, First(h, false));
  ASSERT_TRUE(h.RunUntil([&] { return watched->Mistakes() == 1; }, 100)) << h.Report();
  auto slotOf = [](const VelmoraPickBalloonController& c) {
    const auto& all = c.AllItems();
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i] == c.HintItem()) return static_cast<int>(i);
    return -1;
  };
  EXPECT_NE(slotOf(*watched), -1);
  EXPECT_EQ(slotOf(*watched), slotOf(*Played(h)));
  EXPECT_EQ(watched->LastPhrase(), Played(h)->LastPhrase());
  // A tap where the wrong mascot now flies (a second on, rising) reaches
  // nothing on either device.
  h.Step(60);
  const auto gone = [&] {
    const auto& all = Played(h)->AllItems();
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i]->CurrentPhase() == Phase::FlyingAway) return i;
    return all.size();
  }();
  ASSERT_LT(gone, 4u);
  TapMascot(h, gone);
  h.Step(10);
  EXPECT_EQ(Played(h)->Mistakes(), 1);
  EXPECT_EQ(watched->Mistakes(), 1);
  TapMascot(h, First(h, false));
  ASSERT_TRUE(h.RunUntil([&] { return watched->Mistakes() == 2; }, 100)) << h.Report();
  TapMascot(h, First(h, true));
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 600)) << h.Report();
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  for (std::size_t device : {h.Player(), h.Watcher()}) EXPECT_EQ(h.Results(device)[0]->Mistakes, 2);
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::PickBalloon
