#pragma once
// Scene objects: the nodes of the scene graph. Each has a name, a tag, a
// layer, its own active flag, exactly one transform (always its first
// component) and an ordered list of further components.
#include <any>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/scene/component.h"
#include "platform/engine/scene/object.h"
#include "platform/engine/scene/object_pool.h"

namespace System {
class TypeInfo;
}

namespace Eng {

class Scene;
class Transform;
class World;
struct SceneData;

class SceneObject final : public Object {
  SYSTEM_CLASS(SceneObject, "Engine.SceneObject", Object)

 public:
  // The name a new object gets when none is given.
  static constexpr const char* kDefaultName = "Object";

  // A new active root object in the active scene, with only its transform.
  static Handle<SceneObject> Create(std::string name = kDefaultName);

  ObjectKind Kind() const override { return ObjectKind::SceneObject; }

  const std::string& Tag() const noexcept { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return _tag == tag; }
  // 0..31.
  int Layer() const noexcept { return _layer; }
  void SetLayer(int layer);

  bool ActiveSelf() const noexcept { return _activeSelf; }
  // Own flag set and every ancestor's; always false for template objects.
  bool ActiveInHierarchy() const noexcept { return _activeInHierarchy; }
  // Activating runs, in hierarchy pre-order and per object in component
  // order, Awake (first time) then OnEnable; deactivating runs OnDisable and
  // stops the routines of every object that leaves the active hierarchy.
  void SetActive(bool active);

  // Objects of a template live outside every scene and run no hooks.
  bool IsTemplate() const noexcept { return _template; }
  Scene GetScene() const;

  Handle<Transform> GetTransform() const;
  Transform* TransformPtr() const noexcept { return _transform; }

  // Adds a component; Awake and OnEnable run inside this call when the
  // object is active in the hierarchy.
  template <class T>
  Handle<T> AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "T must be a component");
    auto component = MakePooled<T>();
    static_cast<Component*>(component.get())->_frameHooks = Component::FrameHooksOf<T>();
    if constexpr (std::is_base_of_v<Transform, T>) {
      return Handle<T>(static_cast<T*>(ReplaceTransform(std::move(component))));
    } else {
      return Handle<T>(static_cast<T*>(Attach(std::move(component))));
    }
  }
  // Adds a component of a registered type, by full name (or a unique short
  // name) or by type. Not a component type, or not creatable: an argument
  // error.
  Handle<Component> AddComponent(const std::string& typeName);
  Handle<Component> AddComponent(const System::TypeInfo& type);
  // The first component whose registered type is `type` or derives from it.
  Handle<Component> GetComponent(const System::TypeInfo& type) const;
  // Calls the registered method of that name taking these arguments (in
  // their value-kind forms) on every component that has one, in component
  // order; a throwing call is logged and the others run. With no receiver:
  // the error "No receiver for '<name>' on <object>", unless not required.
  void SendMessage(const std::string& methodName, std::span<const std::any> arguments = {},
                   bool requireReceiver = true);
  // Attaches a component made elsewhere (by the type registry, a loader).
  Component* Attach(std::shared_ptr<Component> component);

  // The first component of type T (the transform included), or none.
  template <class T>
  Handle<T> GetComponent() const {
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) return Handle<T>(t);
    return nullptr;
  }
  template <class T>
  bool TryGetComponent(Handle<T>& out) const {
    out = GetComponent<T>();
    return static_cast<bool>(out);
  }
  template <class T>
  std::vector<Handle<T>> GetComponents() const {
    std::vector<Handle<T>> out;
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) out.emplace_back(t);
    return out;
  }
  // The object itself, then its descendants in pre-order; objects that are
  // not active in the hierarchy are skipped unless includeInactive.
  template <class T>
  Handle<T> GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<Handle<T>> GetComponentsInChildren(bool includeInactive = false) const;
  // The object itself, then its ancestors up to the root.
  template <class T>
  Handle<T> GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  std::vector<Handle<T>> GetComponentsInParent(bool includeInactive = false) const;

  std::size_t ComponentCount() const noexcept { return _components.size(); }
  Handle<Component> GetComponentAt(std::size_t index) const;
  // Index in the component list, or -1.
  int IndexOfComponent(const Component* component) const;
  // Raw list for hot paths (index 0 is the transform).
  const std::vector<std::shared_ptr<Component>>& Components() const noexcept {
    return _components;
  }

  // The first active object in the loaded scenes with this name; a path
  // "A/B/C" names an object A and then children below it.
  static Handle<SceneObject> Find(const std::string& nameOrPath);
  // Every active object with the tag, in hierarchy order.
  static std::vector<Handle<SceneObject>> FindWithTag(const std::string& tag);
  static Handle<SceneObject> FindFirstWithTag(const std::string& tag);

 private:
  friend class World;
  friend class Transform;
  SceneObject() = default;
  Transform* ReplaceTransform(std::shared_ptr<Transform> transform);
  template <class T, class F>
  static void WalkDown(const SceneObject* object, bool includeInactive, F&& f);

  std::string _tag;
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _template = false;
  SceneData* _scene = nullptr;  // for roots and their descendants alike
  Transform* _transform = nullptr;
  std::vector<std::shared_ptr<Component>> _components;
  std::size_t _storeIndex = 0;
};

}  // namespace Eng

#include "platform/engine/scene/transform.h"

namespace Eng {

template <class T, class F>
void SceneObject::WalkDown(const SceneObject* object, bool includeInactive, F&& f) {
  if (!includeInactive && !object->_activeInHierarchy) return;
  if (!f(object)) return;
  for (Transform* child : object->_transform->_children)
    WalkDown<T>(child->Owner(), includeInactive, f);
}

template <class T>
Handle<T> SceneObject::GetComponentInChildren(bool includeInactive) const {
  Handle<T> found;
  WalkDown<T>(this, includeInactive, [&](const SceneObject* o) {
    if (found) return false;
    found = o->GetComponent<T>();
    return !found;
  });
  return found;
}

template <class T>
std::vector<Handle<T>> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<Handle<T>> out;
  WalkDown<T>(this, includeInactive, [&](const SceneObject* o) {
    for (auto& c : o->_components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) out.emplace_back(t);
    return true;
  });
  return out;
}

template <class T>
Handle<T> SceneObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = _transform; t; t = t->_parent) {
    const SceneObject* o = t->Owner();
    if (!includeInactive && !o->_activeInHierarchy) continue;
    if (auto c = o->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
std::vector<Handle<T>> SceneObject::GetComponentsInParent(bool includeInactive) const {
  std::vector<Handle<T>> out;
  for (const Transform* t = _transform; t; t = t->_parent) {
    const SceneObject* o = t->Owner();
    if (!includeInactive && !o->_activeInHierarchy) continue;
    for (auto& c : o->_components)
      if (auto* x = dynamic_cast<T*>(c.get()); x && x->IsAlive()) out.emplace_back(x);
  }
  return out;
}

template <class T>
Handle<T> Component::GetComponent() const {
  return _owner->GetComponent<T>();
}
template <class T>
std::vector<Handle<T>> Component::GetComponents() const {
  return _owner->GetComponents<T>();
}
template <class T>
Handle<T> Component::GetComponentInChildren(bool includeInactive) const {
  return _owner->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<Handle<T>> Component::GetComponentsInChildren(bool includeInactive) const {
  return _owner->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
Handle<T> Component::GetComponentInParent(bool includeInactive) const {
  return _owner->GetComponentInParent<T>(includeInactive);
}

}  // namespace Eng
