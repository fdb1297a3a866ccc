// The place-magnets activity in a partner lesson: the pupil's device drags
// the magnets, the teacher's watches through the partner synchroniser; both
// lay out the same board, register the same magnets in the same order (the
// tray's at set-up, each replacement when it is made), judge every drop
// alike, and the two devices' digests agree at every frame the teacher
// applies and at the completion.
#include <gtest/gtest.h>

#include <memory>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/math/common/testing/math_lesson.h"
#include "velmora/math/math_activities.h"
#include "velmora/math/place_magnets/velmora_place_magnets_controller.h"

namespace Halcyra::Velmora::Math::Activities::PlaceMagnets {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;
using Controller = VelmoraPlaceMagnetsController;
using Vec = Eng::Vector3;

PartnerLessonHarness::Options Lesson(std::int32_t seed) { return Testing::MathLesson("PlaceMagnets_3", seed); }

std::shared_ptr<Controller> On(PartnerLessonHarness& h, std::size_t device) { return h.Controller<Controller>(device); }

// A drag on the playing device from its first tray magnet to the point,
// played out.
void DragMagnet(PartnerLessonHarness& h, Vec to) {
  const Vec from = On(h, h.Player())->NotAssignedMagnets().front()->Position();
  h.Drag({Vec(from.x, from.y, 0.0f), Vec((from.x + to.x) / 2, (from.y + to.y) / 2, 0.0f), to}, 4);
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 200));
}

TEST(PlaceMagnetsLessonTest, TheTeacherSeesTheSameBoardAndEveryDropJudgedAlike) {
  // The target cells 0, 3 and 5 lie at (-3, 2), (3, 2) and (-1, 0); the
  // ordinary cell 1 at (-1, 2); (-2, 2) is between two cells.
  const Vec targets[] = {Vec(-3.0f, 2.0f, 0.0f), Vec(3.0f, 2.0f, 0.0f), Vec(-1.0f, 2.0f - 2.0f, 0.0f)};
  struct Case {
    std::int32_t seed;
    std::vector<Vec> wrong;  // dropped before the first right magnet
    bool coveredAgain;       // a magnet dropped on the covered cell 0
    const char* result;
  };
  const Case cases[] = {
      {1, {}, false, "successful 0"},
      {2, {Vec(-1.0f, 2.0f, 0.0f)}, true, "successful 2"},
      {5, {Vec(-2.0f, 2.0f, 0.0f), Vec(7.0f, 3.0f, 0.0f)}, true, "failed 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    PartnerLessonHarness h(Lesson(c.seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    auto played = On(h, h.Player());
    auto watched = On(h, h.Watcher());
    ASSERT_TRUE(played && watched);
    EXPECT_TRUE(watched->IsSlave());
    ASSERT_EQ(played->Cells().size(), 8u);
    ASSERT_EQ(watched->Cells().size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(played->Cells()[i]->Number(), watched->Cells()[i]->Number()) << "the same numbers";
      EXPECT_EQ(played->Cells()[i]->IsTarget(), watched->Cells()[i]->IsTarget());
    }
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_FALSE(played->NotAssignedMagnets()[i]->IsDragDisabled());
      EXPECT_TRUE(watched->NotAssignedMagnets()[i]->IsDragDisabled()) << "the teacher's magnets are not hers to move";
    }
    for (const Vec& to : c.wrong) DragMagnet(h, to);
    DragMagnet(h, targets[0]);
    if (c.coveredAgain) DragMagnet(h, targets[0]);
    DragMagnet(h, targets[1]);
    DragMagnet(h, targets[2]);
    ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 900)) << h.Report() << h.Logs();
    EXPECT_TRUE(watched->IsFinished());
    EXPECT_TRUE(h.Differences().empty()) << h.Report();
    EXPECT_GT(h.ComparedFrames(), 0u);
    EXPECT_EQ(h.ComparedCompletions(), 1u);
    const std::size_t made = 3 + c.wrong.size() + (c.coveredAgain ? 1 : 0) + 2;
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      ASSERT_EQ(h.Results(device).size(), 1u);
      EXPECT_EQ(std::string(h.Results(device)[0]->Successful ? "successful " : "failed ") +
                    std::to_string(h.Results(device)[0]->Mistakes),
                c.result);
      EXPECT_EQ(On(h, device)->Magnets().size(), made);
      // Every magnet registered once as a draggable item, in the order
      // made, with consecutive ids alike on both devices.
      const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
      ASSERT_EQ(items.size(), made);
      for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(System::TypeNameOf(*items[i]), "DraggableControllerSyncItemInfo");
        EXPECT_EQ(items[i]->ID, items[0]->ID + static_cast<int>(i));
      }
    }
    for (std::size_t i = 0; i < 8; ++i)
      EXPECT_EQ(played->Cells()[i]->Magnet() ? played->Cells()[i]->Magnet()->Index() : -1,
                watched->Cells()[i]->Magnet() ? watched->Cells()[i]->Magnet()->Index() : -1);
    EXPECT_EQ(played->MagnetSounds(), watched->MagnetSounds());
  }
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::PlaceMagnets
