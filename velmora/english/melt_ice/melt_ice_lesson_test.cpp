// The melt-ice activity in a partner lesson: the pupil's device plays, the
// teacher's watches through the partner synchroniser, and the two devices'
// digests agree at every frame the teacher applies and at the completion.
#include <gtest/gtest.h>

#include <cmath>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/english/english_activities.h"
#include "velmora/english/melt_ice/velmora_melt_ice_controller.h"

namespace Halcyra::Velmora::English::Activities::MeltIce {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;
using Vec = Eng::Vector3;
using ItemPtr = VelmoraMeltIceController::ItemPtr;

PartnerLessonHarness::Options Lesson(const std::string& activity, bool teacherAlone = false, std::int32_t seed = 1) {
  PartnerLessonHarness::Options options;
  options.activity = activity;
  options.teacherAlone = teacherAlone;
  options.seed = seed;
  options.registerTypes = RegisterVelmoraActivitiesWithAnswers;
  return options;
}

// The playing device's melt-ice controller.
std::shared_ptr<VelmoraMeltIceController> Played(PartnerLessonHarness& h) {
  return h.Controller<VelmoraMeltIceController>(h.Player());
}

// A drag on the playing device's beam zone that turns the beam by the
// degrees given (10 a world unit sideways), in ten steps.
void Turn(PartnerLessonHarness& h, float degrees) {
  auto sun = Played(h)->Sun();
  const Vec press = sun->SunHierarchy()->RayHierarchy->SimpleDraggableBehaviour->GetTransform()->Position();
  std::vector<Vec> path{press};
  for (int k = 1; k <= 10; ++k)
    path.push_back(press + Vec(degrees / VelmoraMeltIceSunController::DegreesPerUnit * static_cast<float>(k) / 10.0f, 0, 0));
  h.Drag(path, 3);
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 200));
}

// The turn from where the beam stands onto the block (the beam at the sun,
// (0, 4); the block's area centre below it).
float DegreesOnto(PartnerLessonHarness& h, const ItemPtr& block) {
  const Vec p = block->Hierarchy()->Area->GetTransform()->Position();
  return std::atan2(p.x, 4.0f - p.y) * 57.29578f - Played(h)->Sun()->Angle();
}

ItemPtr BlockOf(PartnerLessonHarness& h, bool target) {
  for (const auto& item : Played(h)->Items())
    if (item->IsTarget() == target && !item->IsCompleted()) return item;
  return nullptr;
}

TEST(MeltIceLessonTest, TheTeacherSeesThePupilMeltTheTargetAndBothRecordTheSameResult) {
  PartnerLessonHarness h(Lesson("MeltIce_b"));
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto watched = h.Controller<VelmoraMeltIceController>(h.Watcher());
  ASSERT_TRUE(watched);
  EXPECT_TRUE(watched->IsSlave());
  EXPECT_TRUE(watched->Sun()->IsSlave()) << "no heat loop on the watcher";
  EXPECT_TRUE(watched->Sun()->IsDragDisabled()) << "the teacher's beam is not hers to turn";
  EXPECT_TRUE(Played(h)->IsOnline() && !Played(h)->IsSlave());
  // The sun registered once: its draggable item, then its own, with
  // consecutive ids, alike on both devices.
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(System::TypeNameOf(*items[0]), "DraggableControllerSyncItemInfo");
    EXPECT_EQ(System::TypeNameOf(*items[1]), "MeltIceSunControllerSyncItemInfo");
    EXPECT_EQ(items[1]->ID, items[0]->ID + 1);
  }

  // The beam swings off every block and back onto the target (from 0 the
  // target may already be under it), then the block melts.
  auto target = BlockOf(h, true);
  Turn(h, 45);
  Turn(h, DegreesOnto(h, target));
  ASSERT_TRUE(h.RunUntil([&] { return target->IsCompleted(); }, 400)) << h.Report();
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 600)) << h.Logs();
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  EXPECT_GT(h.ComparedFrames(), 30u) << "the frames were compared as the teacher applied them";
  EXPECT_EQ(h.ComparedCompletions(), 1u);
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    ASSERT_EQ(h.Results(device).size(), 1u);
    EXPECT_TRUE(h.Results(device)[0]->Successful);
    EXPECT_EQ(h.Results(device)[0]->Mistakes, 0);
  }
}

TEST(MeltIceLessonTest, AWrongBlockAfterTurnsOverEmptySpaceCountsAlikeAndTheSharedDrawsStayInStep) {
  PartnerLessonHarness h(Lesson("MeltIce_b", false, 3));
  ASSERT_TRUE(h.Start()) << h.Logs();
  // Turns that hit no block restart the hint on the playing device only.
  for (float degrees : {40.0f, 10.0f, -90.0f, 30.0f}) Turn(h, degrees);
  auto wrong = BlockOf(h, false);
  Turn(h, DegreesOnto(h, wrong));
  ASSERT_TRUE(h.RunUntil([&] { return wrong->IsCompleted(); }, 400)) << h.Report();
  h.Step(30);
  EXPECT_EQ(h.Controller(h.Watcher())->Mistakes(), 1);
  auto target = BlockOf(h, true);
  Turn(h, 50);
  Turn(h, DegreesOnto(h, target));
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 1200)) << h.Report() << h.Logs();
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    EXPECT_TRUE(h.Results(device)[0]->Successful) << "one mistake of two allowed";
    EXPECT_EQ(h.Results(device)[0]->Mistakes, 1);
  }
}

TEST(MeltIceLessonTest, TheTeacherAlonePlaysOfflineWithTheSynchroniserRunning) {
  PartnerLessonHarness h(Lesson("MeltIce_a", true));
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = Played(h);
  EXPECT_FALSE(played->IsOnline()) << "one player in the room";
  EXPECT_TRUE(played->IsOfflineOrMaster());
  EXPECT_TRUE(h.State(h.Player())->Synchronizer()) << "the synchroniser runs on the teacher's device";
  EXPECT_FALSE(h.State(h.Player())->IsWaitingForOtherPlayer());
  for (int block = 0; block < 2; ++block) {
    auto target = BlockOf(h, true);
    ASSERT_TRUE(target);
    Turn(h, played->Sun()->Angle() > 0 ? -80.0f : 80.0f);
    Turn(h, DegreesOnto(h, target));
    ASSERT_TRUE(h.RunUntil([&] { return target->IsCompleted(); }, 400));
  }
  ASSERT_TRUE(h.RunUntil([&] { return !h.Results(h.Player()).empty(); }, 600));
  EXPECT_TRUE(h.Results(h.Player())[0]->Successful);
}

}  // namespace
}  // namespace Halcyra::Velmora::English::Activities::MeltIce
