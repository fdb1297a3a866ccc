// The number stickers activity in a partner lesson: the pupil's device
// drags the stickers, the teacher's watches through the partner
// synchroniser; both draw the same board, the pupil's drags are replayed on
// the teacher's stickers, the paws press on and scratch off alike, and the
// two devices' digests agree at every frame the teacher applies and at the
// completion.
#include <gtest/gtest.h>

#include <algorithm>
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
    // Every sticker registered once, in hierarchy order: its draggable item,
    // then its own item (its drops' verdicts), with consecutive ids alike on
    // both devices.
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
      ASSERT_EQ(items.size(), 6u);
      for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(System::TypeNameOf(*items[i]),
                  i % 2 == 0 ? "DraggableControllerSyncItemInfo" : "StickerDropSyncItemInfo");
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

// Behind, the teacher's copy moves later than the pupil's: compared where
// both rest and at the completion.
PartnerLessonHarness::Options Behind(std::int32_t seed) {
  auto options = Lesson(seed);
  options.compareFrames = false;
  options.compareAtRest = true;
  options.restFrames = 120;
  return options;
}

// Every loose sticker onto a free right place of the pupil's, one after
// another, until both devices have completed.
void FinishBoard(PartnerLessonHarness& h) {
  auto played = On(h, h.Player());
  for (std::size_t i = 0; i < played->Items().size(); ++i) {
    if (played->Items()[i]->IsPlaced()) continue;
    ASSERT_TRUE(h.RunUntil([&] { return Settled(played); }, 600));
    DragSticker(h, i, FreePlace(played, true)->Position());
  }
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 1200)) << h.Report() << h.Logs();
}

// A wrong place is free again when its paw takes the drop, on each device's
// own clock. The pupil drops a sticker onto a right place and another onto a
// wrong one (it waits for the paws), then, once the pupil's paw has freed
// the wrong place, a third sticker onto it. The teacher's device stalled
// after the second drop, so its paws have not freed the place yet when the
// third drop arrives: it takes the pupil's verdict, a second mistake on both.
TEST(NumberStickersLessonTest, ADropOntoAWrongPlaceThePupilsPawFreedIsJudgedThereOnABehindTeacherToo) {
  PartnerLessonHarness h(Behind(1));
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  auto watched = On(h, h.Watcher());
  ASSERT_TRUE(played && watched);
  DragSticker(h, 0, FreePlace(played, true)->Position());
  const auto wrong = FreePlace(played, false);
  const int wrongIndex = static_cast<int>(std::find(played->Places().begin(), played->Places().end(), wrong) -
                                          played->Places().begin());
  DragSticker(h, 1, wrong->Position());
  h.PauseWatcher(40);
  ASSERT_TRUE(wrong->IsBusy()) << "the drop waits for the paws";
  ASSERT_TRUE(h.RunUntil([&] { return !wrong->IsBusy(); }, 200));
  DragSticker(h, 2, wrong->Position());
  ASSERT_TRUE(watched->Places()[static_cast<std::size_t>(wrongIndex)]->IsBusy() || watched->Mistakes() < 2)
      << "the teacher's paws are behind";
  ASSERT_TRUE(h.RunUntil([&] { return watched->Mistakes() == 2; }, 300)) << h.Report();
  FinishBoard(h);
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    ASSERT_EQ(h.Results(device).size(), 1u);
    EXPECT_FALSE(h.Results(device)[0]->Successful);
    EXPECT_EQ(h.Results(device)[0]->Mistakes, 2);
  }
  EXPECT_EQ(played->Phrases(), watched->Phrases());
}

// A drop draws the next hint's keys, one per loose sticker and free place.
// The teacher's device stalls after a right drop, so its paw has not stuck
// that sticker on yet when the pupil's next (wrong) drop arrives, while the
// pupil's has: loose and free follow the drops judged, so both draw as many
// keys and every later draw (the hint, the final phrase) agrees.
TEST(NumberStickersLessonTest, AHintDrawnWhileABehindTeachersPawIsStillBusyDrawsAsManyKeysAsThePupils) {
  PartnerLessonHarness h(Behind(2));
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  auto watched = On(h, h.Watcher());
  ASSERT_TRUE(played && watched);
  DragSticker(h, 0, FreePlace(played, true)->Position());
  h.PauseWatcher(60);
  ASSERT_TRUE(h.RunUntil([&] { return played->Items()[0]->IsPlaced(); }, 200));
  DragSticker(h, 1, FreePlace(played, false)->Position());
  ASSERT_TRUE(h.RunUntil([&] { return watched->Mistakes() == 1; }, 300)) << h.Report();
  EXPECT_EQ(played->HintSticker() ? played->HintSticker()->StartPosition() : Vec(),
            watched->HintSticker() ? watched->HintSticker()->StartPosition() : Vec());
  FinishBoard(h);
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  EXPECT_EQ(played->Phrases(), watched->Phrases());
}

// The teacher's device stalls right after a wrong drop, so its copy of the
// sticker still glides, waits for the paw and slides back when the pupil,
// its own sticker back on the sheet, drags it onto a right place: the press
// lands all of that first, so the drag starts from the sheet and the sticker
// ends on the same place on both.
TEST(NumberStickersLessonTest, APressReachingABehindTeacherWhileItsStickerIsStillScratchedOffStartsFromTheSheet) {
  PartnerLessonHarness h(Behind(5));
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  auto watched = On(h, h.Watcher());
  ASSERT_TRUE(played && watched);
  DragSticker(h, 1, FreePlace(played, false)->Position());
  h.PauseWatcher(90);
  ASSERT_TRUE(h.RunUntil([&] { return played->Items()[1]->Listening(); }, 600)) << h.Report();
  const auto right = FreePlace(played, true);
  DragSticker(h, 1, right->Position());
  ASSERT_TRUE(h.RunUntil([&] { return watched->Items()[1]->IsPlaced(); }, 400)) << h.Report();
  ASSERT_TRUE(h.RunUntil([&] { return Settled(played) && Settled(watched); }, 400)) << h.Report();
  EXPECT_EQ(watched->Items()[1]->Position(), played->Items()[1]->Position()) << "on the same place";
  FinishBoard(h);
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    ASSERT_EQ(h.Results(device).size(), 1u);
    EXPECT_EQ(h.Results(device)[0]->Mistakes, 1);
  }
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::FindNumberOnSticker
