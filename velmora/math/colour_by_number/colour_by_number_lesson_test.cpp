// The colour-by-number activity in a partner lesson: the pupil's device
// taps the palette and the picture, the teacher's watches through the
// partner synchroniser, and the two devices' digests agree at every frame
// the teacher applies and at the completion.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/math/colour_by_number/velmora_color_by_number_controller.h"
#include "velmora/math/common/testing/math_lesson.h"
#include "velmora/math/math_activities.h"

namespace Halcyra::Velmora::Math::Activities::ColorByNumber {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;

PartnerLessonHarness::Options Lesson(std::int32_t seed) { return Testing::MathLesson("ColorByNumber_3", seed); }

std::shared_ptr<VelmoraColorByNumberController> Played(PartnerLessonHarness& h) {
  return h.Controller<VelmoraColorByNumberController>(h.Player());
}

void Settle(PartnerLessonHarness& h) {
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 100));
  h.Step(10);
}

// A tap on the playing device's area i (at its number) or drop j.
void TapArea(PartnerLessonHarness& h, std::size_t i) {
  h.Tap(Played(h)->Items()[i]->GetHintClickPosition());
  Settle(h);
}
void TapDrop(PartnerLessonHarness& h, std::size_t j) {
  h.Tap(Played(h)->Painters()[j]->Hierarchy()->SimpleDraggableBehaviour->GetTransform()->Position());
  Settle(h);
}
std::size_t DropOf(PartnerLessonHarness& h, std::int32_t number) {
  const auto& painters = Played(h)->Painters();
  for (std::size_t j = 0; j < painters.size(); ++j)
    if (painters[j]->Number() == number) return j;
  return painters.size();
}

// Paints every area right in hierarchy order: the drop of its number, when
// it is not the selected one, then the area.
void PaintAll(PartnerLessonHarness& h) {
  const auto& items = Played(h)->Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i]->IsCompleted()) continue;
    if (Played(h)->SelectedPainter()->Number() != items[i]->Number()) TapDrop(h, DropOf(h, items[i]->Number()));
    TapArea(h, i);
  }
}

TEST(ColorByNumberLessonTest, TheTeacherSeesEveryDropAndAreaJudgedAlikeAndBothRecordTheSameResult) {
  // The house (five areas) and the fish (three) are both reached by these
  // seeds; MaxMistakes is 2.
  struct Case {
    std::int32_t seed;
    int wrongTaps;
    const char* result;
  };
  std::set<std::size_t> templates;
  for (const Case& c : {Case{1, 0, "successful 0"}, Case{2, 2, "successful 2"}, Case{3, 3, "failed 3"},
                        Case{4, 0, "successful 0"}, Case{5, 1, "successful 1"}}) {
    SCOPED_TRACE(c.seed);
    PartnerLessonHarness h(Lesson(c.seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    auto watched = h.Controller<VelmoraColorByNumberController>(h.Watcher());
    ASSERT_TRUE(watched);
    EXPECT_TRUE(watched->IsSlave());
    ASSERT_EQ(watched->Items().size(), Played(h)->Items().size()) << "the same picture drawn";
    templates.insert(Played(h)->Items().size());
    ASSERT_TRUE(watched->SelectedPainter());
    EXPECT_EQ(watched->SelectedPainter()->Number(), Played(h)->SelectedPainter()->Number()) << "the same drop drawn";
    EXPECT_TRUE(watched->IsClickDisabled()) << "the picture is not the teacher's to tap";
    for (const auto& painter : watched->Painters()) EXPECT_TRUE(painter->IsClickDisabled());
    // The controller first, then the drops in palette order, each a tap
    // item with consecutive ids alike on both devices.
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
      ASSERT_EQ(items.size(), 1 + Played(h)->Painters().size());
      for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(System::TypeNameOf(*items[i]), "PointerClickControllerSyncItemInfo");
        EXPECT_EQ(items[i]->ID, items[0]->ID + static_cast<int>(i));
      }
    }
    // Wrong taps: an area of another number than the selected drop's.
    for (int k = 0; k < c.wrongTaps; ++k) {
      const auto number = Played(h)->SelectedPainter()->Number();
      const auto& items = Played(h)->Items();
      std::size_t wrong = items.size();
      for (std::size_t i = 0; i < items.size() && wrong == items.size(); ++i)
        if (items[i]->Number() != number) wrong = i;
      ASSERT_LT(wrong, items.size());
      TapArea(h, wrong);
    }
    ASSERT_TRUE(h.RunUntil([&] { return watched->Mistakes() == c.wrongTaps; }, 100)) << h.Report();
    PaintAll(h);
    ASSERT_TRUE(h.RunUntil([&] { return watched->AllPainted(); }, 100)) << h.Report();
    ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 700)) << h.Report() << h.Logs();
    EXPECT_TRUE(h.Differences().empty()) << h.Report();
    EXPECT_GT(h.ComparedFrames(), 0u);
    EXPECT_EQ(h.ComparedCompletions(), 1u);
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      ASSERT_EQ(h.Results(device).size(), 1u);
      EXPECT_EQ(std::string(h.Results(device)[0]->Successful ? "successful " : "failed ") +
                    std::to_string(h.Results(device)[0]->Mistakes),
                c.result);
    }
  }
  EXPECT_EQ(templates, (std::set<std::size_t>{3u, 5u})) << "both pictures played";
}

TEST(ColorByNumberLessonTest, HintCyclesBetweenTheTapsLeaveBothDevicesDrawingAlike) {
  // The 5 s hint timer fires on each device's own clock; the taps' draws
  // (phrases, the hints they ask, the heroes' right answer) stay in step.
  for (std::int32_t seed : {6, 7}) {
    SCOPED_TRACE(seed);
    PartnerLessonHarness h(Lesson(seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    auto watched = h.Controller<VelmoraColorByNumberController>(h.Watcher());
    ASSERT_TRUE(watched);
    h.Step(12 * 60);  // two cycles and a bit
    const auto number = Played(h)->SelectedPainter()->Number();
    const auto& items = Played(h)->Items();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i]->Number() != number) {
        TapArea(h, i);
        break;
      }
    h.Step(static_cast<int>(5.5 * 60));
    // Every drop in palette order, 3 s apart (a tap on the one already
    // selected does nothing), then the picture.
    for (std::size_t j = 0; j < Played(h)->Painters().size(); ++j) {
      TapDrop(h, j);
      h.Step(3 * 60);
    }
    PaintAll(h);
    ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 700)) << h.Report() << h.Logs();
    EXPECT_TRUE(h.Differences().empty()) << h.Report();
    EXPECT_EQ(watched->LastPhrase(), Played(h)->LastPhrase());
    for (std::size_t j = 0; j < watched->Painters().size(); ++j)
      EXPECT_EQ(watched->Painters()[j]->SelectSounds(), Played(h)->Painters()[j]->SelectSounds())
          << "a replayed drop tap is heard on the teacher's device too";
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      ASSERT_EQ(h.Results(device).size(), 1u);
      EXPECT_TRUE(h.Results(device)[0]->Successful);
      EXPECT_EQ(h.Results(device)[0]->Mistakes, 1);
    }
  }
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::ColorByNumber
