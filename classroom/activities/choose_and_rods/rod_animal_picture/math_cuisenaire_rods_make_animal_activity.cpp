/*
 * Lets a child cover a picture's plates with number rods dragged from an inventory, and is
 * complete when the covered cells equal the plates. Awake reads the cells from the picture's
 * pixels and sets up the drag callbacks. On release FitsAt finds the run of cells under the rod,
 * _releaseCells keeps its start for that rod, and the drop callback restores it for PutStick,
 * which marks the cells and shows a rod there. The rods shown are pooled clones, taken back on
 * reset and at the ending. Drags and drops also raise flags that the hint and tutorial loops wait
 * on.
 */
#include "classroom/activities/choose_and_rods/rod_animal_picture/math_cuisenaire_rods_make_animal_activity.h"

#include <cmath>
#include <tuple>

#include "classroom/framework/level/ui/classroom_level_view.h"
#include "core/util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Quarn::Engine::TweenUtil;


// To the nearest integer, halves to the even one.
int RoundEven(float value) { return static_cast<int>(std::nearbyint(value)); }
}  // namespace

void MathCuisenaireRodsMakeAnimalActivity::Awake() {
  MathNumberGatesActivity::Awake();
  if (_animalPuzzle) {
    // One pixel is one cell, so the picture's size replaces the configured one. This must come
    // before the two tables are sized, as the loops below index them by pixel.
    _gridWidth = _animalPuzzle->Width();
    _gridHeight = _animalPuzzle->Height();
  }
  _gridCells.assign(static_cast<std::size_t>(_gridHeight), std::vector<Cell>(static_cast<std::size_t>(_gridWidth), Cell::None));
  _platesBlinking.assign(static_cast<std::size_t>(_gridHeight),
                         std::vector<Eng::Handle<Eng::SceneObject>>(static_cast<std::size_t>(_gridWidth)));
  if (_animalPuzzle && _animalPuzzle->IsReadable()) {
    // Rows from the bottom, as the engine keeps them.
    const auto pixels = _animalPuzzle->GetPixels32();
    for (int i = 0; i < _gridHeight; ++i)
      for (int j = 0; j < _gridWidth; ++j) {
        // The pixels lie in one flat list, row after row: in a picture 5 wide, row 2 and column 3
        // is entry 13.
        const auto& pixel = pixels[static_cast<std::size_t>(i * _gridWidth + j)];
        // Only the red channel decides: red 0 makes a plate, any other red leaves the cell as
        // None, where no rod fits.
        if (pixel.r != 0) continue;
        _gridCells[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = Cell::Empty;
        if (!_platePrefab || !_grid) continue;
        auto plate = Eng::Instantiate(*_platePrefab, _grid.Get(), false);
        plate->TransformPtr()->SetLocalPosition(Eng::Vector3(_gridStartPosition.x + _gridStep * static_cast<float>(j),
                                                             _gridStartPosition.y + _gridStep * static_cast<float>(i), 0.0f));
        _plates.push_back(plate);
        // The plate's first child is its highlight. A plate without children keeps an empty
        // handle, which the users of _platesBlinking test for.
        if (plate->TransformPtr()->ChildCount() > 0)
          _platesBlinking[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
              Eng::Handle<Eng::SceneObject>(plate->TransformPtr()->GetChild(0)->Owner());
        ++_maxPuzzleCount;
      }
  } else if (_animalPuzzle) {
    Eng::Debug::LogError("The animal picture '" + _animalPuzzle->Name() + "' is not readable: no plates", this);
  }

  _releaseCells.assign(_inventorySticks.size(), {0, 0});
  std::vector<Eng::Handle<DragAndDropLogic::Draggable>> draggables;
  // A missing rod still gets an entry, because the callbacks use the draggable's index to look up
  // _inventorySticks and _releaseCells.
  for (const auto& stick : _inventorySticks)
    draggables.push_back(stick ? Eng::Handle<DragAndDropLogic::Draggable>(stick->DraggableObject().Get()) : nullptr);
  std::vector<Eng::Handle<Eng::Collider2D>> colliders{
      _grid ? Eng::Handle<Eng::Collider2D>(_grid->Owner()->GetComponent<Eng::BoxCollider2D>().Get()) : nullptr};
  // The callbacks hold a handle and not a bare pointer, so a call that arrives after the activity
  // is destroyed does nothing.
  Eng::Handle<MathCuisenaireRodsMakeAnimalActivity> self(this);
  _inventoryDragAndDropLogic = Owner()->AddComponent<DragAndDropLogic>();
  _inventoryDragAndDropLogic->Initialization(
      std::move(draggables), std::move(colliders), false,
      [self](int) {
        if (!self) return;
        self->_isBeginDragTutorial = self->_isBeginDrag = true;
        Quarn::Sound::SoundUtil::PlayOnce(self->_stickTakeSound);
      },
      [self](int i, int) {
        // Here true refuses the drop, the opposite of FitsAt, so a missing activity, rod or
        // draggable also refuses.
        if (!self) return true;
        const auto& stick = self->_inventorySticks[static_cast<std::size_t>(i)];
        if (!stick) return true;
        if (!stick->DraggableObject()) return true;
        const bool fits = self->FitsAt(stick->DraggableObject()->Owner()->TransformPtr()->Position(), stick->CurrentNumber());
        // Row first, then column, in the same order as the drop callback unpacks them.
        self->_releaseCells[static_cast<std::size_t>(i)] = {self->_yIndex, self->_xIndex};
        return !fits;
      },
      [self](int i, int) {
        if (!self) return;
        // The run this rod's own release found: the drop is told when the
        // rod has settled, and a watching device that replays several
        // releases in one frame has tested other rods since.
        std::tie(self->_yIndex, self->_xIndex) = self->_releaseCells[static_cast<std::size_t>(i)];
        self->PutStick(i);
      },
      [self](int) {
        if (self) Quarn::Sound::SoundUtil::PlayOnce(self->_stickPutSound);
      },
      true);
}

// The middle of a run of n cells that starts at the given column. With column 2 and n 4 the run
// covers 2 to 5 and its middle is 2 + 2 - 0.5 = 3.5 steps. The point is in world space, or local
// when there is no grid.
Eng::Vector3 MathCuisenaireRodsMakeAnimalActivity::CellPoint(int row, int column, int n) const {
  const Eng::Vector3 local(_gridStartPosition.x + _gridStep * (static_cast<float>(column) + static_cast<float>(n) * 0.5f - 0.5f),
                           _gridStartPosition.y + _gridStep * static_cast<float>(row), 0.0f);
  return _grid ? _grid->TransformPoint(local) : local;
}

// More than a test: it leaves the run's start in _yIndex and _xIndex for the caller to save. They
// are written once the row and the left edge are valid, so after an earlier refusal they still
// hold a previous run.
bool MathCuisenaireRodsMakeAnimalActivity::FitsAt(Eng::Vector3 world, int n) {
  if (!_grid) return false;
  world.z = 0.0f;
  const Eng::Vector3 p = _grid->InverseTransformPoint(world);
  // Rounding snaps the rod to the nearest row: 2.4 steps above the start gives row 2, 2.6 gives
  // row 3.
  const int row = RoundEven((p.y - _gridStartPosition.y) / _gridStep);
  if (row < 0 || row > _gridHeight - 1) return false;
  // Goes back from the rod's middle to its first cell, the reverse of CellPoint. A rod of 4 let go
  // at 3.6 steps gives 3.6 - 1.5 = 2.1, so it starts at column 2.
  const int column =
      RoundEven((p.x - _gridStep * (static_cast<float>(n) * 0.5f - 0.5f) - _gridStartPosition.x) / _gridStep);
  if (column < 0) return false;
  _yIndex = row;
  _xIndex = column;
  for (int k = 0; k < n; ++k) {
    const int c = column + k;
    if (c >= _gridWidth) return false;
    // One cell outside the picture or already under a rod refuses the whole run, so placed rods
    // can't overlap.
    if (_gridCells[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)] != Cell::Empty) return false;
    if (const auto& highlight = _platesBlinking[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)])
      highlight->SetActive(false);
  }
  return true;
}

