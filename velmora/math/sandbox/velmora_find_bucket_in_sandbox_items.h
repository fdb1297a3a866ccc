#pragma once
// The spots and the scoop of the sandbox activity.
//
// A spot is a tap item: its tap area's click gives the pointer's screen
// position to OnHandlePointerClick (unless IsClickDisabled, set on watching
// devices), which raises Clicked and then Click. Dug up, a dummy fades out
// (0.6 s) and is completed at once; a bucket jumps into the row (0.5 s,
// turning upright in 0.4 s), its sprites go to the layer "Objects", its
// animal (if any) is let out, and then it is completed.
//
// The scoop is a drag item with world points: the pointer's screen point
// goes through the course camera before it is raised, so a watching device
// moves its scoop by the same world steps.
//
//   press     PointerDown; unless busy digging: the take sound and a drag
//             from the point
//   drag      Drag (raised by the local handler); the scoop moves by the
//             pointer's movement; Dragging
//   release   the last step of the drag, then EndDrag; over a spot the spot
//             is queued, else the scoop goes home and Return is raised
//   digging   the queued spots one after another in queue order: 0.5 s to
//             the spot, three times 0.335 s + a sand heap lowered by 0.15 +
//             0.335 s, the spot dug up; then the next spot or home (0.5 s)
//
// Its busy state is each device's own. A watching device whose dig runs on
// its later clock may still be busy when the playing device's next drag
// arrives: the drag that follows the refused press shows the playing
// device took the scoop, so its digs were over there; the watcher lands the
// digs it still runs (each spot dug up, with what that brings, in queue
// order) and takes the scoop from the press's point.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/disposable/disposable_base.h"
#include "core/disposable/disposable_token.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/camera.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/math/sandbox/velmora_find_bucket_in_sandbox_activity.h"

