// The count-sea-creatures activity in a partner lesson: the pupil's device
// drags the nets, the teacher's watches through the partner synchroniser;
// both draw the same template, shore places, creature kinds and hints, the
// pupil's drags are replayed on the teacher's nets, and the two devices'
// digests agree at every frame the teacher applies and at the completion.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/math/common/testing/math_lesson.h"
#include "velmora/math/count_sea_creatures/velmora_count_sea_creatures_controller.h"
#include "velmora/math/math_activities.h"

namespace Halcyra::Velmora::Math::Activities::CountSeaCreatures {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;
using Controller = VelmoraCountSeaCreaturesController;
using Vec = Eng::Vector3;

const Vec kWater(0.0f, 2.0f, 0.0f);
const Vec kBeach(0.0f, -1.0f, 0.0f);

PartnerLessonHarness::Options Lesson(std::int32_t seed) { return Testing::MathLesson("CountSeaCreatures_3", seed); }

std::shared_ptr<Controller> On(PartnerLessonHarness& h, std::size_t device) { return h.Controller<Controller>(device); }

// A drag on the playing device from net i to the point, played out.
void DragNet(PartnerLessonHarness& h, std::size_t i, Vec to) {
  const Vec from = On(h, h.Player())->Packs()[i]->Position();
  h.Drag({from, from + (to - from) * 0.5f, to}, 4);
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 200));
}

TEST(CountSeaCreaturesLessonTest, TheTeacherSeesTheSameNetsAndEveryNetJudgedAlike) {
  struct Case {
    std::int32_t seed;
    int wrongNets;
    bool missFirst;
  };
  std::set<std::size_t> templates;
  for (const Case& c : {Case{1, 0, false}, Case{2, 2, true}, Case{5, 1, false}, Case{7, 2, false}}) {
    SCOPED_TRACE(c.seed);
    PartnerLessonHarness h(Lesson(c.seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    auto played = On(h, h.Player());
    auto watched = On(h, h.Watcher());
    ASSERT_TRUE(played && watched);
    EXPECT_TRUE(watched->IsSlave());
    ASSERT_EQ(played->Packs().size(), 3u);
    ASSERT_EQ(watched->Packs().size(), 3u);
    templates.insert(played->Hierarchy()->Packs.size());
    for (std::size_t i = 0; i < 3; ++i) {
      const auto& mine = played->Packs()[i];
      const auto& theirs = watched->Packs()[i];
      EXPECT_EQ(mine->Hierarchy()->GetSceneObject()->Name(), theirs->Hierarchy()->GetSceneObject()->Name());
      EXPECT_EQ(mine->StartPosition(), theirs->StartPosition()) << "the same shore place";
      EXPECT_EQ(mine->AnimalName(), theirs->AnimalName()) << "the same creatures";
      EXPECT_FALSE(mine->IsDragDisabled());
      EXPECT_TRUE(theirs->IsDragDisabled()) << "the teacher's nets are not hers to move";
    }
    // Every net registered once as a draggable item, right net first, with
    // consecutive ids alike on both devices.
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
      ASSERT_EQ(items.size(), 3u);
      for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(System::TypeNameOf(*items[i]), "DraggableControllerSyncItemInfo");
        EXPECT_EQ(items[i]->ID, items[0]->ID + static_cast<int>(i));
      }
    }
    if (c.missFirst) {
      // Onto the beach: it slides back on both, nothing counted.
      DragNet(h, 0, kBeach);
      h.Step(45);
      EXPECT_EQ(watched->Packs()[0]->Position(), watched->Packs()[0]->StartPosition());
      EXPECT_FALSE(watched->Packs()[0]->Completed());
      EXPECT_EQ(watched->Mistakes(), 0);
    }
    for (int k = 0; k < c.wrongNets; ++k) {
      DragNet(h, 1 + static_cast<std::size_t>(k), kWater);
      ASSERT_TRUE(h.RunUntil([&] { return watched->Mistakes() == k + 1 && played->Mistakes() == k + 1; }, 200))
          << h.Report();
      EXPECT_TRUE(watched->Packs()[1 + static_cast<std::size_t>(k)]->Completed());
      h.Step(5);
    }
    DragNet(h, 0, kWater);
    ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 600)) << h.Report() << h.Logs();
    EXPECT_TRUE(watched->IsSolved());
    EXPECT_TRUE(h.Differences().empty()) << h.Report();
    EXPECT_GT(h.ComparedFrames(), 0u);
    EXPECT_EQ(h.ComparedCompletions(), 1u);
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      ASSERT_EQ(h.Results(device).size(), 1u);
      EXPECT_TRUE(h.Results(device)[0]->Successful);
      EXPECT_EQ(h.Results(device)[0]->Mistakes, c.wrongNets);
    }
    // The same sounds on both, in the same order.
    EXPECT_EQ(played->Sounds(), watched->Sounds());
  }
  EXPECT_EQ(templates.size(), 2u) << "both templates played";
}

