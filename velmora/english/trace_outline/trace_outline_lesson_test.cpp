// The trace-the-outline activity in a partner lesson: the pupil's device
// traces, the teacher's watches through the partner synchroniser (the
// strokes replayed, the results applied from the pupil's end messages), and
// the two devices' digests agree at every frame the teacher applies and at
// the completion.
#include <gtest/gtest.h>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/english/english_activities.h"
#include "velmora/english/trace_outline/velmora_draw_object_controller.h"

namespace Halcyra::Velmora::Core::Activities::DrawObject {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;
using Vec = Eng::Vector3;

PartnerLessonHarness::Options Lesson(bool teacherAlone = false, std::int32_t seed = 1) {
  PartnerLessonHarness::Options options;
  options.activity = "TraceOutline_b";
  options.teacherAlone = teacherAlone;
  options.seed = seed;
  options.registerTypes = RegisterVelmoraActivitiesWithAnswers;
  return options;
}

std::shared_ptr<VelmoraDrawObjectController> On(PartnerLessonHarness& h, std::size_t device) {
  return h.Controller<VelmoraDrawObjectController>(device);
}

// A stroke on the playing device through the world points, and the frames
// until it has been played.
void Stroke(PartnerLessonHarness& h, const std::vector<Vec>& path) {
  h.Drag(path, 3);
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 400));
}

// Along the line's checkpoints with a point half way between two (up to
// the next-to-last one with leaveLast: the lift finishes the line there).
void Trace(PartnerLessonHarness& h, std::size_t line, bool leaveLast = false) {
  const auto& checkpoints = On(h, h.Player())->Contour()->Contours()[line];
  std::vector<Vec> path{checkpoints.front()};
  for (std::size_t i = 1; i < checkpoints.size() - (leaveLast ? 1 : 0); ++i) {
    path.push_back((checkpoints[i - 1] + checkpoints[i]) * 0.5f);
    path.push_back(checkpoints[i]);
  }
  Stroke(h, path);
}

TEST(TraceOutlineLessonTest, TheTeacherSeesThePupilTraceTheOutlineAndBothRecordTheSameResult) {
  PartnerLessonHarness h(Lesson());
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  auto watched = On(h, h.Watcher());
  ASSERT_TRUE(played && watched);
  EXPECT_TRUE(played->IsMaster());
  EXPECT_TRUE(watched->IsSlave());
  EXPECT_TRUE(watched->DrawByContour()->IsDragDisabled()) << "the teacher's zone is not hers to trace";
  EXPECT_FALSE(played->DrawByContour()->IsDragDisabled());
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(System::TypeNameOf(*items[0]), "DraggableControllerSyncItemInfo");
  }

  // Lifted on the stem's next-to-last checkpoint: the lift finishes the
  // line, on the teacher's device too (it replays the lift).
  Trace(h, 0, true);
  ASSERT_TRUE(h.RunUntil(
      [&] {
        return watched->DrawByContour()->CompletedContours() == 1 &&
               watched->DrawByContour()->Stamps().size() == played->DrawByContour()->Stamps().size();
      },
      200))
      << h.Report();
  EXPECT_EQ(watched->DrawByContour()->PointIndex(), played->DrawByContour()->PointIndex());
  Trace(h, 1);
  ASSERT_TRUE(h.RunUntil([&] { return watched->IsFinished(); }, 200)) << h.Report();
  EXPECT_TRUE(played->IsFinished());
  EXPECT_TRUE(watched->Hierarchy()->ActiveSceneObject->ActiveSelf());
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 8 * 60 + 120)) << h.Logs();
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  EXPECT_GT(h.ComparedFrames(), 20u);
  EXPECT_EQ(h.ComparedCompletions(), 1u);
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    ASSERT_EQ(h.Results(device).size(), 1u);
    EXPECT_TRUE(h.Results(device)[0]->Successful);
    EXPECT_EQ(h.Results(device)[0]->Mistakes, 0);
  }
}

TEST(TraceOutlineLessonTest, ABrokenStrokeRestartsTheOutlineAlikeAndTheFreshAttemptIsMirrored) {
  PartnerLessonHarness h(Lesson(false, 4));
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  auto watched = On(h, h.Watcher());
  // The stem, then a stroke from the bowl's start straight down.
  Trace(h, 0);
  const Vec bowl = played->Contour()->Contours()[1].front();
  Stroke(h, {bowl, bowl + Vec(0, -0.3f, 0), bowl + Vec(0, -3, 0)});
  ASSERT_TRUE(h.RunUntil([&] { return watched->Attempts() == 2; }, 200)) << h.Report();
  EXPECT_EQ(played->Attempts(), 2);
  EXPECT_EQ(watched->Mistakes(), 1);
  EXPECT_EQ(watched->DrawByContour()->CompletedContours(), 0) << "from the stem again";
  EXPECT_TRUE(watched->DrawByContour()->IsDragDisabled()) << "the fresh attempt is mirrored too";
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
    ASSERT_EQ(items.size(), 1u) << "the broken attempt's item went with the reset";
  }
  EXPECT_EQ(h.State(h.Player())->Synchronizer()->SyncedObjects()[0]->ID,
            h.State(h.Watcher())->Synchronizer()->SyncedObjects()[0]->ID);

  Trace(h, 0);
  Trace(h, 1);
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 8 * 60 + 240)) << h.Report() << h.Logs();
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    ASSERT_EQ(h.Results(device).size(), 1u);
    EXPECT_TRUE(h.Results(device)[0]->Successful) << "one mistake of two allowed";
    EXPECT_EQ(h.Results(device)[0]->Mistakes, 1);
  }
}

TEST(TraceOutlineLessonTest, TheTeacherAloneDecidesEachStrokeAtOnce) {
  PartnerLessonHarness h(Lesson(true));
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  EXPECT_FALSE(played->IsOnline()) << "one player in the room";
  const Vec start = played->Contour()->Contours()[0].front();
  Stroke(h, {start, start + Vec(0.3f, 0, 0), start + Vec(3, 0, 0)});
  EXPECT_EQ(played->Mistakes(), 1) << "applied as the stroke ended, without an end message";
  EXPECT_EQ(played->Attempts(), 2);
  Trace(h, 0);
  Trace(h, 1);
  EXPECT_TRUE(played->IsFinished());
  ASSERT_TRUE(h.RunUntil([&] { return !h.Results(h.Player()).empty(); }, 8 * 60 + 60));
  EXPECT_TRUE(h.Results(h.Player())[0]->Successful);
  EXPECT_EQ(h.Results(h.Player())[0]->Mistakes, 1);
}

}  // namespace
}  // namespace Halcyra::Velmora::Core::Activities::DrawObject
