// The dice cup in a partner lesson: the pupil's device shakes the cup and
// taps dice, the teacher's watches through the partner synchroniser, and
// the two devices' digests agree at every frame the teacher applies and at
// the completion.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/math/common/testing/math_lesson.h"
#include "velmora/math/dice_cup/velmora_find_numbers_cubes_controller.h"
#include "velmora/math/math_activities.h"

namespace Halcyra::Velmora::Math::Activities::FindNumbersCubes {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;

PartnerLessonHarness::Options Lesson(std::int32_t seed) { return Testing::MathLesson("FindNumbersCubes_3", seed); }

std::shared_ptr<VelmoraFindNumbersCubesController> On(PartnerLessonHarness& h, std::size_t device) {
  return h.Controller<VelmoraFindNumbersCubesController>(device);
}

// A drag on the playing device's cup from its touch area, sideways to each
// offset in turn.
void Shake(PartnerLessonHarness& h, const std::vector<float>& offsets) {
  const Eng::Vector3 press = On(h, h.Player())->Hierarchy()->ShakeZone->GetTransform()->Position();
  std::vector<Eng::Vector3> path{press};
  for (float x : offsets) path.push_back(press + Eng::Vector3(x, 0.0f, 0.0f));
  h.Drag(path);
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 400));
  h.Step(10);
}

// A tap on the playing device's die i once it rests at its place.
void TapDie(PartnerLessonHarness& h, std::size_t i) {
  auto die = On(h, h.Player())->Items()[i];
  ASSERT_TRUE(h.RunUntil(
      [&] {
        const auto at = die->Position()->Position();
        return std::hypot(at.x - die->SlotPosition().x, at.y - die->SlotPosition().y) < 0.15f;
      },
      900))
      << "die " << i << " reaches its place: at " << die->Position()->Position().x << ", "
      << die->Position()->Position().y << " for " << die->SlotPosition().x << ", " << die->SlotPosition().y;
  h.Tap(die->Position()->Position());
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 100));
  h.Step(10);
}

std::vector<std::size_t> Dice(PartnerLessonHarness& h, bool targets) {
  std::vector<std::size_t> out;
  const auto& items = On(h, h.Player())->Items();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i]->IsTarget() == targets) out.push_back(i);
  return out;
}