TEST(CountSeaCreaturesLessonTest, APressOnALockedNetReachesTheTeacherButTakesNothingOnEither) {
  PartnerLessonHarness h(Lesson(3));
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  auto watched = On(h, h.Watcher());
  ASSERT_TRUE(played && watched);
  std::vector<Vec> pressed;
  watched->Packs()[2]->PointerDown().Subscribe([&](Vec p) { pressed.push_back(p); });
  DragNet(h, 1, kWater);
  // While the wrong net opens the others are locked: a drag on one is a
  // press the teacher replays, and nothing more.
  DragNet(h, 2, kBeach);
  ASSERT_TRUE(h.RunUntil([&] { return !pressed.empty(); }, 60)) << h.Report();
  EXPECT_FALSE(watched->Packs()[2]->Held());
  EXPECT_EQ(watched->Packs()[2]->Position(), watched->Packs()[2]->StartPosition()) << "not moved";
  ASSERT_TRUE(h.RunUntil([&] { return watched->Mistakes() == 1; }, 200)) << h.Report();
  EXPECT_EQ(played->Sounds(), watched->Sounds());
  EXPECT_EQ(std::count(watched->Sounds().begin(), watched->Sounds().end(), "VM_CountSeaCreatures_TakePack"), 1)
      << "one net taken";
  h.Step(5);
  DragNet(h, 0, kWater);
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 600)) << h.Report();
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  for (std::size_t device : {h.Player(), h.Watcher()}) EXPECT_EQ(h.Results(device)[0]->Mistakes, 1);
}

// The teacher's device stalls while a wrong net opens, so that opening still
// runs there when the pupil, its nets free again, drags the right net into
// the water: the teacher's device, which refused the press (its nets still
// locked), takes the net at the first drag and lands the opening first. The
// wrong answer's draws (phrase, hint keys per net not opened) then come
// before the right net opens, as on the pupil's device, and the right
// answer's phrase is the same on both.
TEST(CountSeaCreaturesLessonTest, ARightNetTakenLateByABehindTeacherLandsTheWrongNetsOpeningFirst) {
  auto options = Lesson(5);
  options.compareFrames = false;
  options.compareAtRest = true;
  options.restFrames = 90;
  PartnerLessonHarness h(options);
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  auto watched = On(h, h.Watcher());
  ASSERT_TRUE(played && watched);
  DragNet(h, 1, kWater);
  h.PauseWatcher(40);
  ASSERT_TRUE(h.RunUntil([&] { return played->Mistakes() == 1; }, 200)) << h.Report();
  ASSERT_EQ(watched->Mistakes(), 0) << "the teacher's wrong net still opens";
  DragNet(h, 0, kWater);
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 600)) << h.Report() << h.Logs();
  EXPECT_TRUE(watched->IsSolved());
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  EXPECT_EQ(played->LastPhrase(), watched->LastPhrase());
  for (std::size_t device : {h.Player(), h.Watcher()}) EXPECT_EQ(h.Results(device)[0]->Mistakes, 1);
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::CountSeaCreatures
