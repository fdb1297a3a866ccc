// The place-to-the-right-position activity in a partner lesson: the
// pupil's device drags the items, the teacher's watches through the partner
// synchroniser; both draw the same set, positions and places, the pupil's
// drags are replayed on the teacher's items, and the two devices' digests
// agree at every frame the teacher applies and at the completion.
#include <gtest/gtest.h>

#include <memory>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/math/common/testing/math_lesson.h"
#include "velmora/math/math_activities.h"
#include "velmora/math/place_right_position/testing/place_right_position_test_support.h"
#include "velmora/math/place_right_position/velmora_place_to_right_position_controller.h"

namespace Halcyra::Velmora::Math::Activities::PlaceToRightPosition {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;
using Controller = VelmoraPlaceToRightPositionController;
using Vec = Eng::Vector3;

PartnerLessonHarness::Options Lesson(std::int32_t seed) { return Testing::MathLesson("PlaceToRightPosition_3", seed); }

std::shared_ptr<Controller> On(PartnerLessonHarness& h, std::size_t device) { return h.Controller<Controller>(device); }

using TestSupport::AnchorOf;
using TestSupport::DragItem;
using TestSupport::RightDrop;
using TestSupport::Settled;
using TestSupport::WrongDrop;

TEST(PlaceToRightPositionLessonTest, TheTeacherSeesTheSameItemsAndEveryDropJudgedAlike) {
  struct Case {
    std::int32_t seed;
    int wrongDrops;  // on a wrong place, before the right ones
    bool missFirst;  // a drop beside every place first
    const char* result;
  };
  // MaxMistakes 1: one wrong drop still succeeds, two fail.
  for (const Case& c : {Case{1, 0, false, "successful 0"}, Case{2, 1, true, "successful 1"},
                        Case{5, 2, false, "failed 2"}}) {
    SCOPED_TRACE(c.seed);
    PartnerLessonHarness h(Lesson(c.seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    auto played = On(h, h.Player());
    auto watched = On(h, h.Watcher());
    ASSERT_TRUE(played && watched);
    EXPECT_TRUE(watched->IsSlave());
    EXPECT_EQ(played->ChosenSet(), watched->ChosenSet());
    ASSERT_EQ(played->Items().size(), 3u);
    ASSERT_EQ(watched->Items().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      const auto& mine = played->Items()[i];
      const auto& theirs = watched->Items()[i];
      EXPECT_EQ(mine->Target(), theirs->Target());
      EXPECT_EQ(mine->Position(), theirs->Position()) << "the same start position";
      EXPECT_EQ(mine->Phases(), theirs->Phases());
      EXPECT_EQ(played->Places()[i]->Target(), watched->Places()[i]->Target());
      EXPECT_EQ(played->Places()[i]->AnchorTransform()->Position(), watched->Places()[i]->AnchorTransform()->Position());
      EXPECT_FALSE(mine->IsDragDisabled());
      EXPECT_TRUE(theirs->IsDragDisabled()) << "the teacher's items are not hers to move";
    }
    // Every item registered once as a draggable item, in creation order,
    // with consecutive ids alike on both devices.
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
      ASSERT_EQ(items.size(), 3u);
      for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(System::TypeNameOf(*items[i]), "DraggableControllerSyncItemInfo");
        EXPECT_EQ(items[i]->ID, items[0]->ID + static_cast<int>(i));
      }
    }
    if (c.missFirst) {
      const Vec start = played->Items()[0]->Position();
      DragItem(h, 0, start + Vec(0.0f, 1.5f, 0.0f));
      ASSERT_TRUE(h.RunUntil([&] { return Settled(played) && Settled(watched); }, 200)) << h.Report();
      EXPECT_EQ(watched->Items()[0]->Position(), start) << "back on the teacher's device too";
      EXPECT_EQ(watched->Mistakes(), 0);
    }
    for (int k = 0; k < c.wrongDrops; ++k) ASSERT_NO_FATAL_FAILURE(WrongDrop(h, k));
    for (std::size_t i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(RightDrop(h, i));
    ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 900)) << h.Report() << h.Logs();
    EXPECT_TRUE(watched->IsFinished());
    EXPECT_TRUE(h.Differences().empty()) << h.Report();
    EXPECT_GT(h.ComparedFrames(), 0u);
    EXPECT_EQ(h.ComparedCompletions(), 1u);
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      ASSERT_EQ(h.Results(device).size(), 1u);
      EXPECT_EQ(std::string(h.Results(device)[0]->Successful ? "successful " : "failed ") +
                    std::to_string(h.Results(device)[0]->Mistakes),
                c.result);
    }
    EXPECT_EQ(played->Sounds(), watched->Sounds()) << "the same sounds, in the same order";
    EXPECT_EQ(played->LastPhrase(), watched->LastPhrase());
  }
}

TEST(PlaceToRightPositionLessonTest, APressOnTheFrameAWrongDropsReturnEndsIsJudgedAlikeOnBothDevices) {
  // The teacher's device runs the return on its own clock: the pupil's
  // press on the frame the item is back reaches the teacher's item and is
  // judged there alike.
  PartnerLessonHarness h(Lesson(3));
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  auto watched = On(h, h.Watcher());
  ASSERT_TRUE(played && watched);
  const auto& item = played->Items()[0];
  std::int32_t other = 0;
  for (const auto& place : played->Places())
    if (place->Target() != item->Target()) other = place->Target();
  DragItem(h, 0, AnchorOf(played, other));
  ASSERT_TRUE(h.RunUntil([&] { return item->Listening(); }, 600)) << h.Report();
  // At once, on the frame the pupil's item is back.
  DragItem(h, 0, AnchorOf(played, item->Target()));
  ASSERT_TRUE(h.RunUntil([&] { return watched->Items()[0]->IsCompleted(); }, 200)) << h.Report();
  EXPECT_EQ(watched->Mistakes(), 1);
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::PlaceToRightPosition
