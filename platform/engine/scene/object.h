#pragma once
// Base of everything the engine owns (scene objects, components, assets), and
// the handles feature code holds them by.
//
// The engine owns its objects. An object stays alive, reachable and callable
// until the end-of-frame sweep removes it (Object::Destroy only marks it);
// after the sweep every Handle to it reads as none and compares equal to
// nullptr, however it was copied.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/runtime/described.h"

namespace Eng {

class Device;
class Object;

// What kind of engine object this is (colouring, look-ups, sweeps).
enum class ObjectKind { Asset = 0, SceneObject, Component, DataAsset };

namespace detail {
// Shared by an object and every handle to it; cleared when the object goes.
struct ObjectLife {
  Object* object = nullptr;
};
[[noreturn]] void ThrowDeadHandle();
}  // namespace detail

class Object {
  SYSTEM_CLASS(Object, "Engine.Object", System::Object)
  static void Describe(auto& t) { t.Abstract(); }

 public:
  // Takes a new instance id from the current device (throws without one).
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique per device, new for every object and clone.
  int GetInstanceID() const { return _instanceId; }
  // A component's name is its scene object's name.
  virtual const std::string& Name() const { return _name; }
  virtual void SetName(std::string name) { _name = std::move(name); }
  virtual ObjectKind Kind() const { return ObjectKind::Asset; }

  // The engine's liveness test: true until the object is swept.
  bool IsAlive() const noexcept { return _life->object != nullptr; }
  // Marked by Destroy and not yet swept (still alive).
  bool IsMarkedForDestroy() const noexcept { return _markedForDestroy; }
  Device& OwnerDevice() const { return *_device; }
  const std::shared_ptr<detail::ObjectLife>& Life() const noexcept { return _life; }

  // Deferred destruction: the object is swept in the Destroy phase of the
  // frame (the current one, or the next when called outside a frame).
  // Destroying a scene object covers its subtree; destroying an object
  // already marked does nothing; none is ignored.
  static void Destroy(Object* object);
  // Sweeps at once (tests and scene unloading only).
  static void DestroyImmediate(Object* object);
  // Moves a root scene object (or a component's root) to the survivor
  // scene, which single-mode scene loads never unload.
  static void DontDestroyOnLoad(Object* object);

 private:
  friend class World;
  int _instanceId;
  std::string _name;
  Device* _device;
  std::shared_ptr<detail::ObjectLife> _life;
  bool _markedForDestroy = false;
};

// A reference to an engine object that knows whether the object still
// exists. A handle to a swept object reads as none: Get() is nullptr, it is
// false in a test, and it compares equal to nullptr and to any other dead
// handle. Copies are cheap (one shared control block per object).
template <class T>
class Handle {
 public:
  using element_type = T;

  Handle() noexcept = default;
  Handle(std::nullptr_t) noexcept {}
  Handle(T* object) : _ptr(object), _life(object ? object->Life() : nullptr) {}
  template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
  Handle(const Handle<U>& other) : _ptr(other.Unchecked()), _life(other.LifeBlock()) {}

  T* Get() const noexcept { return _life && _life->object ? _ptr : nullptr; }
  T* operator->() const {
    T* p = Get();
    if (!p) detail::ThrowDeadHandle();
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const noexcept { return Get() != nullptr; }
  bool IsAlive() const noexcept { return Get() != nullptr; }
  // True when the handle was ever given an object, alive or not (the
  // runtime's plain reference test, as opposed to the engine's liveness).
  bool IsAssigned() const noexcept { return _life != nullptr; }
  void Reset() noexcept {
    _ptr = nullptr;
    _life.reset();
  }

  // A handle of another type to the same object, or none when it is not one.
  template <class U>
  Handle<U> As() const {
    return Handle<U>(dynamic_cast<U*>(Get()));
  }

  // For handle conversions; may point at a swept object.
  T* Unchecked() const noexcept { return _ptr; }
  const std::shared_ptr<detail::ObjectLife>& LifeBlock() const noexcept { return _life; }

 private:
  T* _ptr = nullptr;
  std::shared_ptr<detail::ObjectLife> _life;
};

template <class T, class U>
bool operator==(const Handle<T>& a, const Handle<U>& b) noexcept {
  const Object* pa = a.Get();
  const Object* pb = b.Get();
  return pa == pb;
}
template <class T>
bool operator==(const Handle<T>& a, std::nullptr_t) noexcept {
  return !a;
}
template <class T, class U>
  requires std::is_base_of_v<Object, U>
bool operator==(const Handle<T>& a, const U* b) noexcept {
  return static_cast<const Object*>(a.Get()) == static_cast<const Object*>(b);
}

// Liveness of a raw pointer that may be none (the object itself cannot be
// swept while the caller holds it in a frame).
inline bool IsAlive(const Object* object) { return object && object->IsAlive(); }
template <class T>
bool IsAlive(const Handle<T>& handle) {
  return handle.IsAlive();
}

}  // namespace Eng

template <class T>
struct std::hash<Eng::Handle<T>> {
  std::size_t operator()(const Eng::Handle<T>& h) const noexcept {
    return std::hash<const void*>()(h.LifeBlock().get());
  }
};

#include "platform/engine/scene/engine_value_kinds.h"
