#pragma once
// The transform: an object's place in the hierarchy (parent, children in
// sibling order) and its local position, rotation and scale.
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace Engine {

class SceneObject;

class Transform : public Component {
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

 protected:
  // Local values kept by a transform that replaces this one (a subclass).
  virtual void CopyLocalValuesFrom(const Transform& other);

 private:
  friend class World;
  friend class SceneObject;
  struct WorldValues {};
  WorldValues CaptureWorld() const { return {}; }
  void RestoreWorld(const WorldValues&) {}
  void MarkChanged() {}

  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
};

}  // namespace Engine
