#pragma once
// The painters and the pictures of the paint-objects activity.
//
// A painter is a draggable controller with screen positions (the playing
// device's pointer, or the replayed one on a watching device, converted by
// each device's own course camera):
//
//   press     PointerDown; refused while locked (the whole drag then does
//             nothing); else a new drag record, the painter at 1.1 x its
//             scale, Pressed, the press sound
//   begin     BeginDrag; the painter moves with the pointer, the per-frame
//             check starts, sorting order 10
//   drag      Drag; the painter moves by the pointer's movement
//   end       EndDrag; the last move is a drop, the per-frame check ends,
//             sorting order 5
//   release   PointerUp; a press without a drag restores the scale
//
//   check     (every drag event and, while dragged, every frame) Moved with
//             the pointer's world point; its listener names the picture
//             under it. Hovering: the same picture as at the last check
//             rains (at most 1.0 s since the pointer came onto it) or, past
//             1.0 s, is painted (Flowed), once per drag; leaving it or
//             crossing to another restarts the count. A drop on a picture
//             not painted in this drag rains 0.5 s, paints it (Flowed) and
//             returns; any other drop returns at once (0.5 s, out-back) and
//             raises Dropped. Back at its place the painter is free again
//             (Returned).
//   hop       TryMove2AndPaint (only after the drag's drop): 1 s flight over
//             the picture, then the drop's 0.5 s rain, the paint, the return
//   fly away  LockAndFlyAway: 0.7 s to 8 units further from the origin;
//             every press refused from then on
//
// Mirroring. A watching device replays the playing device's events late,
// a network tick at a time, and its clock runs behind by a delay that
// varies with the tick; so what decides the activity comes from the playing
// device, as marks among its draggable events, and a watching device's own
// clock only moves the painter and the rain:
//   - a press the playing device refuses is not sent, nor the rest of its
//     drag
//   - the hover's paint: a second begin-drag in the drag; the pour's paint
//     (after a drop or a hop): a begin-drag after the drop; the painter home
//     and free: an end-drag after the drop. A watching device paints, or
//     frees the painter (Returned), when it replays the mark
//   - a press that reaches a watching device while its painter still moves
//     home puts it there at once
//
// A picture is painted (its animator's "Color" = the painter's ColorIndex),
// raises Painted, and 0.5 s later plays "Right" (a target keeps the
// colour) or "Wrong" (colour 0 again; its particles played at once in the
// painter's colour). It is busy during those 0.5 s.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appservices/services/proxy/engine_event_proxy.h"
#include "core/disposable/disposable_base.h"
#include "core/disposable/disposable_token.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/camera.h"
#include "platform/runtime/event.h"
#include "platform/tween/tween.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/context/velmora_context_provider.h"
#include "velmora/math/paint_objects/velmora_paint_objects_hierarchy.h"

