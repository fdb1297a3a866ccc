#pragma once
// A sand pourer of the paint-identical-forms activity: a drag item whose
// events carry the pointer's screen position (z = 0); every device turns
// them into world points with its own course camera.
//
//   press     PointerDown; refused while pouring or returning (the whole
//             drag then does nothing, and the local pointer raises none of
//             it); else the take sound, a new drop record, the pourer
//             enlarged by DragScaleFactor. A watching device that replays
//             a press while its own pour or return still runs (its clock
//             is behind) runs that to its end first
//   drag      BeginDrag (the "Drag" pose, drawn at 50), Drag: the pourer
//             moves by the pointer's world movement, keeping its offset to
//             the finger
//   drop      EndDrag: the last move, then the record takes the finger's
//             world point and goes to Dropped; the listener names the
//             mould under it. With a mould: the pour ("SandPourOut", 0.3 s
//             onto the mould's pouring place, Flowed, 1 s, 0.5 s back);
//             without: 0.5 s back. Drawn at 10 until back, then at 0
//   release   PointerUp: a release without a drag gives the size back
//   Disable   the pointer no longer reaches the pourer (a pour running
//             goes on)
//   GetCopy   the hint's ghost: a copy at the start place that cannot be
//             grabbed, drawn at 100, without its sand, in the "Drag" pose;
//             DoFade shows it at alpha 0.5 x v
//   judged    the activity's judgement of a mould this pourer's last pour
//             filled (MarkJudged, raised as Judged): the pourer's own sync
//             item (pour_judgement_sync_item.h) carries it to watching
//             devices, which judge there (ReplayJudgement, raised as
//             JudgementReplayed) and not when their own fill is full
#include <cstdint>
#include <memory>

#include "core/disposable/disposable_base.h"
#include "core/disposable/disposable_token.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/camera.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/activities/velmora_sync_item_attribute.h"
#include "velmora/math/paint_identical_forms/velmora_paint4_identical_forms_activity.h"

namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms {

class VelmoraPaint4IdenticalFormsItemController;

class VelmoraFormPainterController final : public Quarn::Disposable::DisposableBase, public DraggableControllerEvents {
  // Its own sync item (pour_judgement_sync_item.h).
  static void Describe(auto& t);
  SYSTEM_CLASS(VelmoraFormPainterController,
               "Halcyra.Velmora.Math.Activities.Paint4IdenticalForms.VelmoraFormPainterController",
               Quarn::Disposable::DisposableBase, IDraggableController)

 public:
  // One per accepted press: the pourer, the mould the drop hit (none when
  // it hit none) and the finger's world point at the drop.
  struct FormPaintArgs {
    VelmoraFormPainterController* Painter = nullptr;
    std::shared_ptr<VelmoraPaint4IdenticalFormsItemController> Item;
    Eng::Vector3 Position;
  };
  using ArgsPtr = std::shared_ptr<FormPaintArgs>;
  using ArgsEvent = System::Event<const ArgsPtr&>;

  static constexpr float DragScaleFactor = 1.1f;
  static constexpr int DragSortingOrder = 50;
  static constexpr int DroppedSortingOrder = 10;
  static constexpr int RestSortingOrder = 0;
  static constexpr int CopySortingOrder = 100;
  static constexpr float MoveToMouldTime = 0.3f;
  static constexpr float PourTime = 1.0f;
  static constexpr float MoveBackTime = 0.5f;
  static constexpr float PourScaleFactor = 1.1f;
  static constexpr float GhostAlpha = 0.5f;
  static constexpr float FadeAnimatorStep = 0.5f;
  // The animator's parameters, hashed once.
  static std::int32_t Color1();
  static std::int32_t DragName();
  static std::int32_t SandPourOut();

  // Takes its start place and size, tints the sand, sets the animator's
  // colour and takes the pointer.
  VelmoraFormPainterController(Eng::Handle<VelmoraFormPainterHierarchy> hierarchy, Eng::Handle<Eng::Camera> camera);

  ArgsEvent Dropped;
  ArgsEvent Flowed;
  System::Event<std::int32_t> Judged;
  System::Event<VelmoraFormPainterController&, std::int32_t> JudgementReplayed;

  const Eng::Handle<VelmoraFormPainterHierarchy>& Hierarchy() const { return _hierarchy; }
  Eng::Color Color() const { return _hierarchy->Color; }
  std::int32_t ColorIndex() const { return _hierarchy->ColorIndex; }
  Eng::Vector3 StartPosition() const { return _startPosition; }
  Eng::Vector3 StartScale() const { return _startScale; }
  Eng::Vector3 Position() const;
  // Pouring or returning: presses are refused.
  bool IsLocked() const { return _locked; }
  // A press was accepted and its drop has not come yet.
  bool IsHeld() const { return _formPaintArgs && !_dropped; }
  // The pointer no longer reaches it.
  bool IsDisabled() const { return _disabled; }
  int SortingOrder() const;

  // --- IDraggableController (screen positions) ---
  void OnHandlePointerDown(Eng::Vector3 position) override;
  void OnHandleBeginDrag(Eng::Vector3 position) override;
  void OnHandleDrag(Eng::Vector3 position) override;
  void OnHandleEndDrag(Eng::Vector3 position) override;
  void OnHandlePointerUp(Eng::Vector3 position, bool isDragging) override;

  void Disable();
  // See the file comment.
  void MarkJudged(std::int32_t mould) { Judged.Raise(mould); }
  void ReplayJudgement(std::int32_t mould) { JudgementReplayed.Raise(*this, mould); }
  // A pour that has not flowed onto its mould yet runs to its end at once
  // (the flow, the return).
  void FinishPour() {
    if (!_flowed) FinishMoveBack();
  }
  Eng::Handle<Eng::SceneObject> GetCopy() const;
  static void DoFade(const Eng::Handle<Eng::SceneObject>& copy, float dt);

 private:
  void HandlePointerDown(const Eng::PointerEventDataPtr& e);
  void HandleBeginDrag(const Eng::PointerEventDataPtr& e);
  void HandleDrag(const Eng::PointerEventDataPtr& e);
  void HandleEndDrag(const Eng::PointerEventDataPtr& e);
  void HandlePointerUp(const Eng::PointerEventDataPtr& e);
  void MoveTo(Eng::Vector3 pointerPosition);
  void CheckMove();
  void EmitAfterDrop();
  // The 0.5 s way back to the start place and size, then at rest.
  void AppendMoveBack(Tweening::Sequence& sequence);
  void KeepMoveBack(const Tweening::SequencePtr& sequence);
  // The running pour or return run to its end at once.
  void FinishMoveBack();
  void SetSortingOrder(int order);
  void SetDrag(bool value);
  Eng::Vector3 WorldPoint(Eng::Vector3 screen) const;

  Eng::Handle<VelmoraFormPainterHierarchy> _hierarchy;
  Eng::Handle<Eng::Camera> _camera;
  Eng::Handle<Eng::Transform> _transform;
  Eng::Vector3 _startPosition;
  Eng::Vector3 _startScale;
  Quarn::Disposable::DisposableToken<> _moveBack;
  Tweening::SequencePtr _sequence;
  Eng::Vector3 _lastPointerPosition;
  Eng::Vector3 _lastWordPosition;
  ArgsPtr _formPaintArgs;
  bool _dropped = false;
  // The last pour has flowed onto its mould.
  bool _flowed = true;
  bool _locked = false;
  // The local press of this gesture was refused: none of it is raised.
  bool _refusedGesture = false;
  bool _disabled = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The pourer's own sync item (pour_judgement_sync_item.h), for the partner
// synchroniser.
VelmoraSyncItemAttribute::Made MakePourSyncItem(const std::shared_ptr<IDraggableController>& pourer);

void VelmoraFormPainterController::Describe(auto& t) {
  t.AddAttribute(System::MakeAttribute<VelmoraSyncItemAttribute>(&MakePourSyncItem));
}

}  // namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms
