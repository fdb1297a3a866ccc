#pragma once
// The object world of one device: it owns every scene object, component and
// asset, keeps the loaded scenes, and drives the lifecycle from the device's
// frame phases. Feature code uses the public types (SceneObject, Component,
// Transform, Scene, ...); the world is their engine room.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/device/device.h"
#include "platform/engine/scene/object.h"
#include "platform/engine/scene/routine_scheduler.h"
#include "platform/engine/scene/scene_object.h"

namespace Eng {

class DataAsset;

// One loaded scene.
struct SceneData {
  int handle = 0;
  std::string name;
  std::string path;
  int buildIndex = -1;
  bool loaded = true;
  bool survivor = false;  // the scene of objects that survive scene loads
  std::vector<SceneObject*> roots;
};

// Makes a device current for a scope when it is not already.
class EnterDevice {
 public:
  explicit EnterDevice(Device& device) {
    if (Device::CurrentOrNull() != &device) _scope.emplace(device);
  }

 private:
  std::optional<Device::Scope> _scope;
};

class World {
 public:
  static World& Of(Device& device);
  static World& Current() { return Of(Device::Current()); }

  World() = default;
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Device& GetDevice() const { return *_device; }
  RoutineScheduler& Routines() { return _routines; }

  // --- objects ---------------------------------------------------------
  // A new root object with its transform. Scene objects go to `scene` (the
  // active scene when null) and are activated at once unless `building`;
  // template objects belong to no scene and never run hooks.
  SceneObject* NewSceneObject(std::string name, SceneData* scene, bool asTemplate,
                              bool building = false);
  // Ends the building of a clone or loaded scene root: links it under
  // `parent` (or as a root of `scene`) and activates it when due.
  void FinishBuilding(SceneObject* root, Transform* parent, SceneData* scene);
  Component* Attach(SceneObject* owner, std::shared_ptr<Component> component);
  Transform* ReplaceTransform(SceneObject* owner, std::shared_ptr<Transform> transform);
  // Takes ownership of an asset (data assets run OnEnable here).
  Object* AdoptAsset(std::shared_ptr<Object> asset);

  void SetActive(SceneObject* object, bool active);
  void SetEnabled(Component* component, bool enabled);
  void SetParent(Transform* transform, Transform* parent, bool worldPositionStays);
  void SetSiblingIndex(Transform* transform, int index);

  void RequestDestroy(Object* object);
  void DestroyImmediate(Object* object);
  void DontDestroyOnLoad(Object* object);
  void MoveRootToScene(SceneObject* object, SceneData* scene);

  // Every loaded object (scenes in load order, roots in root order,
  // pre-order), skipping those not active in the hierarchy unless asked.
  // The callback returns false to stop the walk.
  void ForEachObject(bool includeInactive, const std::function<bool(SceneObject*)>& f) const;

  // --- scenes ----------------------------------------------------------
  // The scene new objects go to; an empty "Untitled" scene is made when no
  // scene is loaded.
  SceneData* ActiveScene();
  void SetActiveScene(SceneData* scene);
  SceneData* FindScene(int handle) const;
  // Loaded scenes in load order, the survivor scene excluded.
  std::vector<SceneData*> LoadedScenes() const;
  SceneData* NewScene(std::string name, std::string path, int buildIndex);
  SceneData* SurvivorScene();
  // While a scene is being built, new objects go to it.
  void SetCreationScene(SceneData* scene) { _creationScene = scene; }
  SceneData* SceneForNewObjects() { return _creationScene ? _creationScene : ActiveScene(); }
  // Destroys the scene's objects at once (with their hooks) and unloads it.
  void UnloadScene(SceneData* scene);

  std::uint64_t LastComponentSeq() const { return _seq; }
  // Counts up whenever what the scene-wide look-ups walk may have changed:
  // objects made, moved in the hierarchy, reordered, activated,
  // deactivated or swept, components added or swept, scenes made or
  // unloaded. A list found by a look-up (FindObjectsOfType) holds the same
  // objects in the same order while the stamp stays (enabled flags, and
  // what is marked for destruction but not yet swept, are read afresh).
  std::uint64_t HierarchyStamp() const { return _hierarchyStamp; }
  // Scene and template objects that exist (swept ones not counted).
  std::size_t ObjectCount() const { return _objects.size(); }
  // Assets the world owns (swept ones not counted).
  std::size_t AssetCount() const { return _assets.size(); }
  // How many started components the frame calls that hook on.
  std::size_t FrameHookCount(Component::FrameHook hook) const;