TEST(DiceCupLessonTest, ThePupilShakesAndTapsAndTheTeacherSeesTheSameDiceJudgedAlike) {
  struct Case {
    std::int32_t seed;
    int wrongTaps;
  };
  for (const Case& c : {Case{1, 0}, Case{4, 2}}) {
    SCOPED_TRACE(c.seed);
    PartnerLessonHarness h(Lesson(c.seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    auto watched = On(h, h.Watcher());
    auto played = On(h, h.Player());
    ASSERT_TRUE(watched && played);
    EXPECT_TRUE(watched->IsSlave());
    // The same dice, numbers and places on both devices.
    ASSERT_EQ(watched->Items().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(watched->Items()[i]->Number(), played->Items()[i]->Number());
      EXPECT_EQ(watched->Items()[i]->SlotIndex(), played->Items()[i]->SlotIndex());
      EXPECT_TRUE(watched->Items()[i]->IsClickDisabled()) << "not the teacher's to tap";
    }
    // The cup comes 2 s after the set-up and is registered after the dice,
    // as a draggable item and its own tap item.
    ASSERT_TRUE(h.RunUntil([&] { return watched->Glass() && played->Glass(); }, 200));
    h.Step(5);
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
      ASSERT_EQ(items.size(), 7u);
      for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(System::TypeNameOf(*items[i]), "PointerClickControllerSyncItemInfo");
      EXPECT_EQ(System::TypeNameOf(*items[5]), "DraggableControllerSyncItemInfo");
      EXPECT_EQ(System::TypeNameOf(*items[6]), "PointerClickControllerSyncItemInfo");
      for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->ID, items[0]->ID + static_cast<int>(i));
    }
    EXPECT_TRUE(watched->Glass()->IsDragDisabled());
    EXPECT_TRUE(watched->Glass()->IsClickDisabled());
    // Six crossings in one drag, five in the next: the shake ends with the
    // second drag, on both devices.
    Shake(h, {0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f});
    ASSERT_TRUE(h.RunUntil([&] { return watched->Glass()->Counter() == 6; }, 100)) << h.Report();
    EXPECT_FALSE(played->Glass()->IsFinished());
    Shake(h, {-0.5f, 0.5f, -0.5f, 0.5f, -0.5f});
    ASSERT_TRUE(h.RunUntil([&] { return watched->Glass()->IsFinished(); }, 100)) << h.Report();
    EXPECT_EQ(watched->Glass()->Counter(), 11);
    EXPECT_TRUE(played->Glass()->IsFinished());
    ASSERT_TRUE(h.RunUntil([&] { return watched->AreDiceOut() && played->AreDiceOut(); }, 200));
    const auto wrong = Dice(h, false);
    for (int k = 0; k < c.wrongTaps; ++k) TapDie(h, wrong[static_cast<std::size_t>(k)]);
    ASSERT_TRUE(h.RunUntil(
        [&] {
          int tapped = 0;
          for (const auto& die : watched->Items()) tapped += die->IsTapped() ? 1 : 0;
          return tapped == c.wrongTaps;
        },
        100))
        << h.Report();
    if (c.wrongTaps > 0) {
      EXPECT_EQ(watched->LastReaction(), "WrongAnswer_1");
      ASSERT_TRUE(watched->HintItem());
      EXPECT_EQ(watched->HintItem(), watched->Items()[static_cast<std::size_t>(
                                         std::find(played->Items().begin(), played->Items().end(), played->HintItem()) -
                                         played->Items().begin())])
          << "the same die pointed at";
    }
    for (std::size_t i : Dice(h, true)) TapDie(h, i);
    ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 600)) << h.Report() << h.Logs();
    EXPECT_TRUE(h.Differences().empty()) << h.Report();
    EXPECT_GT(h.ComparedFrames(), 0u);
    EXPECT_EQ(h.ComparedCompletions(), 1u);
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      ASSERT_EQ(h.Results(device).size(), 1u);
      EXPECT_TRUE(h.Results(device)[0]->Successful) << "a wrong die is no mistake";
      EXPECT_EQ(h.Results(device)[0]->Mistakes, 0);
      EXPECT_EQ(On(h, device)->LastReaction(), "RightAnswer_1");
    }
  }
}

TEST(DiceCupLessonTest, ACupLeftAloneShakesItselfOnBothDevicesAndATapOnItIsMirrored) {
  PartnerLessonHarness h(Lesson(2));
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto watched = On(h, h.Watcher());
  auto played = On(h, h.Player());
  ASSERT_TRUE(h.RunUntil([&] { return watched->Glass() && played->Glass(); }, 200));
  h.Step(60);
  // A tap on the cup (no drag) restarts the 10 s wait on both devices.
  h.Tap(played->Hierarchy()->ShakeZone->GetTransform()->Position());
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 100));
  h.Step(10);
  EXPECT_TRUE(watched->Glass()->AutoShakeArmed());
  EXPECT_TRUE(watched->Glass()->Tutorial()) << "the hint again on the watcher";
  EXPECT_EQ(watched->Glass()->Counter(), 0);
  // Left alone since the cup came, it would have finished 12 s later; the
  // tap about 1 s in moved that on, on the watcher too.
  h.Step(12 * 60 - 60 - 30);
  EXPECT_FALSE(played->Glass()->IsFinished());
  EXPECT_FALSE(watched->Glass()->IsFinished());
  ASSERT_TRUE(h.RunUntil([&] { return played->Glass()->IsFinished() && watched->Glass()->IsFinished(); }, 14 * 60))
      << h.Report();
  EXPECT_EQ(played->Glass()->Counter(), 0);
  for (std::size_t i : Dice(h, true)) TapDie(h, i);
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 600)) << h.Report();
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::FindNumbersCubes
