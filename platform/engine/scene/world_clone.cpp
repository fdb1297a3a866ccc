// Cloning of object trees (the engine's instantiation).
#include <map>

#include "platform/engine/scene/data_asset.h"
#include "platform/engine/scene/serialized_fields.h"
#include "platform/engine/scene/transform.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

namespace {

// Pre-order: an object goes in before its children, and CloneTrees relies on this to find a
// parent's copy ready when it reaches the child.
void CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out) {
  out.push_back(object);
  for (Transform* child : object->TransformPtr()->ChildrenRaw()) CollectSubtree(child->Owner(), out);
}

// Runs twice per component in CloneTrees: first as a check whose result is dropped, then to get
// the type to build from.
const System::TypeInfo& CloneableType(const Component& component, const SceneObject& owner) {
  const System::TypeInfo* type = detail::RegisteredTypeOf(component);
  if (!type || !type->HasFactory())
    throw System::InvalidOperationException(
        "Cannot clone '" + owner.Name() + "': its component of C++ type " +
        System::CppTypeName(typeid(component)) + " is not a registered type with a factory.");
  return *type;
}

}  // namespace

// The sources must be separate trees. One lying inside an earlier source would be linked under its
// parent's copy and add no root, and roots[r] would no longer match sources[r].
std::vector<SceneObject*> World::CloneTrees(const std::vector<SceneObject*>& sources,
                                            const Placement& placement,
                                            std::map<const Object*, Object*>* outMap) {
  EnterDevice enter(*_device);
  std::vector<SceneObject*> all;
  for (SceneObject* root : sources) CollectSubtree(root, all);

  // Everything is checked before anything is built.
  for (SceneObject* o : all) {
    Transform* t = o->_transform;
    // A plain Transform needs no factory, because the new object already comes with one.
    if (typeid(*t) != typeid(Transform)) CloneableType(*t, *o);
    for (std::size_t i = 1; i < o->_components.size(); ++i) CloneableType(*o->_components[i], *o);
  }

  // All sources are notified before the first copy exists, so values they write in response are in
  // place when the fields are read.
  for (SceneObject* o : all)
    for (auto& c : o->_components) NotifyBeforeSerialize(c.get());

  std::map<const Object*, Object*> map;
  std::vector<std::pair<Component*, Component*>> pairs;  // (source, copy), pre-order
  std::map<SceneObject*, SceneObject*> objects;
  std::vector<SceneObject*> roots;
  for (SceneObject* o : all) {
    SceneObject* copy = NewSceneObject(o->Name(), nullptr, false, true);
    copy->_tag = o->_tag;
    copy->_layer = o->_layer;
    copy->_activeSelf = o->_activeSelf;
    Transform* source = o->_transform;
    // The swap must come before the map and pairs entries below, which would otherwise hold the
    // replaced transform.
    if (typeid(*source) != typeid(Transform))
      ReplaceTransform(copy, System::CreateInstanceAs<Transform>(CloneableType(*source, *o)));
    copy->_transform->CopyLocalValuesFrom(*source);
    map[o] = copy;
    map[source] = copy->_transform;
    objects[o] = copy;
    pairs.emplace_back(source, copy->_transform);
    Transform* parent = source->_parent;
    // With A > B > C and only B cloned, A is not in objects, so B's copy becomes a root; C then
    // finds B and is linked under B's copy.
    auto parentCopy = parent ? objects.find(parent->_owner) : objects.end();
    if (parentCopy != objects.end())
      LinkChild(copy->_transform, parentCopy->second->_transform);
    else
      roots.push_back(copy);
    for (std::size_t i = 1; i < o->_components.size(); ++i) {
      Component* c = o->_components[i].get();
      auto made = System::CreateInstanceAs<Component>(CloneableType(*c, *o));
      made->_enabled = c->_enabled;
      const Component& madeRef = *made;
      if (typeid(madeRef) == typeid(*c)) made->_frameHooks = c->_frameHooks;
      Component* added = Attach(copy, std::move(made));
      map[c] = added;
      pairs.emplace_back(c, added);
    }
  }

  // A reference into the cloned trees is turned to the copy; one to an outside object, or null,
  // stays as it is.
  detail::FieldCopier copier([&map](Object* referenced) -> Object* {
    auto it = map.find(referenced);
    return it == map.end() ? referenced : it->second;
  });
  // Fields wait until every copy exists, since a field may refer to an object that comes later in
  // the order.
  for (auto& [source, copy] : pairs) {
    const System::TypeInfo* type = detail::RegisteredTypeOf(*source);
    if (!type) continue;  // a plain transform: its values are copied already
    copier.Copy(*type, detail::MemberAddress(*source), detail::MemberAddress(*copy));
  }
  for (auto& [source, copy] : pairs) NotifyAfterDeserialize(copy);

  // Placement, then activation.
  for (std::size_t r = 0; r < roots.size(); ++r) {
    SceneObject* root = roots[r];
    Transform* t = root->_transform;
    Transform* sourceT = sources[r]->_transform;
    if (placement.parent) {
      LinkChild(t, placement.parent);
    } else {
      SceneData* scene = placement.scene ? placement.scene : SceneForNewObjects();
      scene->roots.push_back(root);
    }
    // A given parent decides the scene, and placement.scene is then ignored.
    SetSceneOfSubtree(root, placement.parent ? placement.parent->_owner->_scene
                                             : (placement.scene ? placement.scene
                                                                : SceneForNewObjects()));
    // An explicit pose wins. Otherwise a copy that loses its parent needs the world values: local
    // x 2 under an unturned, unscaled parent at x 10 means world x 12, not 2.
    if (placement.placed) {
      t->SetPositionAndRotation(placement.position, placement.rotation);
    } else if (placement.keepWorldValues || (!placement.parent && sourceT->_parent)) {
      t->RestoreWorld(sourceT->CaptureWorld());
      if (!placement.parent) t->_localScale = sourceT->_localScale;
    }
    t->MarkChanged();
  }
  // Activation comes last, so whatever it triggers finds all the copies filled, linked and placed.
  for (SceneObject* root : roots) RefreshActivation(root);
  if (outMap) *outMap = std::move(map);
  return roots;
}

}  // namespace Eng
