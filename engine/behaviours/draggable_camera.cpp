/*
 * Moves cameras and objects by dragging, lets them glide on after release and holds them within
 * bounds. In a drag, pointer down stops a running glide, the begin event empties the change
 * buffers, each drag event adds its world-space step to them, and the end event turns their
 * average into a tween target. Clamping compares the camera's orthographic view rectangle with a
 * box, edge by edge. The remaining classes sweep an object across a range, pin one to a view edge,
 * size a camera or turn an object with it.
 */
#include "engine/behaviours/draggable_camera.h"

#include <cmath>

#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Halcyra::Lib::Cameras {

using Eng::Bounds;
using Eng::Camera;
using Eng::PointerEventDataPtr;
using Eng::Transform;
using Eng::Vector2;
using Eng::Vector3;

namespace detail {

// The orthographic size is half the view's height: size 5 at aspect 1.6 gives a height of 10 and a
// width of 16.
Vector2 OrthographicViewSize(const Camera& camera) {
  const float height = 2.0f * camera.OrthographicSize();
  return {height * camera.Aspect(), height};
}

// The box is flat and aligned with the world axes; the camera's rotation plays no part in it.
Bounds OrthographicViewBounds(const Camera& camera) {
  const Vector2 size = OrthographicViewSize(camera);
  return Bounds(camera.Owner()->TransformPtr()->Position(), Vector3(size.x, size.y, 0.0f));
}

}  // namespace detail

namespace {

// Ids up to 0 pass, so a pointer with id 1 or higher, such as a further finger, cannot disturb a
// running drag.
bool Accepted(const PointerEventDataPtr& e) { return e && e->PointerId() < 1; }

// Depth 0 will do, because x and y do not depend on depth in an orthographic view.
Vector3 ScreenToWorld(const Camera& camera, Vector2 p) {
  return camera.ScreenToWorldPoint(Vector3(p.x, p.y, 0.0f));
}

void SetX(Transform& t, float x) {
  Vector3 p = t.Position();
  p.x = x;
  t.SetPosition(p);
}

void SetY(Transform& t, float y) {
  Vector3 p = t.Position();
  p.y = y;
  t.SetPosition(p);
}

void KillTween(Tweening::TweenPtr& tween) {
  if (tween && tween->IsActive()) tween->Kill();
}

// The glide target: the release speed of the window times the factor.
Vector3 InertiaTarget(const Vector3& position, const Util::FloatChangeBuffer& xs,
                      const Util::FloatChangeBuffer& ys, float window, float factor) {
  // With an average of 0.5, a window of 0.1 and a factor of 0.2 the offset is 0.5 / 0.1 * 0.2 = 1
  // unit. The window is a divisor and must not be zero.
  const float sx = xs.GetAverage(window);
  const float sy = ys.GetAverage(window);
  return position + Vector3(sx / window * factor, sy / window * factor, 0.0f);
}

}  // namespace

// --- the draggable camera ------------------------------------------------------------

DraggableCamera::DraggableCamera() = default;

// Looked up on first use and then kept; while none is found, the next call looks again.
Camera* DraggableCamera::Camera() {
  if (!_camera) _camera = GetComponent<Eng::Camera>();
  return _camera.Get();
}

void DraggableCamera::Awake() {
  Eng::Camera* camera = Camera();
  if (!camera) return;
  auto collider = Eng::SceneObject::Create("DragCollider");
  collider->GetTransform()->SetParent(Owner()->TransformPtr(), false);
  // One unit short of the far plane, so the collider is still within the view but behind nearer
  // content. As a child it travels with the camera.
  collider->GetTransform()->SetLocalPosition(Vector3(0.0f, 0.0f, camera->FarClipPlane() - 1.0f));
  auto box = collider->AddComponent<Eng::BoxCollider2D>();
  box->SetIsTrigger(true);
  box->SetSize(detail::OrthographicViewSize(*camera));
  auto sprite = collider->AddComponent<Eng::SpriteRenderer>();
  // No sprite is assigned, so the renderer only carries the sorting values that rank the collider
  // behind other content.
  sprite->SetSortingLayerName(Eng::SortingLayer::First());
  sprite->SetSortingOrder(-1000);
}

