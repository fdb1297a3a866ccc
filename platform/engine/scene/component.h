#pragma once
// Components: the pieces of behaviour and data attached to a scene object.
//
// The engine calls the lifecycle hooks (all optional) in one documented order
// (docs/ARCHITECTURE.md, "Scene objects and components"):
//   Awake       once, when the component first exists on an object that is
//               active in the hierarchy (inside AddComponent, the clone call
//               or the activation call);
//   OnEnable    each time it becomes enabled on an active object;
//   Start       once, in the Start phase of the first frame after it became
//               enabled and active, before its first update;
//   FixedUpdate, Update, LateUpdate  every fixed step / frame once started,
//               while enabled and active;
//   OnDisable   each time it stops being enabled and active;
//   OnDestroy   once, when it is swept, if Awake ran.
// A component's constructor runs before it is attached: it must not touch its
// scene object (do that in Awake).
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/scene/object.h"
#include "platform/engine/scene/routine.h"
#include "platform/runtime/described.h"

namespace System {
class TypeInfo;
}

namespace Eng {

class SceneObject;
class Transform;
class World;

class Component : public Object {
  SYSTEM_CLASS(Component, "Engine.Component", Object)
  static void Describe(auto& t) { t.Abstract(); }

 public:
  ObjectKind Kind() const override { return ObjectKind::Component; }
  const std::string& Name() const override;
  void SetName(std::string name) override;

  Handle<SceneObject> GetSceneObject() const;
  Handle<Transform> GetTransform() const;
  // The raw owner for hot paths; valid while the component is alive.
  SceneObject* Owner() const noexcept { return _owner; }
  const std::string& Tag() const;
  bool CompareTag(const std::string& tag) const;

  // Look-ups on the component's scene object (see SceneObject).
  template <class T>
  Handle<T> GetComponent() const;
  template <class T>
  std::vector<Handle<T>> GetComponents() const;
  template <class T>
  Handle<T> GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<Handle<T>> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  Handle<T> GetComponentInParent(bool includeInactive = false) const;

  // Awake has run (and OnDestroy will run when it is swept).
  bool HasAwoken() const noexcept { return _awoken; }
  bool HasStarted() const noexcept { return _started; }

  // The per-frame hooks a component class overrides, one bit each. The frame
  // calls a hook only on components whose class overrides it (the others'
  // hook is the empty one here); worked out at compile time where the class
  // is known: AddComponent<T>, and the class's registration, which records
  // it in its TypeInfo's traits word (SystemTypeTraits below) for components
  // made from a type name (AddComponent by name or type, content templates);
  // clones copy it from their source. A component of a class the registry
  // does not know calls all three.
  enum FrameHook : std::uint8_t {
    kFixedUpdateHook = 1,
    kUpdateHook = 2,
    kLateUpdateHook = 4,
    kAllFrameHooks = 7,
  };
  // In a registered component class's traits word: the hooks below it were
  // worked out (a word without it, for a class registered by other means,
  // gives all three).
  static constexpr std::uint32_t kFrameHooksKnown = 8;
  // The hooks a component of that registered class gets.
  static std::uint8_t FrameHooksOf(const System::TypeInfo& type) noexcept;
  template <class T>
  static constexpr std::uint8_t FrameHooksOf() {
    static_assert(std::is_base_of_v<Component, T>);
    // &T::Hook names Component's own hook (type void (Component::*)()) unless
    // T or a class between redeclares it; a redeclaration that is not public
    // is not accessible here, which counts as overriding too.
    std::uint8_t hooks = 0;
    if constexpr (!requires {
                    requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
                  })
      hooks |= kFixedUpdateHook;
    if constexpr (!requires {
                    requires std::is_same_v<decltype(&T::Update), void (Component::*)()>;
                  })
      hooks |= kUpdateHook;
    if constexpr (!requires {
                    requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
                  })
      hooks |= kLateUpdateHook;
    return hooks;
  }
  std::uint8_t FrameHooks() const noexcept { return _frameHooks; }

 protected:
  Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Serialisation hooks: before the fields of a source are copied, and after
  // the fields of a loaded or cloned component were written.
  virtual void OnBeforeSerialize() {}
  virtual void OnAfterDeserialize() {}
  // Before and after the transform's parent changes (this object or an
  // ancestor re-parented).
  virtual void OnBeforeTransformParentChanged() {}
  virtual void OnTransformParentChanged() {}

  // Components that take no part in the frame's start and update lists
  // (transforms, pure data) say so in their constructor.
  void SetReceivesFrameCalls(bool receives) { _frameCalls = receives; }

 private:
  friend class World;
  friend class SceneObject;
  friend class Behaviour;
  friend class RoutineScheduler;

  SceneObject* _owner = nullptr;
  std::uint64_t _seq = 0;     // creation order within the device
  bool _enabled = true;       // the behaviour's flag; always true otherwise
  bool _frameCalls = true;
  bool _awoken = false;
  bool _enabledNotified = false;  // OnEnable ran and OnDisable has not since
  bool _started = false;
  bool _pendingStart = false;
  bool _inUpdateList = false;
  bool _destroyCalled = false;
  bool _swept = false;  // the sweep took it (its handles read as none)
  // Until it is attached: not yet known (set by AddComponent<T>, a clone or,
  // at attachment, from the registered class).
  static constexpr std::uint8_t kFrameHooksUnset = 0x80;
  std::uint8_t _frameHooks = kFrameHooksUnset;
  int _routineCount = 0;
};

// The registry's customisation point (type_registry.h, "Per-type traits"):
// a registered component class records the frame hooks it overrides.
template <class T>
  requires std::is_base_of_v<Component, T>
constexpr std::uint32_t SystemTypeTraits(System::TypeTag<T>) {
  return Component::kFrameHooksKnown | Component::FrameHooksOf<T>();
}

// A component with an enabled flag and routines.
class Behaviour : public Component {
  SYSTEM_CLASS(Behaviour, "Engine.Behaviour", Component)
  static void Describe(auto& t) { t.Abstract(); }

 public:
  bool Enabled() const noexcept { return _enabled; }
  // Runs OnEnable or OnDisable at once when the object is active in the
  // hierarchy. Disabling does not stop the component's routines.
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // Starts a routine on this component: its first step runs inside this
  // call. Routines stop when stopped by handle or all together, when the
  // object leaves the active hierarchy and when the component is swept; not
  // when the component is disabled. On an object that is not active in the
  // hierarchy the routine does not start: an error is logged and a finished
  // handle returned.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();
  int RunningRoutineCount() const noexcept { return _routineCount; }

 protected:
  Behaviour() = default;
};

}  // namespace Eng
