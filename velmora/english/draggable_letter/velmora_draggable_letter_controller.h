#pragma once
// A letter tile the child drags or taps (the choose-letter activity's
// tiles). Its input is mirrored in a live lesson: it is a draggable
// controller whose replay operations do what the input did.
//
//   input     press (not locked, local input on): the tile is held, a tile
//             flying back stops where it is, drawn at base + 10; PointerDown
//             then Taken. Begin, drag and end (while held): the tile moves by
//             the pointer's movement; raised as Drag. Release (while held):
//             drawn at base + 5; Dropped when the pointer was dragging, else
//             Clicked; then PointerUp. The lock only stops local presses; the
//             replay operations ignore it. The tile never raises BeginDrag
//             or EndDrag
//   MoveBack  to the start in 0.5 s, then drawn at the base
//   Attach    to a point in 0.7 x duration while growing to 1.5, then back to
//             scale 1 in 0.3 x duration; then drawn at the base and Attached
//             (FinishAttach: at once)
//   MoveOut   (a wrong letter) no more input; drawn at base - 10; shakes for
//             1 s, then falls 5 units over 2 s turning to 90..160 degrees
//             (drawn from the engine's generator)
//   Hide      the title and the tile fade out in 0.5 s
//   GetCopy   the hint's ghost: a copy drawn at base + 20 that cannot be
//             dragged; DoFade sets its colours' alpha to half the value
#include <memory>
#include <string>

#include "core/disposable/disposable_base.h"
#include "core/disposable/disposable_token.h"
#include "engine/behaviours/draggable_object.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"
#include "velmora/core/activities/velmora_activity_controller.h"

namespace Halcyra::Velmora::English::Activities::DraggableLetter {

// The components of one letter place of a template.
class VelmoraDraggableLetterHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraDraggableLetterHierarchy,
               "Halcyra.Velmora.English.Activities.DraggableLetter.VelmoraDraggableLetterHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraDraggableLetterHierarchy;
    t.Field("SimpleDraggableBehaviour", &C::SimpleDraggableBehaviour)
        .Field("Title", &C::Title)
        .Field("Background", &C::Background)
        .Field("SortingGroup", &C::SortingGroup);
  }

 public:
  // The source of pointer and drag events.
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> SimpleDraggableBehaviour;
  // Shows the letter as a sprite tag.
  Eng::Handle<Eng::SceneRichTextLabel> Title;
  // The tile.
  Eng::Handle<Eng::SpriteRenderer> Background;
  // The tile's draw order.
  Eng::Handle<Eng::SortingGroup> SortingGroup;
};

class VelmoraDraggableLetterController : public Quarn::Disposable::DisposableBase, public DraggableControllerEvents {
  SYSTEM_CLASS(VelmoraDraggableLetterController,
               "Halcyra.Velmora.English.Activities.DraggableLetter.VelmoraDraggableLetterController",
               Quarn::Disposable::DisposableBase, IDraggableController)

 public:
  using TileEvent = System::Event<VelmoraDraggableLetterController&>;
  static constexpr int HeldOrder = 10;
  static constexpr int ReleasedOrder = 5;
  static constexpr int CopyOrder = 20;
  static constexpr int FallingOrder = -10;
  static constexpr float MoveBackDuration = 0.5f;
  static constexpr float AttachMoveShare = 0.7f;
  static constexpr float AttachShrinkShare = 0.3f;
  static constexpr float AttachScale = 1.5f;
  static constexpr float ShakeDuration = 1.0f;
  static constexpr float FallDuration = 2.0f;
  static constexpr float FallDistance = 5.0f;
  static constexpr float MinFallAngle = 90.0f;
  static constexpr float MaxFallAngle = 160.0f;
  static constexpr float HideDuration = 0.5f;

  // The title shows the letter as a sprite tag; the start and the sorting
  // order's base are taken from the place as it is now.
  VelmoraDraggableLetterController(Eng::Handle<VelmoraDraggableLetterHierarchy> hierarchy, const std::string& letter,
                                   bool isTarget, Eng::Handle<Eng::Camera> camera);

  TileEvent Taken;
  TileEvent Dropped;
  TileEvent Clicked;
  TileEvent Attached;

  bool IsTarget() const { return _isTarget; }
  const std::string& Letter() const { return _letter; }
  Eng::Vector3 StartPosition() const { return _startPosition; }
  // The (x, y) of the tile's world position.
  Eng::Vector2 Position() const;
  bool IsLocked() const { return _locked; }
  // A pointer went down on the tile and has not been released.
  bool IsHeld() const { return _drag; }
  // The tile fell away (MoveOut) or faded (Hide).
  bool IsMovedOut() const { return _movedOut; }
  bool IsHidden() const { return _hidden; }
  int SortingOrderBase() const { return _sortingOrderBase; }
  int SortingOrder() const;
  const Eng::Handle<VelmoraDraggableLetterHierarchy>& Hierarchy() const { return _hierarchy; }
  Eng::Transform* TileTransform() const { return _transform.Get(); }

  void SetLocked(bool value) { _locked = value; }
  void MoveBack();
  void Attach(Eng::Vector3 position, float duration);
  // An attach that still runs ends at once, with its Attached.
  void FinishAttach();
  void MoveOut();
  void Hide();
  Eng::Handle<Eng::SceneObject> GetCopy() const;
  static void DoFade(const Eng::Handle<Eng::SceneObject>& copy, float alpha);

  void Subscribe();
  void UnSubscribe();

  // --- IDraggableController (world points) ---
  void OnHandlePointerDown(Eng::Vector3 position) override;
  void OnHandleBeginDrag(Eng::Vector3 position) override { OnHandleDrag(position); }
  void OnHandleDrag(Eng::Vector3 position) override;
  void OnHandleEndDrag(Eng::Vector3 position) override { OnHandleDrag(position); }
  void OnHandlePointerUp(Eng::Vector3 position, bool isDragging) override;

 private:
  Eng::Vector3 WorldPoint(const Eng::PointerEventDataPtr& e) const;
  void OnLocalPointerDown(const Eng::PointerEventDataPtr& e);
  void OnLocalDrag(const Eng::PointerEventDataPtr& e);
  void OnLocalPointerUp(const Eng::PointerEventDataPtr& e);
  void SetSortingOrder(int order);

  Eng::Handle<VelmoraDraggableLetterHierarchy> _hierarchy;
  Eng::Handle<Eng::Camera> _camera;
  Eng::Handle<Eng::Transform> _transform;
  Quarn::Disposable::DisposableToken<> _moveBack;
  Tweening::TweenPtr _attaching;
  int _sortingOrderBase = 0;
  Eng::Vector3 _lastPointerPosition;
  bool _drag = false;
  bool _locked = false;
  bool _isTarget;
  bool _movedOut = false;
  bool _hidden = false;
  std::string _letter;
  Eng::Vector3 _startPosition;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Halcyra::Velmora::English::Activities::DraggableLetter

namespace Halcyra::Velmora::English::Activities::DraggableLetter {
// The tile's classes, in the registry (by the activities that use tiles).
void RegisterDraggableLetterTypes(System::ModuleBuilder& module);
}  // namespace Halcyra::Velmora::English::Activities::DraggableLetter
