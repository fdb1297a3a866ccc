// The berries-in-the-mixer activity in a partner lesson: the pupil's device
// tips the bowls, the teacher's watches through the partner synchroniser;
// both draw the same template, bowls, berry kinds, sets and hints, the
// pupil's presses, drags and releases are replayed on the teacher's bowls
// (whose own berries fall under its own physics), and the two devices'
// digests agree at every frame the teacher applies and at the completion.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/math/berries_in_mixer/velmora_count_berries_in_mixer_controller.h"
#include "velmora/math/common/testing/math_lesson.h"
#include "velmora/math/math_activities.h"

namespace Halcyra::Velmora::Math::Activities::CountBerriesInMixer {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;
using Controller = VelmoraCountBerriesInMixerController;
using Vec = Eng::Vector3;

PartnerLessonHarness::Options Lesson(std::int32_t seed) { return Testing::MathLesson("CountBerriesInMixer_3", seed); }

std::shared_ptr<Controller> On(PartnerLessonHarness& h, std::size_t device) { return h.Controller<Controller>(device); }

int IndexOfBowl(const std::shared_ptr<Controller>& controller, bool target) {
  for (std::size_t i = 0; i < controller->Bowls().size(); ++i)
    if (controller->Bowls()[i]->IsTarget() == target && !controller->Bowls()[i]->Berries().empty())
      return static_cast<int>(i);
  return -1;
}

// Each device times the pour from the press as the input reaches it; the
// playing device sends its input on its next written frame. Stepping so
// that the press falls on a written frame makes the watcher run exactly one
// delivery behind from the press on, as it reads the frames, so the digests
// taken as the frames are written and read agree all along (a press on
// another frame reaches the watcher later than the frames around it, and
// the end of the pour with it).
void PressOnAWrittenFrame(PartnerLessonHarness& h) {
  int frame = 0;
  std::vector<int> written;
  auto subscription =
      h.State(h.Player())->Synchronizer()->FrameWritten.Subscribe([&](const auto&) { written.push_back(frame); });
  while (written.size() < 2 && frame < 100) {
    h.Step(1);
    ++frame;
  }
  subscription->Dispose();
  ASSERT_EQ(written.size(), 2u);
  const int period = written[1] - written[0];
  // The gesture's press is applied on the first frame stepped after it is
  // queued; the next write is `period` frames after the one just stepped.
  h.Step(period - 1);
}

// A drag on the playing device from bowl i's button towards the side the
// bowl faces (or a tap), played out.
void TipBowl(PartnerLessonHarness& h, int i, bool tap = false) {
  ASSERT_GE(i, 0);
  const auto& bowl = On(h, h.Player())->Bowls()[static_cast<std::size_t>(i)];
  const Vec from = bowl->Hierarchy()->Button->GetTransform()->Position();
  const float facing = bowl->Hierarchy()->GetTransform()->LocalScale().x < 0.0f ? -1.0f : 1.0f;
  PressOnAWrittenFrame(h);
  if (tap)
    h.Tap(from);
  else
    h.Drag({from, from + Vec(facing * 0.5f, 0.0f, 0.0f), from + Vec(facing * 1.0f, 0.0f, 0.0f)}, 4);
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 200));
}

bool Unlocked(const std::shared_ptr<Controller>& c) {
  for (const auto& bowl : c->Bowls())
    if (bowl->Locked()) return false;
  return true;
}

