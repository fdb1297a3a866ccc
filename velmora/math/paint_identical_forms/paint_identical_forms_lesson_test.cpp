// The paint-identical-forms activity in a partner lesson: the pupil's
// device drags the pourers, the teacher's watches through the partner
// synchroniser, and the two devices' digests agree at every frame the
// teacher applies and at the completion.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "platform/engine/input/input.h"
#include "velmora/math/common/testing/math_lesson.h"
#include "velmora/math/math_activities.h"
#include "velmora/math/paint_identical_forms/velmora_paint4_identical_forms_controller.h"

namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;
using Controller = VelmoraPaint4IdenticalFormsController;

PartnerLessonHarness::Options Lesson(std::int32_t seed) { return Testing::MathLesson("Paint4IdenticalForms_3", seed); }

std::shared_ptr<Controller> Played(PartnerLessonHarness& h) { return h.Controller<Controller>(h.Player()); }

// The playing device writes a frame ten times a second; a release between
// two writes reaches the watching device up to five frames later than one
// made just before a write, and every timed step after a drop (the pour,
// the fill, its judgement, the return) runs that much later there. The
// drops are released in a frame the playing device writes, so that the two
// devices' timelines differ by the transport's fixed delay alone and their
// digests can be compared at every frame.
struct Writes {
  explicit Writes(PartnerLessonHarness& h)
      : subscription(h.State(h.Player())->Synchronizer()->FrameWritten.Subscribe(
            [this](const Net::ValueArray&) { ++count; })) {}
  ~Writes() { subscription->Dispose(); }
  int count = 0;
  System::SubscriptionPtr subscription;
};

// A drag with the finger on the playing device through the world points,
// released in a written frame, played out until both devices rest.
void AlignedDrag(PartnerLessonHarness& h, Eng::Vector3 from, Eng::Vector3 to) {
  Writes writes(h);
  h.On(h.Player(), [&] {
    const auto& camera = *Played(h)->VelmoraContext()->Camera();
    const auto a = camera.WorldToScreenPoint(Eng::Vector3(from.x, from.y, 0));
    const auto b = camera.WorldToScreenPoint(Eng::Vector3(to.x, to.y, 0));
    Eng::SimulatedInput::PointerDown(a.x, a.y);
    for (int k = 1; k <= 8; ++k) {
      const float t = static_cast<float>(k) / 8.0f;
      Eng::SimulatedInput::PointerMove(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
    }
    return 0;
  });
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 100));
  // The frame after a write, then up to the frame before the next one.
  const int before = writes.count;
  ASSERT_TRUE(h.RunUntil([&] { return writes.count > before; }, 20));
  const int written = writes.count;
  int frames = 0;
  while (writes.count == written && frames < 20) {
    h.Step(1);
    ++frames;
  }
  const int period = frames;
  h.Step(period - 1);
  h.On(h.Player(), [] {
    Eng::SimulatedInput::PointerUp();
    return 0;
  });
  h.Step(1);
  // Both devices at rest: the watching one replays the drop a little later.
  const auto controller = Played(h);
  const auto watched = h.Controller<Controller>(h.Watcher());
  auto resting = [](const Controller& c) {
    for (const auto& p : c.Painters())
      if (p->IsLocked() || p->IsHeld()) return false;
    for (const auto& item : c.Items())
      if (item->IsFilling()) return false;
    return true;
  };
  ASSERT_TRUE(h.RunUntil([&] { return resting(*controller) && resting(*watched); }, 400));
  h.Step(10);
}

// The playing device's pourer dragged with the finger onto mould i's fill
// zone.
void Pour(PartnerLessonHarness& h, std::size_t painter, std::size_t mould) {
  const auto controller = Played(h);
  AlignedDrag(h, controller->Painters()[painter]->Position(),
              controller->Items()[mould]->Hierarchy()->FillZone->GetTransform()->Position());
}

std::size_t First(PartnerLessonHarness& h, bool target, bool unpainted = true) {
  const auto& items = Played(h)->Items();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i]->IsTarget() == target && (!unpainted || !items[i]->IsPainted())) return i;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i]->IsTarget() == target) return i;
  return items.size();
}

