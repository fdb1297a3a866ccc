// The sandbox activity in a partner lesson: the pupil's device drags the
// scoop and taps the spots, the teacher's watches through the partner
// synchroniser; both draw the same template, places, buckets and dummies,
// the pupil's drags and taps are replayed on the teacher's scoop and spots,
// each device digs them on its own clock and judges them alike, and the two
// devices' digests agree at every frame the teacher applies and at the
// completion.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/math/common/testing/math_lesson.h"
#include "velmora/math/math_activities.h"
#include "velmora/math/sandbox/velmora_find_bucket_in_sandbox_controller.h"

namespace Halcyra::Velmora::Math::Activities::FindBucketInSandbox {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;
using Controller = VelmoraFindBucketInSandboxController;
using Vec = Eng::Vector3;

const Vec kEmptySand(0.0f, -2.0f, 0.0f);

PartnerLessonHarness::Options Lesson(std::int32_t seed) { return Testing::MathLesson("FindBucketInSandbox_3", seed); }

std::shared_ptr<Controller> On(PartnerLessonHarness& h, std::size_t device) { return h.Controller<Controller>(device); }

Vec Flat(Vec p) { return Vec(p.x, p.y, 0.0f); }

// Waits until the scoop is home and free on both devices (each digs on its
// own clock; the child acts again once both have settled).
void WaitForScoop(PartnerLessonHarness& h) {
  auto played = On(h, h.Player());
  auto watched = On(h, h.Watcher());
  auto home = [](const std::shared_ptr<Controller>& c) {
    return !c->Scoop()->IsBusy() && c->Scoop()->Position() == c->Scoop()->StartPosition();
  };
  ASSERT_TRUE(h.RunUntil([&] { return home(played) && home(watched); }, 400));
}

// The child acts so that the input that starts a dig (a tap's click, a
// drag's release) falls on a frame the playing device writes (1 frame into
// a tap, 9 into the drags below).
void BeforeWrite(PartnerLessonHarness& h, int eventFrame) { Testing::StepToJustBeforeWrite(h, eventFrame); }

void TapSpot(PartnerLessonHarness& h, Vec at) {
  BeforeWrite(h, 1);
  h.Tap(Flat(at));
}

// The scoop dragged on the playing device onto the point, played out.
void DragScoop(PartnerLessonHarness& h, Vec to) {
  BeforeWrite(h, 9);
  const Vec from = Flat(On(h, h.Player())->Scoop()->Position());
  h.Drag({from, from + (to - from) * 0.5f, Flat(to)}, 4);
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 200));
}

