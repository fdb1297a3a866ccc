#pragma once
// The items and places of the place-to-the-right-position activity.
//
// An item is a draggable controller with world positions: its handlers
// convert the pointer's screen point through the course camera before they
// raise it, so a watching device moves its item by the same world steps.
//
//   press     PointerDown; _drag set; drawn at its order + 10, detached from
//             its start position (keeping where it is), "Move" on; Taken
//   drag      Drag; while _drag, moved by the pointer's movement
//   release   PointerUp; when _drag: cleared, the pointer handlers removed
//             (the item ignores the pointer until it is back or placed),
//             Dropped. The release's position is not used
//   AssignToPlace  the place completed at once; a glide onto its anchor at
//             3 units a second; there: attached, "Right", its order back,
//             IsCompleted, Completed, then the callback
//   ShowErrorAndMoveBack  "Wrong"; ErrorAnimationDuration s later (unscaled)
//             back in 1.5 s
//   DoMoveBack  a glide to the start position (time 0: 3 units a second);
//             there: attached, the handlers back, "Move" off, its order back
//   PlayFinishAnimation  "Final" after the delay
//   GetCopy   the hint's ghost: a clone that cannot be grabbed, drawn at its
//             order + 100; Fade gives every renderer below alpha 0.3 x v
//
// Begin-drag and end-drag are never raised: their replay entries fail.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/disposable/disposable_base.h"
#include "core/disposable/disposable_token.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/camera.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/math/place_right_position/velmora_place_to_right_position_activity.h"

namespace Halcyra::Velmora::Math::Activities::PlaceToRightPosition {

class VelmoraPlaceToRightPositionPlaceController final : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraPlaceToRightPositionPlaceController,
               "Halcyra.Velmora.Math.Activities.PlaceToRightPosition.VelmoraPlaceToRightPositionPlaceController",
               Quarn::Disposable::DisposableBase)

 public:
  static constexpr float MaxAnimationPhase = 5.0f;

  // Shows the number on the label as a sprite sequence and, when the place
  // has an animator, advances it by a time drawn from the engine's
  // generator in [0, 5] s.
  VelmoraPlaceToRightPositionPlaceController(Eng::Handle<VelmoraPlaceToRightPositionPlaceHierarchy> hierarchy,
                                             std::int32_t target);

  const Eng::Handle<VelmoraPlaceToRightPositionPlaceHierarchy>& Hierarchy() const { return _hierarchy; }
  std::int32_t Target() const { return _target; }
  bool IsCompleted() const { return _isCompleted; }
  Eng::Transform* AnchorTransform() const { return _hierarchy->AnchorTransform.Get(); }
  Eng::Transform* RootTransform() const { return _hierarchy->GetTransform().Get(); }
  // The zone overlaps the point's x and y.
  bool ContainsPoint(Eng::Vector3 point) const;
  // Completed, and OnComplete invoked.
  void SetCompleted();

 private:
  Eng::Handle<VelmoraPlaceToRightPositionPlaceHierarchy> _hierarchy;
  std::int32_t _target;
  bool _isCompleted = false;
};

