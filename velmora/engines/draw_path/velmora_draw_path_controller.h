#pragma once
// The path drawing engine: the child draws a free path with a finger as a
// trail of dots, and the activity that owns the engine hears when a path
// starts (BeginDraw), grows (Draw) and ends (EndDraw). It never looks at
// what a path is assigned to: the activity records that in the path's
// state (VelmoraDrawPathController<T>::DrawState::AssignedItem).
//
//   press     raises PointerDown; unless locked, a new path whose first dot
//             lies under the finger (BeginDraw). A finger that presses
//             while locked is ignored to its release (nothing raised, so
//             nothing is sent) and leaves no current path; a watching
//             device (IsDragDisabled) draws every press it replays, locked
//             or not
//   drag      dots from the newest dot to the finger, evenly spaced at
//             |end - start| / n with n = floor(|end - start| / Distance), none
//             closer than Distance to the one before (Draw per dot)
//   release   EndDrag (after a drag) draws to the release point and raises
//             EndDraw; a release without a drag draws on to it and ends
//             nothing
//   align     AlignPath moves the current path's dots onto a curve over
//             0.5 s (dot j of n to the fraction j / (n - 1) of its length),
//             then removes them, or thins them to dots at least 0.03 apart
//
// It is a draggable controller (IDraggableController): its input events
// carry the pointer's screen position (z = 0), and the replay operations
// take it back, so a watching device draws the same path with its own
// camera. While IsDragDisabled the drag zone's input is ignored; replays
// still run. Every step of the drawing restarts the scratching sound at
// full volume with a 0.2 s fade to silence.
//
// Arithmetic is in single precision.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/disposable/disposable_base.h"
#include "engine/behaviours/draggable_object.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/render/bezier_curve.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/context/velmora_context_provider.h"

namespace Halcyra::Velmora::Core::Activities::DrawPath {

// The engine's part of an activity template (editor-set).
class VelmoraDrawPathHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraDrawPathHierarchy, "Halcyra.Velmora.Core.Activities.DrawPath.VelmoraDrawPathHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraDrawPathHierarchy;
    t.Field("DraggableBehaviour", &C::DraggableBehaviour)
        .Field("DrawPrefab", &C::DrawPrefab)
        .Field("Distance", &C::Distance)
        .Field("DrawingSound", &C::DrawingSound);
  }

 public:
  // The zone that receives the finger.
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> DraggableBehaviour;
  // One dot of a path.
  Eng::Handle<Eng::SceneObject> DrawPrefab;
  // The least spacing of dots, in world units.
  float Distance = 0.05f;
  // The scratching sound while drawing.
  Eng::Handle<Eng::AudioClip> DrawingSound;
};

// What does not depend on the type of item a path is assigned to.
class VelmoraDrawPathControllerBase : public Quarn::Disposable::DisposableBase, public DraggableControllerEvents {
  SYSTEM_CLASS(VelmoraDrawPathControllerBase,
               "Halcyra.Velmora.Core.Activities.DrawPath.VelmoraDrawPathControllerBase",
               Quarn::Disposable::DisposableBase, IDraggableController)
  static void Describe(auto& t) { t.Abstract(); }

 public:
  // One drawn path: its dots (owned; disposing the path destroys them).
  class DrawStateBase : public Quarn::Disposable::DisposableBase {
   public:
    DrawStateBase() { Points.reserve(100); }
    // The world point of the newest dot.
    Eng::Vector3 CurrentPosition;
    // Set by the activity (for example when it rejects the path).
    bool Interrupted = false;
    // The dots in drawing order (destroyed ones stay listed).
    std::vector<Eng::Handle<Eng::SceneObject>> Points;
    // Appends the dot and takes ownership of it.
    void AddPoint(Eng::Handle<Eng::SceneObject> dot);
  };

  // Squared distance under which thinning drops a dot (0.03 apart).
  static constexpr float ThinningSqrDistance = 0.0009f;
  static constexpr float AlignDuration = 0.5f;
  static constexpr float SoundFade = 0.2f;

  const Eng::Handle<VelmoraDrawPathHierarchy>& Hierarchy() const { return _hierarchy; }
  const std::shared_ptr<VelmoraSoundPlayer::SoundPlaybackController>& DrawingSound() const { return _drawingSound; }
  bool IsLocked() const { return _locked; }
  // While locked a press starts no path (on a watching device the playing
  // device's lock decides).
  void SetLocked(bool locked) { _locked = locked; }
  // Disposes the current path: its dots disappear (a disposed path draws
  // nothing more).
  void DestroyPath();
  // Moves the current path's dots onto the curve over 0.5 s, then removes
  // them all (alreadyCompleted) or thins them. Nothing without a path.
  void AlignPath(const Eng::BezierCurve& curve, bool alreadyCompleted);