  // --- for loaders and cloning ------------------------------------------
  // Links a child under a parent while both are being built (no hooks).
  void LinkChild(Transform* child, Transform* parent);
  void SetEnabledFlag(Component* component, bool enabled) { component->_enabled = enabled; }
  void NotifyBeforeSerialize(Component* component);
  void NotifyAfterDeserialize(Component* component);
  void NotifyBeforeSerialize(DataAsset* asset);
  void NotifyAfterDeserialize(DataAsset* asset);

  // Where a clone goes: under a parent (keeping the source's local values,
  // or its world values), or as a root of a scene; optionally at a world
  // position and rotation.
  struct Placement {
    Transform* parent = nullptr;
    SceneData* scene = nullptr;  // for roots; null: the scene for new objects
    bool keepWorldValues = false;
    bool placed = false;
    Vector3 position;
    Quaternion rotation;
  };
  // Clones source trees (templates or scene objects) with one reference map:
  // before-serialise hooks on the sources, every object and component
  // copied, serialised fields copied with references inside the trees
  // remapped, after-deserialise hooks on the copies, placement, then
  // activation (Awake and OnEnable where active). Returns the new roots and
  // fills `map` (source object to copy) when given.
  std::vector<SceneObject*> CloneTrees(const std::vector<SceneObject*>& sources,
                                       const Placement& placement,
                                       std::map<const Object*, Object*>* map = nullptr);

 private:
  void Init(Device& device);
  void EnsureScope() const;

  bool ShouldBeActive(const SceneObject* object) const;
  void RefreshActivation(SceneObject* object);
  void Activate(SceneObject* object);
  void MarkActiveSubtree(SceneObject* object, std::vector<SceneObject*>& activated);
  void Deactivate(SceneObject* object);
  void ActivateComponent(Component* component);
  void SetFrameHooksFromType(Component* component);
  void Unlink(SceneObject* object);
  void SetSceneOfSubtree(SceneObject* object, SceneData* scene);

  void Sweep(Object* object);
  void SweepSceneObject(SceneObject* root);
  void SweepComponent(Component* component);
  void SweepAsset(Object* asset);
  void KillSceneObject(SceneObject* object);

  void RunStart();
  void KillComponent(Component* component);
  void AddToFrameLists(Component* component);
  void DropSweptFromFrameLists();
  template <class Hook>
  void RunFramePass(int list, Hook hook);
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void RunDestroy();
  void OnQuitting();

  template <class Hook>
  void Call(Component* component, Hook hook);

  Device* _device = nullptr;
  RoutineScheduler _routines;
  std::vector<std::unique_ptr<SceneObject>> _objects;
  std::vector<std::shared_ptr<Object>> _assets;
  std::vector<std::shared_ptr<Object>> _graveyard;
  std::vector<std::unique_ptr<SceneData>> _scenes;  // load order
  std::vector<std::unique_ptr<SceneData>> _unloadedScenes;
  SceneData* _activeScene = nullptr;
  SceneData* _survivor = nullptr;
  SceneData* _creationScene = nullptr;
  int _nextSceneHandle = 1;

  std::uint64_t _seq = 0;
  std::uint64_t _hierarchyStamp = 0;
  void TouchHierarchy() { ++_hierarchyStamp; }
  std::vector<Component*> _pendingStart;
  // The started components whose class overrides FixedUpdate, Update and
  // LateUpdate, one list each in creation order: what the passes walk. They
  // change only in the Start phase (components join) and the Destroy phase
  // (swept ones leave), so a pass never copies them.
  struct FrameEntry {
    Component* component;
    std::uint64_t seq;
  };
  static constexpr int kFrameLists = 3;
  std::vector<FrameEntry> _frameLists[kFrameLists];
  std::vector<Component*> _sweptListed;  // swept while in a frame list
  int _framePassDepth = 0;
  std::vector<Object*> _destroyQueue;
  std::size_t _destroyCursor = 0;
  bool _sweeping = false;
  System::SubscriptionPtr _quitting;
};

}  // namespace Eng