// Needs _yIndex and _xIndex to hold the start of a run that FitsAt accepted for this rod, because
// the cells are marked and counted here without testing that they are free.
void MathCuisenaireRodsMakeAnimalActivity::PutStick(int index) {
  const auto& inventory = _inventorySticks[static_cast<std::size_t>(index)];
  if (!inventory) return;
  const int n = inventory->CurrentNumber();
  Eng::Handle<Stick> stick;
  // Rods taken back by ClearActiveGridSticks are used again before a new one is cloned.
  if (!_inactiveGridSticks.empty()) {
    stick = _inactiveGridSticks.front();
    _inactiveGridSticks.pop_front();
  } else if (_stickPrefab && _grid) {
    auto clone = Eng::Instantiate(*_stickPrefab, _grid.Get(), false);
    stick = clone->GetComponent<Stick>();
    // Dragging stays with the inventory rods; the clone on the grid only shows where one was put.
    if (stick) stick->SetIsColliderActive(false);
  }
  Eng::Transform* from = inventory->DraggableObject() ? inventory->DraggableObject()->Owner()->TransformPtr() : nullptr;
  if (stick) {
    _activeGridSticks.push_back(stick);
    stick->SetIsActive(true);
    stick->SetCurrentNumber(n);
    Eng::Transform* t = stick->Owner()->TransformPtr();
    // The clone starts where the inventory rod was let go and slides from there, so this must come
    // before that rod is sent home below.
    if (from) t->SetPosition(from->Position());
    Tweening::LocalMove(t,
                        Eng::Vector3(_gridStartPosition.x + _gridStep * (static_cast<float>(_xIndex) + static_cast<float>(n) * 0.5f - 0.5f),
                                     _gridStartPosition.y + _gridStep * static_cast<float>(_yIndex), 0.0f),
                        0.2f)
        ->SetEase(Tweening::Ease::InOutCubic);
  }
  // _xIndex itself is the counter and ends n cells past the start: from 2 with n 3 it marks 2, 3
  // and 4 and stops at 5. The slide's target therefore has to be worked out before this loop.
  for (int k = 0; k < n; ++k, ++_xIndex)
    if (_xIndex >= 0 && _xIndex < _gridWidth)
      _gridCells[static_cast<std::size_t>(_yIndex)][static_cast<std::size_t>(_xIndex)] = Cell::Stick;
  _currentPuzzleCount += n;
  // The inventory rod returns to its own slot and can be dragged again, so one rod can cover
  // several runs.
  if (from) from->SetLocalPosition(Eng::Vector3());
  _isPointFoundTutorial = _isPointFound = true;
  Quarn::Sound::SoundUtil::PlayOnce(_stickPutSound);
}