  // --- IDraggableController: screen positions, z = 0 ---
  void OnHandlePointerDown(Eng::Vector3 position) override;
  void OnHandleBeginDrag(Eng::Vector3 position) override;
  void OnHandleDrag(Eng::Vector3 position) override;
  void OnHandleEndDrag(Eng::Vector3 position) override;
  void OnHandlePointerUp(Eng::Vector3 position, bool isDragging) override;

 protected:
  // Takes the course's sound player from the "VelmoraLayer" layer, becomes
  // the drag zone's handler of its five events and starts the scratching
  // sound looping at volume 0.
  VelmoraDrawPathControllerBase(Eng::Handle<VelmoraDrawPathHierarchy> hierarchy, Eng::Handle<Eng::Camera> camera);

  // The path kind's state, and its three events.
  virtual std::shared_ptr<DrawStateBase> NewDrawState() = 0;
  virtual void RaiseBeginDraw(const std::shared_ptr<DrawStateBase>& state) = 0;
  virtual void RaiseDraw(const std::shared_ptr<DrawStateBase>& state) = 0;
  virtual void RaiseEndDraw(const std::shared_ptr<DrawStateBase>& state) = 0;

  const std::shared_ptr<DrawStateBase>& CurrentState() const { return _current; }

 private:
  Eng::Vector3 WorldPoint(Eng::Vector3 screen) const;
  void DrawLineTo(Eng::Vector3 screen);
  void DrawPoint(Eng::Vector3 world);
  void OnLocalPointerDown(const Eng::PointerEventDataPtr& e);
  void OnLocalBeginDrag(const Eng::PointerEventDataPtr& e);
  void OnLocalDrag(const Eng::PointerEventDataPtr& e);
  void OnLocalEndDrag(const Eng::PointerEventDataPtr& e);
  void OnLocalPointerUp(const Eng::PointerEventDataPtr& e);

  Eng::Handle<VelmoraDrawPathHierarchy> _hierarchy;
  Eng::Handle<Eng::Camera> _camera;
  std::shared_ptr<VelmoraContextProvider> _velmoraContext;
  std::shared_ptr<VelmoraSoundPlayer::SoundPlaybackController> _drawingSound;
  Eng::Vector3 _lastPointerDown;
  std::optional<Eng::Vector3> _lastPoint;
  std::shared_ptr<DrawStateBase> _current;
  bool _locked = false;
  // The finger's current gesture began while locked (ignored to its end).
  bool _refusedGesture = false;
};

// The engine over paths assigned to items of type TAssignedItem.
template <class TAssignedItem>
class VelmoraDrawPathController final : public VelmoraDrawPathControllerBase {
 public:
  class DrawState final : public DrawStateBase {
   public:
    // None at creation; set by the activity.
    TAssignedItem AssignedItem{};
  };
  using StatePtr = std::shared_ptr<DrawState>;
  using DrawEvent = System::Event<const StatePtr&>;

  VelmoraDrawPathController(Eng::Handle<VelmoraDrawPathHierarchy> hierarchy, Eng::Handle<Eng::Camera> camera)
      : VelmoraDrawPathControllerBase(std::move(hierarchy), std::move(camera)) {}

  DrawEvent BeginDraw;
  DrawEvent Draw;
  DrawEvent EndDraw;

  // The current path (none before the first press and after a locked one).
  StatePtr CurrentPath() const { return std::static_pointer_cast<DrawState>(CurrentState()); }

 protected:
  std::shared_ptr<DrawStateBase> NewDrawState() override { return std::make_shared<DrawState>(); }
  void RaiseBeginDraw(const std::shared_ptr<DrawStateBase>& state) override {
    BeginDraw.Raise(std::static_pointer_cast<DrawState>(state));
  }
  void RaiseDraw(const std::shared_ptr<DrawStateBase>& state) override {
    Draw.Raise(std::static_pointer_cast<DrawState>(state));
  }
  void RaiseEndDraw(const std::shared_ptr<DrawStateBase>& state) override {
    EndDraw.Raise(std::static_pointer_cast<DrawState>(state));
  }
};

void RegisterDrawPathTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Core::Activities::DrawPath
