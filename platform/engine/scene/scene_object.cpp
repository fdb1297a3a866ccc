/*
 * Finds scene objects, adds components to them and calls their registered methods by name.
 * Creation, activation and attaching are handed to the World, which does the life-cycle work. The
 * static functions use the World of the current device, while member functions that need one use
 * the World of the object's own device. Adding by type name resolves the name first and then
 * shares the path of adding by type.
 */
#include "platform/engine/scene/scene_object.h"

#include "platform/engine/scene/scene.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

Handle<SceneObject> SceneObject::Create(std::string name) {
  return Handle<SceneObject>(World::Current().NewSceneObject(std::move(name), nullptr, false));
}

// 0 and 31 are accepted; -1 or 32 throws before _layer is touched, so the old layer stays.
void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31)
    throw System::ArgumentException("A layer must be in the range 0 to 31.", "layer");
  _layer = layer;
}

void SceneObject::SetActive(bool active) {
  // Templates run no hooks, so the World is bypassed and _activeInHierarchy keeps its value.
  if (_template) {
    _activeSelf = active;  // plain data on a template
    return;
  }
  World::Of(OwnerDevice()).SetActive(this, active);
}

Scene SceneObject::GetScene() const { return Scene::FromData(_scene); }

Handle<Transform> SceneObject::GetTransform() const { return Handle<Transform>(_transform); }

Component* SceneObject::Attach(std::shared_ptr<Component> component) {
  return World::Of(OwnerDevice()).Attach(this, std::move(component));
}

Transform* SceneObject::ReplaceTransform(std::shared_ptr<Transform> transform) {
  return World::Of(OwnerDevice()).ReplaceTransform(this, std::move(transform));
}

// A full name wins over a short one, and a short name counts only when it is unique. The type
// found still has to pass the checks of the overload below.
Handle<Component> SceneObject::AddComponent(const std::string& typeName) {
  auto& registry = System::TypeRegistry::Instance();
  const System::TypeInfo* type = registry.FindByFullName(typeName);
  if (!type) type = registry.FindUniqueByName(typeName);
  if (!type) throw System::ArgumentException("No component type is named '" + typeName + "'.", "typeName");
  return AddComponent(*type);
}

Handle<Component> SceneObject::AddComponent(const System::TypeInfo& type) {
  // Checked before an instance is made, so a refused type leaves the object unchanged.
  if (!System::TypeOf<Component>().IsAssignableFrom(type) || !type.HasFactory())
    throw System::ArgumentException("'" + type.FullName() + "' is not a component type that can be added.",
                                    "type");
  // An object has exactly one transform, so a transform type replaces the present one instead of
  // being appended.
  if (System::TypeOf<Transform>().IsAssignableFrom(type)) {
    // Only the exact same class is returned as is; a base or derived transform class still leads
    // to a replacement.
    if (typeid(*_transform) == *type.CppType()) return Handle<Component>(_transform);
    auto transform = System::CreateInstanceAs<Transform>(type);
    // Set before the hand-over, because the local pointer is moved from in the next statement.
    static_cast<Component*>(transform.get())->_frameHooks = Component::FrameHooksOf(type);
    return Handle<Component>(ReplaceTransform(std::move(transform)));
  }
  auto component = System::CreateInstanceAs<Component>(type);
  component->_frameHooks = Component::FrameHooksOf(type);
  return Handle<Component>(Attach(std::move(component)));
}

// Matches through the type registry, not by dynamic_cast: a component whose own class is not
// registered is passed over, even if a base class of it is registered.
Handle<Component> SceneObject::GetComponent(const System::TypeInfo& type) const {
  for (auto& c : _components) {
    const Component& component = *c;
    const System::TypeInfo* own = System::TypeRegistry::Instance().Find(typeid(component));
    if (own && type.IsAssignableFrom(*own)) return Handle<Component>(c.get());
  }
  return nullptr;
}

