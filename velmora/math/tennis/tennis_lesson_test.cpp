// The tennis activity in a partner lesson: the pupil's device taps the
// machines, the teacher's watches through the partner synchroniser, and the
// two devices' digests agree at every frame the teacher applies and at the
// completion.
#include <gtest/gtest.h>

#include <memory>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/math/common/testing/math_lesson.h"
#include "velmora/math/math_activities.h"
#include "velmora/math/tennis/velmora_tennis_controller.h"

namespace Halcyra::Velmora::Math::Activities::Tennis {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;

PartnerLessonHarness::Options Lesson(std::int32_t seed) { return Testing::MathLesson("Tennis_3", seed); }

std::shared_ptr<VelmoraTennisController> Played(PartnerLessonHarness& h) {
  return h.Controller<VelmoraTennisController>(h.Player());
}

// A release on the playing device's machine i, once every machine that
// still waits listens again on both devices; played out.
void TapMachine(PartnerLessonHarness& h, const std::shared_ptr<VelmoraTennisController>& watched, std::size_t i) {
  auto played = Played(h);
  auto ready = [&] {
    for (const auto& controller : {played, watched})
      if (controller->IsFiring() || !controller->Loaders()[i]->Listening()) return false;
    return true;
  };
  ASSERT_TRUE(h.RunUntil(ready, 1200)) << h.Report();
  h.Tap(played->Loaders()[i]->Hierarchy()->LoadButton->GetTransform()->Position());
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 100));
  h.Step(10);
}

TEST(TennisLessonTest, TheTeacherSeesTheSameDealEveryMachineFiredAlikeAndTheSameEnd) {
  struct Case {
    std::int32_t seed;
    int wrongMachines;
  };
  for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{3, 3}}) {
    PartnerLessonHarness h(Lesson(c.seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    auto played = Played(h);
    auto watched = h.Controller<VelmoraTennisController>(h.Watcher());
    ASSERT_TRUE(played && watched);
    EXPECT_TRUE(watched->IsSlave());
    ASSERT_EQ(played->Loaders().size(), 4u);
    ASSERT_EQ(watched->Loaders().size(), 4u);
    // The same shuffles from the shared seed.
    for (std::size_t i = 0; i < 4; ++i) {
      const auto& mine = played->Loaders()[i];
      const auto& theirs = watched->Loaders()[i];
      EXPECT_EQ(theirs->Hierarchy()->GetSceneObject()->Name(), mine->Hierarchy()->GetSceneObject()->Name()) << i;
      EXPECT_EQ(theirs->Pack()->GetSceneObject()->Name(), mine->Pack()->GetSceneObject()->Name()) << i;
      EXPECT_EQ(theirs->IsTarget(), i == 0) << i;
      EXPECT_TRUE(theirs->IsDragDisabled()) << "not the teacher's to tap";
      EXPECT_FALSE(mine->IsDragDisabled());
    }
    EXPECT_EQ(watched->HintLoader()->Hierarchy()->GetSceneObject()->Name(),
              played->HintLoader()->Hierarchy()->GetSceneObject()->Name());
    // Every machine registered once as a drag item, in set-up order, with
    // consecutive ids alike on both devices.
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
      ASSERT_EQ(items.size(), 4u);
      for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(System::TypeNameOf(*items[i]), "DraggableControllerSyncItemInfo");
        EXPECT_EQ(items[i]->ID, items[0]->ID + static_cast<int>(i));
      }
    }
    for (int k = 1; k <= c.wrongMachines; ++k) TapMachine(h, watched, static_cast<std::size_t>(k));
    TapMachine(h, watched, 0);
    ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 3000)) << h.Report() << h.Logs();
    EXPECT_TRUE(h.Differences().empty()) << h.Report();
    EXPECT_GT(h.ComparedFrames(), 0u);
    EXPECT_EQ(h.ComparedCompletions(), 1u);
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      auto controller = h.Controller<VelmoraTennisController>(device);
      ASSERT_EQ(h.Results(device).size(), 1u) << "seed " << c.seed;
      EXPECT_TRUE(h.Results(device)[0]->Successful);
      EXPECT_EQ(h.Results(device)[0]->Mistakes, 0) << "a wrong machine is no mistake";
      ASSERT_EQ(controller->Tapped().size(), static_cast<std::size_t>(c.wrongMachines + 1));
      EXPECT_EQ(controller->Tapped().back(), controller->Loaders()[0]);
      // The same phrase at the end on both (the draws kept in step).
      EXPECT_EQ(controller->LastPhrase(), played->LastPhrase()) << device;
      // Every machine fired sank 3 below the middle; the ones never tapped
      // rolled 15 away from the right machine and stayed there.
      h.On(device, [&] {
        const auto rightX = controller->Loaders()[0]->StartPosition().x;
        for (std::size_t i = 0; i < controller->Loaders().size(); ++i) {
          const auto& loader = controller->Loaders()[i];
          const auto start = loader->StartPosition();
          const bool fired = static_cast<int>(i) <= c.wrongMachines;
          const float x = fired ? 0.0f : start.x + (start.x < rightX ? -15.0f : 15.0f);
          const float y = fired ? start.y - 3.0f : start.y;
          EXPECT_NEAR(loader->Position().x, x, 0.01f) << "device " << device << " machine " << i;
          EXPECT_NEAR(loader->Position().y, y, 0.01f) << "device " << device << " machine " << i;
        }
        return 0;
      });
    }
  }
}

// The teacher's device stalls after the pupil taps a wrong machine, so its
// loading and firing run a second behind: the pupil's tap on the next wrong
// machine (its machines back and listening) reaches the teacher's device
// while its first firing still runs. The tap lands that firing first (each
// ball's court keys, the wrong phrase, the hint's keys, the machines back),
// so the second firing draws after it as on the pupil's device: the same
// phrase and the same hinted machine after it, and the same end.
TEST(TennisLessonTest, ATapReachingABehindTeacherWhileItsFiringStillRunsLandsTheFiringFirst) {
  auto options = Lesson(3);
  options.compareFrames = false;
  options.compareAtRest = true;
  options.restFrames = 90;
  PartnerLessonHarness h(options);
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = Played(h);
  auto watched = h.Controller<VelmoraTennisController>(h.Watcher());
  ASSERT_TRUE(played && watched);
  const auto tapOnThePupils = [&](std::size_t i) {
    ASSERT_TRUE(h.RunUntil([&] { return !played->IsFiring() && played->Loaders()[i]->Listening(); }, 1200));
    h.Tap(played->Loaders()[i]->Hierarchy()->LoadButton->GetTransform()->Position());
    ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 100));
  };
  tapOnThePupils(1);
  h.Step(5);
  h.PauseWatcher(60);
  tapOnThePupils(2);
  ASSERT_TRUE(watched->IsFiring()) << "the teacher's first firing still runs";
  // After the second wrong set on both: the same phrase and hinted machine.
  ASSERT_TRUE(h.RunUntil([&] { return !played->IsFiring() && played->HintLoader(); }, 1200));
  ASSERT_TRUE(h.RunUntil([&] { return !watched->IsFiring() && watched->HintLoader(); }, 1200));
  EXPECT_EQ(watched->LastPhrase(), played->LastPhrase());
  EXPECT_EQ(watched->HintLoader()->Hierarchy()->GetSceneObject()->Name(),
            played->HintLoader()->Hierarchy()->GetSceneObject()->Name());
  tapOnThePupils(0);
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 3000)) << h.Report() << h.Logs();
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  EXPECT_EQ(watched->LastPhrase(), played->LastPhrase());
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::Tennis