void DraggableCamera::KillInertia() { KillTween(_intertiaTween); }

// Locking in the middle of a drag also silences the rest of it: OnEndDrag returns before it raises
// EndDrag.
void DraggableCamera::LockCamera() {
  _locked = true;
  KillInertia();
}

void DraggableCamera::OnPointerDown(const PointerEventDataPtr&) {
  KillInertia();
  OnPointerDownHandler.Raise();
}

void DraggableCamera::OnBeginDrag(const PointerEventDataPtr& e) {
  if (!Accepted(e) || _locked) return;
  if (_intertiaTween && _intertiaTween->IsPlaying()) _intertiaTween->Kill();
  _xChangeBuffer.Reset();
  _yChangeBuffer.Reset();
  // Starts from the press position, so the first OnDrag makes up for the way covered before the
  // drag was recognised.
  _previousScreenPosition = e->PressPosition();
  BeginDrag.Raise(e);
}

void DraggableCamera::OnDrag(const PointerEventDataPtr& e) {
  if (!Enabled() || !Accepted(e) || _locked) return;
  Eng::Camera* camera = Camera();
  if (!camera) return;
  // Previous minus current: the camera moves against the pointer, so the world seems to stick to
  // it. Going from world x 3 to 5 gives -2. Both points are converted with the camera where it is
  // now, so its last move does not enter the difference.
  const Vector3 delta = ScreenToWorld(*camera, _previousScreenPosition) -
                        ScreenToWorld(*camera, e->Position());
  _previousScreenPosition = e->Position();
  // A barred axis adds zeros to its buffer, so there is no glide along it either.
  const float dx = AllowXAxisDrag ? delta.x : 0.0f;
  const float dy = AllowYAxisDrag ? delta.y : 0.0f;
  _xChangeBuffer.Add(dx);
  _yChangeBuffer.Add(dy);
  Transform* t = Owner()->TransformPtr();
  t->SetPosition(t->Position() + Vector3(dx, dy, 0.0f));
  Drag.Raise(e);
}

void DraggableCamera::OnEndDrag(const PointerEventDataPtr& e) {
  if (!Accepted(e) || _locked) return;
  Transform* t = Owner()->TransformPtr();
  const Vector3 target = InertiaTarget(t->Position(), _xChangeBuffer, _yChangeBuffer,
                                       AverageOffsetMeasureTime, InertiaFactor);
  _intertiaTween = Tweening::Move(t, target, IntertiaFalloff)->SetEase(IntertiaEasing);
  EndDrag.Raise(e);
}

// --- the bounded draggable object -------------------------------------------------------

void BoundedDraggableObject::KillInertia() { KillTween(_intertiaTween); }

void BoundedDraggableObject::LockObjectDragging() {
  _locked = true;
  KillInertia();
}

void BoundedDraggableObject::OnPointerDown(const PointerEventDataPtr&) {
  KillInertia();
  OnPointerDownHandler.Raise();
}

void BoundedDraggableObject::OnBeginDrag(const PointerEventDataPtr& e) {
  if (!ConstraintCamera || !Accepted(e) || _locked) return;
  if (_intertiaTween && _intertiaTween->IsPlaying()) _intertiaTween->Kill();
  _xChangeBuffer.Reset();
  _yChangeBuffer.Reset();
  _previousScreenPosition = e->PressPosition();
  Clamp();
  BeginDrag.Raise(e);
}