TEST(SandboxLessonTest, TheTeacherSeesTheSameSpotsAndEverySpotDugAndJudgedAlike) {
  struct Case {
    std::int32_t seed;
    int dummies;     // tapped before the buckets
    bool missFirst;  // a drag let go over empty sand first
    bool tapBuckets; // the buckets tapped (else the scoop dragged onto them)
  };
  std::set<std::string> templates;
  for (const Case& c : {Case{1, 0, false, false}, Case{2, 1, true, true}, Case{5, 2, false, true},
                        Case{7, 1, false, false}}) {
    SCOPED_TRACE(c.seed);
    PartnerLessonHarness h(Lesson(c.seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    auto played = On(h, h.Player());
    auto watched = On(h, h.Watcher());
    ASSERT_TRUE(played && watched);
    EXPECT_TRUE(watched->IsSlave());
    ASSERT_EQ(played->Spots().size(), watched->Spots().size());
    templates.insert(played->Hierarchy()->GetSceneObject()->Name());
    EXPECT_EQ(played->Hierarchy()->GetSceneObject()->Name(), watched->Hierarchy()->GetSceneObject()->Name());
    for (std::size_t i = 0; i < played->Spots().size(); ++i) {
      const auto& mine = played->Spots()[i];
      const auto& theirs = watched->Spots()[i];
      EXPECT_EQ(mine->Name(), theirs->Name());
      EXPECT_EQ(mine->IsTarget(), theirs->IsTarget());
      EXPECT_EQ(played->PlaceIndexes()[i], watched->PlaceIndexes()[i]) << "the same place";
      EXPECT_FALSE(mine->IsClickDisabled());
      EXPECT_TRUE(theirs->IsClickDisabled()) << "the teacher's spots are not hers to tap";
    }
    EXPECT_FALSE(played->Scoop()->IsDragDisabled());
    EXPECT_TRUE(watched->Scoop()->IsDragDisabled());
    // The scoop first as a draggable item, then every spot as a tappable
    // one, with consecutive ids alike on both devices.
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
      ASSERT_EQ(items.size(), played->Spots().size() + 1);
      EXPECT_EQ(System::TypeNameOf(*items[0]), "DraggableControllerSyncItemInfo");
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
          EXPECT_EQ(System::TypeNameOf(*items[i]), "PointerClickControllerSyncItemInfo");
        }
        EXPECT_EQ(items[i]->ID, items[0]->ID + static_cast<int>(i));
      }
    }
    WaitForScoop(h);
    if (c.missFirst) {
      DragScoop(h, kEmptySand);
      WaitForScoop(h);
      h.Step(40);
      EXPECT_EQ(watched->Scoop()->Position(), watched->Scoop()->StartPosition()) << "home on the teacher's too";
      EXPECT_EQ(watched->Mistakes(), 0);
    }
    for (int k = 0; k < c.dummies; ++k) {
      std::shared_ptr<VelmoraFindBucketInSandboxItemController> dummy;
      for (const auto& spot : played->Spots())
        if (!spot->IsTarget() && !spot->IsCompleted()) {
          dummy = spot;
          break;
        }
      ASSERT_TRUE(dummy);
      TapSpot(h, dummy->Position());
      ASSERT_TRUE(h.RunUntil([&] { return watched->Mistakes() == k + 1 && played->Mistakes() == k + 1; }, 400))
          << h.Report();
      WaitForScoop(h);
    }
    for (int k = 0; k < 3; ++k) {
      std::shared_ptr<VelmoraFindBucketInSandboxItemController> bucket;
      for (const auto& spot : played->Spots())
        if (spot->IsTarget() && !spot->IsCompleted()) {
          bucket = spot;
          break;
        }
      ASSERT_TRUE(bucket);
      if (c.tapBuckets)
        TapSpot(h, bucket->Position());
      else
        DragScoop(h, bucket->Position());
      ASSERT_TRUE(h.RunUntil([&] { return watched->CompletedTargets() == k + 1; }, 400)) << h.Report();
      WaitForScoop(h);
    }
    ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 600)) << h.Report() << h.Logs();
    EXPECT_TRUE(h.Differences().empty()) << h.Report();
    EXPECT_GT(h.ComparedFrames(), 0u);
    EXPECT_EQ(h.ComparedCompletions(), 1u);
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      ASSERT_EQ(h.Results(device).size(), 1u);
      EXPECT_EQ(h.Results(device)[0]->Successful, c.dummies <= 1);
      EXPECT_EQ(h.Results(device)[0]->Mistakes, c.dummies);
    }
    EXPECT_EQ(played->Phrases(), watched->Phrases()) << "the same phrases in the same order";
    EXPECT_EQ(played->Labels().size(), 3u);
    EXPECT_EQ(watched->Labels().size(), 3u);
  }
  EXPECT_EQ(templates.size(), 2u) << "both templates played";
}

