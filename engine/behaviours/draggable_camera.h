#pragma once
// Components that move a 2-D view with the pointer and hold it inside
// limits: a camera dragged with inertia, a large object dragged under a
// fixed camera (kept covering the view), a camera clamped to a box, an
// object pinned to an edge of the view, and a glint sweeping a box. All of
// them work with orthographic cameras. Drags accept pointer ids below 1.
#include <functional>

#include "engine/float_change_buffer.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/math/bounds.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/routine.h"
#include "platform/runtime/event.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Lib::Cameras {

namespace detail {
// The orthographic view: width 2 * size * aspect, height 2 * size.
Eng::Vector2 OrthographicViewSize(const Eng::Camera& camera);
// A box centred on the camera's position with the view size and no depth.
Eng::Bounds OrthographicViewBounds(const Eng::Camera& camera);
}  // namespace detail

// On a camera's object: the camera moves against the finger, so the scene
// follows it, and glides on after the release.
class DraggableCamera : public Eng::Behaviour,
                        public Eng::IPointerDownHandler,
                        public Eng::IBeginDragHandler,
                        public Eng::IDragHandler,
                        public Eng::IEndDragHandler {
  SYSTEM_CLASS(DraggableCamera, "Halcyra.Lib.Cameras.DraggableCamera", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("AllowXAxisDrag", &DraggableCamera::AllowXAxisDrag)
        .Field("AllowYAxisDrag", &DraggableCamera::AllowYAxisDrag)
        .Field("IntertiaEasing", &DraggableCamera::IntertiaEasing)
        .Field("IntertiaFalloff", &DraggableCamera::IntertiaFalloff)
        .Field("AverageOffsetMeasureTime", &DraggableCamera::AverageOffsetMeasureTime)
        .Field("InertiaFactor", &DraggableCamera::InertiaFactor);
  }

 public:
  bool AllowXAxisDrag = true;
  bool AllowYAxisDrag = true;
  Tweening::Ease IntertiaEasing = Tweening::Ease::Unset;  // unset: the library's default
  float IntertiaFalloff = 2.0f;            // seconds of the glide
  float AverageOffsetMeasureTime = 0.3f;   // the window of the release speed
  float InertiaFactor = 0.3f;              // seconds of travel at the release speed
  System::Event<> OnPointerDownHandler;
  System::Event<Eng::PointerEventDataPtr> BeginDrag;
  System::Event<Eng::PointerEventDataPtr> Drag;
  System::Event<Eng::PointerEventDataPtr> EndDrag;

  DraggableCamera();
  Eng::Camera* Camera();
  void LockCamera();
  void UnlockCamera() { _locked = false; }
  bool Locked() const { return _locked; }
  const Tweening::TweenPtr& InertiaTween() const { return _intertiaTween; }

  void OnPointerDown(const Eng::PointerEventDataPtr& e) override;
  void OnBeginDrag(const Eng::PointerEventDataPtr& e) override;
  void OnDrag(const Eng::PointerEventDataPtr& e) override;
  void OnEndDrag(const Eng::PointerEventDataPtr& e) override;

 protected:
  // Builds the "DragCollider" that fills the view behind everything else.
  void Awake() override;

 private:
  void KillInertia();
  Eng::Vector2 _previousScreenPosition;
  Eng::Handle<Eng::Camera> _camera;
  bool _locked = false;
  Tweening::TweenPtr _intertiaTween;
  Util::FloatChangeBuffer _xChangeBuffer{30};
  Util::FloatChangeBuffer _yChangeBuffer{30};
};

// On a large object under a fixed camera: the object follows the finger,
// glides after the release, and is kept covering the camera's view.
class BoundedDraggableObject : public Eng::Behaviour,
                               public Eng::IPointerDownHandler,
                               public Eng::IBeginDragHandler,
                               public Eng::IDragHandler,
                               public Eng::IEndDragHandler {
  SYSTEM_CLASS(BoundedDraggableObject, "Halcyra.Lib.Cameras.BoundedDraggableObject", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("AllowXAxisDrag", &BoundedDraggableObject::AllowXAxisDrag)
        .Field("AllowYAxisDrag", &BoundedDraggableObject::AllowYAxisDrag)
        .Field("IntertiaEasing", &BoundedDraggableObject::IntertiaEasing)
        .Field("IntertiaFalloff", &BoundedDraggableObject::IntertiaFalloff)
        .Field("AverageOffsetMeasureTime", &BoundedDraggableObject::AverageOffsetMeasureTime)
        .Field("InertiaFactor", &BoundedDraggableObject::InertiaFactor)
        .Field("ObjectBorderBounds", &BoundedDraggableObject::ObjectBorderBounds)
        .Field("ConstraintCamera", &BoundedDraggableObject::ConstraintCamera);
  }

 public:
  bool AllowXAxisDrag = true;
  bool AllowYAxisDrag = true;
  Tweening::Ease IntertiaEasing = Tweening::Ease::Unset;
  float IntertiaFalloff = 2.0f;
  float AverageOffsetMeasureTime = 0.3f;
  float InertiaFactor = 0.3f;
  // The object's border: centre relative to its position, and size.
  Eng::Bounds ObjectBorderBounds;
  Eng::Handle<Eng::Camera> ConstraintCamera;
  System::Event<> OnPointerDownHandler;
  System::Event<Eng::PointerEventDataPtr> BeginDrag;
  System::Event<Eng::PointerEventDataPtr> Drag;
  System::Event<Eng::PointerEventDataPtr> EndDrag;

  // A glide to the position (ignoring the lock), then the callback.
  void MoveTo(Eng::Vector3 position, std::function<void()> callBack = nullptr);
  void LockObjectDragging();
  void UnlockObjectMoving() { _locked = false; }
  bool Locked() const { return _locked; }
  const Tweening::TweenPtr& InertiaTween() const { return _intertiaTween; }
  // Moves the object so that its border covers the view.
  void Clamp();

  void OnPointerDown(const Eng::PointerEventDataPtr& e) override;
  void OnBeginDrag(const Eng::PointerEventDataPtr& e) override;
  void OnDrag(const Eng::PointerEventDataPtr& e) override;
  void OnEndDrag(const Eng::PointerEventDataPtr& e) override;

 protected:
  void LateUpdate() override;

 private:
  void KillInertia();
  Eng::Vector2 _previousScreenPosition;
  bool _locked = false;
  Tweening::TweenPtr _intertiaTween;
  Util::FloatChangeBuffer _xChangeBuffer{30};
  Util::FloatChangeBuffer _yChangeBuffer{30};
};