void BoundedDraggableObject::OnDrag(const PointerEventDataPtr& e) {
  if (!ConstraintCamera || !Accepted(e) || _locked) return;
  // Current minus previous, the reverse of DraggableCamera, since here the object itself follows
  // the pointer.
  const Vector3 delta = ScreenToWorld(*ConstraintCamera, e->Position()) -
                        ScreenToWorld(*ConstraintCamera, _previousScreenPosition);
  _previousScreenPosition = e->Position();
  const float dx = AllowXAxisDrag ? delta.x : 0.0f;
  const float dy = AllowYAxisDrag ? delta.y : 0.0f;
  // The buffers take the step before Clamp cuts it, so the glide follows the pointer's speed even
  // at a border.
  _xChangeBuffer.Add(dx);
  _yChangeBuffer.Add(dy);
  Transform* t = Owner()->TransformPtr();
  t->SetPosition(t->Position() + Vector3(dx, dy, 0.0f));
  Clamp();
  Drag.Raise(e);
}

void BoundedDraggableObject::OnEndDrag(const PointerEventDataPtr& e) {
  if (!ConstraintCamera || !Accepted(e) || _locked) return;
  Transform* t = Owner()->TransformPtr();
  const Vector3 target = InertiaTarget(t->Position(), _xChangeBuffer, _yChangeBuffer,
                                       AverageOffsetMeasureTime, InertiaFactor);
  _intertiaTween = Tweening::Move(t, target, IntertiaFalloff)->SetEase(IntertiaEasing);
  Clamp();
  EndDrag.Raise(e);
}

// Holds the border while a glide or MoveTo moves the object between drag events.
void BoundedDraggableObject::LateUpdate() {
  if (!_locked) Clamp();
}

void BoundedDraggableObject::Clamp() {
  if (!ConstraintCamera) return;
  Transform* t = Owner()->TransformPtr();
  const Bounds view = detail::OrthographicViewBounds(*ConstraintCamera);
  const Vector3 centre = ObjectBorderBounds.Center();
  const Vector3 extents = ObjectBorderBounds.Extents();
  // Measured once, so the later tests still see the starting place. With a view of -5 to 5 and a
  // border of half-width 2 at 0, the left rule sets -3 and the right rule then 3; the next clamp
  // ends at 3 again.
  const Bounds border(t->Position() + centre, ObjectBorderBounds.Size());
  // For a border larger than the view: with half-width 8 and the object at 4 it spans -4 to 12,
  // leaving a gap at the left edge -5, so x becomes -5 + 8 = 3.
  if (border.Min().x > view.Min().x) SetX(*t, view.Min().x - centre.x + extents.x);
  if (border.Min().y > view.Min().y) SetY(*t, view.Min().y - centre.y + extents.y);
  // The right and top rules also hold on equality: once the later rule has
  // placed a border smaller than the view, the next clamp keeps it there
  // instead of flipping to the other edge every frame.
  if (border.Max().x <= view.Max().x) SetX(*t, view.Max().x - centre.x - extents.x);
  if (border.Max().y <= view.Max().y) SetY(*t, view.Max().y - centre.y - extents.y);
}

// Shares the glide's tween slot, so a pointer press stops this move too.
void BoundedDraggableObject::MoveTo(Vector3 position, std::function<void()> callBack) {
  KillInertia();
  _intertiaTween = Tweening::Move(Owner()->TransformPtr(), position, IntertiaFalloff)
                       ->SetEase(IntertiaEasing)
                       ->OnComplete([callBack] {
                         // Calling an empty std::function throws, so this test lets callers pass
                         // none.
                         if (callBack) callBack();
                       });
}

// --- the bounded camera -------------------------------------------------------------------

void BoundedCamera::Awake() { _camera = GetComponent<Camera>(); }

// The reverse of Clamp: here the view must lie inside the box. With a box from -20 and a view 16
// wide, a camera at -15 would show -23, so x becomes -20 + 8 = -12.
void BoundedCamera::InvokeLateUpdate() {
  if (!_camera) return;
  Transform* t = Owner()->TransformPtr();
  const Bounds view = detail::OrthographicViewBounds(*_camera);
  const Vector3 extents = view.Extents();
  const Bounds& b = CameraBounds;
  if (view.Min().x < b.Min().x) SetX(*t, b.Min().x + extents.x);
  if (view.Min().y < b.Min().y) SetY(*t, b.Min().y + extents.y);
  // As for the bounded object: the right and top rules hold on equality, so
  // a view wider than the box stays on the right rule's place.
  if (view.Max().x >= b.Max().x) SetX(*t, b.Max().x - extents.x);
  if (view.Max().y >= b.Max().y) SetY(*t, b.Max().y - extents.y);
}

