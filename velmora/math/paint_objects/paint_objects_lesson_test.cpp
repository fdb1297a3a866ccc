// The paint-objects activity in a partner lesson: the pupil's device drags
// the painters, the teacher's watches through the partner synchroniser; both
// build the same scene, register the same painters in the same order, paint
// and judge every picture alike (drops, a finger held still on a picture,
// the painter's hops), and the two devices' digests agree at every frame the
// teacher applies and at the completion.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/math/common/testing/math_lesson.h"
#include "velmora/math/math_activities.h"
#include "velmora/math/paint_objects/velmora_paint_objects_controller.h"

namespace Halcyra::Velmora::Math::Activities::PaintObjects {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;
using Controller = VelmoraPaintObjectsController;
using ItemPtr = Controller::ItemPtr;
using Vec = Eng::Vector3;

PartnerLessonHarness::Options Lesson(std::int32_t seed) { return Testing::MathLesson("PaintObjects_3", seed); }

std::shared_ptr<Controller> On(PartnerLessonHarness& h, std::size_t device) { return h.Controller<Controller>(device); }

// The scene with the painter that goes on by itself (the second template).
bool Hops(PartnerLessonHarness& h) { return On(h, h.Player())->Hierarchy()->AutoPaintCorrectGroup; }

Vec Flat(Vec v) { return Vec(v.x, v.y, 0.0f); }

// Until every painter is home and free (or gone) on the playing device.
void UntilFree(PartnerLessonHarness& h) {
  ASSERT_TRUE(h.RunUntil(
      [&] {
        for (const auto& painter : On(h, h.Player())->Painters())
          if (painter->IsLocked() && !painter->IsFlownAway()) return false;
        return h.InputDone();
      },
      900));
}

// The playing device's first painter dragged from its place to the point,
// held there for `hold` frames, then (when given) on to `release`, and
// released; played out until every painter is free again.
void Paint(PartnerLessonHarness& h, Vec to, int hold = 0, const Vec* release = nullptr) {
  const Vec from = Flat(On(h, h.Player())->Painters().front()->Position());
  std::vector<Vec> path{from, (from + to) * 0.5f, to};
  for (int k = 0; k < hold; ++k) path.push_back(to);
  if (release) path.push_back(*release);
  h.Drag(path, 4);
  UntilFree(h);
}

ItemPtr First(PartnerLessonHarness& h, bool target) {
  for (const auto& item : On(h, h.Player())->Items())
    if (item->IsTarget() == target && item->IsMandatory() == target && !item->IsPainted()) return item;
  return nullptr;
}

TEST(PaintObjectsLessonTest, TheTeacherSeesEveryDropPaintedAndJudgedAlikeAndBothRecordTheSameResult) {
  struct Case {
    std::int32_t seed;
    int wrongDrops;
    const char* result;
  };
  // MaxMistakes 1: one wrong picture is allowed, two are not.
  std::set<bool> scenes;
  for (const Case& c : {Case{1, 0, "successful 0"}, Case{2, 1, "successful 1"}, Case{3, 2, "failed 2"},
                        Case{4, 0, "successful 0"}, Case{5, 2, "failed 2"}}) {
    SCOPED_TRACE(c.seed);
    PartnerLessonHarness h(Lesson(c.seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    auto played = On(h, h.Player());
    auto watched = On(h, h.Watcher());
    ASSERT_TRUE(played && watched);
    EXPECT_TRUE(watched->IsSlave());
    scenes.insert(Hops(h));
    ASSERT_EQ(played->Items().size(), watched->Items().size()) << "the same template drawn";
    for (std::size_t i = 0; i < played->Items().size(); ++i) {
      EXPECT_EQ(played->Items()[i]->IsTarget(), watched->Items()[i]->IsTarget());
      EXPECT_EQ(played->Items()[i]->Position().x, watched->Items()[i]->Position().x) << "the same places";
      EXPECT_EQ(played->Items()[i]->Name(), watched->Items()[i]->Name()) << "the same pictures";
    }
    for (const auto& painter : watched->Painters()) EXPECT_TRUE(painter->IsDragDisabled()) << "not the teacher's";
    for (const auto& painter : played->Painters()) EXPECT_FALSE(painter->IsDragDisabled());
    // Only the painters are mirrored: two draggable items with consecutive
    // ids alike on both devices.
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
      ASSERT_EQ(items.size(), 2u);
      for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(System::TypeNameOf(*items[i]), "DraggableControllerSyncItemInfo");
        EXPECT_EQ(items[i]->ID, items[0]->ID + static_cast<int>(i));
      }
    }
    for (int k = 0; k < c.wrongDrops; ++k) {
      auto wrong = First(h, false);
      ASSERT_TRUE(wrong);
      Paint(h, Flat(wrong->Position()));
    }
    ASSERT_TRUE(h.RunUntil([&] { return watched->Mistakes() == c.wrongDrops; }, 100)) << h.Report();
    while (!played->IsAllTargetObjectsPainted()) {
      auto right = First(h, true);
      ASSERT_TRUE(right);
      Paint(h, Flat(right->Position()));
    }
    ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 900)) << h.Report() << h.Logs();
    EXPECT_TRUE(watched->IsFinished());
    EXPECT_TRUE(h.Differences().empty()) << h.Report();
    EXPECT_GT(h.ComparedFrames(), 0u);
    EXPECT_EQ(h.ComparedCompletions(), 1u);
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      ASSERT_EQ(h.Results(device).size(), 1u);
      EXPECT_EQ(std::string(h.Results(device)[0]->Successful ? "successful " : "failed ") +
                    std::to_string(h.Results(device)[0]->Mistakes),
                c.result);
      for (const auto& painter : On(h, device)->Painters()) EXPECT_TRUE(painter->IsFlownAway());
    }
    for (std::size_t i = 0; i < played->Items().size(); ++i)
      EXPECT_EQ(played->Items()[i]->PaintCount(), watched->Items()[i]->PaintCount()) << "picture " << i;
  }
  EXPECT_EQ(scenes.size(), 2u) << "both scenes played";
}