namespace Halcyra::Velmora::Math::Activities::FindBucketInSandbox {

class VelmoraFindBucketInSandboxItemController final : public Quarn::Disposable::DisposableBase,
                                                       public virtual IPointerClickController {
  SYSTEM_CLASS(VelmoraFindBucketInSandboxItemController,
               "Halcyra.Velmora.Math.Activities.FindBucketInSandbox.VelmoraFindBucketInSandboxItemController",
               Quarn::Disposable::DisposableBase, IPointerClickController)

 public:
  using SpotEvent = System::Event<VelmoraFindBucketInSandboxItemController&>;
  using AnimalEvent = System::Event<Eng::Vector3, Eng::Handle<Eng::Animator>>;
  static constexpr float SandStep = 0.15f;
  static constexpr float DummyFadeDuration = 0.6f;
  static constexpr float BucketJumpPower = 1.5f;
  static constexpr float BucketJumpDuration = 0.5f;
  static constexpr float BucketTurnDuration = 0.4f;
  static constexpr float DepthPerHeight = 0.1f;
  static constexpr const char* ObjectsLayer = "Objects";

  // Puts the spot's object on its place (local position 0), the place's
  // world z at 0.1 x its world y, and the tap handler on the tap area.
  // `nextRowPosition` gives the row position of a bucket just dug up.
  VelmoraFindBucketInSandboxItemController(Eng::Handle<VelmoraFindBucketInSandboxItemHierarchy> hierarchy,
                                           Eng::Transform* place, bool isTarget,
                                           std::function<Eng::Vector3()> nextRowPosition);

  SpotEvent Clicked;
  SpotEvent Completed;
  AnimalEvent LinkedAnimalActivated;

  bool IsTarget() const { return _isTarget; }
  bool IsCompleted() const { return _isCompleted; }
  Eng::Vector3 FinalPlacePosition() const { return _finalPlacePosition; }
  bool IsClickDisabled() const override { return _isClickDisabled; }
  void SetIsClickDisabled(bool value) override { _isClickDisabled = value; }
  PositionEvent& Click() override { return _click; }
  void OnHandlePointerClick(Eng::Vector3 position) override;

  Eng::Vector3 Position() const;
  Eng::Vector3 HintHandPosition() const;
  std::string Name() const;
  Eng::Color Color() const { return _hierarchy->Color; }
  bool ContainsPoint(Eng::Vector3 point) const;
  const Eng::Handle<VelmoraFindBucketInSandboxItemHierarchy>& Hierarchy() const { return _hierarchy; }
  // Whether the tap handler is installed.
  bool IsClickable() const { return _clickable; }

  // Removes the tap handler for good.
  void Lock();
  void RemoveSand();
  void DigUp();

 private:
  void HandlePointerClicked(const Eng::PointerEventDataPtr& e);

  Eng::Handle<VelmoraFindBucketInSandboxItemHierarchy> _hierarchy;
  bool _isTarget;
  bool _isCompleted = false;
  bool _isClickDisabled = false;
  bool _clickable = false;
  Eng::Vector3 _finalPlacePosition{};
  std::function<Eng::Vector3()> _nextRowPosition;
  System::SubscriptionPtr _tap;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  PositionEvent _click;
};

// Where the scoop's pointer is and which undug spot lies under it.
struct VelmoraFindBucketInSandboxScoopDragParams {
  Eng::Vector3 PointerPosition{};
  std::shared_ptr<VelmoraFindBucketInSandboxItemController> UnderlineItem;
};

class VelmoraFindBucketInSandboxScoopController final : public Quarn::Disposable::DisposableBase,
                                                        public DraggableControllerEvents {
  SYSTEM_CLASS(VelmoraFindBucketInSandboxScoopController,
               "Halcyra.Velmora.Math.Activities.FindBucketInSandbox.VelmoraFindBucketInSandboxScoopController",
               Quarn::Disposable::DisposableBase, IDraggableController)

 public:
  using SpotPtr = std::shared_ptr<VelmoraFindBucketInSandboxItemController>;
  using DragParams = VelmoraFindBucketInSandboxScoopDragParams;
  static constexpr float HopPower = 1.0f;
  static constexpr float HopDuration = 0.5f;
  static constexpr float MoveDuration = 0.5f;
  static constexpr float DigStep = 0.335f;
  static constexpr int DigCount = 3;
  static std::int32_t Action();

  VelmoraFindBucketInSandboxScoopController(Eng::Handle<VelmoraFindBucketInSandboxScoopHierarchy> hierarchy,
                                            Eng::Handle<Eng::Camera> camera);

  System::Event<DragParams&> Dragging;
  System::Event<> Return;

  bool IsBusy() const { return _isBusy; }
  bool IsDragging() const { return _drag.has_value(); }
  bool IsLocked() const { return _locked; }
  const SpotPtr& Current() const { return _current; }
  const std::deque<SpotPtr>& Queue() const { return _queue; }
  bool IsQueuedOrDug(const SpotPtr& spot) const;
  Eng::Vector3 StartPosition() const { return _startPosition; }
  Eng::Vector3 Position() const { return _transform ? _transform->Position() : Eng::Vector3(); }
  Eng::Vector3 HintHandPosition() const { return _hintHandPosition; }
  const Eng::Handle<VelmoraFindBucketInSandboxScoopHierarchy>& Hierarchy() const { return _hierarchy; }

  // --- IDraggableController (world points) ---
  void OnHandlePointerDown(Eng::Vector3 position) override;
  void OnHandleBeginDrag(Eng::Vector3 position) override;
  void OnHandleDrag(Eng::Vector3 position) override;
  void OnHandleEndDrag(Eng::Vector3 position) override;
  void OnHandlePointerUp(Eng::Vector3 position, bool isDragging) override;

  // Queues the spot (nothing if it is dug up, queued or being dug already) and
  // starts digging when the scoop is free.
  void AddTarget(const SpotPtr& spot);
  // The queue cleared, the drag area off, nothing more queued.
  void Lock();

 private:
  Eng::Vector3 WorldPoint(const Eng::PointerEventDataPtr& e) const;
  void HandlePointerDown(const Eng::PointerEventDataPtr& e);
  void HandleDrag(const Eng::PointerEventDataPtr& e);
  void HandleEndDrag(const Eng::PointerEventDataPtr& e);
  void StartDrag(Eng::Vector3 position);
  void FollowTake();
  void DragTo(Eng::Vector3 position);
  void TryProcessTarget();
  void OnMoveCompleted();
  // The running dig and those queued behind it end at once.
  void FinishDigs();
  void SetAction(bool value);

  Eng::Handle<VelmoraFindBucketInSandboxScoopHierarchy> _hierarchy;
  Eng::Handle<Eng::Transform> _transform;
  Eng::Handle<Eng::Camera> _camera;
  Eng::Vector3 _startPosition{};
  Eng::Vector3 _hintHandPosition{};
  Eng::Vector3 _pressPosition{};
  std::deque<SpotPtr> _queue;
  SpotPtr _current;
  bool _isBusy = false;
  bool _locked = false;
  Quarn::Disposable::DisposableToken<> _moveBack;
  // The dig running (the move to the spot and the three strokes).
  Tweening::TweenPtr _dig;
  std::optional<DragParams> _drag;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Halcyra::Velmora::Math::Activities::FindBucketInSandbox
