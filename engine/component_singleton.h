#pragma once
// Single instances that exist once per device for the whole run.
//
// ComponentSingleton<T>: the base of every engine component reached through
// a static Instance. The instance is created on first use (a new scene
// object "[Singleton] <T>" with a T, or a clone of a template), survives
// scene loads, and a second copy that wakes while the first is alive
// destroys itself with its scene object. "Static" here means per device: the
// registered instance lives in a slot of the current device.
#include <memory>
#include <string>

#include "engine/engine_util.h"
#include "platform/engine/device.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/runtime/type_registry.h"

namespace Quarn {

template <class T>
class ComponentSingleton : public ::Engine::Behaviour {
 public:
  // EnsureInstance with no template, then the instance.
  static ::Engine::Handle<T> Instance() {
    EnsureInstance(static_cast<const T*>(nullptr));
    return InstanceSlot();
  }
  static bool IsInstantiated() { return InstanceSlot().IsAlive(); }

  // Nothing when the instance is alive. Else the T stored at the resource
  // path is the template; a path holding no T leaves the singleton missing.
  static void EnsureInstance(const std::string& resourcePath) {
    if (IsInstantiated()) return;
    auto found = ::Engine::Resources::Load<T>(resourcePath);
    if (found) EnsureInstance(found.Get());
  }
  static void EnsureInstance(const ::Engine::Handle<T>& templateObject) {
    EnsureInstance(templateObject.Get());
  }
  // 1. Nothing when the instance is alive. 2. Else the first active loaded
  // T becomes the instance (marked to survive scene loads, keeping its
  // name). 3. Else a clone of the template (when alive) or a new scene
  // object with a T, named "[Singleton] " + T's short name, marked to
  // survive scene loads.
  static void EnsureInstance(const T* templateObject) {
    auto& instance = InstanceSlot();
    if (instance.IsAlive()) return;
    instance = ::Engine::FindObjectOfType<T>();
    if (instance.IsAlive()) {
      ::Engine::Object::DontDestroyOnLoad(instance->Owner());
      return;
    }
    ::Engine::Handle<T> made;
    if (::Engine::IsAlive(templateObject))
      made = Engine::EngineUtil::Clone(*templateObject);
    else
      made = Engine::EngineUtil::CreateSceneObjectWithComponent<T>();
    instance = made;
    made->Owner()->SetName("[Singleton] " + System::TypeNameOf(typeid(T)));
    ::Engine::Object::DontDestroyOnLoad(made->Owner());
  }

  // Destroys the instance's scene object when alive. The instance is not
  // cleared: it reads as not alive once the engine has swept the object.
  static void DestoyWithSceneObjectIfExists() {
    auto& instance = InstanceSlot();
    if (instance.IsAlive()) Engine::EngineUtil::DestroyWithSceneObject(instance);
  }

 protected:
  ComponentSingleton() = default;

  // The creation hook: a second copy destroys its whole scene object;
  // otherwise this becomes the instance, survives scene loads, and OnAwake
  // runs. Subclasses that override it call it first.
  void Awake() override {
    auto& instance = InstanceSlot();
    if (instance.IsAlive() && instance.Get() != static_cast<T*>(this)) {
      Engine::EngineUtil::DestroyWithSceneObject(this);
      return;
    }
    instance = ::Engine::Handle<T>(static_cast<T*>(this));
    ::Engine::Object::DontDestroyOnLoad(Owner());
    OnAwake();
  }
  // Called once the instance is registered.
  virtual void OnAwake() {}

 private:
  struct Slot {
    ::Engine::Handle<T> instance;
  };
  static ::Engine::Handle<T>& InstanceSlot() {
    return ::Engine::Device::Current().Slot<Slot>().instance;
  }
};

// The same idea for plain objects: made with T's parameterless constructor
// on first use (once per device).
template <class T>
class LazyInitializationSingleton {
 public:
  static const std::shared_ptr<T>& Instance() {
    auto& instance = ::Engine::Device::Current().Slot<Slot>().m_instance;
    if (!instance) instance = std::make_shared<T>();
    return instance;
  }

 protected:
  LazyInitializationSingleton() = default;

 private:
  struct Slot {
    std::shared_ptr<T> m_instance;
  };
};

}  // namespace Quarn