void MathCuisenaireRodsMakeAnimalActivity::ClearActiveGridSticks() {
  while (!_activeGridSticks.empty()) {
    auto stick = _activeGridSticks.front();
    _activeGridSticks.pop_front();
    // The entry is already off the list, so a destroyed rod is simply dropped and does not enter
    // the pool.
    if (!stick) continue;
    // Stops a slide still under way, which would otherwise go on moving the rod after it is pooled
    // or used again.
    Tweening::Kill(static_cast<const void*>(static_cast<const Eng::Object*>(stick->Owner()->TransformPtr())));
    stick->SetIsActive(false);
    _inactiveGridSticks.push_back(stick);
  }
}

void MathCuisenaireRodsMakeAnimalActivity::ResetStateInternal() {
  MathNumberGatesActivity::ResetStateInternal();
  // Online, the drag logic and the rods are handed to the hook before ResetState below changes
  // them.
  if (IsOnline && NetworkIgnoreSync) {
    if (_inventoryDragAndDropLogic) NetworkIgnoreSync(Eng::Handle<Eng::Object>(_inventoryDragAndDropLogic.Get()));
    for (const auto& stick : _inventorySticks)
      if (stick) NetworkIgnoreSync(Eng::Handle<Eng::Object>(stick.Get()));
  }
  if (_inventoryDragAndDropLogic) _inventoryDragAndDropLogic->ResetState();
  // Only covered cells are freed. None cells stay, so the picture's shape survives without reading
  // the pixels again.
  for (auto& row : _gridCells)
    for (auto& cell : row)
      if (cell == Cell::Stick) cell = Cell::Empty;
  ClearActiveGridSticks();
  // The ending hides the plates all together, so the first one tells whether they need showing
  // again.
  if (!_plates.empty() && _plates.front() && !_plates.front()->ActiveSelf())
    for (const auto& plate : _plates)
      if (plate) plate->SetActive(true);
  _currentPuzzleCount = 0;
  if (_animal) _animal->Owner()->SetActive(false);
  _isPointFound = _isBeginDrag = _isPointFoundTutorial = _isBeginDragTutorial = false;
}

// Rods never overlap and lie only on plates, so the sum of their lengths reaches the number of
// plates exactly when no plate is free. With no plates at all, 0 equals 0 and the picture counts
// as complete.
bool MathCuisenaireRodsMakeAnimalActivity::IsCompleted() { return _currentPuzzleCount == _maxPuzzleCount; }

void MathCuisenaireRodsMakeAnimalActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  // The picture row by row from the bottom: "." no plate, "o" a free plate,
  // "#" a plate under a rod.
  for (std::size_t row = 0; row < _gridCells.size(); ++row) {
    std::string cells;
    for (const Cell cell : _gridCells[row]) cells += cell == Cell::None ? '.' : cell == Cell::Empty ? 'o' : '#';
    digest.Add("row[" + std::to_string(row) + "]", cells);
  }
  digest.Add("covered", _currentPuzzleCount);
  digest.Add("plates", _maxPuzzleCount);
  digest.Add("animal", _animal && _animal->Owner()->ActiveSelf());
}

Eng::Routine MathCuisenaireRodsMakeAnimalActivity::AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator,
                                                                          Action onComplete) {
  if (_animal) {
    // The object is made active first, as an animator on an inactive object can't act on the
    // trigger.
    _animal->Owner()->SetActive(true);
    _animal->SetTrigger("Start");
  }
  Quarn::Sound::SoundUtil::PlayOnce(_animalSound);
  for (const auto& plate : _plates)
    if (plate) plate->SetActive(false);
  ClearActiveGridSticks();
  if (_animal) {
    // Two waits are needed: just after the trigger the animator is not yet in "Action", and the
    // second wait alone would take that for the end and pass at once.
    co_await Eng::Until([this] { return !_animal || _animal->GetCurrentAnimatorStateInfo(0).IsName("Action"); });
    co_await Eng::Until([this] {
      // Ends at 80 percent of the clip, or earlier if the animator leaves the state or is
      // destroyed, so the ending can't hang on it.
      return !_animal || !_animal->GetCurrentAnimatorStateInfo(0).IsName("Action") ||
             _animal->GetCurrentAnimatorStateInfo(0).NormalizedTime() >= 0.8f;
    });
  }
  // Runs last, so completion is reported only after the animal has played.
  co_await MathNumberGatesActivity::AfterCompletedCoroutine(animator, std::move(onComplete));
}

Eng::Routine MathCuisenaireRodsMakeAnimalActivity::OnFirstFail() {
  co_await PlayLocalizedSoundRoutine(_firstFailExplanationPhrase, nullptr, false, false, 0.0f, false);
}

Eng::Routine MathCuisenaireRodsMakeAnimalActivity::OnSecondFail() {
  co_await PlayLocalizedSoundRoutine(_classroom_Math_Block2_Cuisenaire_Rods_MakeAnimal_1_5_Mis2, nullptr, false, false,
                                     0.0f, false);
  for (const auto& row : _platesBlinking)
    for (const auto& highlight : row)
      if (highlight) highlight->SetActive(true);
  // The child has to be able to drag while this routine waits for the picture to be finished.
  if (ViewController()) ViewController()->SetScreenLocked(false);
  // The first round gets a delay of 5 s, the later ones 1 s.
  float startDelay = 5.0f;
  while (!IsCompleted()) {
    co_await WaitActivity(
        15.0f, Predicate([this] { return _isBeginDrag || _isPointFound || IsCompleted(); }),
        Action([this] {
          PlayLocalizedSound(_classroom_Math_Block2_Cuisenaire_Rods_MakeAnimal_1_5_Mis2_1, nullptr, false, false, false);
        }),
        Action(), startDelay);
    startDelay = 1.0f;
    co_await Eng::EndOfFrame{};
    // Cleared after each round, or the next wait would find its condition already true. The
    // tutorial's own pair of flags is left alone, so neither loop takes the other's signal.
    _isBeginDrag = _isPointFound = false;
  }
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), std::nullopt);
}

Eng::Routine MathCuisenaireRodsMakeAnimalActivity::DuringRewindRoutine() {
  co_await MathNumberGatesActivity::DuringRewindRoutine();
  StartTutorialCoroutine();
}

Eng::Routine MathCuisenaireRodsMakeAnimalActivity::TutorialCoroutine() {
  // Both ends of the hand's path are read once, before the loop, so they don't follow later
  // movement of the inventory or grid.
  const Eng::Vector3 from = _inventory ? _inventory->Position() : Eng::Vector3();
  const Eng::Vector3 to = _grid ? _grid->Position() : Eng::Vector3();
  auto interaction = [this] { return Quarn::Util::Check(_isBeginDragTutorial) || Quarn::Util::Check(_isPointFoundTutorial); };
  while (!IsCompleted()) {
    co_await TutorialMovingHandCoroutine(interaction, from, to, 5.0f, 5.0f, 3.0f, 0.7f);
    StopMovingHand();
  }
  // Reached only when the picture is full, so the hand moves on from showing the drag to the next
  // step.
  co_await TutorialNextHandCoroutine(interaction);
}

}  // namespace Halcyra::App::Classroom::Activities