TEST(PaintObjectsLessonTest, AFingerHeldStillOnAPicturePaintsItOnBothDevicesAndAReleaseOverNothingSendsThePainterHome) {
  // Both scenes: a wrong picture painted by the finger held on it is one
  // mistake on both devices. After a target painted the same way, on the
  // first scene the release over nothing only returns the painter; on the
  // second it makes the painter hop on by itself to every other mandatory
  // target, on both devices alike.
  std::set<bool> scenes;
  for (std::int32_t seed = 1; seed <= 8 && scenes.size() < 2; ++seed) {
    PartnerLessonHarness h(Lesson(seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    if (!scenes.insert(Hops(h)).second) continue;
    SCOPED_TRACE(seed);
    auto played = On(h, h.Player());
    auto watched = On(h, h.Watcher());
    // Held 90 frames (1.5 s) on a wrong picture, then released above the
    // pictures, where none stands: one mistake, and no hop.
    const Vec nowhere(0.0f, 1.5f, 0.0f);
    auto wrong = First(h, false);
    ASSERT_TRUE(wrong);
    Paint(h, Flat(wrong->Position()), 90 / 4, &nowhere);
    ASSERT_TRUE(h.RunUntil([&] { return watched->Mistakes() == 1; }, 100)) << h.Report();
    for (std::size_t i = 0; i < watched->Items().size(); ++i)
      EXPECT_EQ(watched->Items()[i]->IsPainted(), played->Items()[i] == wrong) << "picture " << i;
    // The same on a target.
    auto target = First(h, true);
    ASSERT_TRUE(target);
    std::size_t index = 0;
    while (played->Items()[index] != target) ++index;
    Paint(h, Flat(target->Position()), 90 / 4, &nowhere);
    ASSERT_TRUE(h.RunUntil([&] { return watched->Items()[index]->IsPainted(); }, 100)) << h.Report();
    EXPECT_EQ(watched->Items()[index]->PaintCount(), 1) << "painted once in the drag";
    if (Hops(h)) {
      ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 1200)) << h.Report() << h.Logs();
      for (const auto& item : watched->Items()) EXPECT_TRUE(!item->IsMandatory() || item->IsPainted()) << "hopped to";
    } else {
      EXPECT_FALSE(watched->IsAllTargetObjectsPainted());
      while (!played->IsAllTargetObjectsPainted()) Paint(h, Flat(First(h, true)->Position()));
      ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 900)) << h.Report() << h.Logs();
    }
    EXPECT_TRUE(h.Differences().empty()) << h.Report();
    EXPECT_EQ(h.ComparedCompletions(), 1u);
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      ASSERT_EQ(h.Results(device).size(), 1u);
      EXPECT_TRUE(h.Results(device)[0]->Successful);
      EXPECT_EQ(h.Results(device)[0]->Mistakes, 1);
    }
  }
  EXPECT_EQ(scenes.size(), 2u) << "both scenes played";
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::PaintObjects