TEST(CountBerriesInMixerLessonTest, TheTeacherSeesTheSameBowlsAndEveryPourJudgedAlikeOnTheSameFrames) {
  struct Case {
    std::int32_t seed;
    int wrongBowls;  // the wrong bowl tipped first, so many times (2 allowed)
    bool tap;        // the bowls tapped, not dragged
    bool successful;
  };
  std::set<std::string> templates;
  for (const Case& c : {Case{1, 0, false, true}, Case{2, 1, true, true}, Case{6, 1, false, true},
                        Case{3, 3, false, false}}) {
    SCOPED_TRACE(c.seed);
    PartnerLessonHarness h(Lesson(c.seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    auto played = On(h, h.Player());
    auto watched = On(h, h.Watcher());
    ASSERT_TRUE(played && watched);
    EXPECT_TRUE(watched->IsSlave());
    templates.insert(played->Hierarchy()->GetSceneObject()->Name());
    EXPECT_EQ(played->Hierarchy()->GetSceneObject()->Name(), watched->Hierarchy()->GetSceneObject()->Name());
    ASSERT_EQ(played->Bowls().size(), 2u);
    ASSERT_EQ(watched->Bowls().size(), 2u);
    EXPECT_EQ(played->BerryKinds(), watched->BerryKinds());
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(played->Bowls()[i]->IsTarget(), watched->Bowls()[i]->IsTarget());
      EXPECT_EQ(played->Bowls()[i]->Berries().size(), watched->Bowls()[i]->Berries().size());
      EXPECT_FALSE(played->Bowls()[i]->IsDragDisabled());
      EXPECT_TRUE(watched->Bowls()[i]->IsDragDisabled()) << "the teacher's bowls are not hers to tip";
    }
    // Each bowl registered once as a draggable item, in template order,
    // with consecutive ids alike on both devices.
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
      ASSERT_EQ(items.size(), 2u);
      for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(System::TypeNameOf(*items[i]), "DraggableControllerSyncItemInfo");
        EXPECT_EQ(items[i]->ID, items[0]->ID + static_cast<int>(i));
      }
    }
    for (int k = 0; k < c.wrongBowls; ++k) {
      TipBowl(h, IndexOfBowl(played, false), c.tap);
      ASSERT_TRUE(h.RunUntil([&] { return watched->Mistakes() == k + 1 && played->Mistakes() == k + 1; }, 900))
          << h.Report();
      // Both bowls come back with the same new berries on both devices.
      ASSERT_TRUE(h.RunUntil([&] { return Unlocked(played) && Unlocked(watched); }, 600)) << h.Report();
      EXPECT_EQ(played->BerryKinds(), watched->BerryKinds());
      for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(played->Bowls()[i]->IsTarget(), watched->Bowls()[i]->IsTarget());
        EXPECT_EQ(played->Bowls()[i]->TiltValue(), 0.0f) << "upright again";
      }
    }
    TipBowl(h, IndexOfBowl(played, true), c.tap);
    ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 900)) << h.Report() << h.Logs();
    EXPECT_TRUE(played->Completed());
    EXPECT_TRUE(watched->Completed());
    EXPECT_TRUE(h.Differences().empty()) << h.Report();
    EXPECT_GT(h.ComparedFrames(), 0u);
    EXPECT_EQ(h.ComparedCompletions(), 1u);
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      ASSERT_EQ(h.Results(device).size(), 1u);
      EXPECT_EQ(h.Results(device)[0]->Successful, c.successful);
      EXPECT_EQ(h.Results(device)[0]->Mistakes, c.wrongBowls);
    }
    EXPECT_EQ(played->Mixer()->Sounds().back(), watched->Mixer()->Sounds().back());
    EXPECT_EQ(played->LastPhrase(), watched->LastPhrase());
  }
  EXPECT_EQ(templates.size(), 2u) << "both templates played";
}

// The teacher's device stalls during the wrong bowl's pour, so its mixer
// and its bowls' round trip run a second behind the pupil's: the pupil's
// press on the right bowl, the moment its own bowls are back, reaches the
// teacher's while its bowls are still on their way. The press lands the
// pour, the mixer and the round trip first (the new sets and the hint drawn
// before it, as on the pupil's device), so the right bowl is poured and
// both devices end with one mistake and their bowls locked alike.
TEST(CountBerriesInMixerLessonTest, ThePupilsNextPressReachingABehindTeachersBowlsOnTheirWayBackLandsTheRoundTrip) {
  auto options = Lesson(2);
  // Behind, the teacher's copy moves later: compared where both rest and
  // at the completion.
  options.compareFrames = false;
  options.compareAtRest = true;
  options.restFrames = 120;
  PartnerLessonHarness h(options);
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  auto watched = On(h, h.Watcher());
  ASSERT_TRUE(played && watched);
  TipBowl(h, IndexOfBowl(played, false));
  h.PauseWatcher(60);
  ASSERT_TRUE(h.RunUntil([&] { return played->Mistakes() == 1 && Unlocked(played); }, 900)) << h.Report();
  ASSERT_FALSE(Unlocked(watched)) << "the teacher's bowls are still on their way";
  TipBowl(h, IndexOfBowl(played, true));
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 900)) << h.Report() << h.Logs();
  EXPECT_TRUE(watched->Completed());
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    ASSERT_EQ(h.Results(device).size(), 1u);
    EXPECT_TRUE(h.Results(device)[0]->Successful);
    EXPECT_EQ(h.Results(device)[0]->Mistakes, 1);
  }
  EXPECT_EQ(played->BerryKinds(), watched->BerryKinds());
  EXPECT_EQ(played->LastPhrase(), watched->LastPhrase());
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::CountBerriesInMixer
