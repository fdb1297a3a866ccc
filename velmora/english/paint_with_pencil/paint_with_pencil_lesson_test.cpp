// The paint-with-pencil activity in a partner lesson: the pupil's device
// plays, the teacher's watches through the partner synchroniser (the
// pencils' input and the pictures' taps replayed), and the two devices'
// digests agree at every frame the teacher applies and at the completion.
#include <gtest/gtest.h>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/math/math_activities.h"
#include "velmora/english/paint_with_pencil/velmora_paint_object_with_pencil.h"

namespace Halcyra::Velmora::English::Activities::PaintObjectWithPencil {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;
using Vec = Eng::Vector3;
using ItemPtr = VelmoraPaintObjectWithPencilController::ItemPtr;

PartnerLessonHarness::Options Lesson(bool teacherAlone = false, std::int32_t seed = 1) {
  PartnerLessonHarness::Options options;
  options.activity = "PaintWithPencil_a";
  options.teacherAlone = teacherAlone;
  options.seed = seed;
  options.registerTypes = RegisterVelmoraCourseActivitiesWithAnswers;
  return options;
}

std::shared_ptr<VelmoraPaintObjectWithPencilController> On(PartnerLessonHarness& h, std::size_t device) {
  return h.Controller<VelmoraPaintObjectWithPencilController>(device);
}

ItemPtr Picture(PartnerLessonHarness& h, std::size_t device, const std::string& name) {
  for (const auto& item : On(h, device)->Items())
    if (item->Hierarchy()->GetSceneObject()->Name() == name) return item;
  return nullptr;
}

// The playing device's selected pencil dragged onto the picture, and the
// frames until the pencil is back.
void Paint(PartnerLessonHarness& h, const std::string& name) {
  auto played = On(h, h.Player());
  const Vec from = played->SelectedPencil()->Hierarchy()->GetTransform()->Position();
  const Vec to = Picture(h, h.Player(), name)->GetBounds().Center();
  h.Drag({from, (from + to) * 0.5f, to}, 4);
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 200));
  ASSERT_TRUE(h.RunUntil([&] { return !On(h, h.Watcher())->IsPencilBusy() && !played->IsPencilBusy(); }, 400))
      << h.Report();
}

TEST(PaintWithPencilLessonTest, TheTeacherSeesThePupilColourTheRightPicturesAndBothRecordTheSameResult) {
  PartnerLessonHarness h(Lesson());
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  auto watched = On(h, h.Watcher());
  ASSERT_TRUE(played && watched);
  for (const auto& pencil : watched->Pencils()) EXPECT_TRUE(pencil->IsDragDisabled()) << "not the teacher's to take";
  for (const auto& item : watched->Items()) EXPECT_TRUE(item->IsClickDisabled());
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
    ASSERT_EQ(items.size(), 6u) << "three pencils, then three pictures";
    EXPECT_EQ(System::TypeNameOf(*items[0]), "DraggableControllerSyncItemInfo");
    EXPECT_EQ(System::TypeNameOf(*items[3]), "PointerClickControllerSyncItemInfo");
  }
  Paint(h, "Apple");
  EXPECT_TRUE(Picture(h, h.Watcher(), "Apple")->IsPainted()) << "painted on the teacher's device too";
  Paint(h, "Ant");
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 8 * 60)) << h.Logs();
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  EXPECT_GT(h.ComparedFrames(), 30u);
  EXPECT_EQ(h.ComparedCompletions(), 1u);
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    ASSERT_EQ(h.Results(device).size(), 1u);
    EXPECT_TRUE(h.Results(device)[0]->Successful);
    EXPECT_EQ(h.Results(device)[0]->Mistakes, 0);
  }
}

TEST(PaintWithPencilLessonTest, AWrongPictureAndATappedOneCountAlikeOnBothDevices) {
  PartnerLessonHarness h(Lesson(false, 5));
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto watched = On(h, h.Watcher());
  Paint(h, "Ball");
  EXPECT_EQ(watched->Mistakes(), 1);
  // A tap on the apple sends the selected pencil, on the teacher's device
  // too.
  h.Tap(Picture(h, h.Player(), "Apple")->GetBounds().Center());
  ASSERT_TRUE(h.RunUntil([&] { return Picture(h, h.Watcher(), "Apple")->IsPainted(); }, 400)) << h.Report();
  ASSERT_TRUE(h.RunUntil([&] { return !On(h, h.Player())->IsPencilBusy() && !watched->IsPencilBusy(); }, 400));
  Paint(h, "Ant");
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 8 * 60)) << h.Logs();
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    ASSERT_EQ(h.Results(device).size(), 1u);
    EXPECT_TRUE(h.Results(device)[0]->Successful) << "one mistake of two allowed";
    EXPECT_EQ(h.Results(device)[0]->Mistakes, 1);
  }
}

