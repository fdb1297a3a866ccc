// The number stickers activity in a partner lesson: the pupil's device
// drags the stickers, the teacher's watches through the partner
// synchroniser; both draw the same board, the pupil's drags are replayed on
// the teacher's stickers, the paws press on and scratch off alike, and the
// two devices' digests agree at every frame the teacher applies and at the
// completion.
#include <gtest/gtest.h>

#include <memory>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/math/common/testing/math_lesson.h"
#include "velmora/math/math_activities.h"
#include "velmora/math/number_stickers/velmora_find_number_on_sticker_controller.h"

namespace Halcyra::Velmora::Math::Activities::FindNumberOnSticker {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;
using Controller = VelmoraFindNumberOnSticker;
using Vec = Eng::Vector3;

PartnerLessonHarness::Options Lesson(std::int32_t seed) { return Testing::MathLesson("FindNumberOnSticker_3", seed); }

std::shared_ptr<Controller> On(PartnerLessonHarness& h, std::size_t device) { return h.Controller<Controller>(device); }

// The first free place of the kind on the device.
Controller::PlacePtr FreePlace(const std::shared_ptr<Controller>& c, bool target) {
  for (const auto& place : c->Places())
    if (place->IsTarget() == target && !place->IsBusy()) return place;
  return nullptr;
}

// A drag on the playing device from sticker i to the point, played out.
void DragSticker(PartnerLessonHarness& h, std::size_t i, Vec to) {
  const Vec from = On(h, h.Player())->Items()[i]->Position();
  h.Drag({from, from + (to - from) * 0.5f, to}, 4);
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 200));
}

bool Settled(const std::shared_ptr<Controller>& c) {
  if (c->Paws()->Busy()) return false;
  for (const auto& sticker : c->Items())
    if (sticker->Moving() || sticker->Dragging()) return false;
  return true;
}

TEST(NumberStickersLessonTest, TheTeacherSeesTheSameBoardAndEveryDropJudgedAlike) {
  struct Case {
    std::int32_t seed;
    int wrongDrops;  // on a wrong place, before the right ones
    bool missFirst;  // a drop between the places first
    bool quick;      // the right drops without waiting for the paws
    const char* result;
  };
  // MaxMistakes 1: one wrong drop still succeeds, two fail.
  for (const Case& c : {Case{1, 0, false, false, "successful 0"}, Case{2, 1, true, false, "successful 1"},
                        Case{3, 2, false, false, "failed 2"}, Case{4, 0, false, true, "successful 0"}}) {
    SCOPED_TRACE(c.seed);
    PartnerLessonHarness h(Lesson(c.seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    auto played = On(h, h.Player());
    auto watched = On(h, h.Watcher());
    ASSERT_TRUE(played && watched);
    EXPECT_TRUE(watched->IsSlave());
    ASSERT_EQ(played->Items().size(), 3u);
    ASSERT_EQ(watched->Items().size(), 3u);
    ASSERT_EQ(played->Places().size(), 5u);
    ASSERT_EQ(watched->Places().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(played->Places()[i]->Number(), watched->Places()[i]->Number());
      EXPECT_EQ(played->Places()[i]->Position(), watched->Places()[i]->Position()) << "the same shuffle";
    }
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_FALSE(played->Items()[i]->IsDragDisabled());
      EXPECT_TRUE(watched->Items()[i]->IsDragDisabled()) << "the teacher's stickers are not hers to move";
    }
    EXPECT_EQ(played->HintSticker() ? played->HintSticker()->StartPosition() : Vec(),
              watched->HintSticker() ? watched->HintSticker()->StartPosition() : Vec());
    // Every sticker registered once as a draggable item, in hierarchy
    // order, with consecutive ids alike on both devices.
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
      ASSERT_EQ(items.size(), 3u);
      for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(System::TypeNameOf(*items[i]), "DraggableControllerSyncItemInfo");
        EXPECT_EQ(items[i]->ID, items[0]->ID + static_cast<int>(i));
      }
    }
    if (c.missFirst) {
      DragSticker(h, 0, Vec(-4.5f, 2.0f, 0.0f));
      ASSERT_TRUE(h.RunUntil([&] { return Settled(played) && Settled(watched); }, 200)) << h.Report();
      EXPECT_EQ(watched->Items()[0]->Position(), watched->Items()[0]->StartPosition()) << "back on the teacher's too";
      EXPECT_EQ(watched->Mistakes(), 0);
    }
    for (int k = 0; k < c.wrongDrops; ++k) {
      DragSticker(h, 0, FreePlace(played, false)->Position());
      ASSERT_TRUE(h.RunUntil([&] { return watched->Mistakes() == k + 1 && played->Mistakes() == k + 1; }, 200))
          << h.Report();
      ASSERT_TRUE(h.RunUntil([&] { return Settled(played) && Settled(watched); }, 600)) << h.Report();
      EXPECT_FALSE(watched->Items()[0]->IsPlaced());
    }
    for (std::size_t i = 0; i < 3; ++i) {
      DragSticker(h, i, FreePlace(played, true)->Position());
      if (!c.quick) {
        ASSERT_TRUE(h.RunUntil([&] { return watched->Items()[i]->IsPlaced(); }, 200)) << h.Report();
      }
    }
    ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 900)) << h.Report() << h.Logs();
    EXPECT_EQ(watched->PlacedStickers(), 3);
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
    EXPECT_EQ(played->Phrases(), watched->Phrases());
  }
}

TEST(NumberStickersLessonTest, APressOnTheFrameAScratchedStickerIsBackIsJudgedAlikeOnBothDevices) {
  // The teacher's device runs the scratch and the return on its own clock:
  // the pupil's press on the frame the sticker is back reaches the
  // teacher's sticker and is judged there alike.
  PartnerLessonHarness h(Lesson(5));
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  auto watched = On(h, h.Watcher());
  ASSERT_TRUE(played && watched);
  const auto& sticker = played->Items()[1];
  DragSticker(h, 1, FreePlace(played, false)->Position());
  ASSERT_TRUE(h.RunUntil([&] { return sticker->Listening(); }, 600)) << h.Report();
  // At once, on the frame the pupil's sticker is back.
  DragSticker(h, 1, FreePlace(played, true)->Position());
  ASSERT_TRUE(h.RunUntil([&] { return watched->Items()[1]->IsPlaced(); }, 200)) << h.Report();
  EXPECT_EQ(watched->Mistakes(), 1);
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::FindNumberOnSticker
