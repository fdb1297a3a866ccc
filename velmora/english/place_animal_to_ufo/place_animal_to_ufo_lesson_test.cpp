// The place-animal-to-UFO activity in a partner lesson: the pupil's device
// plays, the teacher's watches through the partner synchroniser; both draw
// the same object template, the pupil's drags are replayed on the teacher's
// animals, and the digests agree at every frame the teacher applies and at
// the completion.
#include <gtest/gtest.h>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/math/math_activities.h"
#include "velmora/english/place_animal_to_ufo/velmora_place_animal_to_ufo_controller.h"

namespace Halcyra::Velmora::English::Activities::PlaceAnimalToUfo {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;
using Vec = Eng::Vector3;
using Controller = VelmoraPlaceAnimalToUfoController;

PartnerLessonHarness::Options Lesson(std::int32_t seed = 1, bool teacherAlone = false) {
  PartnerLessonHarness::Options options;
  options.activity = "PlaceAnimal_pets";
  options.seed = seed;
  options.teacherAlone = teacherAlone;
  options.registerTypes = RegisterVelmoraCourseActivitiesWithAnswers;
  return options;
}

std::shared_ptr<Controller> On(PartnerLessonHarness& h, std::size_t device) { return h.Controller<Controller>(device); }

// A drag on the playing device from the animal to the point.
void DragAnimal(PartnerLessonHarness& h, const Controller::AnimalPtr& animal, Vec to) {
  const Vec from = animal->Position();
  h.Drag({from, from + (to - from) * 0.5f, to}, 4);
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(); }, 200));
}

std::vector<std::size_t> Indices(const Controller& c, bool target) {
  std::vector<std::size_t> result;
  for (std::size_t i = 0; i < c.Animals().size(); ++i)
    if (c.Animals()[i]->IsTarget() == target) result.push_back(i);
  return result;
}

TEST(PlaceAnimalToUfoLessonTest, BothDevicesDrawTheSameTemplateAndTheTeacherSeesEveryAnimalSeated) {
  for (std::int32_t seed : {1, 2, 5}) {
    SCOPED_TRACE(seed);
    PartnerLessonHarness h(Lesson(seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    auto played = On(h, h.Player());
    auto watched = On(h, h.Watcher());
    ASSERT_TRUE(played && watched);
    ASSERT_EQ(played->Animals().size(), 3u);
    ASSERT_EQ(watched->Animals().size(), 3u);
    ASSERT_EQ(watched->Ufos().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(played->Animals()[i]->IsTarget(), watched->Animals()[i]->IsTarget()) << i;
      EXPECT_EQ(played->Animals()[i]->StartPosition().x, watched->Animals()[i]->StartPosition().x) << i;
      EXPECT_TRUE(watched->Animals()[i]->IsDragDisabled()) << "the teacher's animals are not hers to move";
      EXPECT_FALSE(played->Animals()[i]->IsDragDisabled());
    }
    // Each animal registered once, as a draggable item, alike on both.
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
      ASSERT_EQ(items.size(), 3u);
      for (const auto& item : items) EXPECT_EQ(System::TypeNameOf(*item), "DraggableControllerSyncItemInfo");
    }

    const auto right = Indices(*played, true);
    ASSERT_EQ(right.size(), 2u);
    // Onto nothing first (it flies back on both), then into the UFOs.
    DragAnimal(h, played->Animals()[right[0]], Vec(0.0f, -0.5f, 0.0f));
    h.Step(40);
    EXPECT_FALSE(watched->Animals()[right[0]]->AttachedToUfo());
    EXPECT_FLOAT_EQ(watched->Animals()[right[0]]->Position().x, watched->Animals()[right[0]]->StartPosition().x);
    DragAnimal(h, played->Animals()[right[0]], played->Ufos()[0]->Position());
    ASSERT_TRUE(h.RunUntil([&] { return watched->Animals()[right[0]]->IsSeated(); }, 120)) << h.Report();
    EXPECT_TRUE(watched->Ufos()[0]->IsBusy());
    DragAnimal(h, played->Animals()[right[1]], played->Ufos()[2]->Position());
    ASSERT_TRUE(h.RunUntil([&] { return watched->IsSolved(); }, 5 * 60)) << h.Report();
    EXPECT_TRUE(played->IsSolved());
    EXPECT_TRUE(watched->Animals()[Indices(*played, false)[0]]->IsHidden()) << "the wrong animal left on both";
    EXPECT_EQ(played->LastAnswerPhrase(), watched->LastAnswerPhrase());
    ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 6 * 60 + 120)) << h.Logs();
    EXPECT_TRUE(h.Differences().empty()) << h.Report();
    EXPECT_GT(h.ComparedFrames(), 30u);
    EXPECT_EQ(h.ComparedCompletions(), 1u);
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      ASSERT_EQ(h.Results(device).size(), 1u);
      EXPECT_TRUE(h.Results(device)[0]->Successful);
      EXPECT_EQ(h.Results(device)[0]->Mistakes, 0);
    }
  }
}

TEST(PlaceAnimalToUfoLessonTest, AWrongAnimalShrinksAwayOnBothAndCountsAlike) {
  PartnerLessonHarness h(Lesson(3));
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  auto watched = On(h, h.Watcher());
  const auto wrong = Indices(*played, false).at(0);
  const auto right = Indices(*played, true);
  DragAnimal(h, played->Animals()[wrong], played->Ufos()[1]->Position());
  ASSERT_TRUE(h.RunUntil([&] { return watched->Animals()[wrong]->IsCompleted(); }, 120)) << h.Report();
  EXPECT_TRUE(played->Animals()[wrong]->IsCompleted());
  EXPECT_EQ(watched->Mistakes(), 1);
  EXPECT_EQ(played->Mistakes(), 1);
  EXPECT_FALSE(watched->Ufos()[1]->IsBusy()) << "the UFO stays free";
  EXPECT_FALSE(watched->LastAnswerPhrase().empty());
  EXPECT_EQ(played->LastAnswerPhrase(), watched->LastAnswerPhrase()) << "the shared draws stayed in step";
  // The freed UFO takes a right animal.
  DragAnimal(h, played->Animals()[right[0]], played->Ufos()[1]->Position());
  ASSERT_TRUE(h.RunUntil([&] { return watched->Animals()[right[0]]->IsCompleted(); }, 5 * 60)) << h.Report();
  DragAnimal(h, played->Animals()[right[1]], played->Ufos()[0]->Position());
  ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 10 * 60 + 200)) << h.Report() << h.Logs();
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  for (std::size_t device : {h.Player(), h.Watcher()}) {
    ASSERT_EQ(h.Results(device).size(), 1u);
    EXPECT_TRUE(h.Results(device)[0]->Successful) << "one mistake of two allowed";
    EXPECT_EQ(h.Results(device)[0]->Mistakes, 1);
  }
}

TEST(PlaceAnimalToUfoLessonTest, TheTeacherAlonePlaysItOfflineWithItsOwnInput) {
  PartnerLessonHarness h(Lesson(2, true));
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  EXPECT_FALSE(played->IsOnline()) << "one player in the room";
  const auto right = Indices(*played, true);
  DragAnimal(h, played->Animals()[right[0]], played->Ufos()[0]->Position());
  h.Step(40);
  DragAnimal(h, played->Animals()[right[1]], played->Ufos()[1]->Position());
  ASSERT_TRUE(h.RunUntil([&] { return !h.Results(h.Player()).empty(); }, 10 * 60 + 120)) << h.Logs();
  EXPECT_TRUE(h.Results(h.Player())[0]->Successful);
  EXPECT_EQ(h.Results(h.Player())[0]->Mistakes, 0);
}

}  // namespace
}  // namespace Halcyra::Velmora::English::Activities::PlaceAnimalToUfo
