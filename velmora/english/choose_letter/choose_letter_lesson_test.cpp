// The choose-letter activity in a partner lesson: the pupil's device plays,
// the teacher's watches through the partner synchroniser; both build the
// same tiles on the same places, the pupil's taps and drags are replayed on
// the teacher's tiles, and the digests agree at every frame the teacher
// applies and at the completion.
#include <gtest/gtest.h>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/english/choose_letter/velmora_choose_letter_controller.h"
#include "velmora/math/math_activities.h"

namespace Halcyra::Velmora::English::Activities::ChooseLetter {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;
using Vec = Eng::Vector3;
using TilePtr = VelmoraChooseLetterController::TilePtr;

PartnerLessonHarness::Options Lesson(std::int32_t seed = 1, bool teacherAlone = false) {
  PartnerLessonHarness::Options options;
  options.activity = "ChooseLetter_b";
  options.seed = seed;
  options.teacherAlone = teacherAlone;
  options.registerTypes = RegisterVelmoraCourseActivitiesWithAnswers;
  return options;
}

std::shared_ptr<VelmoraChooseLetterController> On(PartnerLessonHarness& h, std::size_t device) {
  return h.Controller<VelmoraChooseLetterController>(device);
}

// A drag of the playing device's tile from where it stands to the point.
void DragTile(PartnerLessonHarness& h, const TilePtr& tile, Vec to) {
  const Vec from = tile->TileTransform()->Position();
  h.Drag({from, from + (to - from) * 0.5f, to}, 4);
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 200));
}

TEST(ChooseLetterLessonTest, BothDevicesBuildTheSameTilesAndTheTeacherSeesTheRightLetterDragged) {
  PartnerLessonHarness h(Lesson());
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  auto watched = On(h, h.Watcher());
  ASSERT_TRUE(played && watched);
  ASSERT_EQ(played->Letters().size(), 3u);
  ASSERT_EQ(watched->Letters().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(played->Letters()[i]->Letter(), watched->Letters()[i]->Letter()) << i;
    EXPECT_EQ(played->Letters()[i]->StartPosition().x, watched->Letters()[i]->StartPosition().x) << i;
    EXPECT_TRUE(watched->Letters()[i]->IsDragDisabled()) << "the teacher's tiles are not hers to move";
    EXPECT_FALSE(played->Letters()[i]->IsDragDisabled());
  }
  // Each tile registered once, as a draggable item, alike on both devices.
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
    ASSERT_EQ(items.size(), 3u);
    for (const auto& item : items) EXPECT_EQ(System::TypeNameOf(*item), "DraggableControllerSyncItemInfo");
  }

  // Off the zone first (it flies back), then onto it.
  auto target = played->Letters().front();
  DragTile(h, target, Vec(2.5f, 0.2f, 0));
  h.Step(40);
  EXPECT_FALSE(watched->Letters().front()->IsLocked()) << "unlocked again on the teacher's device too";
  DragTile(h, target, played->ZonePoint());
  ASSERT_TRUE(h.RunUntil([&] { return watched->IsSolved(); }, 200)) << h.Report();
  EXPECT_TRUE(played->IsSolved());
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 8 * 60 + 120)) << h.Logs();
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  EXPECT_GT(h.ComparedFrames(), 30u);
  EXPECT_EQ(h.ComparedCompletions(), 1u);
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    ASSERT_EQ(h.Results(device).size(), 1u);
    EXPECT_TRUE(h.Results(device)[0]->Successful);
    EXPECT_EQ(h.Results(device)[0]->Mistakes, 0);
  }
}

TEST(ChooseLetterLessonTest, ATappedWrongLetterFallsAwayOnBothAndCountsAlike) {
  PartnerLessonHarness h(Lesson(4));
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  auto watched = On(h, h.Watcher());
  auto wrong = played->Letters()[1];
  h.Tap(wrong->TileTransform()->Position());
  ASSERT_TRUE(h.RunUntil([&] { return watched->Letters()[1]->IsMovedOut(); }, 200)) << h.Report();
  EXPECT_TRUE(wrong->IsMovedOut());
  EXPECT_EQ(watched->Mistakes(), 1);
  EXPECT_EQ(played->LastWrongAnswer(), watched->LastWrongAnswer()) << "the shared draws stayed in step";
  h.Step(30);
  // A press on the fallen tile does nothing; the right one still solves it.
  h.Tap(wrong->TileTransform()->Position());
  h.Step(10);
  DragTile(h, played->Letters().front(), played->ZonePoint());
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 8 * 60 + 200)) << h.Report() << h.Logs();
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    ASSERT_EQ(h.Results(device).size(), 1u);
    EXPECT_TRUE(h.Results(device)[0]->Successful) << "one mistake of two allowed";
    EXPECT_EQ(h.Results(device)[0]->Mistakes, 1);
  }
}

TEST(ChooseLetterLessonTest, TheTeacherAlonePlaysItOfflineWithItsOwnInput) {
  PartnerLessonHarness h(Lesson(2, true));
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  EXPECT_FALSE(played->IsOnline()) << "one player in the room";
  EXPECT_FALSE(played->Letters().front()->IsDragDisabled());
  DragTile(h, played->Letters().front(), played->ZonePoint());
  ASSERT_TRUE(h.RunUntil([&] { return !h.Results(h.Player()).empty(); }, 8 * 60 + 120)) << h.Logs();
  EXPECT_TRUE(h.Results(h.Player())[0]->Successful);
  EXPECT_EQ(h.Results(h.Player())[0]->Mistakes, 0);
}

// The teacher's device stalls while a wrong letter attaches to the zone, so
// that attach still runs there when the pupil, its tiles free again, drags
// the right letter: the press lands the attach first (the mistake, the
// phrase and the fall come before it, as on the pupil's device), and the
// tiles stay locked alike while the right one is held and attached.
TEST(ChooseLetterLessonTest, APressReachingABehindTeacherWhileAWrongLetterStillAttachesThereLandsTheAttachFirst) {
  auto options = Lesson(2);
  options.compareFrames = false;
  options.compareAtRest = true;
  options.restFrames = 90;
  PartnerLessonHarness h(options);
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  auto watched = On(h, h.Watcher());
  ASSERT_TRUE(played && watched);
  TilePtr wrong;
  for (const auto& tile : played->Letters())
    if (!tile->IsTarget()) wrong = tile;
  ASSERT_TRUE(wrong);
  DragTile(h, wrong, played->ZonePoint());
  h.PauseWatcher(40);
  ASSERT_TRUE(h.RunUntil([&] { return !played->Letters().front()->IsLocked(); }, 300));
  ASSERT_TRUE(watched->Letters().front()->IsLocked()) << "the teacher's wrong letter still attaches";
  DragTile(h, played->Letters().front(), played->ZonePoint());
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 12 * 60)) << h.Report() << h.Logs();
  EXPECT_TRUE(watched->IsSolved());
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    ASSERT_EQ(h.Results(device).size(), 1u);
    EXPECT_EQ(h.Results(device)[0]->Mistakes, 1);
  }
}

}  // namespace
}  // namespace Halcyra::Velmora::English::Activities::ChooseLetter