TEST(PaintIdenticalFormsLessonTest, TheTeacherSeesEveryPourJudgedAlikeAndBothRecordTheSameResult) {
  struct Case {
    std::int32_t seed;
    int wrongPours;
    bool successful;
  };
  std::set<std::size_t> templates;
  for (const Case& c : {Case{1, 0, true}, Case{2, 2, true}, Case{3, 3, false}, Case{4, 1, true}}) {
    SCOPED_TRACE(c.seed);
    PartnerLessonHarness h(Lesson(c.seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    auto watched = h.Controller<Controller>(h.Watcher());
    ASSERT_TRUE(watched);
    EXPECT_TRUE(watched->IsSlave());
    ASSERT_EQ(watched->Items().size(), Played(h)->Items().size()) << "the same template drawn";
    EXPECT_EQ(watched->GroupPlaces(), Played(h)->GroupPlaces());
    EXPECT_EQ(watched->GroupTemplates(), Played(h)->GroupTemplates());
    templates.insert(Played(h)->Items().size());
    for (const auto& painter : watched->Painters()) EXPECT_TRUE(painter->IsDragDisabled()) << "not the teacher's";
    // Only the pourers are mirrored, in hierarchy order: each a drag item,
    // then its own item (the playing device's judgements of its pours).
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
      ASSERT_EQ(items.size(), 2 * Played(h)->Painters().size());
      for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(System::TypeNameOf(*items[i]),
                  i % 2 == 0 ? "DraggableControllerSyncItemInfo" : "PourJudgementSyncItemInfo");
        EXPECT_EQ(items[i]->ID, items[0]->ID + static_cast<int>(i));
      }
    }
    const std::size_t painters = Played(h)->Painters().size();
    std::size_t pours = 0;
    for (int k = 0; k < c.wrongPours; ++k) Pour(h, pours++ % painters, First(h, false));
    ASSERT_TRUE(h.RunUntil([&] { return watched->Mistakes() == c.wrongPours; }, 100)) << h.Report();
    while (!Played(h)->IsFinished()) {
      const auto mould = First(h, true);
      Pour(h, pours++ % painters, mould);
      ASSERT_TRUE(watched->Items()[mould]->IsPainted()) << "the teacher's mould is filled too";
    }
    ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 900)) << h.Report() << h.Logs();
    EXPECT_TRUE(h.Differences().empty()) << h.Report();
    EXPECT_GT(h.ComparedFrames(), 0u);
    EXPECT_EQ(h.ComparedCompletions(), 1u);
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      ASSERT_EQ(h.Results(device).size(), 1u);
      EXPECT_EQ(h.Results(device)[0]->Successful, c.successful);
      EXPECT_EQ(h.Results(device)[0]->Mistakes, c.wrongPours);
    }
  }
  EXPECT_EQ(templates.size(), 2u) << "both object templates played";
}

TEST(PaintIdenticalFormsLessonTest, ADropBesideTheMouldsAndARefillOfAFullTargetStayInStep) {
  PartnerLessonHarness h(Lesson(5));
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto watched = h.Controller<Controller>(h.Watcher());
  const auto controller = Played(h);
  // Beside every mould: back, nothing filled.
  const auto from = controller->Painters()[0]->Position();
  AlignedDrag(h, from, Eng::Vector3(from.x, from.y + 1.5f, 0));
  for (const auto& item : watched->Items()) EXPECT_FALSE(item->IsPainted());
  // A target filled twice, in two colours.
  const auto target = First(h, true);
  Pour(h, 0, target);
  Pour(h, 1, target);
  EXPECT_EQ(watched->Items()[target]->ColorIndex(), 1);
  EXPECT_EQ(watched->Mistakes(), 0);
  while (!controller->IsFinished()) Pour(h, 0, First(h, true));
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 900)) << h.Report();
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    EXPECT_TRUE(h.Results(device)[0]->Successful);
    EXPECT_EQ(h.Results(device)[0]->Mistakes, 0);
  }
}