// Keeps its camera's view inside a box (the right or top rule wins when the
// view is wider or taller than the box).
class BoundedCamera : public Eng::Behaviour {
  SYSTEM_CLASS(BoundedCamera, "Halcyra.Lib.Cameras.BoundedCamera", Eng::Behaviour)
  static void Describe(auto& t) { t.Field("CameraBounds", &BoundedCamera::CameraBounds); }

 public:
  Eng::Bounds CameraBounds;
  void InvokeLateUpdate();

 protected:
  void Awake() override;
  void LateUpdate() override { InvokeLateUpdate(); }

 private:
  Eng::Handle<Eng::Camera> _camera;
};

// A glint that sweeps across a box, hides, and sweeps again.
class BoundedBlickMover : public Eng::Behaviour {
  SYSTEM_CLASS(BoundedBlickMover, "Halcyra.Lib.Cameras.BoundedBlickMover", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_moveBounds", &BoundedBlickMover::_moveBounds)
        .Field("_blick", &BoundedBlickMover::_blick)
        .Field("_speedX", &BoundedBlickMover::_speedX)
        .Field("_startDelay", &BoundedBlickMover::_startDelay)
        .Field("_hideDuration", &BoundedBlickMover::_hideDuration)
        .Field("_enableOnStart", &BoundedBlickMover::_enableOnStart)
        .Field("_enabled", &BoundedBlickMover::_enabled);
  }

 public:
  void Enable();
  void Disable();

 protected:
  void Start() override;
  void OnEnable() override;
  // Deactivates the glint and stops the sweep (it starts again when the
  // component is enabled again while switched on).
  void OnDisable() override;

 private:
  Eng::Routine Sweep();

  Eng::Bounds _moveBounds;  // its x range is an offset from the mover's x
  Eng::Handle<Eng::SceneObject> _blick;
  float _speedX = 1.0f;  // world units per second; the sign is the direction
  float _startDelay = 0.0f;
  float _hideDuration = 0.0f;
  bool _enableOnStart = false;
  bool _enabled = false;
};

// Pins its object to an edge of the camera's view each late frame.
class Anchor2Camera : public Eng::Behaviour {
  SYSTEM_CLASS(Anchor2Camera, "Halcyra.Lib.Cameras.Anchor2Camera", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_camera", &Anchor2Camera::_camera)
        .Field("_offset", &Anchor2Camera::_offset)
        .Field("_left", &Anchor2Camera::_left)
        .Field("_top", &Anchor2Camera::_top)
        .Field("_constraintHorizontal", &Anchor2Camera::_constraintHorizontal)
        .Field("_constraintVertical", &Anchor2Camera::_constraintVertical);
  }

 public:
  void SetAnchoredCamera(Eng::Camera* camera) { _camera = Eng::Handle<Eng::Camera>(camera); }
  void InvokeUpdate();
  // (x, y, 0); setting keeps x and y and ignores z.
  Eng::Vector3 Offset() const { return {_offset.x, _offset.y, 0.0f}; }
  void SetOffset(Eng::Vector3 offset) { _offset = {offset.x, offset.y}; }
  bool Left() const { return _left; }
  void SetLeft(bool left) { _left = left; }

 protected:
  void LateUpdate() override { InvokeUpdate(); }

 private:
  Eng::Handle<Eng::Camera> _camera;
  Eng::Vector2 _offset;
  bool _left = false;
  bool _top = false;
  bool _constraintHorizontal = true;
  bool _constraintVertical = true;
};

}  // namespace Halcyra::Lib::Cameras

namespace Quarn::Components {

// Sets the orthographic size of the camera on its object to the width of a
// renderer's world bounds times a factor (on start and on request).
class CameraOrthographicSizeSetter : public Eng::Behaviour {
  SYSTEM_CLASS(CameraOrthographicSizeSetter, "Quarn.Components.CameraOrthographicSizeSetter",
               Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_renderer", &CameraOrthographicSizeSetter::_renderer)
        .Field("_coef", &CameraOrthographicSizeSetter::_coef);
  }

 public:
  void UpdateSize();

 protected:
  void Start() override { UpdateSize(); }

 private:
  Eng::Handle<Eng::Renderer> _renderer;
  float _coef = 1.0f;
};

// Faces the main camera's direction every frame.
class LookAtCamera : public Eng::Behaviour {
  SYSTEM_CLASS(LookAtCamera, "Quarn.Components.LookAtCamera", Eng::Behaviour)

 protected:
  void Update() override;
};

}  // namespace Quarn::Components
