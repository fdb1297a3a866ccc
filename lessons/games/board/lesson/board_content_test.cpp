// The board game's content in the application's pack: the heroes and
// their collector, the lesson template with its tiles, totem, slot markers,
// finish area, views and letters, as the board Parts expect them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "classroom/framework/widgets/button_2d.h"
#include "lessons/games/board/lesson/board_lesson.h"
#include "lessons/games/lessons_games_types.h"
#include "lessons/games/testing/lesson_games_test_support.h"
#include "lessons/platform/catalogue/lesson_descriptor.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/described_fields.h"

namespace Dedoreruz::Lessons::WanderingBoard {
namespace {

// Walks the controller's parameter list and compares names alone, so a trigger and a bool of the
// same name both pass. An animator without a controller has no parameters, and null entries are
// skipped.
bool HasParameter(const Eng::Animator& animator, const std::string& name) {
  const auto controller = animator.RuntimeAnimatorController();
  if (!controller) return false;
  for (const auto& parameter : controller->Parameters())
    if (parameter && parameter->name == name) return true;
  return false;
}

// The device is built before the scope that refers to it and destroyed after it, because members
// are constructed in declaration order and destroyed in reverse. SetUp runs once both exist.
class BoardContentTest : public ::testing::Test {
 protected:
  void SetUp() override { ::Lessons::Games::RegisterLessonsGamesTypes(); }
  Eng::Device device{::Lessons::Games::Testing::ApplicationDeviceOptions("content")};
  Eng::Device::Scope scope{device};
};

TEST_F(BoardContentTest, TheHeroesCollectorListsEveryHeroWithItsTemplateAndPictures) {
  auto collector = Eng::Resources::Load<HeroDescriptorCollector>("Lessons/Board/Heroes");
  // The fatal form stops the test here, since the next lines dereference the collector.
  ASSERT_TRUE(collector);
  EXPECT_EQ(collector->Name(), "Heroes") << "the lesson finds it by that key";
  std::vector<std::string> names;
  for (const auto& hero : collector->Assets()) {
    ASSERT_TRUE(hero);
    // Names are gathered in the collector's order and compared as a vector at the end, so
    // reordering the heroes fails the test just as a missing one does.
    names.push_back(hero->Name());
    SCOPED_TRACE(hero->Name());
    ASSERT_TRUE(hero->Prefab);
    EXPECT_TRUE(hero->InGameIcon && hero->SelectionScreenIcon && hero->VictoryScreenIcon);
    auto animator = hero->Prefab->GetComponentInChildren<Eng::Animator>(true);
    ASSERT_TRUE(animator);
    // The lesson sets Walk and Frozen as bools and fires WrongAnswer, RightAnswer and Win as
    // triggers on the animator of the cloned prefab.
    for (const char* parameter : {"Walk", "Frozen", "WrongAnswer", "RightAnswer", "Win"})
      EXPECT_TRUE(HasParameter(*animator, parameter)) << parameter;
    EXPECT_TRUE(hero->Prefab->GetComponentInChildren<Eng::Collider2D>(true)) << "a hero is dropped by its collider";
    EXPECT_TRUE(hero->Prefab->TransformPtr()->Find("SelectedFx")) << "the mark of the hero whose turn it is";
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Fox", "Owl", "Bear", "Frog"})) << "four heroes: a room of four";
}

TEST_F(BoardContentTest, TheLessonTemplateHoldsWhatTheBoardNeeds) {
  auto templ = Eng::Resources::Load<Eng::SceneObject>("Lessons/DuzuvezezBoardLesson");
  ASSERT_TRUE(templ);
  auto lesson = templ->GetComponent<DuzuvezezBoardLesson>();
  ASSERT_TRUE(lesson);
  // Reaches a described field of the lesson by its name and returns a reference to it, so the test
  // needs no accessor on the lesson. The string must match the described name.
  const auto field = [&](const char* name) -> auto& {
    return System::DescribedField<Eng::Handle<Eng::SceneObject>>(*lesson, name);
  };
  // These are the three prefabs CreateTile chooses from: the ordinary tile, and the picture tiles
  // for three and for four letters.
  for (const char* name : {"_tileBehaviourPrefab", "_specialTile3Prefab", "_specialTile4Prefab"}) {
    SCOPED_TRACE(name);
    auto tile = field(name);
    ASSERT_TRUE(tile);
    auto behaviour = tile->GetComponent<TileBehaviour>();
    ASSERT_TRUE(behaviour);
    EXPECT_TRUE(tile->GetComponent<Eng::Collider2D>()) << "a drop finds its tile by the collider";
    // Slots 0 to 3 must each lie away from the tile's own position; a slot without an offset would
    // put its hero on the tile's centre.
    for (int slot = 0; slot < 4; ++slot)
      EXPECT_NE(behaviour->GetPosition(slot), tile->TransformPtr()->Position()) << "slot " << slot;
  }
  // GetPositionForIndex picks a marker by slot and uses a zero offset when there is none, so with
  // fewer than four markers some heroes would stand on the same point.
  EXPECT_EQ(System::DescribedField<std::vector<Eng::Handle<Eng::Transform>>>(*lesson, "_startHeroPositions").size(), 4u);
  EXPECT_EQ(System::DescribedField<std::vector<Eng::Handle<Eng::Transform>>>(*lesson, "_endHeroPositions").size(), 4u);
  EXPECT_TRUE(System::DescribedField<Eng::Handle<Eng::Collider2D>>(*lesson, "_finishHeroDragArea"));
  // The field is typed as the base informer, so the cast checks that the assigned object really is
  // the derived view.
  EXPECT_TRUE(System::DescribedField<Eng::Handle<::Lessons::UI::ViewInformer>>(*lesson, "_taskViewInformerPrefab")
                  .As<DiceTaskViewInformer>());
  EXPECT_TRUE(System::DescribedField<Eng::Handle<::Lessons::UI::ViewInformer>>(*lesson, "_teacherAnswerViewInformer")
                  .As<TeacherAnswerViewInformer>());
  auto totem = System::DescribedField<Eng::Handle<Eng::Animator>>(*lesson, "_totem");
  ASSERT_TRUE(totem);
  for (const char* parameter : {"Current_player", "Lights", "Button_hint", "Cube_score", "Drop_cube", "Remove_cube", "Reset"})
    EXPECT_TRUE(HasParameter(*totem, parameter)) << parameter;
  auto button = templ->TransformPtr()->Find("Totem/DiceButton");
  ASSERT_TRUE(button);
  EXPECT_TRUE(button->Owner()->GetComponent<Halcyra::App::Classroom::Activities::UI2D::Button2D>());
  // Every letter of the catalogue's picture boards has pictures.
  std::set<std::string> letters;
  // Tiles name their pictures, and the lesson finds them among these images, so an empty image
  // would leave a tile without its picture.
  for (const auto& letter : System::DescribedField<std::vector<LetterImagesSettings>>(*lesson, "_lettersSettings")) {
    EXPECT_FALSE(letter.Images.empty()) << letter.Letter;
    for (const auto& image : letter.Images) EXPECT_TRUE(image) << letter.Letter;
    letters.insert(letter.Letter);
  }
  // The set merges repeated letters, so this checks which letters occur, not how many entries
  // there are.
  EXPECT_EQ(letters, (std::set<std::string>{"A", "B", "C", "D"}));
}

TEST_F(BoardContentTest, TheBoardDescriptorLoadsTheHeroesWithTheLesson) {
  auto descriptor = Eng::Resources::Load<Dedoreruz::Lessons::LessonDescriptor>("Lessons/DuzuvezezBoard");
  ASSERT_TRUE(descriptor);
  // The count is asserted before front() is called, which is undefined on an empty vector.
  ASSERT_EQ(descriptor->AdditionalAssetCatalogEntries.size(), 1u);
  EXPECT_TRUE(descriptor->AdditionalAssetCatalogEntries.front());
}

}  // namespace
}  // namespace Dedoreruz::Lessons::WanderingBoard