TEST(PaintIdenticalFormsLessonTest, APressAsSoonAsThePupilsPourerIsBackIsTakenOnTheTeachersDeviceToo) {
  // The pupil presses the pourer the frame it is back on the pupil's device,
  // while the teacher's device, whose clock is behind, still runs the
  // return: it ends the return and takes the press. Both devices then
  // judge every mould alike and end with the same state and result.
  PartnerLessonHarness h(Lesson(1));
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto watched = h.Controller<Controller>(h.Watcher());
  const auto controller = Played(h);
  const auto painter = controller->Painters()[0];
  for (int pours = 0; pours < 8 && !controller->IsFinished(); ++pours) {
    const auto mould = First(h, true);
    const auto to = controller->Items()[mould]->Hierarchy()->FillZone->GetTransform()->Position();
    h.Drag({painter->Position(), Eng::Vector3(to.x, to.y, 0)});
    ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 200));
    ASSERT_TRUE(h.RunUntil([&] { return !painter->IsLocked(); }, 200));
  }
  ASSERT_TRUE(controller->IsFinished());
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 900)) << h.Report() << h.Logs();
  for (std::size_t i = 0; i < controller->Items().size(); ++i)
    EXPECT_EQ(watched->Items()[i]->IsPainted(), controller->Items()[i]->IsPainted()) << i;
  const auto difference =
      Dedoreruz::Classroom::StateDigest::FirstDifference(h.DigestOf(h.Player()), h.DigestOf(h.Watcher()));
  EXPECT_FALSE(difference) << Dedoreruz::Classroom::StateDigest::Describe(*difference);
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    ASSERT_EQ(h.Results(device).size(), 1u);
    EXPECT_TRUE(h.Results(device)[0]->Successful);
    EXPECT_EQ(h.Results(device)[0]->Mistakes, 0);
  }
}

// A mould is judged when its fill is full, on each device's own clock, and a
// new pour on a mould still filling cuts the fill it follows. The teacher's
// device stalls after the pupil pours onto a wrong mould, so that fill still
// runs there when the pupil, whose own fill was judged (a mistake), pours
// the other pourer onto the same mould: the pupil's device judges each fill
// and the verdicts travel with its pourers' input, so the teacher's device
// counts both mistakes too instead of losing the first to the cut.
TEST(PaintIdenticalFormsLessonTest, ARefillReachingABehindTeacherWhileItsFirstFillStillRunsIsJudgedTwiceThereToo) {
  auto options = Lesson(6);
  options.compareFrames = false;
  options.compareAtRest = true;
  options.restFrames = 120;
  PartnerLessonHarness h(options);
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto watched = h.Controller<Controller>(h.Watcher());
  const auto controller = Played(h);
  ASSERT_GE(controller->Painters().size(), 2u);
  const std::size_t wrong = First(h, false);
  const auto pour = [&](std::size_t painter, std::size_t mould) {
    const auto to = controller->Items()[mould]->Hierarchy()->FillZone->GetTransform()->Position();
    h.Drag({controller->Painters()[painter]->Position(), Eng::Vector3(to.x, to.y, 0)});
    ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 200));
  };
  pour(0, wrong);
  h.PauseWatcher(60);
  ASSERT_TRUE(h.RunUntil([&] { return controller->Mistakes() == 1; }, 300)) << h.Report();
  pour(1, wrong);
  ASSERT_TRUE(h.RunUntil([&] { return controller->Mistakes() == 2 && watched->Mistakes() == 2; }, 600))
      << h.Report();
  std::size_t next = 0;
  while (!controller->IsFinished()) {
    const auto& painter = controller->Painters()[next++ % controller->Painters().size()];
    ASSERT_TRUE(h.RunUntil([&] { return !painter->IsLocked(); }, 400));
    const auto mould = First(h, true);
    const auto to = controller->Items()[mould]->Hierarchy()->FillZone->GetTransform()->Position();
    h.Drag({painter->Position(), Eng::Vector3(to.x, to.y, 0)});
    ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 200));
    h.Step(100);
  }
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 900)) << h.Report() << h.Logs();
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  EXPECT_EQ(watched->LastPhrase(), controller->LastPhrase());
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    ASSERT_EQ(h.Results(device).size(), 1u);
    EXPECT_EQ(h.Results(device)[0]->Mistakes, 2);
  }
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms
