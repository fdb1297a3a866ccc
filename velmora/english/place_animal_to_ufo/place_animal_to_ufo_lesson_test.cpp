// The place-animal-to-UFO activity in a partner lesson. It is the one
// partner kind a lesson does not mirror: both devices draw the same object
// template (the lesson seeds them alike), neither registers anything with
// the partner synchroniser, each plays its own copy from its own input, and
// each completes, records and shows the victory view on its own.
#include <gtest/gtest.h>

#include "lessons/games/demo/demo_steps.h"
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

// A drag on that device's own screen from the animal to the point.
void DragAnimal(PartnerLessonHarness& h, std::size_t device, const Controller::AnimalPtr& animal, Vec to) {
  const Vec from = animal->Position();
  h.Drag({from, from + (to - from) * 0.5f, to}, 4, device);
  ASSERT_TRUE(h.RunUntil([&] { return h.InputDone(device); }, 200));
}

std::vector<std::size_t> Indices(const Controller& c, bool target) {
  std::vector<std::size_t> result;
  for (std::size_t i = 0; i < c.Animals().size(); ++i)
    if (c.Animals()[i]->IsTarget() == target) result.push_back(i);
  return result;
}

bool VictoryShown(PartnerLessonHarness& h, std::size_t device) {
  return h.On(device, [] { return static_cast<bool>(::Lessons::Games::Demo::OpenVictoryView()); });
}

TEST(PlaceAnimalToUfoLessonTest, EachDevicePlaysItsOwnCopyFromItsOwnInputAndCompletesOnItsOwn) {
  for (std::int32_t seed : {1, 2, 5}) {
    SCOPED_TRACE(seed);
    PartnerLessonHarness h(Lesson(seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    const auto pupil = h.Player();
    const auto teacher = h.Watcher();
    auto pupils = On(h, pupil);
    auto teachers = On(h, teacher);
    ASSERT_TRUE(pupils && teachers);
    ASSERT_EQ(pupils->Animals().size(), 3u);
    ASSERT_EQ(teachers->Animals().size(), 3u);
    EXPECT_EQ(pupils->Hierarchy()->GetSceneObject()->Name(), teachers->Hierarchy()->GetSceneObject()->Name())
        << "the same template on both";
    for (const auto& c : {pupils, teachers}) {
      EXPECT_FALSE(c->IsOnline()) << "no hook filled";
      EXPECT_FALSE(c->IsSlave()) << "each device plays";
      for (const auto& animal : c->Animals()) EXPECT_FALSE(animal->IsDragDisabled());
    }
    for (std::size_t device : {pupil, teacher})
      EXPECT_TRUE(h.State(device)->Synchronizer()->SyncedObjects().empty()) << "nothing registered for sync";

    // The pupil seats both right animals; the teacher's copy does not move.
    const auto right = Indices(*pupils, true);
    ASSERT_EQ(right.size(), 2u);
    DragAnimal(h, pupil, pupils->Animals()[right[0]], pupils->Ufos()[0]->Position());
    ASSERT_TRUE(h.RunUntil([&] { return pupils->Animals()[right[0]]->IsSeated(); }, 120)) << h.Logs();
    DragAnimal(h, pupil, pupils->Animals()[right[1]], pupils->Ufos()[2]->Position());
    ASSERT_TRUE(h.RunUntil([&] { return !h.Results(pupil).empty(); }, 10 * 60)) << h.Logs();
    EXPECT_TRUE(h.Results(pupil)[0]->Successful);
    EXPECT_EQ(h.Results(pupil)[0]->Mistakes, 0);
    EXPECT_TRUE(VictoryShown(h, pupil)) << "the pupil's own copy completed";
    for (const auto& animal : teachers->Animals()) {
      EXPECT_FALSE(animal->AttachedToUfo()) << "the pupil's input never reaches the teacher's animals";
      EXPECT_FLOAT_EQ(animal->Position().x, animal->StartPosition().x);
    }
    EXPECT_TRUE(h.Results(teacher).empty());
    EXPECT_FALSE(VictoryShown(h, teacher));
    if (seed == 1) {
      // The pupil's copy ending does not hurry the teacher's: a copy the
      // lesson does not mirror has no peer to fall behind, so a teacher who
      // leaves it untouched for longer than a watcher may lag shows no error.
      h.Step(35 * 60);
      EXPECT_EQ(h.On(teacher, [] { return ::Lessons::Games::Demo::ErrorShown(); }), std::nullopt) << h.Logs();
    }

    // The teacher plays the teacher's copy: first a wrong animal, then the
    // right ones; its own result is what it records.
    const auto wrong = Indices(*teachers, false).at(0);
    DragAnimal(h, teacher, teachers->Animals()[wrong], teachers->Ufos()[1]->Position());
    ASSERT_TRUE(h.RunUntil([&] { return teachers->Animals()[wrong]->IsCompleted(); }, 120)) << h.Logs();
    EXPECT_EQ(teachers->Mistakes(), 1);
    EXPECT_EQ(pupils->Mistakes(), 0);
    DragAnimal(h, teacher, teachers->Animals()[right[0]], teachers->Ufos()[1]->Position());
    ASSERT_TRUE(h.RunUntil([&] { return teachers->Animals()[right[0]]->IsCompleted(); }, 5 * 60)) << h.Logs();
    DragAnimal(h, teacher, teachers->Animals()[right[1]], teachers->Ufos()[0]->Position());
    ASSERT_TRUE(h.RunUntil([&] { return !h.Results(teacher).empty(); }, 10 * 60)) << h.Logs();
    EXPECT_TRUE(h.Results(teacher)[0]->Successful) << "one mistake of two allowed";
    EXPECT_EQ(h.Results(teacher)[0]->Mistakes, 1);
    EXPECT_TRUE(VictoryShown(h, teacher));
    ASSERT_EQ(h.Results(pupil).size(), 1u) << "the teacher's completion is not the pupil's";
    EXPECT_EQ(h.Results(pupil)[0]->Mistakes, 0);
  }
}

TEST(PlaceAnimalToUfoLessonTest, TheTeacherAlonePlaysItOfflineWithItsOwnInput) {
  PartnerLessonHarness h(Lesson(2, true));
  ASSERT_TRUE(h.Start()) << h.Logs();
  auto played = On(h, h.Player());
  EXPECT_FALSE(played->IsOnline()) << "one player in the room";
  const auto right = Indices(*played, true);
  DragAnimal(h, h.Player(), played->Animals()[right[0]], played->Ufos()[0]->Position());
  h.Step(40);
  DragAnimal(h, h.Player(), played->Animals()[right[1]], played->Ufos()[1]->Position());
  ASSERT_TRUE(h.RunUntil([&] { return !h.Results(h.Player()).empty(); }, 10 * 60 + 120)) << h.Logs();
  EXPECT_TRUE(h.Results(h.Player())[0]->Successful);
  EXPECT_EQ(h.Results(h.Player())[0]->Mistakes, 0);
}

}  // namespace
}  // namespace Halcyra::Velmora::English::Activities::PlaceAnimalToUfo
