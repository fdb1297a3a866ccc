#pragma once
// Summative, block one: the asked number ("number") is dragged from a
// looping vertical strip of the numbers 10 .. 1 onto a plate. The strip is
// a ring of n cells over a ring of V values; reading the cells in order
// their values follow one another, skipping the value on the plate. A drop
// next to the plate's value swaps the two; a drop further away returns the
// plate's value into the strip and the strip closes the gap; a tap on the
// plate sends its number back. One attempt: the accept writes one entry
// (the asked number -> whether the plate shows it) and the level moves on.
//
// The moves are built for five cells (the centre and its two neighbours in
// view); a number dropped from any other cell goes straight back.
//
// Online, every device runs the drag logic on the mirrored drags of the
// cells' draggables, so the logic stays out of the synchroniser; the
// scroll, the cells' and the plate's numbers are mirrored as usual.
#include <cstdint>
#include <vector>

#include "appservices/numbers/composite_numbers.h"
#include "classroom/activities/activity_catalogue.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/framework/dragdrop/drag_and_drop_logic.h"
#include "classroom/framework/widgets/scroll_2d.h"
#include "platform/engine/physics/collider_2d.h"

namespace Halcyra::App::Classroom::Activities {

class MathSummativeBlock1Activity : public MathNumberActivity {
  SYSTEM_CLASS(MathSummativeBlock1Activity, "Halcyra.App.Classroom.Activities.MathSummativeBlock1Activity",
               MathNumberActivity)

 public:
  static constexpr ActivityInfo kCatalogue{"MathSummativeBlock1",
                                           "Classroom/Activities/Assessment/MathSummativeBlock1"};
  using DoubleNumber = Halcyra::Gamelib::Numbers::DoubleNumber;
  using Cell = Halcyra::Gamelib::Numbers::MaskInteractiveDoubleNumber;
  using Draggable = DragAndDropLogic::Draggable;
  static constexpr float kMoveDuration = 0.42f;

  static void Describe(auto& t) {
    using C = MathSummativeBlock1Activity;
    t.Field("_dropPointNumber", &C::_dropPointNumber)
        .Field("_dropPointNumberCollider", &C::_dropPointNumberCollider)
        .Field("_draggableNumberPrefab", &C::_draggableNumberPrefab)
        .Field("_numbersLayoutGroup", &C::_numbersLayoutGroup)
        .Field("_scroll", &C::_scroll)
        .Field("_block", &C::_block)
        .Field("_numbersCount", &C::_numbersCount)
        .Field("_plateAnimator", &C::_plateAnimator)
        .Field("_arrowUpAnimator", &C::_arrowUpAnimator)
        .Field("_arrowDownAnimator", &C::_arrowDownAnimator)
        .Field("_numberTakeSound", &C::_numberTakeSound)
        .Field("_numberPutSound", &C::_numberPutSound)
        .Field("_arrow_tap", &C::_arrow_tap)
        .Method("ScrollNumbersUp", &C::ScrollNumbersUp)
        .Method("ScrollNumbersDown", &C::ScrollNumbersDown)
        .Method("PlateClickHandler", &C::PlateClickHandler);
  }

  // --- overrides, in slot order ---
  bool CanBeFailedComplete() const override { return true; }
  void Activate() override;
  void Deactivate() override;
  void ResetStateInternal() override;
  void UpdateResult(Action onComplete) override;
  bool IsCompleted() override;

  // --- new virtual operations, in slot order ---
  virtual std::int32_t NumberValuesCount() const { return _maxNumber; }
  virtual void UpdateResultDetails();
  virtual void UpdateNumbers();
  // The creation-time set-up (cells and their drag logic).
  virtual void SetUp();
  virtual Eng::Routine MoveCoroutine(std::int32_t cell, Eng::Handle<Cell> number);
  virtual Eng::Routine MoveOnPlateClickCoroutine();

  // --- the view template's controls ---
  void ScrollNumbersUp();
  void ScrollNumbersDown();
  void NumberClickHandler(DoubleNumber* number);
  void PlateClickHandler();

  // index - step (up) or index + step (down) on a ring of `count` places.
  static std::int32_t GetNewIndex(std::int32_t index, bool up, std::int32_t step, std::int32_t count);