// --- the glint ------------------------------------------------------------------------------

void BoundedBlickMover::Start() {
  if (_enableOnStart) Enable();
}

void BoundedBlickMover::OnEnable() {
  // OnDisable leaves _enabled set, so a sweep cut off by it starts anew here, start delay
  // included. Before Start nothing happens, and Enable launches the first sweep.
  if (_enabled && HasStarted()) StartRoutine(Sweep());
}

void BoundedBlickMover::OnDisable() {
  StopAllRoutines();
  if (_blick) _blick->SetActive(false);
}

void BoundedBlickMover::Enable() {
  // A second sweep would move the same object at the same time.
  if (_enabled) return;
  _enabled = true;
  StartRoutine(Sweep());
}

void BoundedBlickMover::Disable() {
  // Cleared here but not in OnDisable, so switching the component back on does not resume the
  // sweep.
  _enabled = false;
  StopAllRoutines();
  if (_blick) _blick->SetActive(false);
}

Eng::Routine BoundedBlickMover::Sweep() {
  co_await Eng::Seconds(_startDelay);
  while (_enabled) {
    // Holds the time since this pass began, not one frame's delta. With a width of 10 and a speed
    // of -4 the pass starts at the right edge and ends once dt reaches 2.5.
    float dt = 0.0f;
    const float speed = std::fabs(_speedX);
    const float start = _speedX > 0.0f ? _moveBounds.Min().x : _moveBounds.Max().x;
    if (_blick) {
      // Moved before it is shown, so it does not flash up where the last pass ended. The owner's
      // position is read afresh each frame, so the sweep follows it.
      SetX(*_blick->TransformPtr(), Owner()->TransformPtr()->Position().x + start);
      _blick->SetActive(true);
    }
    co_await Eng::EndOfFrame{};
    while (dt * speed < _moveBounds.Size().x) {
      dt += Eng::Time::DeltaTime();
      if (_blick)
        SetX(*_blick->TransformPtr(), Owner()->TransformPtr()->Position().x + start + dt * _speedX);
      co_await Eng::EndOfFrame{};
    }
    if (_blick) _blick->SetActive(false);
    co_await Eng::Seconds(_hideDuration);
  }
}

// --- the anchor -------------------------------------------------------------------------------

void Anchor2Camera::InvokeUpdate() {
  if (!_camera) return;
  Transform* t = Owner()->TransformPtr();
  const Bounds view = detail::OrthographicViewBounds(*_camera);
  Vector3 p = t->Position();
  // The offset is added for either edge, so a right or top anchor needs a negative one to stay in
  // view: edge 8 with offset -1 gives 7.
  if (_constraintHorizontal) p.x = (_left ? view.Min().x : view.Max().x) + _offset.x;
  if (_constraintVertical) p.y = (_top ? view.Max().y : view.Min().y) + _offset.y;
  t->SetPosition(p);
}

}  // namespace Halcyra::Lib::Cameras

namespace Quarn::Components {

void CameraOrthographicSizeSetter::UpdateSize() {
  auto camera = GetComponent<Eng::Camera>();
  if (!camera || !_renderer) return;
  // The size is half a height, so a coefficient of 0.5 / aspect fits the renderer's width: 16 *
  // 0.3125 = 5 at aspect 1.6.
  camera->SetOrthographicSize(_renderer->Bounds().Size().x * _coef);
}

void LookAtCamera::Update() {
  Eng::Camera* main = Eng::Camera::Main();
  if (!main) return;
  // Takes over the camera's direction instead of aiming at its position, so the object stays
  // parallel to the view plane wherever it stands.
  Owner()->TransformPtr()->SetForward(main->Owner()->TransformPtr()->Forward());
}

}  // namespace Quarn::Components