void SceneObject::SendMessage(const std::string& methodName, std::span<const std::any> arguments,
                              bool requireReceiver) {
  EnterDevice enter(OwnerDevice());
  // Iterates over a copy, because a called method may add components and so reallocate
  // _components. Components added during the call get no message.
  std::vector<Component*> components;
  for (auto& c : _components) components.push_back(c.get());
  bool received = false;
  for (Component* c : components) {
    // An earlier receiver may have destroyed this one.
    if (!c->IsAlive()) continue;
    const Component& component = *c;
    const System::TypeInfo* type = System::TypeRegistry::Instance().Find(typeid(component));
    if (!type) continue;
    for (const System::MemberInfo* m : type->Members()) {
      // Only name and parameter count decide; argument types are not compared here. With two
      // arguments, a one-parameter method of the same name is skipped.
      if (!m->IsMethod() || m->IsStatic() || m->Name() != methodName ||
          m->ParameterCount() != static_cast<int>(arguments.size()))
        continue;
      // Set before the call, so a receiver that throws still counts and no missing-receiver error
      // follows.
      received = true;
      // The cast to void* gives the start of the most derived object, which fits the type looked
      // up by typeid.
      Guard(OwnerDevice().Log(), [&] { m->Invoke(dynamic_cast<void*>(c), arguments); }, c);
      break;
    }
  }
  if (!received && requireReceiver)
    OwnerDevice().Log().Write(LogType::Error,
                              "No receiver for '" + methodName + "' on " + Name(), this);
}

Handle<Component> SceneObject::GetComponentAt(std::size_t index) const {
  if (index >= _components.size()) throw System::ArgumentOutOfRangeException("index");
  return Handle<Component>(_components[index].get());
}

int SceneObject::IndexOfComponent(const Component* component) const {
  for (std::size_t i = 0; i < _components.size(); ++i)
    if (_components[i].get() == component) return static_cast<int>(i);
  return -1;
}

namespace {
// Empty pieces are dropped: "/A//B/" gives A and B, while "" and "/" give an empty list. A leading
// slash is lost here, so Find tests for it itself.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char ch : path) {
    if (ch == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += ch;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}
}  // namespace

// Tries each active object as the start of the path. For "A/B/C" it stops at an object named A,
// then goes down to child B and its child C, and returns C. In the callback, true continues the
// walk and false ends it.
Handle<SceneObject> SceneObject::Find(const std::string& nameOrPath) {
  auto parts = SplitPath(nameOrPath);
  if (parts.empty()) return nullptr;
  const bool fromRoot = !nameOrPath.empty() && nameOrPath.front() == '/';
  Handle<SceneObject> found;
  World::Current().ForEachObject(false, [&](SceneObject* o) {
    // With a leading slash only objects without a parent can be the start.
    if (fromRoot && o->_transform->ParentPtr()) return true;
    if (o->Name() != parts[0]) return true;
    Transform* t = o->_transform;
    // Each step takes the first active child with the wanted name and does not go back to try a
    // later sibling. A missing child makes t null and ends the loop.
    for (std::size_t i = 1; t && i < parts.size(); ++i) {
      Transform* next = nullptr;
      for (Transform* child : t->ChildrenRaw())
        if (child->Owner()->Name() == parts[i] && child->Owner()->ActiveInHierarchy()) {
          next = child;
          break;
        }
      t = next;
    }
    // A dead end rules out only this start; a later object with the same name may still match.
    if (!t) return true;
    found = Handle<SceneObject>(t->Owner());
    return false;
  });
  return found;
}

std::vector<Handle<SceneObject>> SceneObject::FindWithTag(const std::string& tag) {
  std::vector<Handle<SceneObject>> out;
  World::Current().ForEachObject(false, [&](SceneObject* o) {
    if (o->_tag == tag) out.emplace_back(o);
    return true;
  });
  return out;
}

Handle<SceneObject> SceneObject::FindFirstWithTag(const std::string& tag) {
  Handle<SceneObject> found;
  World::Current().ForEachObject(false, [&](SceneObject* o) {
    if (o->_tag != tag) return true;
    found = Handle<SceneObject>(o);
    return false;
  });
  return found;
}

}  // namespace Eng