TEST(SandboxLessonTest, APressOnTheDiggingScoopReachesTheTeacherButStartsNoDragOnEither) {
  PartnerLessonHarness h(Lesson(3));
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  auto watched = On(h, h.Watcher());
  ASSERT_TRUE(played && watched);
  WaitForScoop(h);
  std::vector<Vec> pressed;
  watched->Scoop()->PointerDown().Subscribe([&](Vec p) { pressed.push_back(p); });
  std::shared_ptr<VelmoraFindBucketInSandboxItemController> bucket;
  for (const auto& spot : played->Spots())
    if (spot->IsTarget()) {
      bucket = spot;
      break;
    }
  ASSERT_TRUE(bucket);
  TapSpot(h, bucket->Position());
  ASSERT_TRUE(h.RunUntil([&] { return played->Scoop()->IsBusy() && watched->Scoop()->IsBusy(); }, 60));
  h.Step(50);
  // Dragging the digging scoop towards empty sand: the press is sent, the
  // scoop follows on neither device.
  const Vec at = Flat(played->Scoop()->Position());
  h.Drag({at, at + (kEmptySand - at) * 0.5f, kEmptySand}, 4);
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone() && !pressed.empty(); }, 60)) << h.Report();
  EXPECT_FALSE(played->Scoop()->IsDragging());
  EXPECT_FALSE(watched->Scoop()->IsDragging());
  ASSERT_TRUE(h.RunUntil([&] { return watched->CompletedTargets() == 1; }, 400)) << h.Report();
  EXPECT_EQ(watched->Mistakes(), 0);
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  EXPECT_GT(h.ComparedFrames(), 0u);
}

// The teacher's device stalls while the scoop digs up a dummy, so its dig
// still runs when the pupil, its scoop free again, drags the scoop onto
// empty sand and lets go (a hint after the return). The teacher's device,
// whose scoop was busy at the press, takes it at the first drag and lands
// its dig first: the dummy's phrase and hint keys, then the return's hint
// keys, as on the pupil's device, so every later shared draw agrees.
TEST(SandboxLessonTest, AReturnReachingABehindTeacherWhileItsDigStillRunsLandsTheDigBeforeTheHint) {
  auto options = Lesson(2);
  options.compareFrames = false;
  options.compareAtRest = true;
  options.restFrames = 90;
  PartnerLessonHarness h(options);
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  auto watched = On(h, h.Watcher());
  ASSERT_TRUE(played && watched);
  WaitForScoop(h);
  std::shared_ptr<VelmoraFindBucketInSandboxItemController> dummy;
  for (const auto& spot : played->Spots())
    if (!spot->IsTarget()) {
      dummy = spot;
      break;
    }
  ASSERT_TRUE(dummy);
  DragScoop(h, dummy->Position());
  h.Step(20);
  h.PauseWatcher(40);
  ASSERT_TRUE(h.RunUntil([&] { return played->Mistakes() == 1 && !played->Scoop()->IsBusy(); }, 400)) << h.Report();
  ASSERT_TRUE(watched->Scoop()->IsBusy()) << "the teacher's dig still runs";
  const Vec from = Flat(played->Scoop()->Position());
  h.Drag({from, from + (kEmptySand - from) * 0.5f, kEmptySand}, 4);
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 200));
  ASSERT_TRUE(h.RunUntil([&] { return watched->Mistakes() == 1; }, 400)) << h.Report();
  WaitForScoop(h);
  for (int k = 0; k < 3; ++k) {
    std::shared_ptr<VelmoraFindBucketInSandboxItemController> bucket;
    for (const auto& spot : played->Spots())
      if (spot->IsTarget() && !spot->IsCompleted()) {
        bucket = spot;
        break;
      }
    ASSERT_TRUE(bucket);
    TapSpot(h, bucket->Position());
    ASSERT_TRUE(h.RunUntil([&] { return watched->CompletedTargets() == k + 1; }, 400)) << h.Report();
    WaitForScoop(h);
  }
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 600)) << h.Report() << h.Logs();
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  EXPECT_EQ(played->Phrases(), watched->Phrases()) << "the same phrases in the same order";
  for (std::size_t device : {h.Player(), h.Watcher()}) EXPECT_EQ(h.Results(device)[0]->Mistakes, 1);
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::FindBucketInSandbox