// The teacher's device stalls for a second while its pencil scribbles the
// apple, so its clock runs behind the pupil's: the pupil's press for the
// ant reaches it while that pencil still flies back. The press lands the
// flight first, so the drag moves the pencil from its place there too and
// the ant is painted on both devices.
TEST(PaintWithPencilLessonTest, APressReachingTheTeacherWhileItsPencilStillFliesBackPaintsTheSamePicture) {
  auto options = Lesson();
  // Behind, the teacher's copy moves later than the pupil's: compared where
  // both rest and at the completion.
  options.compareFrames = false;
  options.compareAtRest = true;
  options.restFrames = 90;
  PartnerLessonHarness h(options);
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  auto watched = On(h, h.Watcher());
  auto drag = [&](const std::string& name) {
    const Vec from = played->SelectedPencil()->Hierarchy()->GetTransform()->Position();
    const Vec to = Picture(h, h.Player(), name)->GetBounds().Center();
    h.Drag({from, (from + to) * 0.5f, to}, 4);
    ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 200));
  };
  drag("Apple");
  h.Step(10);
  h.PauseWatcher(60);
  ASSERT_TRUE(h.RunUntil([&] { return !played->IsPencilBusy(); }, 400));
  ASSERT_TRUE(watched->IsPencilBusy()) << "the teacher's pencil still flies back";
  drag("Ant");
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 20 * 60)) << h.Report();
  EXPECT_TRUE(Picture(h, h.Watcher(), "Ant")->IsPainted());
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  EXPECT_EQ(h.ComparedCompletions(), 1u);
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    ASSERT_EQ(h.Results(device).size(), 1u);
    EXPECT_TRUE(h.Results(device)[0]->Successful);
  }
}

// A tap on a picture that the pupil's device takes (its pencil is back)
// reaches the teacher's device, stalled for a second, while its pencil still
// flies back: it lands the flight and paints the tapped picture too. A tap
// the pupil's device refuses (its pencil busy) is not sent at all.
TEST(PaintWithPencilLessonTest, ATapTakenByThePupilIsTakenByABehindTeacherAndARefusedOneIsNotSent) {
  auto options = Lesson();
  options.compareFrames = false;
  options.compareAtRest = true;
  options.restFrames = 90;
  PartnerLessonHarness h(options);
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  auto watched = On(h, h.Watcher());
  const Vec from = played->SelectedPencil()->Hierarchy()->GetTransform()->Position();
  const Vec to = Picture(h, h.Player(), "Apple")->GetBounds().Center();
  h.Drag({from, (from + to) * 0.5f, to}, 4);
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 200));
  // Refused while the pupil's pencil scribbles: not painted, not sent.
  h.Tap(Picture(h, h.Player(), "Ant")->GetBounds().Center());
  h.Step(10);
  h.PauseWatcher(60);
  ASSERT_TRUE(h.RunUntil([&] { return !played->IsPencilBusy(); }, 400));
  EXPECT_TRUE(Picture(h, h.Player(), "Ant")->IsWhite());
  EXPECT_TRUE(Picture(h, h.Watcher(), "Ant")->IsWhite()) << "the refused tap reached the teacher's device";
  ASSERT_TRUE(watched->IsPencilBusy()) << "the teacher's pencil still flies back";
  h.Tap(Picture(h, h.Player(), "Ant")->GetBounds().Center());
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 20 * 60)) << h.Report();
  EXPECT_TRUE(Picture(h, h.Watcher(), "Ant")->IsPainted());
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    ASSERT_EQ(h.Results(device).size(), 1u);
    EXPECT_TRUE(h.Results(device)[0]->Successful);
    EXPECT_EQ(h.Results(device)[0]->Mistakes, 0);
  }
}

TEST(PaintWithPencilLessonTest, TheTeacherAlonePlaysWithTheSynchroniserRunning) {
  PartnerLessonHarness h(Lesson(true));
  ASSERT_TRUE(h.Start()) << h.Logs();
  EXPECT_FALSE(On(h, h.Player())->IsOnline());
  Paint(h, "Apple");
  Paint(h, "Ant");
  ASSERT_TRUE(h.RunUntil([&] { return !h.Results(h.Player()).empty(); }, 8 * 60));
  EXPECT_TRUE(h.Results(h.Player())[0]->Successful);
}

}  // namespace
}  // namespace Halcyra::Velmora::English::Activities::PaintObjectWithPencil
