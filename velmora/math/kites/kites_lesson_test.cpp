// The kites activity in a partner lesson: the pupil's device taps, the
// teacher's watches through the partner synchroniser, and the two devices'
// digests agree at every frame the teacher applies and at the completion.
#include <gtest/gtest.h>

#include <memory>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/math/common/testing/math_lesson.h"
#include "velmora/math/kites/velmora_pick_number_on_kite_controller.h"
#include "velmora/math/math_activities.h"

namespace Halcyra::Velmora::Math::Activities::Kites {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;

PartnerLessonHarness::Options Lesson(std::int32_t seed) { return Testing::MathLesson("Kites_3", seed); }

std::shared_ptr<VelmoraPickNumberOnKiteController> Played(PartnerLessonHarness& h) {
  return h.Controller<VelmoraPickNumberOnKiteController>(h.Player());
}

// A release on the playing device's kite i, played out.
void TapKite(PartnerLessonHarness& h, std::size_t i) {
  h.Tap(Played(h)->Items()[i]->Hierarchy()->Button->GetTransform()->Position());
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 100));
  h.Step(10);
}

// The first kite not yet tapped that is (or is not) a target.
std::size_t First(PartnerLessonHarness& h, bool target) {
  const auto& kites = Played(h)->Items();
  for (std::size_t i = 0; i < kites.size(); ++i)
    if (kites[i]->Target() == target && !kites[i]->Marked()) return i;
  return kites.size();
}

TEST(KitesLessonTest, TheTeacherSeesTheSameKitesEveryTapJudgedAlikeAndTheSameFinish) {
  struct Case {
    std::int32_t seed;
    int wrongTaps;
    bool successful;
  };
  for (const Case& c : {Case{1, 0, true}, Case{2, 1, true}, Case{3, 3, false}}) {
    PartnerLessonHarness h(Lesson(c.seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    auto played = Played(h);
    auto watched = h.Controller<VelmoraPickNumberOnKiteController>(h.Watcher());
    ASSERT_TRUE(played && watched);
    EXPECT_TRUE(watched->IsSlave());
    ASSERT_EQ(watched->Items().size(), 5u);
    ASSERT_EQ(played->Items().size(), 5u);
    // The same shuffle, numbers and colours from the shared seed.
    for (std::size_t i = 0; i < 5; ++i) {
      const auto& mine = played->Items()[i];
      const auto& theirs = watched->Items()[i];
      EXPECT_EQ(theirs->Hierarchy()->GetSceneObject()->Name(), mine->Hierarchy()->GetSceneObject()->Name()) << i;
      EXPECT_EQ(theirs->Number(), mine->Number()) << i;
      EXPECT_EQ(theirs->Target(), i < 2) << i;
      EXPECT_TRUE(theirs->IsDragDisabled()) << "not the teacher's to tap";
      EXPECT_FALSE(mine->IsDragDisabled());
    }
    // Every kite registered once as a drag item, in set-up order, with
    // consecutive ids alike on both devices.
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
      ASSERT_EQ(items.size(), 5u);
      for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(System::TypeNameOf(*items[i]), "DraggableControllerSyncItemInfo");
        EXPECT_EQ(items[i]->ID, items[0]->ID + static_cast<int>(i));
      }
    }
    for (int k = 0; k < c.wrongTaps; ++k) TapKite(h, First(h, false));
    ASSERT_TRUE(h.RunUntil([&] { return watched->Mistakes() == c.wrongTaps; }, 100)) << h.Report();
    const std::size_t firstRight = First(h, true);
    while (!played->Finished()) TapKite(h, First(h, true));
    ASSERT_TRUE(h.RunUntil([&] { return watched->Finished(); }, 100)) << h.Report();
    EXPECT_EQ(watched->RightItems().front(), watched->Items()[firstRight]) << "the same tap order";
    ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 600)) << h.Report() << h.Logs();
    EXPECT_TRUE(h.Differences().empty()) << h.Report();
    EXPECT_GT(h.ComparedFrames(), 0u);
    EXPECT_EQ(h.ComparedCompletions(), 1u);
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      ASSERT_EQ(h.Results(device).size(), 1u) << "seed " << c.seed;
      EXPECT_EQ(h.Results(device)[0]->Successful, c.successful);
      EXPECT_EQ(h.Results(device)[0]->Mistakes, c.wrongTaps);
      // The mascot rides the first right kite on both.
      auto controller = h.Controller<VelmoraPickNumberOnKiteController>(device);
      h.On(device, [&] {
        const auto& pimbo = controller->Hierarchy()->Pimbo;
        EXPECT_EQ(pimbo->GetTransform()->Parent().Get(),
                  controller->Items()[firstRight]->Hierarchy()->PimboAnchorTransform.Get())
            << "device " << device;
        return 0;
      });
    }
  }
}

// Taps on several kites within one serialization tick (a tenth of a second)
// replay on the watcher in the order they were made, not in the kites'
// registration order: the tap order decides the star and which kite
// carries the mascot.
TEST(KitesLessonTest, TapsQueuedBackToBackReplayInTheirOrderOnTheTeachersDevice) {
  PartnerLessonHarness h(Lesson(4));
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = Played(h);
  auto watched = h.Controller<VelmoraPickNumberOnKiteController>(h.Watcher());
  ASSERT_TRUE(played && watched);
  // The second target, a wrong kite, then the first target, without a pause:
  // the teacher's device judges them in that order (one mistake, the second
  // target first in the star and carrying the mascot).
  const auto& kites = played->Items();
  h.Tap(kites[1]->Hierarchy()->Button->GetTransform()->Position());
  h.Tap(kites[First(h, false)]->Hierarchy()->Button->GetTransform()->Position());
  h.Tap(kites[0]->Hierarchy()->Button->GetTransform()->Position());
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone() && watched->Finished(); }, 200)) << h.Report();
  ASSERT_EQ(watched->RightItems().size(), 2u);
  EXPECT_EQ(watched->RightItems()[0], watched->Items()[1]);
  EXPECT_EQ(watched->RightItems()[1], watched->Items()[0]);
  EXPECT_EQ(watched->Mistakes(), 1);
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 600)) << h.Report();
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  EXPECT_GT(h.ComparedFrames(), 0u);
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    ASSERT_EQ(h.Results(device).size(), 1u);
    EXPECT_TRUE(h.Results(device)[0]->Successful);
    EXPECT_EQ(h.Results(device)[0]->Mistakes, 1);
  }
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::Kites
