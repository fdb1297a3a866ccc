/*
 * Answers questions about the hierarchy by walking the raw _parent and _children pointers. Changes
 * of parent or sibling order are handed to the World of the owner's device, and no method here
 * writes those pointers itself. The const_casts only turn a const walk into the non-const handle
 * that is returned.
 */
#include "platform/engine/transform.h"

#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/runtime/exceptions.h"

namespace Engine {

Transform::Transform() { SetReceivesFrameCalls(false); }

void Transform::CopyLocalValuesFrom(const Transform&) {}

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

// Takes one path part per round: "a/b" first looks for a child "a" of this transform, then for a
// child "b" of that one. A part without a match makes t null and ends the loop.
Handle<Transform> Transform::Find(const std::string& nameOrPath) const {
  const Transform* t = this;
  std::size_t start = 0;
  while (t && start <= nameOrPath.size()) {
    auto slash = nameOrPath.find('/', start);
    std::string part = nameOrPath.substr(start, slash == std::string::npos ? std::string::npos
                                                                          : slash - start);
    const Transform* next = nullptr;
    if (part.empty()) {
      next = t;  // "a//b" and a trailing '/' stay in place
    } else {
      // The first child with the name is taken and there is no going back: if two children are
      // called "a" and only the second has a "b", "a/b" gives none.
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
  // Paths such as "" or "/" never leave this transform, which counts as no match.
  if (!t || t == this) return nullptr;
  return Handle<Transform>(const_cast<Transform*>(t));
}

void Transform::DetachChildren() {
  // Loops over a copy because re-parenting a child changes _children.
  auto children = _children;
  for (Transform* child : children) child->SetParent(nullptr, true);
}

int Transform::GetSiblingIndex() const {
  if (_parent) {
    for (std::size_t i = 0; i < _parent->_children.size(); ++i)
      if (_parent->_children[i] == this) return static_cast<int>(i);
    return 0;
  }
  // Without a parent the siblings are the scene's roots; 0 is also the answer when the object is
  // not among them.
  Scene scene = Owner()->GetScene();
  auto roots = scene.GetRootObjects();
  for (std::size_t i = 0; i < roots.size(); ++i)
    if (roots[i].Get() == Owner()) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) { World::Of(OwnerDevice()).SetSiblingIndex(this, index); }

// Relies on SetSiblingIndex clamping an index beyond the last place.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

}  // namespace Engine