class VelmoraPlaceToRightPositionItemController final : public Quarn::Disposable::DisposableBase,
                                                       public DraggableControllerEvents {
  SYSTEM_CLASS(VelmoraPlaceToRightPositionItemController,
               "Halcyra.Velmora.Math.Activities.PlaceToRightPosition.VelmoraPlaceToRightPositionItemController",
               Quarn::Disposable::DisposableBase, IDraggableController)

 public:
  using ItemEvent = System::Event<VelmoraPlaceToRightPositionItemController&>;
  using DroppedEvent = System::Event<VelmoraPlaceToRightPositionItemController&, Eng::Vector3>;
  static constexpr int TakenOrder = 10;
  static constexpr int CopyOrder = 100;
  static constexpr float Speed = 3.0f;
  static constexpr float MoveBackAfterErrorTime = 1.5f;
  static constexpr float MaxAnimationPhase = 5.0f;
  static constexpr float FinalAnimationStep = 0.2f;
  static constexpr float CopyAlpha = 0.3f;
  static std::int32_t Move();
  static std::int32_t Right();
  static std::int32_t Final();
  static std::int32_t Wrong();

  // Attaches the item to its start position, reads its draw order, puts
  // each animator out of step (a time drawn in [0, 5] s per animator, in
  // order) and takes the pointer.
  VelmoraPlaceToRightPositionItemController(Eng::Handle<VelmoraPlaceToRightPositionItemHierarchy> hierarchy,
                                            Eng::Transform* parent, Eng::Handle<Eng::Camera> camera);

  ItemEvent Taken;
  DroppedEvent Dropped;
  ItemEvent Completed;

  const Eng::Handle<VelmoraPlaceToRightPositionItemHierarchy>& Hierarchy() const { return _hierarchy; }
  std::int32_t Target() const { return _hierarchy->Target; }
  Eng::Vector3 Position() const { return _transform ? _transform->Position() : Eng::Vector3(); }
  Eng::Transform* Transform() const { return _transform.Get(); }
  Eng::Transform* Parent() const { return _parent; }
  bool IsCompleted() const { return _isCompleted; }
  // Between a press and its release.
  bool Dragging() const { return _drag; }
  // The pointer handlers are set: the item rests at its start position.
  bool Listening() const { return _listening; }
  // A glide or the wait after a wrong drop is running.
  bool Moving() const { return _moving; }
  int SortingOrder() const;
  int BaseSortingOrder() const { return _sortingOrder; }
  // The animation head start drawn for each animator.
  const std::vector<float>& Phases() const { return _phases; }

  // --- IDraggableController (world points, the pointer-up's on screen) ---
  void OnHandlePointerDown(Eng::Vector3 position) override;
  void OnHandleBeginDrag(Eng::Vector3 position) override;
  void OnHandleDrag(Eng::Vector3 position) override;
  void OnHandleEndDrag(Eng::Vector3 position) override;
  void OnHandlePointerUp(Eng::Vector3 position, bool isDragging) override;

  void AssignToPlace(VelmoraPlaceToRightPositionPlaceController& place, std::function<void()> callback);
  void ShowErrorAndMoveBack();
  void DoMoveBack(float time);
  void PlayFinishAnimation(float delay);
  Eng::Handle<Eng::SceneObject> GetCopy() const;
  static void Fade(const Eng::Handle<Eng::SceneObject>& copy, float value);

 private:
  Eng::Vector3 WorldPoint(const Eng::PointerEventDataPtr& e) const;
  void HandlePointerDown(const Eng::PointerEventDataPtr& e);
  void HandleDrag(const Eng::PointerEventDataPtr& e);
  void HandlePointerUp(const Eng::PointerEventDataPtr& e);
  void Subscribe();
  void UnSubscribe();
  void AttachTo(Eng::Transform* parent);
  void SetSortingOrder(int order);
  void SetMove(bool value);
  void SetTrigger(std::int32_t id);
  // A glide to the target's current position and rotation (followed while
  // it moves); a time below 0.0001 becomes distance / 3.
  Tweening::SequencePtr MoveToTransform(Eng::Transform* target, float time);
  void FinishReturn();

  Eng::Handle<VelmoraPlaceToRightPositionItemHierarchy> _hierarchy;
  Eng::Transform* _parent;
  Eng::Handle<Eng::Transform> _transform;
  int _sortingOrder = 0;
  Eng::Handle<Eng::Camera> _camera;
  Quarn::Disposable::DisposableToken<> _moveSequence;
  bool _drag = false;
  bool _listening = false;
  bool _moving = false;
  Eng::Vector3 _lastPointerPosition;
  bool _isCompleted = false;
  std::vector<float> _phases;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Halcyra::Velmora::Math::Activities::PlaceToRightPosition
