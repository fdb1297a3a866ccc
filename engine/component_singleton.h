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
#include "platform/engine/device/device.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/scene/scene.h"
#include "platform/runtime/type_registry.h"

namespace Quarn {

template <class T>
class ComponentSingleton : public Eng::Behaviour {
 public:
  // EnsureInstance with no template, then the instance.
  static Eng::Handle<T> Instance() {
    EnsureInstance(static_cast<const T*>(nullptr));
    return InstanceSlot();
  }
  static bool IsInstantiated() { return InstanceSlot().IsAlive(); }

  // Nothing when the instance is alive. Else the T stored at the resource
  // path is the template; a path holding no T leaves the singleton missing.
  static void EnsureInstance(const std::string& resourcePath) {
    if (IsInstantiated()) return;
    auto found = Eng::Resources::Load<T>(resourcePath);
    if (found) EnsureInstance(found.Get());
  }
  static void EnsureInstance(const Eng::Handle<T>& templateObject) {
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
    instance = Eng::FindObjectOfType<T>();
    if (instance.IsAlive()) {
      Eng::Object::DontDestroyOnLoad(instance->Owner());
      return;
    }
    Eng::Handle<T> made;
    if (Eng::IsAlive(templateObject))
      made = Engine::EngineUtil::Clone(*templateObject);
    else
      made = Engine::EngineUtil::CreateSceneObjectWithComponent<T>();
    instance = made;
    made->Owner()->SetName("[Singleton] " + System::TypeNameOf(typeid(T)));
    Eng::Object::DontDestroyOnLoad(made->Owner());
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
    instance = Eng::Handle<T>(static_cast<T*>(this));
    Eng::Object::DontDestroyOnLoad(Owner());
    OnAwake();
  }
  // Called once the instance is registered.
  virtual void OnAwake() {}

 private:
  struct Slot {
    Eng::Handle<T> instance;
  };
  static Eng::Handle<T>& InstanceSlot() {
    return Eng::Device::Current().Slot<Slot>().instance;
  }
};

// The same idea for plain objects: made with T's parameterless constructor
// on first use (once per device).
template <class T>
class LazyInitializationSingleton {
 public:
  static const std::shared_ptr<T>& Instance() {
    auto& instance = Eng::Device::Current().Slot<Slot>().m_instance;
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