  // Read by tests and the scripted child.
  const std::vector<Eng::Handle<Cell>>& Numbers() const { return _numbers; }
  const std::vector<std::int32_t>& NumberIndexes() const { return _numberIndexes; }
  const std::vector<std::int32_t>& NumberValues() const { return _numberValues; }
  std::int32_t SelectedIndex() const { return _selectedIndex; }
  std::int32_t CenteredChildIndex() const { return _centeredChildIndex; }
  const Eng::Handle<DoubleNumber>& DropPointNumber() const { return _dropPointNumber; }
  bool PlateShown() const;
  // Whether a drag, a drop or a return is still settling.
  bool IsBusy() const;
  Eng::Vector3 CellAnchor(std::int32_t cell) const;
  const Eng::Handle<Eng::Animator>& PlateAnimator() const { return _plateAnimator; }
  const Eng::Handle<Eng::Animator>& ArrowUpAnimator() const { return _arrowUpAnimator; }

 protected:
  void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const override;
  void Awake() override;

  // The drag callbacks of the cells' logic.
  void BeginDrag(int cell);
  void DropPointFound(int cell, int dropIndex);
  void EndDrag(int cell);
  // The visible end of a drag: inside the mask again, the block hidden.
  void EndDragState(std::int32_t cell);
  // One value along (up: index - 1), sliding in from a step away when animated.
  void MoveNumber(std::int32_t cell, bool up, bool animated);
  void ShowValue(std::int32_t cell, std::int32_t valueIndex, bool save);
  std::int32_t ValueAt(std::int32_t valueIndex) const;
  std::int32_t CellCount() const { return static_cast<std::int32_t>(_numbers.size()); }
  void StopCellMove(std::int32_t cell);
  void InitDragAndDrop();
  void SetAttention(const Eng::Handle<Eng::Animator>& animator, bool enabled);
  void ScrollToNumber(std::int32_t cell);
  Eng::Handle<Eng::Transform> NumberTransform(std::int32_t cell) const;
  Eng::Routine ReturnNumberCoroutine(std::int32_t k, std::int32_t m, bool up, bool fake, bool move);
  Eng::Routine ReturnOnPlateClickCoroutine(std::int32_t cell, bool change);
  Eng::Routine FinishMove(std::int32_t cell, std::int32_t selected);

  Eng::Handle<DoubleNumber> _dropPointNumber;
  Eng::Handle<Eng::Collider2D> _dropPointNumberCollider;
  Eng::Handle<Eng::SceneObject> _draggableNumberPrefab;
  Eng::Handle<UI2D::VerticalLoopLayoutGroup2D> _numbersLayoutGroup;
  Eng::Handle<UI2D::Scroll2D> _scroll;
  Eng::Handle<Eng::SceneObject> _block;
  std::int32_t _numbersCount = 5;
  Eng::Handle<Eng::Animator> _plateAnimator;
  Eng::Handle<Eng::Animator> _arrowUpAnimator;
  Eng::Handle<Eng::Animator> _arrowDownAnimator;
  Eng::Handle<Sound> _numberTakeSound;
  Eng::Handle<Sound> _numberPutSound;
  Eng::Handle<Sound> _arrow_tap;

  std::vector<Eng::Handle<Draggable>> _draggableObjects;
  std::vector<Eng::Handle<Cell>> _numbers;
  Tweens _moveTweens;
  Routines _moveCoroutines;
  Eng::Handle<DragAndDropLogic> _dragAndDropLogic;
  std::vector<std::int32_t> _numberValues;
  std::vector<std::int32_t> _numberIndexes;
  std::int32_t _selectedIndex = -1;
  std::int32_t _centeredChildIndex = 2;
  bool _isPlateAnimationPlaying = false;
  bool _isArrowAnimationsPlaying = false;
  System::SubscriptionPtr _endScrollSubscription;
  System::SubscriptionPtr _positionChangedSubscription;
  std::vector<System::SubscriptionPtr> _numberClickSubscriptions;
  bool _setUp = false;
};

}  // namespace Halcyra::App::Classroom::Activities
