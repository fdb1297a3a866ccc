#pragma once
// The transform: an object's place in the hierarchy (parent, children in
// sibling order) and its local position, rotation and scale.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/scene/component.h"
#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"
#include "platform/runtime/described.h"

namespace Eng {

class SceneObject;

// The frame of reference of an operation: the world's axes or the object's own.
enum class Space { World = 0, Self = 1 };

class Transform : public Component {
  SYSTEM_CLASS(Transform, "Engine.Transform", Component)

 public:
  Transform();

  Handle<Transform> Parent() const { return Handle<Transform>(_parent); }
  Transform* ParentPtr() const noexcept { return _parent; }
  // Re-parents this object; it becomes the parent's last child (or the last
  // root of its scene when parent is none). By default the world position,
  // rotation and scale are kept; with worldPositionStays false the local
  // values are kept. Parenting under a descendant, or between a template
  // and a scene object, fails with an invalid-operation error.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  void SetParent(const Handle<Transform>& parent, bool worldPositionStays = true) {
    SetParent(parent.Get(), worldPositionStays);
  }
  Handle<Transform> Root() const;
  bool IsChildOf(const Transform* ancestor) const;  // true for itself

  int ChildCount() const noexcept { return static_cast<int>(_children.size()); }
  // Throws an out-of-range error when the index is outside the children.
  Handle<Transform> GetChild(int index) const;
  // Children in sibling order, inactive ones included.
  std::vector<Handle<Transform>> GetChildren() const;
  const std::vector<Transform*>& ChildrenRaw() const noexcept { return _children; }
  // A direct child by name, or a descendant by relative path "a/b/c";
  // inactive objects included. None when nothing matches.
  Handle<Transform> Find(const std::string& nameOrPath) const;
  void DetachChildren();

  // Index among the parent's children (or among the scene's roots).
  int GetSiblingIndex() const;
  // Clamped to the valid range.
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  // --- local values (relative to the parent) ---
  Vector3 LocalPosition() const noexcept { return _localPosition; }
  void SetLocalPosition(Vector3 position);
  Quaternion LocalRotation() const noexcept { return _localRotation; }
  void SetLocalRotation(Quaternion rotation);
  Vector3 LocalScale() const noexcept { return _localScale; }
  void SetLocalScale(Vector3 scale);
  // Degrees, each in [0, 360) when read.
  Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  void SetLocalPositionAndRotation(Vector3 position, Quaternion rotation);

  // --- world values ---
  Vector3 Position() const;
  void SetPosition(Vector3 position);
  Quaternion Rotation() const;
  void SetRotation(Quaternion rotation);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  void SetPositionAndRotation(Vector3 position, Quaternion rotation);
  // The world scale as the diagonal of R^-1 * M (M the local-to-world
  // matrix, R its rotation): exact without skew.
  Vector3 LossyScale() const;
  // The parent's local-to-world matrix times this transform's TRS matrix.
  // Kept until this transform or an ancestor changes (its local values, its
  // parent), so a read costs one product per transform that changed, not
  // one per ancestor; the products are the same as when worked out afresh.
  Matrix4x4 LocalToWorldMatrix() const { return WorldMatrix(); }
  Matrix4x4 WorldToLocalMatrix() const;
  // Counts up whenever the world values may have changed (this transform's
  // or an ancestor's local values, or the parent): what was worked out from
  // this transform's world values holds while its stamp stays.
  std::uint64_t WorldStamp() const noexcept { return _worldStamp; }

  // Points: translation, rotation and scale of every ancestor. Directions:
  // rotation only. Vectors: rotation and scale, no translation. The inverse
  // forms treat a zero scale component as giving zero.
  Vector3 TransformPoint(Vector3 point) const;
  Vector3 InverseTransformPoint(Vector3 point) const;
  Vector3 TransformDirection(Vector3 direction) const;
  Vector3 InverseTransformDirection(Vector3 direction) const;
  Vector3 TransformVector(Vector3 vector) const;
  Vector3 InverseTransformVector(Vector3 vector) const;

  // The object's axes in world space. Setting forward looks along it (up
  // kept near world up); setting up or right turns the shortest way.
  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  void SetForward(Vector3 forward) { SetRotation(Quaternion::LookRotation(forward)); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }
  void SetUp(Vector3 up) { SetRotation(Quaternion::FromToRotation(Vector3::Up(), up)); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  void SetRight(Vector3 right) { SetRotation(Quaternion::FromToRotation(Vector3::Right(), right)); }

  // Rotates by Euler degrees (Z, then X, then Y) about the own or world axes.
  void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
  void Rotate(float x, float y, float z, Space relativeTo = Space::Self) {
    Rotate(Vector3(x, y, z), relativeTo);
  }
  void Rotate(Vector3 axis, float angle, Space relativeTo);
  void RotateAround(Vector3 point, Vector3 axis, float angle);
  void Translate(Vector3 translation, Space relativeTo = Space::Self);
  // Turns the forward axis towards the target, up as near to `up` as possible.
  void LookAt(Vector3 worldPosition, Vector3 up = Vector3::Up());
  void LookAt(const Transform& target, Vector3 up = Vector3::Up()) {
    LookAt(target.Position(), up);
  }

  // Set whenever this transform's or an ancestor's local values change and
  // on re-parenting; only SetHasChanged(false) clears it. True when new.
  bool HasChanged() const noexcept { return _hasChanged; }
  void SetHasChanged(bool changed) { _hasChanged = changed; }

 protected:
  // Local values kept by a transform that replaces this one (a subclass).
  virtual void CopyLocalValuesFrom(const Transform& other);

 private:
  friend class World;
  friend class SceneObject;
  struct WorldValues {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  WorldValues CaptureWorld() const { return {Position(), Rotation(), LossyScale()}; }
  void RestoreWorld(const WorldValues& world);

 protected:
  // Marks this transform and its descendants changed (subclasses call it
  // when their own layout values change).
  void MarkChanged();

 private:
  // Drops the world values kept by this transform and its descendants (the
  // parent link changed; HasChanged is not touched).
  void ForgetWorld();
  void ForgetOwnWorld() noexcept {
    _kept = 0;
    ++_worldStamp;
  }
  const Matrix4x4& WorldMatrix() const;

  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  Vector3 _localPosition;
  Quaternion _localRotation = Quaternion::Identity();
  Vector3 _localScale = Vector3::One();
  bool _hasChanged = true;
  // The world values worked out since the last change (bits of Kept).
  enum Kept : std::uint8_t { kMatrix = 1, kLossyScale = 2 };
  mutable std::uint8_t _kept = 0;
  mutable Vector3 _lossyScale;
  mutable Matrix4x4 _localToWorld;
  std::uint64_t _worldStamp = 0;
};

}  // namespace Eng