namespace Halcyra::Velmora::Math::Activities::PaintObjects {

class VelmoraObjectPainterController;

class VelmoraPaintObjectsItemController final : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraPaintObjectsItemController,
               "Halcyra.Velmora.Math.Activities.PaintObjects.VelmoraPaintObjectsItemController",
               Quarn::Disposable::DisposableBase)

 public:
  using PaintedEvent = System::Event<VelmoraPaintObjectsItemController&, VelmoraObjectPainterController&>;
  static constexpr float ReactionDuration = 0.5f;
  // The animator's parameters, hashed once.
  static std::int32_t Color();
  static std::int32_t Finish();
  static std::int32_t Right();
  static std::int32_t Wrong();

  // A picture made from a template as a child of the position (local
  // position zero, owned here); mandatory when it is a target.
  VelmoraPaintObjectsItemController(const Eng::Handle<Eng::SceneObject>& prefab, Eng::Transform* position,
                                    bool isTarget);
  // A picture that stands in the object template.
  VelmoraPaintObjectsItemController(Eng::Handle<VelmoraPaintObjectsSecondaryItemHierarchy> hierarchy, bool isTarget,
                                    bool isMandatory);

  PaintedEvent Painted;

  bool IsTarget() const { return _isTarget; }
  bool IsMandatory() const { return _isMandatory; }
  // Painted at least once (never cleared).
  bool IsPainted() const { return _isPainted; }
  // The reaction of the last paint still runs.
  bool IsBusy() const { return _isBusy; }
  // How many times it was painted.
  int PaintCount() const { return _paintCount; }
  // The centre of the collider's bounds.
  Eng::Vector3 Position() const;
  const std::string& Name() const;
  const Eng::Handle<VelmoraPaintObjectsItemHierarchy>& Hierarchy() const { return _hierarchy; }
  // Whether the collider holds the point's x and y.
  bool IsOver(Eng::Vector3 point) const;

  void Paint(VelmoraObjectPainterController& painter);
  // "Finish", when the animator has it.
  void PlayFinishAnimation();

 private:
  void StopParticles();

  Eng::Handle<VelmoraPaintObjectsItemHierarchy> _hierarchy;
  Quarn::Disposable::DisposableToken<> _repaint;
  bool _isTarget;
  bool _isMandatory;
  bool _isPainted = false;
  bool _isBusy = false;
  int _paintCount = 0;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class VelmoraObjectPainterController final : public Quarn::Disposable::DisposableBase,
                                             public DraggableControllerEvents {
  SYSTEM_CLASS(VelmoraObjectPainterController,
               "Halcyra.Velmora.Math.Activities.PaintObjects.VelmoraObjectPainterController",
               Quarn::Disposable::DisposableBase, IDraggableController)

 public:
  using Item = VelmoraPaintObjectsItemController;
  // One drag: made at each accepted press (and at each hop).
  struct MovedArgs {
    VelmoraObjectPainterController* Painter = nullptr;
    // The pointer's world point at the last check.
    Eng::Vector3 Position{};
    // The picture under it at the last check and at the one before.
    Item* CurrentItem = nullptr;
    Item* PreviousItem = nullptr;
    // Engine time when the pointer came onto CurrentItem or left every
    // picture.
    float Time = 0.0f;
    // The pictures painted during this drag, in order.
    std::vector<Item*> PaintedItems;
    // The drag has ended in a drop.
    bool Dropped = false;
  };
  using MovedArgsPtr = std::shared_ptr<MovedArgs>;
  using RecordEvent = System::Event<const MovedArgsPtr&>;

  static constexpr float DragScaleFactor = 1.1f;
  static constexpr float HoverPaintTime = 1.0f;
  static constexpr float DropRainTime = 0.5f;
  static constexpr float DropGrowDuration = 0.1f;
  static constexpr float ReturnDuration = 0.5f;
  static constexpr float HopDuration = 1.0f;
  static constexpr float FlyAwayDuration = 0.7f;
  static constexpr float FlyAwayDistance = 8.0f;
  static constexpr int HeldOrder = 10;
  static constexpr int DroppedOrder = 5;
  static constexpr int RestingOrder = 0;
  static constexpr int CopyOrder = 95;
  static constexpr float CopyMaxAlpha = 0.5f;
  static constexpr int kCatchUpSteps = 64;

  // Takes the course's camera and per-frame event from the "VelmoraLayer"
  // layer and binds the pointer surface's handlers.
  explicit VelmoraObjectPainterController(Eng::Handle<VelmoraObjectPainterHierarchy> hierarchy);

  System::Event<> Pressed;
  // At every check; the listener sets the record's CurrentItem.
  RecordEvent Moved;
  // The paint reaches the record's CurrentItem.
  RecordEvent Flowed;
  // A drop that painted no new picture (raised after the return started).
  RecordEvent Dropped;
  // Back at the start and free again.
  System::Event<> Returned;

  Eng::Color Color() const { return _hierarchy->Color; }
  std::int32_t ColorIndex() const { return _hierarchy->ColorIndex; }
  Eng::Vector3 StartPosition() const { return _startPosition; }
  Eng::Vector3 Position() const { return _transform->Position(); }
  Eng::Vector3 Scale() const { return _transform->LocalScale(); }
  const Eng::Handle<VelmoraObjectPainterHierarchy>& Hierarchy() const { return _hierarchy; }
  // The current drag record (none after a refused press or the fly-away).
  const MovedArgsPtr& Record() const { return _movedArgs; }
  // Pouring, returning, hopping or gone: a press is refused.
  bool IsLocked() const { return _locked; }
  bool IsFlownAway() const { return _flownAway; }
  // The rain falls.
  bool IsRaining() const;
  int SortingOrder() const;

  // --- IDraggableController (screen points, z 0) ---
  void OnHandlePointerDown(Eng::Vector3 position) override;
  void OnHandleBeginDrag(Eng::Vector3 position) override;
  void OnHandleDrag(Eng::Vector3 position) override;
  void OnHandleEndDrag(Eng::Vector3 position) override;
  void OnHandlePointerUp(Eng::Vector3 position, bool isDragging) override;

  // A hop ordered by the activity: only after the drag's drop.
  void TryMove2AndPaint(Item& item);
  void LockAndFlyAway();
  // The hint's ghost at the start position.
  Eng::Handle<Eng::SceneObject> GetCopy() const;
  // The ghost's first sprite at alpha value x 0.5.
  static void DoFade(const Eng::Handle<Eng::SceneObject>& copy, float value);

 private:
  void HandlePointerDown(const Eng::PointerEventDataPtr& e);
  void HandleBeginDrag(const Eng::PointerEventDataPtr& e);
  void HandleDrag(const Eng::PointerEventDataPtr& e);
  void HandleEndDrag(const Eng::PointerEventDataPtr& e);
  void HandlePointerUp(const Eng::PointerEventDataPtr& e);
  void MoveTo(Eng::Vector3 pointerPosition, bool isDragEnd);
  void CheckMove(bool isDragEnd);
  void StartTracking();
  void StopTracking();
  void HandleUpdated();
  void StartRain();
  void StopRain();
  void EmitAfterDrop();
  // The hover's paint of the record's picture.
  void HoverPaint(const MovedArgsPtr& record);
  // On a watching device: the playing device painted by hovering at the
  // screen point.
  void MarkedHoverPaint(Eng::Vector3 position);
  // The pour's paint of the record's picture.
  void PourPaint(const MovedArgsPtr& record);
  // The end of a return: the playing device marks it and frees the painter.
  void Home();
  // Free again: Returned.
  void Release();
  // On a watching device: the running pour, return or hop moved to its end
  // at once.
  void CatchUp();
  // The running return, pour or hop (owned, replacing the one before).
  void SetMoveBack(const Tweening::TweenPtr& sequence);
  void SetSortingOrder(int order);
  Eng::Vector3 WorldPoint(Eng::Vector3 screen) const;

  Eng::Handle<VelmoraObjectPainterHierarchy> _hierarchy;
  std::shared_ptr<VelmoraContextProvider> _velmoraContext;
  std::shared_ptr<Halcyra::Gamelib::Core::EngineEventProxy> _engineEvent;
  System::SubscriptionPtr _trackingSubscribe;
  Eng::Handle<Eng::Transform> _transform;
  Eng::Vector3 _startPosition{};
  Eng::Vector3 _startScale{};
  Quarn::Disposable::DisposableToken<> _moveBack;
  Tweening::TweenPtr _moveBackTween;
  Eng::Vector3 _lastPointerPosition{};
  Eng::Vector3 _lastWordPosition{};
  MovedArgsPtr _movedArgs;
  bool _locked = false;
  bool _flownAway = false;
  // This drag has begun (a second begin-drag is the hover's paint mark).
  bool _begun = false;
  // The local press was refused: the rest of the drag is ignored.
  bool _refusedDrag = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Halcyra::Velmora::Math::Activities::PaintObjects
