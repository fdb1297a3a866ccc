/*
 * Stores local position, rotation and scale and derives world values from them along the parent
 * chain. Points, vectors and rotations are composed afresh on each call, while the world matrix
 * and lossy scale are kept per transform with a bit for each in _kept. A kept value is returned
 * without looking at the ancestors, so every write to a local value or parent link must be
 * followed by MarkChanged or ForgetWorld, which clear the bits for the whole subtree. World
 * setters convert to local values through the parent first. Changes of parent and sibling order go
 * through World.
 */
#include "platform/engine/scene/transform.h"

#include "platform/engine/scene/scene.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

Transform::Transform() { SetReceivesFrameCalls(false); }

void Transform::CopyLocalValuesFrom(const Transform& other) {
  _localPosition = other._localPosition;
  _localRotation = other._localRotation;
  _localScale = other._localScale;
  // The changed flag is raised on this transform alone; descendants only lose their kept world
  // values.
  _hasChanged = true;
  ForgetWorld();
}

namespace {
// A zero divisor gives zero instead of infinity or NaN, so a flattened axis inverts to 0: {4, 6,
// 8} by {2, 0, 4} is {2, 0, 2}.
float SafeDivide(float value, float by) { return by == 0.0f ? 0.0f : value / by; }
Vector3 SafeDivide(Vector3 v, Vector3 by) {
  return {SafeDivide(v.x, by.x), SafeDivide(v.y, by.y), SafeDivide(v.z, by.z)};
}
}  // namespace

// The walk does not stop at a transform already flagged, because its descendants may have been
// read, or had their flags cleared, since the last change.
void Transform::MarkChanged() {
  _hasChanged = true;
  ForgetOwnWorld();
  for (Transform* child : _children) child->MarkChanged();
}

void Transform::ForgetWorld() {
  ForgetOwnWorld();
  for (Transform* child : _children) child->ForgetWorld();
}

void Transform::SetLocalPosition(Vector3 position) {
  _localPosition = position;
  MarkChanged();
}

void Transform::SetLocalRotation(Quaternion rotation) {
  _localRotation = rotation;
  MarkChanged();
}

void Transform::SetLocalScale(Vector3 scale) {
  _localScale = scale;
  MarkChanged();
}

// Both fields are written before the single MarkChanged, so the subtree is walked once.
void Transform::SetLocalPositionAndRotation(Vector3 position, Quaternion rotation) {
  _localPosition = position;
  _localRotation = rotation;
  MarkChanged();
}

Vector3 Transform::TransformPoint(Vector3 point) const {
  for (const Transform* t = this; t; t = t->_parent)
    point = t->_localRotation * Vector3::Scale(t->_localScale, point) + t->_localPosition;
  return point;
}

// The recursion undoes the root first and this transform last, the reverse of TransformPoint. Each
// level subtracts the position, then unrotates, then unscales. With position (1, 2, 0), a 90
// degree turn about z and scale 2, (1, 4, 0) becomes (0, 2, 0), (2, 0, 0), then (1, 0, 0).
Vector3 Transform::InverseTransformPoint(Vector3 point) const {
  if (_parent) point = _parent->InverseTransformPoint(point);
  return SafeDivide(Quaternion::Inverse(_localRotation) * (point - _localPosition), _localScale);
}

Vector3 Transform::TransformVector(Vector3 vector) const {
  for (const Transform* t = this; t; t = t->_parent)
    vector = t->_localRotation * Vector3::Scale(t->_localScale, vector);
  return vector;
}

Vector3 Transform::InverseTransformVector(Vector3 vector) const {
  if (_parent) vector = _parent->InverseTransformVector(vector);
  return SafeDivide(Quaternion::Inverse(_localRotation) * vector, _localScale);
}

Vector3 Transform::TransformDirection(Vector3 direction) const { return Rotation() * direction; }

Vector3 Transform::InverseTransformDirection(Vector3 direction) const {
  return Quaternion::Inverse(Rotation()) * direction;
}

Vector3 Transform::Position() const {
  return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 position) {
  SetLocalPosition(_parent ? _parent->InverseTransformPoint(position) : position);
}

Quaternion Transform::Rotation() const {
  Quaternion q = _localRotation;
  for (const Transform* t = _parent; t; t = t->_parent) q = t->_localRotation * q;
  return q;
}

