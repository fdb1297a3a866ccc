// The conveyor activity in a partner lesson: the pupil's device taps the
// fruits and presses the start button, the teacher's watches through the
// partner synchroniser; both draw the same fruit set, the pupil's taps and
// press are replayed on the teacher's fruits and machine, each device runs
// the bees, the belt and the count on its own, and the two devices' digests
// agree at every frame the teacher applies and at the completion.
#include <gtest/gtest.h>

#include <memory>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/math/common/testing/math_lesson.h"
#include "velmora/math/conveyor/velmora_conveyor_controller.h"
#include "velmora/math/math_activities.h"

namespace Halcyra::Velmora::Math::Activities::Conveyor {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;
using Controller = VelmoraConveyorController;

PartnerLessonHarness::Options Lesson(std::int32_t seed) { return Testing::MathLesson("Conveyor_3", seed); }

std::shared_ptr<Controller> On(PartnerLessonHarness& h, std::size_t device) { return h.Controller<Controller>(device); }

Eng::Vector3 Flat(Eng::Vector3 p) { return Eng::Vector3(p.x, p.y, 0.0f); }

// A tap whose release falls on a frame the playing device writes.
void TapAt(PartnerLessonHarness& h, Eng::Vector3 at) {
  Testing::StepToJustBeforeWrite(h, 1);
  h.Tap(Flat(at));
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 100));
  h.Step(10);
}

// The attempt's first `count` fruits chosen on the playing device (once
// both devices show them), then the start pressed.
void Choose(PartnerLessonHarness& h, int count) {
  auto played = On(h, h.Player());
  auto watched = On(h, h.Watcher());
  auto shown = [](const std::shared_ptr<Controller>& c) {
    for (const auto& item : c->Items())
      if (!item->Listens() && !item->IsClicked()) return false;
    return true;
  };
  ASSERT_TRUE(h.RunUntil([&] { return shown(played) && shown(watched); }, 300));
  for (int i = 0; i < count; ++i) TapAt(h, played->Items()[static_cast<std::size_t>(i)]->CenterTransform()->Position());
  ASSERT_TRUE(h.RunUntil([&] { return watched->ClickedItems() == count; }, 100)) << h.Report();
  TapAt(h, played->Hierarchy()->StartButton->GetTransform()->Position());
  ASSERT_TRUE(h.RunUntil([&] { return watched->Started(); }, 100)) << h.Report();
}

TEST(ConveyorLessonTest, TheTeacherSeesTheSameFruitsChosenCountedAndJudgedAndBothRecordTheSameResult) {
  struct Case {
    std::int32_t seed;
    int firstChoice;  // fruits chosen in the first attempt (3: right)
    const char* result;
  };
  for (const Case& c : {Case{1, 3, "successful 0"}, Case{2, 4, "successful 1"}, Case{3, 2, "successful 1"}}) {
    SCOPED_TRACE(c.seed);
    PartnerLessonHarness h(Lesson(c.seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    auto played = On(h, h.Player());
    auto watched = On(h, h.Watcher());
    ASSERT_TRUE(played && watched);
    EXPECT_TRUE(watched->IsSlave());
    EXPECT_EQ(watched->SelectedFruitIndex(), played->SelectedFruitIndex()) << "the same fruit set drawn";
    EXPECT_TRUE(watched->IsClickDisabled()) << "not the teacher's to press";
    for (const auto& item : watched->Items()) EXPECT_TRUE(item->IsDragDisabled());
    // The controller (a tap item), then every fruit (a drag item), with
    // consecutive ids alike on both devices.
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      const auto items = h.State(device)->Synchronizer()->SyncedObjects();
      ASSERT_EQ(items.size(), 5u);
      for (const auto& item : items) ASSERT_TRUE(item);
      EXPECT_EQ(System::TypeNameOf(*items[0]), "PointerClickControllerSyncItemInfo");
      for (std::size_t i = 1; i < items.size(); ++i) {
        EXPECT_EQ(System::TypeNameOf(*items[i]), "DraggableControllerSyncItemInfo");
        EXPECT_EQ(items[i]->ID, items[0]->ID + static_cast<int>(i));
      }
    }
    Choose(h, c.firstChoice);
    if (c.firstChoice != 3) {
      ASSERT_TRUE(h.RunUntil([&] { return watched->Attempt() == 2 && played->Attempt() == 2; }, 2400)) << h.Report();
      EXPECT_EQ(watched->Mistakes(), 1);
      EXPECT_EQ(watched->SelectedFruitIndex(), played->SelectedFruitIndex()) << "the new set drawn alike";
      EXPECT_EQ(watched->SpokenNumbers(), played->SpokenNumbers());
      Choose(h, 3);
    }
    ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 2400)) << h.Report() << h.Logs();
    EXPECT_TRUE(h.Differences().empty()) << h.Report();
    EXPECT_GT(h.ComparedFrames(), 0u);
    EXPECT_EQ(h.ComparedCompletions(), 1u);
    EXPECT_EQ(watched->SpokenNumbers(), played->SpokenNumbers());
    EXPECT_EQ(watched->Sounds(), played->Sounds());
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      ASSERT_EQ(h.Results(device).size(), 1u);
      const auto result = h.Results(device)[0];
      EXPECT_EQ(std::string(result->Successful ? "successful " : "failed ") + std::to_string(result->Mistakes),
                c.result);
    }
  }
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::Conveyor
