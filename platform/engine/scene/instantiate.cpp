/*
 * Makes copies of live engine objects. Scene objects and components go through CloneOne, which
 * hands a whole object tree to the World of the original's device, while data assets and other
 * registered assets are built by their type's factory and filled field by field. The public
 * overloads differ in the Placement they prepare; a component is copied by cloning its owner and
 * looking up the counterpart in the map of originals to copies. In the asset paths the order is
 * fixed: enter the device, create, copy the fields, name the copy, then hand over its ownership.
 */
#include "platform/engine/scene/instantiate.h"

#include "platform/engine/render/material.h"
#include "platform/engine/scene/serialized_fields.h"
#include "platform/engine/scene/transform.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

namespace {

// Clones one tree and returns the root of the copy. When `map` is given, it receives the pairs of
// original and copy, which CloneComponent needs.
SceneObject* CloneOne(const SceneObject& original, const World::Placement& placement,
                      std::map<const Object*, Object*>* map = nullptr) {
  // A destroyed original is reported like a missing argument, before its device is asked for a
  // world.
  if (!original.IsAlive()) throw System::ArgumentNullException("original");
  auto& world = World::Of(original.OwnerDevice());
  // CloneTrees takes a list of non-const roots, hence the cast. One root goes in, so the front of
  // the result is its copy.
  auto roots =
      world.CloneTrees({const_cast<SceneObject*>(&original)}, placement, map);
  return roots.front();
}

}  // namespace

Handle<SceneObject> Instantiate(const SceneObject& original) {
  return Handle<SceneObject>(CloneOne(original, {}));
}

Handle<SceneObject> Instantiate(const SceneObject& original, Transform* parent,
                                bool instantiateInWorldSpace) {
  World::Placement placement;
  placement.parent = parent;
  // Without a parent and with this flag unset, the placement equals the default one of the
  // overload above.
  placement.keepWorldValues = instantiateInWorldSpace;
  return Handle<SceneObject>(CloneOne(original, placement));
}

Handle<SceneObject> Instantiate(const SceneObject& original, Vector3 position,
                                Quaternion rotation) {
  return Instantiate(original, position, rotation, nullptr);
}

Handle<SceneObject> Instantiate(const SceneObject& original, Vector3 position,
                                Quaternion rotation, Transform* parent) {
  World::Placement placement;
  placement.parent = parent;
  // Marks position and rotation as given, so that a position of zero is told apart from no
  // position at all.
  placement.placed = true;
  placement.position = position;
  placement.rotation = rotation;
  return Handle<SceneObject>(CloneOne(original, placement));
}

Handle<Object> InstantiateObject(const Object& original) {
  switch (original.Kind()) {
    case ObjectKind::SceneObject:
      return Instantiate(static_cast<const SceneObject&>(original));
    case ObjectKind::Component:
      // Null position and rotation leave the clone unplaced, and the null parent makes its object
      // a root.
      return Handle<Object>(detail::CloneComponent(static_cast<const Component&>(original),
                                                   nullptr, false, nullptr, nullptr));
    case ObjectKind::DataAsset:
      return Handle<Object>(detail::CloneDataAsset(static_cast<const DataAsset&>(original)));
    default: {
      // A material's properties are no serialised fields: it copies itself.
      if (const auto* material = dynamic_cast<const Material*>(&original))
        return Handle<Object>(material->Clone().Get());
      auto& world = World::Of(original.OwnerDevice());
      // Entered before the factory runs, so that the copy is constructed within the original's
      // device, whichever device the caller is in.
      EnterDevice enter(original.OwnerDevice());
      const System::TypeInfo* type = detail::RegisteredTypeOf(original);
      // Both checks are needed: a type may be unknown to the registry, or known but without a way
      // to create an instance.
      if (!type || !type->HasFactory())
        throw System::InvalidOperationException("Cannot copy the asset '" + original.Name() +
                                                "': its type is not registered with a factory.");
      auto copy = System::CreateInstanceAs<Object>(*type);
      // No object map is passed: a single asset has no cloned tree whose members its references
      // could be redirected to.
      detail::FieldCopier copier(nullptr);
      copier.Copy(*type, detail::MemberAddress(const_cast<Object&>(original)),
                  detail::MemberAddress(*copy));
      copy->SetName(original.Name());
      // The world takes over ownership; the returned handle does not own the copy.
      return Handle<Object>(world.AdoptAsset(std::move(copy)));
    }
  }
}

namespace detail {

Component* CloneComponent(const Component& original, Transform* parent, bool worldSpace,
                          const Vector3* position, const Quaternion* rotation) {
  // A component without an owner has no tree to clone, so it is refused in the same way as a dead
  // one.
  if (!original.IsAlive() || !original.Owner()) throw System::ArgumentNullException("original");
  World::Placement placement;
  placement.parent = parent;
  placement.keepWorldValues = worldSpace;
  // Position and rotation count only as a pair. If one of them is null, the other is ignored and
  // the clone stays unplaced.
  if (position && rotation) {
    placement.placed = true;
    placement.position = *position;
    placement.rotation = *rotation;
  }
  std::map<const Object*, Object*> map;
  CloneOne(*original.Owner(), placement, &map);
  // The map holds the counterpart of the very component passed in, which matters when the object
  // has several of the same type. The cast is valid because a component is copied to one of its
  // own type.
  return static_cast<Component*>(map.at(&original));
}

DataAsset* CloneDataAsset(const DataAsset& original) {
  if (!original.IsAlive()) throw System::ArgumentNullException("original");
  auto& world = World::Of(original.OwnerDevice());
  EnterDevice enter(original.OwnerDevice());
  const System::TypeInfo* type = RegisteredTypeOf(original);
  if (!type || !type->HasFactory())
    throw System::InvalidOperationException("Cannot copy the data asset '" + original.Name() +
                                            "': its type is not registered with a factory.");
  auto& source = const_cast<DataAsset&>(original);
  // The hook runs on the source before its fields are read, so whatever it writes into them
  // reaches the copy. The matching hook below runs on the copy once the fields and name are set.
  world.NotifyBeforeSerialize(&source);
  auto copy = System::CreateInstanceAs<DataAsset>(*type);
  FieldCopier copier(nullptr);
  copier.Copy(*type, MemberAddress(source), MemberAddress(*copy));
  copy->SetName(original.Name());
  world.NotifyAfterDeserialize(copy.get());
  return DataAsset::Adopt(std::move(copy));
}

}  // namespace detail
}  // namespace Eng
