#pragma once
// Instantiation: clones of templates, scene objects, components and data
// assets.
//
// Inside one call, in this order: the before-serialise hook of every source
// component; every object and component of the source tree copied (names,
// tags, layers and own active flags exactly, serialised fields deep, with
// references to objects and components inside the tree remapped to the
// copies and references outside kept); the after-deserialise hook of every
// copy; placement; then, when the clone is active in the hierarchy, Awake and
// OnEnable for its subtree in pre-order. A clone of an inactive template, or
// under an inactive parent, runs no Awake. Component types must be
// registered (with a factory) to be cloned.
#include <type_traits>

#include "platform/engine/scene/data_asset.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/scene_object.h"

namespace Eng {

// A root of the scene for new objects, with the original's values (its world
// position and rotation when the original has a parent).
Handle<SceneObject> Instantiate(const SceneObject& original);
// Parent-relative: a child of `parent` (none: a root) with the original's
// local position, rotation and scale; with instantiateInWorldSpace the
// original's world values are kept instead.
Handle<SceneObject> Instantiate(const SceneObject& original, Transform* parent,
                                bool instantiateInWorldSpace = false);
// A root at the world position and rotation, with the original's local scale.
Handle<SceneObject> Instantiate(const SceneObject& original, Vector3 position,
                                Quaternion rotation);
// A child of `parent` at the world position and rotation.
Handle<SceneObject> Instantiate(const SceneObject& original, Vector3 position,
                                Quaternion rotation, Transform* parent);

// Any engine object: a scene object or component as above (a root), a data
// asset or another registered asset as an independent copy (a material as
// Material::Clone makes it).
Handle<Object> InstantiateObject(const Object& original);

namespace detail {
// Clones the component's object; returns the copy's counterpart (same
// object path, same component index).
Component* CloneComponent(const Component& original, Transform* parent, bool worldSpace,
                          const Vector3* position, const Quaternion* rotation);
DataAsset* CloneDataAsset(const DataAsset& original);
}  // namespace detail

template <class T>
  requires std::is_base_of_v<Component, T>
Handle<T> Instantiate(const T& original, Transform* parent = nullptr,
                      bool instantiateInWorldSpace = false) {
  return Handle<T>(static_cast<T*>(
      detail::CloneComponent(original, parent, instantiateInWorldSpace, nullptr, nullptr)));
}
template <class T>
  requires std::is_base_of_v<Component, T>
Handle<T> Instantiate(const T& original, Vector3 position, Quaternion rotation,
                      Transform* parent = nullptr) {
  return Handle<T>(
      static_cast<T*>(detail::CloneComponent(original, parent, false, &position, &rotation)));
}
// An independent copy of a data asset (Awake and OnEnable run on it).
template <class T>
  requires std::is_base_of_v<DataAsset, T>
Handle<T> Instantiate(const T& original) {
  return Handle<T>(static_cast<T*>(detail::CloneDataAsset(original)));
}

}  // namespace Eng