// Rotation() puts the parent's rotation on the left, so its inverse must also be applied from the
// left.
void Transform::SetRotation(Quaternion rotation) {
  SetLocalRotation(_parent ? Quaternion::Inverse(_parent->Rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
  _localPosition = _parent ? _parent->InverseTransformPoint(position) : position;
  _localRotation = _parent ? Quaternion::Inverse(_parent->Rotation()) * rotation : rotation;
  MarkChanged();
}

// Fills the kept matrices of the ancestors on the way, stopping at the first one still valid. The
// parent's matrix stays on the left; grouping the product otherwise could round differently.
const Matrix4x4& Transform::WorldMatrix() const {
  if (!(_kept & kMatrix)) {
    const Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    _localToWorld = _parent ? _parent->WorldMatrix() * local : local;
    _kept |= kMatrix;
  }
  return _localToWorld;
}

// The inverse is worked out on each call; only the forward matrix is kept.
Matrix4x4 Transform::WorldToLocalMatrix() const { return WorldMatrix().Inverse(); }

Vector3 Transform::LossyScale() const {
  // A root's world scale is its local scale, so it is returned directly and no bit is set.
  if (!_parent) return _localScale;
  if (!(_kept & kLossyScale)) {
    // The diagonal of R^-1 * M, each element summed as the full product does.
    const Matrix4x4 r = Matrix4x4::Rotate(Quaternion::Inverse(Rotation()));
    const Matrix4x4& m = WorldMatrix();
    _lossyScale = {r.m00 * m.m00 + r.m01 * m.m10 + r.m02 * m.m20 + r.m03 * m.m30,
                   r.m10 * m.m01 + r.m11 * m.m11 + r.m12 * m.m21 + r.m13 * m.m31,
                   r.m20 * m.m02 + r.m21 * m.m12 + r.m22 * m.m22 + r.m23 * m.m32};
    _kept |= kLossyScale;
  }
  return _lossyScale;
}

// Expects _parent to be the new parent already, and solves for local values that give the captured
// world ones. Under a parent at x = 10 with scale 2, world x = 4 and scale 1 become local -3 and
// 0.5. The changed flag is left alone here.
void Transform::RestoreWorld(const WorldValues& world) {
  if (_parent) {
    _localPosition = _parent->InverseTransformPoint(world.position);
    _localRotation = Quaternion::Inverse(_parent->Rotation()) * world.rotation;
    _localScale = SafeDivide(world.scale, _parent->LossyScale());
  } else {
    _localPosition = world.position;
    _localRotation = world.rotation;
    _localScale = world.scale;
  }
  ForgetWorld();
}

void Transform::Rotate(Vector3 eulers, Space relativeTo) {
  Quaternion turn = Quaternion::Euler(eulers);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (relativeTo == Space::Self)
    SetLocalRotation(_localRotation * turn);
  else
    SetRotation(turn * Rotation());
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo) {
  if (relativeTo == Space::Self)
    SetLocalRotation(_localRotation * Quaternion::AngleAxis(angle, axis));
  else
    SetRotation(Quaternion::AngleAxis(angle, axis) * Rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
  Quaternion turn = Quaternion::AngleAxis(angle, axis);
  // Position and rotation are both read before the one write: the offset from the pivot is turned,
  // and the object turns by the same amount.
  Vector3 offset = Position() - point;
  SetPositionAndRotation(point + turn * offset, turn * Rotation());
}

void Transform::Translate(Vector3 translation, Space relativeTo) {
  // TransformDirection ignores scale, so the distance moved in world units is the length of the
  // translation.
  if (relativeTo == Space::Self)
    SetPosition(Position() + TransformDirection(translation));
  else
    SetPosition(Position() + translation);
}

void Transform::LookAt(Vector3 worldPosition, Vector3 up) {
  Vector3 forward = worldPosition - Position();
  // A target at this very position gives no direction to face, so the rotation stays as it is.
  if (forward.SqrMagnitude() == 0.0f) return;
  SetRotation(Quaternion::LookRotation(forward, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  World::Of(OwnerDevice()).SetParent(this, parent, worldPositionStays);
}

Handle<Transform> Transform::Root() const {
  const Transform* t = this;
  while (t->_parent) t = t->_parent;
  return Handle<Transform>(const_cast<Transform*>(t));
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  if (!ancestor) return false;
  for (const Transform* t = this; t; t = t->_parent)
    if (t == ancestor) return true;
  return false;
}

Handle<Transform> Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount())
    throw System::ArgumentOutOfRangeException("index", "Transform child index out of range.");
  return Handle<Transform>(_children[static_cast<std::size_t>(index)]);
}

std::vector<Handle<Transform>> Transform::GetChildren() const {
  std::vector<Handle<Transform>> out;
  out.reserve(_children.size());
  for (Transform* child : _children) out.emplace_back(child);
  return out;
}

Handle<Transform> Transform::Find(const std::string& nameOrPath) const {
  const Transform* t = this;
  std::size_t start = 0;
  // Using <= lets a trailing slash run one last round with an empty part: for "a/" start reaches
  // 2, the size of the string.
  while (t && start <= nameOrPath.size()) {
    auto slash = nameOrPath.find('/', start);
    std::string part = nameOrPath.substr(start, slash == std::string::npos ? std::string::npos
                                                                          : slash - start);
    const Transform* next = nullptr;
    if (part.empty()) {
      next = t;  // "a//b" and a trailing '/' stay in place
    } else {
      for (Transform* child : t->_children)
        if (child->Owner()->Name() == part) {
          next = child;
          break;
        }
    }
    t = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // An empty path or one of slashes alone ends where it began, which counts as no match.
  if (!t || t == this) return nullptr;
  return Handle<Transform>(const_cast<Transform*>(t));
}

void Transform::DetachChildren() {
  // Iterates over a copy, since each SetParent takes the child out of _children.
  auto children = _children;
  for (Transform* child : children) child->SetParent(nullptr, true);
}

int Transform::GetSiblingIndex() const {
  if (_parent) {
    for (std::size_t i = 0; i < _parent->_children.size(); ++i)
      if (_parent->_children[i] == this) return static_cast<int>(i);
    return 0;
  }
  Scene scene = Owner()->GetScene();
  auto roots = scene.GetRootObjects();
  for (std::size_t i = 0; i < roots.size(); ++i)
    if (roots[i].Get() == Owner()) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) { World::Of(OwnerDevice()).SetSiblingIndex(this, index); }

// Relies on World clamping the index to the last valid place.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

}  // namespace Eng
