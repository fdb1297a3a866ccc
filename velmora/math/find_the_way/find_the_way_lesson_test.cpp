// The find-the-way activity in a partner lesson: the pupil's device draws,
// the teacher's watches through the partner synchroniser (which mirrors the
// path drawing engine, the kind's one synchronised part), and the two
// devices' digests agree at every frame the teacher applies and at the
// completion, for right and wrong paths with both kinds of characters.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/math/common/testing/math_lesson.h"
#include "platform/engine/scene/transform.h"
#include "velmora/math/find_the_way/find_the_way_answer.h"
#include "velmora/math/math_activities.h"

namespace Halcyra::Velmora::Math::Activities::FindWayToObjects {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;
using Vec = Eng::Vector3;

PartnerLessonHarness::Options Lesson(std::int32_t seed) { return Testing::MathLesson("FindTheWay_3", seed); }

std::shared_ptr<VelmoraFindWayToObjectsController> Played(PartnerLessonHarness& h) {
  return h.Controller<VelmoraFindWayToObjectsController>(h.Player());
}

// A path on the playing device, played out, then the characters' reaction
// until drawing unlocks again (or the activity ends) on both devices, or,
// hurried, on the playing device only (the next path starts at once).
void DrawWay(PartnerLessonHarness& h, const std::vector<Vec>& path, bool hurried = false) {
  h.Drag(path);
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 200));
  auto watched = h.Controller<VelmoraFindWayToObjectsController>(h.Watcher());
  ASSERT_TRUE(h.RunUntil(
      [&] {
        const bool watcherUnlocked = hurried || !watched->DrawPath()->IsLocked();
        return (!Played(h)->DrawPath()->IsLocked() && watcherUnlocked) || Played(h)->IsAllCompleted();
      },
      400));
  if (!hurried) h.Step(10);
}

TEST(FindTheWayLessonTest, TheTeacherSeesEveryPathJudgedAlikeAndBothRecordTheSameResult) {
  struct Case {
    std::int32_t seed;
    int wrongPaths;
    bool toNowhere;  // the wrong paths end on no object, else on another count
  };
  std::set<bool> characterKinds;
  for (const Case& c : {Case{1, 0, false}, Case{2, 1, false}, Case{3, 2, true}, Case{4, 1, true}, Case{5, 3, false}}) {
    PartnerLessonHarness h(Lesson(c.seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    auto watched = h.Controller<VelmoraFindWayToObjectsController>(h.Watcher());
    ASSERT_TRUE(watched);
    EXPECT_TRUE(watched->IsSlave());
    ASSERT_EQ(watched->Items().size(), Played(h)->Items().size());
    EXPECT_EQ(watched->Hierarchy()->GetSceneObject()->Name(), Played(h)->Hierarchy()->GetSceneObject()->Name())
        << "the same template drawn";
    characterKinds.insert(static_cast<bool>(Played(h)->Hierarchy()->Characters));
    EXPECT_TRUE(watched->DrawPath()->IsDragDisabled()) << "not the teacher's to draw";
    // The drawing engine is the one item registered, on both devices alike.
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
      ASSERT_EQ(items.size(), 1u);
      EXPECT_EQ(System::TypeNameOf(*items[0]), "DraggableControllerSyncItemInfo");
    }
    const auto& played = Played(h);
    for (int k = 0; k < c.wrongPaths; ++k) {
      VelmoraFindWayToObjectsController::ItemPtr other;
      for (const auto& item : played->Items())
        if (!item->IsTarget()) other = item;
      const Vec start = played->Hierarchy()->StartCollider2D->GetTransform()->Position();
      DrawWay(h, c.toNowhere ? std::vector<Vec>{start, Vec(-2, 1, 0), Vec(-1, 1, 0)} : WayTo(*played, *other));
    }
    ASSERT_TRUE(h.RunUntil([&] { return watched->Mistakes() == c.wrongPaths; }, 100)) << h.Report();
    for (const auto& item : played->Items())
      if (item->IsTarget()) DrawWay(h, WayTo(*played, *item));
    ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 600)) << h.Report() << h.Logs();
    EXPECT_TRUE(h.Differences().empty()) << h.Report();
    EXPECT_GT(h.ComparedFrames(), 0u);
    EXPECT_EQ(h.ComparedCompletions(), 1u);
    EXPECT_EQ(watched->WrongPaths(), c.wrongPaths);
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      ASSERT_EQ(h.Results(device).size(), 1u) << "seed " << c.seed;
      EXPECT_EQ(h.Results(device)[0]->Successful, c.wrongPaths <= 2) << "MaxMistakes 2";
      EXPECT_EQ(h.Results(device)[0]->Mistakes, c.wrongPaths);
    }
  }
  EXPECT_EQ(characterKinds.size(), 2u) << "both templates played: their own characters and the heroes";
}

TEST(FindTheWayLessonTest, APathStartedTheMomentThePupilsDeviceUnlocksIsDrawnOnTheTeachersToo) {
  // The heroes end a wrong reaction to an object twice (after 1 s and
  // 2.5 s), so the pupil's next paths start while the teacher's device,
  // a little behind, may still be locked; every path the pupil draws is
  // drawn and judged there as well.
  for (std::int32_t seed = 1; seed <= 6; ++seed) {
    PartnerLessonHarness h(Lesson(seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    const auto played = Played(h);
    if (played->Hierarchy()->Characters) continue;
    auto watched = h.Controller<VelmoraFindWayToObjectsController>(h.Watcher());
    VelmoraFindWayToObjectsController::ItemPtr other;
    for (const auto& item : played->Items())
      if (!item->IsTarget()) other = item;
    for (int k = 0; k < 3; ++k) DrawWay(h, WayTo(*played, *other), true);
    for (const auto& item : played->Items())
      if (item->IsTarget()) DrawWay(h, WayTo(*played, *item), true);
    ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 600)) << "seed " << seed << h.Report();
    EXPECT_TRUE(h.Differences().empty()) << h.Report();
    EXPECT_EQ(watched->WrongPaths(), 3);
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      ASSERT_EQ(h.Results(device).size(), 1u);
      EXPECT_FALSE(h.Results(device)[0]->Successful);
      EXPECT_EQ(h.Results(device)[0]->Mistakes, 3);
    }
  }
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::FindWayToObjects
