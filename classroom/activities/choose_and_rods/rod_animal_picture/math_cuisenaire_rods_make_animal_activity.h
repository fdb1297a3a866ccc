#pragma once
// Rod animal picture: an animal drawn as a grid of empty plates (read from a
// small picture, one pixel per cell: red 0 is a plate). The child drags
// rods of the inventory onto the picture; a rod that fits on a free
// horizontal run of plates snaps there and the inventory rod goes home
// (every length is in unlimited supply). A full picture brings the animal
// to life and opens the gates.
//
// Every device builds the picture and its own grid rods: the drag logic and
// the inventory rods stay out of the synchroniser, the rods' draggables are
// mirrored and every device runs the drop test on them.
#include <cstdint>
#include <deque>
#include <utility>
#include <string>
#include <vector>

#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/framework/dragdrop/drag_and_drop_logic.h"
#include "classroom/framework/props/activity_props.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/render/texture.h"

namespace Halcyra::App::Classroom::Activities {

class MathCuisenaireRodsMakeAnimalActivity : public MathNumberGatesActivity {
  SYSTEM_CLASS(MathCuisenaireRodsMakeAnimalActivity,
               "Halcyra.App.Classroom.Activities.MathCuisenaireRodsMakeAnimalActivity", MathNumberGatesActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathCuisenaireRodsMakeAnimal",
                                           "Classroom/Activities/ChooseAndRods/MathCuisenaireRodsMakeAnimal"};
  enum class Cell : std::int32_t { None = 0, Empty = 1, Stick = 2 };

  static void Describe(auto& t) {
    using C = MathCuisenaireRodsMakeAnimalActivity;
    t.Field("_animalPuzzle", &C::_animalPuzzle)
        .Field("_platePrefab", &C::_platePrefab)
        .Field("_gridStartPosition", &C::_gridStartPosition)
        .Field("_gridStep", &C::_gridStep)
        .Field("_grid", &C::_grid)
        .Field("_inventory", &C::_inventory)
        .Field("_inventorySticks", &C::_inventorySticks)
        .Field("_stickPrefab", &C::_stickPrefab)
        .Field("_animal", &C::_animal)
        .Field("_stickTakeSound", &C::_stickTakeSound)
        .Field("_stickPutSound", &C::_stickPutSound)
        .Field("_animalSound", &C::_animalSound)
        .Field("_firstFailExplanationPhrase", &C::_firstFailExplanationPhrase)
        .Field("_classroom_Math_Block2_Cuisenaire_Rods_MakeAnimal_1_5_Mis2",
               &C::_classroom_Math_Block2_Cuisenaire_Rods_MakeAnimal_1_5_Mis2)
        .Field("_classroom_Math_Block2_Cuisenaire_Rods_MakeAnimal_1_5_Mis2_1",
               &C::_classroom_Math_Block2_Cuisenaire_Rods_MakeAnimal_1_5_Mis2_1);
  }

  // --- overrides, in slot order ---
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  Eng::Routine DuringRewindRoutine() override;
  std::int32_t MaxTutorialFailureCount() const override { return 3; }
  Eng::Routine TutorialCoroutine() override;
  void ResetStateInternal() override;
  Eng::Routine AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) override;
  bool IsCompleted() override;
  // The picture's cells, the plates covered, the animal.
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;

  void ClearActiveGridSticks();

  // The drop test of a rod of length n released at a world position: the
  // leftmost cell and the row (stored), and whether the run is free.
  bool FitsAt(Eng::Vector3 world, int n);

  // Read by tests and the scripted child.
  int GridWidth() const { return _gridWidth; }
  int GridHeight() const { return _gridHeight; }
  Cell CellAt(int row, int column) const { return _gridCells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]; }
  Eng::Handle<Eng::SceneObject> Highlight(int row, int column) const {
    return _platesBlinking[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }
  int MaxPuzzleCount() const { return _maxPuzzleCount; }
  int CurrentPuzzleCount() const { return _currentPuzzleCount; }
  const std::vector<Eng::Handle<Stick>>& InventorySticks() const { return _inventorySticks; }
  const std::vector<Eng::Handle<Eng::SceneObject>>& Plates() const { return _plates; }
  const std::deque<Eng::Handle<Stick>>& ActiveGridSticks() const { return _activeGridSticks; }
  const Eng::Handle<Eng::Animator>& Animal() const { return _animal; }
  // The world point at which a rod of length n covers (row, column) and the
  // cells to its right.
  Eng::Vector3 CellPoint(int row, int column, int n) const;
  int XIndex() const { return _xIndex; }
  int YIndex() const { return _yIndex; }

 protected:
  void Awake() override;

 private:
  void PutStick(int index);

  Eng::Handle<Eng::Texture2D> _animalPuzzle;
  Eng::Handle<Eng::SceneObject> _platePrefab;
  Eng::Vector2 _gridStartPosition;
  float _gridStep = 1.0f;
  Eng::Handle<Eng::Transform> _grid;
  Eng::Handle<Eng::Transform> _inventory;
  std::vector<Eng::Handle<Stick>> _inventorySticks;
  Eng::Handle<Eng::SceneObject> _stickPrefab;
  Eng::Handle<Eng::Animator> _animal;
  Eng::Handle<Sound> _stickTakeSound;
  Eng::Handle<Sound> _stickPutSound;
  Eng::Handle<Sound> _animalSound;
  std::string _firstFailExplanationPhrase;
  std::string _classroom_Math_Block2_Cuisenaire_Rods_MakeAnimal_1_5_Mis2 =
      "Classroom_Math_Block2_Cuisenaire_Rods_MakeAnimal_1_5_Mis2";
  std::string _classroom_Math_Block2_Cuisenaire_Rods_MakeAnimal_1_5_Mis2_1 =
      "Classroom_Math_Block2_Cuisenaire_Rods_MakeAnimal_1_5_Mis2_1";
  int _gridHeight = 0;
  int _gridWidth = 0;
  std::vector<std::vector<Cell>> _gridCells;
  std::vector<Eng::Handle<Eng::SceneObject>> _plates;
  std::vector<std::vector<Eng::Handle<Eng::SceneObject>>> _platesBlinking;
  std::deque<Eng::Handle<Stick>> _activeGridSticks;
  std::deque<Eng::Handle<Stick>> _inactiveGridSticks;
  Eng::Handle<DragAndDropLogic> _inventoryDragAndDropLogic;
  bool _isPointFound = false;
  bool _isBeginDrag = false;
  int _maxPuzzleCount = 0;
  int _currentPuzzleCount = 0;
  bool _isPointFoundTutorial = false;
  bool _isBeginDragTutorial = false;
  int _xIndex = 0;
  int _yIndex = 0;
  // Per inventory rod, the (row, leftmost column) its last release tested.
  std::vector<std::pair<int, int>> _releaseCells;
};

}  // namespace Halcyra::App::Classroom::Activities
