/*
 * Implements the lifecycle behind the public scene types. Objects enter through NewSceneObject or
 * FinishBuilding, and RefreshActivation then decides whether Awake and OnEnable run. Components
 * that need frame calls wait in _pendingStart until RunStart calls Start and files them in the
 * sorted frame lists that the update passes walk. Destruction runs the closing hooks, cuts the
 * life record and parks the memory in _graveyard, which RunDestroy empties once no pass is walking
 * a list. Hooks can call back into the world at almost every step, so state flags are set before a
 * hook runs, and lists are often copied and re-checked afterwards.
 */
#include "platform/engine/scene/world.h"

#include <algorithm>

#include "platform/engine/scene/data_asset.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"
#include "platform/engine/scene/object_pool.h"

namespace Eng {

namespace {

// Appends the object and then its descendants, parents before children. It does not clear `out`,
// so a caller that reuses a vector has to clear it first.
void CollectPreOrder(SceneObject* object, std::vector<SceneObject*>& out) {
  out.push_back(object);
  for (Transform* child : object->TransformPtr()->ChildrenRaw()) CollectPreOrder(child->Owner(), out);
}

}  // namespace

// --- set-up ----------------------------------------------------------------

World& World::Of(Device& device) {
  // A slot starts as a default-constructed World with a null _device, so that pointer doubles as
  // the "not initialised yet" flag.
  auto& world = device.Slot<World>();
  if (!world._device) world.Init(device);
  return world;
}

void World::Init(Device& device) {
  RegisterEngineTypes();  // the object model's own classes, once per process
  _device = &device;
  _routines.Init(device);
  // The phase hooks capture `this`, so the world has to stay at one address for as long as the
  // device can run them.
  device.AddPhaseHook(FramePhase::Start, [this](Device&) { RunStart(); }, Device::kEngineFirst);
  device.AddPhaseHook(FramePhase::FixedSteps, [this](Device&) { RunFixedUpdate(); },
                      Device::kEngineFirst);
  device.AddPhaseHook(FramePhase::Update, [this](Device&) { RunUpdate(); }, Device::kEngineFirst);
  device.AddPhaseHook(FramePhase::Routines, [this](Device&) { _routines.RunRoutinesPhase(); },
                      Device::kEngineFirst);
  device.AddPhaseHook(FramePhase::LateUpdate, [this](Device&) { RunLateUpdate(); },
                      Device::kEngineFirst);
  device.AddPhaseHook(FramePhase::EndOfFrame, [this](Device&) { _routines.RunEndOfFrame(); },
                      Device::kEngineLast);
  device.AddPhaseHook(FramePhase::Destroy, [this](Device&) { RunDestroy(); },
                      Device::kEngineFirst);
  _quitting = device.Quitting.Subscribe([this] { OnQuitting(); });
}

World::~World() {
  // No hooks run here: the device already raised Quitting, and other slots
  // may be gone. Routine frames go first (their locals may hold handles).
  _routines.Clear();
  _destroyQueue.clear();
  for (auto& list : _frameLists) list.clear();
  _sweptListed.clear();
  _pendingStart.clear();
  // The life records lose their pointers before the first object is freed, so a destructor that
  // looks up another scene object finds null instead of freed memory.
  for (auto& object : _objects) object->_life->object = nullptr;
  _objects.clear();
  _assets.clear();
  _graveyard.clear();
}

void World::OnQuitting() {
  // The application quits: every loaded object and asset is destroyed with
  // its hooks, as at the end of a run.
  std::vector<SceneObject*> roots;
  // The roots are copied out first because sweeping a root erases it from scene->roots. Template
  // objects sit in no root list and so are not swept here.
  for (auto& scene : _scenes)
    for (SceneObject* root : scene->roots) roots.push_back(root);
  for (SceneObject* root : roots) Sweep(root);
  std::vector<Object*> assets;
  // Copied for the same reason: SweepAsset erases from _assets. The raw pointers stay valid
  // because a swept asset moves to the graveyard, and Sweep skips one that an earlier hook already
  // destroyed.
  for (auto& asset : _assets) assets.push_back(asset.get());
  for (Object* asset : assets) Sweep(asset);
  _routines.Clear();
}

void World::EnsureScope() const {
  if (Device::CurrentOrNull() != _device)
    throw System::InvalidOperationException("An engine object was used outside its device.");
}

template <class Hook>
void World::Call(Component* component, Hook hook) {
  // The hook is a pointer to a Component member, and calling through it still dispatches
  // virtually, so the override of the derived class runs.
  Guard(_device->Log(), [&] { (component->*hook)(); }, component);
}

// --- objects ---------------------------------------------------------------

SceneObject* World::NewSceneObject(std::string name, SceneData* scene, bool asTemplate,
                                   bool building) {
  TouchHierarchy();
  EnterDevice enter(*_device);
  auto owned = std::unique_ptr<SceneObject>(new SceneObject());
  SceneObject* object = owned.get();
  object->SetName(std::move(name));
  object->_template = asTemplate;
  // Remembers the slot so KillSceneObject can remove the object without a search. With 5 objects
  // stored, the new one gets index 5, read before the push.
  object->_storeIndex = _objects.size();
  _objects.push_back(std::move(owned));

  auto transform = MakePooled<Transform>();
  transform->_frameHooks = Component::FrameHooksOf<Transform>();
  transform->_owner = object;
  // Sequence numbers start at 1 and only grow, so they are unique and give the creation order that
  // RunStart and the frame lists sort by.
  transform->_seq = ++_seq;
  object->_transform = transform.get();
  // The transform has to be the first component: ReplaceTransform swaps whatever stands at the
  // front of this list.
  object->_components.push_back(std::move(transform));

  // Without a scene ShouldBeActive answers false, so no hook can run on a half-built object.
  // FinishBuilding supplies the scene later.
  if (asTemplate || building) {
    object->_scene = nullptr;
    return object;
  }
  SceneData* target = scene ? scene : SceneForNewObjects();
  object->_scene = target;
  target->roots.push_back(object);
  RefreshActivation(object);
  return object;
}

// Links first and activates last, because ShouldBeActive reads the parent's active flag or the
// object's scene, and the hooks should find the finished tree in place.
void World::FinishBuilding(SceneObject* root, Transform* parent, SceneData* scene) {
  TouchHierarchy();
  EnterDevice enter(*_device);
  if (parent) {
    root->_transform->_parent = parent;
    parent->_children.push_back(root->_transform);
    root->_transform->ForgetWorld();
    SetSceneOfSubtree(root, parent->_owner->_scene);
  } else {
    // An explicit scene wins, then the scene under construction, then the active scene.
    SceneData* target = scene ? scene : SceneForNewObjects();
    target->roots.push_back(root);
    SetSceneOfSubtree(root, target);
  }
  RefreshActivation(root);
}

// A component made by the registry or a loader gets the hooks its
// registered class overrides.
void World::SetFrameHooksFromType(Component* c) {
  if (c->_frameHooks != Component::kFrameHooksUnset) return;
  const Component& component = *c;
  // typeid on a reference to a polymorphic object yields its most derived class, so the look-up
  // finds the real component type and not Component.
  const System::TypeInfo* type = System::TypeRegistry::Instance().Find(typeid(component));
  // An unregistered class is treated as overriding all the frame hooks. That may cost calls that
  // do nothing, but no override is missed.
  c->_frameHooks = type ? Component::FrameHooksOf(*type) : std::uint8_t{Component::kAllFrameHooks};
}

// The component joins the owner's list before activation, so its Awake can already find it there.
// On an inactive owner no hook runs yet; Activate picks the component up later. The owner's list
// keeps the ownership and the caller gets a plain pointer.
Component* World::Attach(SceneObject* owner, std::shared_ptr<Component> component) {
  TouchHierarchy();
  if (!owner || !owner->IsAlive())
    throw System::InvalidOperationException("Cannot add a component to a destroyed object.");
  if (!component) throw System::ArgumentNullException("component");
  EnterDevice enter(*_device);
  Component* c = component.get();
  SetFrameHooksFromType(c);
  c->_owner = owner;
  c->_seq = ++_seq;
  owner->_components.push_back(std::move(component));
  if (owner->_activeInHierarchy) ActivateComponent(c);
  return c;
}

// Swaps in another transform while keeping local values, parent, children and sibling position.
// The old one gets neither OnDisable nor OnDestroy: it goes straight to KillComponent. Roots need
// no extra step, since a scene lists its root objects and not their transforms.
Transform* World::ReplaceTransform(SceneObject* owner, std::shared_ptr<Transform> transform) {
  TouchHierarchy();
  EnterDevice enter(*_device);
  Transform* old = owner->_transform;
  Transform* now = transform.get();
  SetFrameHooksFromType(now);
  now->_owner = owner;
  now->_seq = ++_seq;
  now->CopyLocalValuesFrom(*old);
  now->_parent = old->_parent;
  now->_children = std::move(old->_children);
  old->_children.clear();
  // The children still point at the old transform, which is about to be killed.
  for (Transform* child : now->_children) child->_parent = now;
  now->ForgetWorld();
  if (now->_parent) {
    auto& siblings = now->_parent->_children;
    // Replacing in place keeps the sibling order; an erase and append would move the object to the
    // end.
    std::replace(siblings.begin(), siblings.end(), old, now);
  }
  owner->_transform = now;
  std::shared_ptr<Component> previous = std::move(owner->_components.front());
  owner->_components.front() = std::move(transform);
  KillComponent(previous.get());
  // Parked instead of freed, because callers further up the stack may still hold the old pointer.
  _graveyard.push_back(std::move(previous));
  if (owner->_activeInHierarchy) ActivateComponent(now);
  return now;
}

Object* World::AdoptAsset(std::shared_ptr<Object> asset) {
  EnterDevice enter(*_device);
  Object* raw = asset.get();
  // Ownership is settled before the enable hook runs, so a hook that destroys the asset finds it
  // in _assets.
  _assets.push_back(std::move(asset));
  if (auto* data = dynamic_cast<DataAsset*>(raw)) data->NotifyEnabled();
  return raw;
}

// --- activation ------------------------------------------------------------

bool World::ShouldBeActive(const SceneObject* object) const {
  // Looks just one level up and trusts the parent's _activeInHierarchy, so a parent's flag must be
  // updated before its children are tested. An object with _activeSelf true under an inactive
  // parent yields false.
  if (object->_template || !object->_activeSelf || !object->IsAlive()) return false;
  Transform* parent = object->_transform->_parent;
  if (parent) return parent->_owner->_activeInHierarchy;
  return object->_scene != nullptr;  // a clone still being built has no scene
}

// Compares the wanted state with the current one and acts on a difference alone, so callers can
// use it after a change without knowing whether activation is affected.
void World::RefreshActivation(SceneObject* object) {
  bool should = ShouldBeActive(object);
  if (should == object->_activeInHierarchy) return;
  if (should)
    Activate(object);
  else
    Deactivate(object);
}

void World::Activate(SceneObject* object) {
  // The whole subtree is active in the hierarchy before the first hook runs,
  // so an Awake or OnEnable sees (and finds components on) active children.
  std::vector<SceneObject*> activated;
  // The list comes back parents first, so a parent's components get their hooks before those of
  // its children.
  MarkActiveSubtree(object, activated);
  for (SceneObject* o : activated) {
    // Hooks may add, remove, re-parent or deactivate: walk copies, re-checking.
    if (!o->_activeInHierarchy || !o->IsAlive()) continue;
    std::vector<Component*> components;
    components.reserve(o->_components.size());
    for (auto& c : o->_components) components.push_back(c.get());
    for (Component* c : components) {
      if (!o->_activeInHierarchy) break;
      // An earlier hook may have destroyed this component. The copied pointer can still be read
      // because swept components wait in the graveyard.
      if (c->IsAlive() && c->_owner == o) ActivateComponent(c);
    }
  }
}

void World::MarkActiveSubtree(SceneObject* object, std::vector<SceneObject*>& activated) {
  TouchHierarchy();
  // Set before the children are tested, since ShouldBeActive reads it. If A holds B and B holds C,
  // and B has _activeSelf false, then A is marked and the walk stops at B, leaving C inactive too.
  object->_activeInHierarchy = true;
  activated.push_back(object);
  for (Transform* child : object->_transform->_children)
    if (!child->_owner->_activeInHierarchy && ShouldBeActive(child->_owner))
      MarkActiveSubtree(child->_owner, activated);
}

// Brings a component up to date with an active owner. Awake runs once in its life, even when the
// component is disabled; OnEnable needs the enabled flag and runs again after each OnDisable. Both
// flags are set before their hook, so a hook that leads back here does not repeat it.
void World::ActivateComponent(Component* c) {
  if (c->_destroyCalled) return;
  if (!c->_awoken) {
    c->_awoken = true;
    Call(c, &Component::Awake);
    // Awake may have destroyed the component or deactivated its owner, in which case OnEnable must
    // not follow.
    if (!c->IsAlive() || !c->_owner->_activeInHierarchy) return;
  }
  if (c->_enabled && !c->_enabledNotified) {
    c->_enabledNotified = true;
    Call(c, &Component::OnEnable);
    // _pendingStart keeps a component that is disabled and re-enabled before the Start phase from
    // being queued twice. If OnEnable disabled or destroyed it, the entry still goes in and
    // RunStart filters it out.
    if (!c->_started && !c->_pendingStart && c->_frameCalls) {
      c->_pendingStart = true;
      _pendingStart.push_back(c);
    }
  }
}

void World::Deactivate(SceneObject* object) {
  TouchHierarchy();
  // Cleared before the hooks and before the children are visited, because their ShouldBeActive
  // depends on it.
  object->_activeInHierarchy = false;
  std::vector<Component*> components;
  components.reserve(object->_components.size());
  for (auto& c : object->_components) components.push_back(c.get());
  for (Component* c : components) {
    if (object->_activeInHierarchy) return;  // a hook activated it again
    if (c->IsAlive() && c->_enabledNotified) {
      c->_enabledNotified = false;
      Call(c, &Component::OnDisable);
    }
  }
  // Routines stop after the OnDisable calls, which also catches those started inside them.
  // Disabling a single component through SetEnabled does not stop its routines.
  for (Component* c : components)
    if (c->IsAlive() && c->_routineCount > 0) _routines.StopAll(c);
  // Hooks may re-parent children, so a copy is walked and each child's parent is checked again.
  // Children that were already inactive fall out in RefreshActivation.
  auto children = object->_transform->_children;
  for (Transform* child : children) {
    if (object->_activeInHierarchy) return;
    if (child->_parent == object->_transform) RefreshActivation(child->_owner);
  }
}

void World::SetActive(SceneObject* object, bool active) {
  if (object->_activeSelf == active) return;
  EnterDevice enter(*_device);
  // The object's own flag is kept even under an inactive parent, where nothing else happens yet.
  // It takes effect when the parent becomes active.
  object->_activeSelf = active;
  RefreshActivation(object);
}

void World::SetEnabled(Component* c, bool enabled) {
  if (c->_enabled == enabled) return;
  EnterDevice enter(*_device);
  c->_enabled = enabled;
  // On an unattached component or an inactive owner just the flag changes; a later activation
  // reads it.
  if (!c->_owner || !c->_owner->_activeInHierarchy || c->_destroyCalled) return;
  if (enabled) {
    ActivateComponent(c);
  } else if (c->_enabledNotified) {
    // Cleared first, so a hook that disables or destroys the component again does not cause a
    // second OnDisable.
    c->_enabledNotified = false;
    Call(c, &Component::OnDisable);
  }
}

// --- hierarchy -------------------------------------------------------------

void World::Unlink(SceneObject* object) {
  // Takes the object out of its parent's children or its scene's roots. _scene and the active flag
  // are left alone, so the caller has to relink the object or kill it.
  TouchHierarchy();
  Transform* t = object->_transform;
  if (t->_parent) {
    auto& siblings = t->_parent->_children;
    // Relies on the two-way link: a transform with a _parent is present in that parent's
    // _children. Code that sets one side must set the other.
    siblings.erase(std::find(siblings.begin(), siblings.end(), t));
    t->_parent = nullptr;
    t->ForgetWorld();
  } else if (object->_scene) {
    auto& roots = object->_scene->roots;
    auto it = std::find(roots.begin(), roots.end(), object);
    if (it != roots.end()) roots.erase(it);
  }
}

// Descendants carry the same scene pointer as their root, so a move has to rewrite the whole
// subtree.
void World::SetSceneOfSubtree(SceneObject* object, SceneData* scene) {
  object->_scene = scene;
  for (Transform* child : object->_transform->_children) SetSceneOfSubtree(child->_owner, scene);
}

// Checks come first, so a refused move changes nothing and runs no hook. The new child becomes the
// last sibling. A null parent turns the object into the last root of the scene it was already in.
void World::SetParent(Transform* t, Transform* parent, bool worldPositionStays) {
  SceneObject* object = t->_owner;
  if (parent == t->_parent) return;
  if (parent && !parent->IsAlive())
    throw System::InvalidOperationException("Cannot parent an object under a destroyed object.");
  if (parent && parent->IsChildOf(t))
    throw System::InvalidOperationException(
        "Cannot make an object a child of itself or of one of its descendants.");
  if (parent && parent->_owner->_template != object->_template)
    throw System::InvalidOperationException(
        "Cannot parent a scene object and a template object together.");
  EnterDevice enter(*_device);

  std::vector<SceneObject*> subtree;
  CollectPreOrder(object, subtree);
  // Only components that awoke hear about parent changes.
  for (SceneObject* o : subtree)
    for (auto& c : o->_components)
      if (c->_awoken && !c->_destroyCalled) Call(c.get(), &Component::OnBeforeTransformParentChanged);

  // Taken before Unlink, because the world values still depend on the old parent.
  auto world = t->CaptureWorld();
  SceneData* scene = object->_scene;
  Unlink(object);
  t->_parent = parent;
  if (parent) {
    parent->_children.push_back(t);
    SetSceneOfSubtree(object, parent->_owner->_scene);
  } else if (scene) {
    scene->roots.push_back(object);
    SetSceneOfSubtree(object, scene);
  }
  if (worldPositionStays) t->RestoreWorld(world);
  t->MarkChanged();

  for (SceneObject* o : subtree)
    for (auto& c : o->_components)
      if (c->_awoken && !c->_destroyCalled) Call(c.get(), &Component::OnTransformParentChanged);
  // Activation follows the parent-change hooks, so moving an active object under an inactive
  // parent sends OnDisable last.
  RefreshActivation(object);
}

void World::SetSiblingIndex(Transform* t, int index) {
  TouchHierarchy();
  SceneObject* object = t->_owner;
  auto place = [&](auto& list, auto item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped against the list without the item, so the index means the final position. With A, B,
    // C, moving A to 1 gives B, A, C; index 5 is cut to 2, the end, and -1 becomes 0.
    int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + clamped, item);
  };
  if (t->_parent)
    place(t->_parent->_children, t);
  else if (object->_scene)
    place(object->_scene->roots, object);
}

// --- destruction -----------------------------------------------------------

void World::RequestDestroy(Object* object) {
  // The mark keeps an object from being queued twice. Until the Destroy phase sweeps it, the
  // object stays alive and goes on receiving hooks.
  if (!object || !object->IsAlive() || object->_markedForDestroy) return;
  // A transform that its owner is using cannot go alone, since the rest of the world reads
  // owner->_transform without a null test.
  if (auto* t = dynamic_cast<Transform*>(object); t && t->_owner && t->_owner->_transform == t) {
    _device->Log().Write(LogType::Error,
                         "Cannot destroy the transform of '" + t->_owner->Name() +
                             "'; destroy the scene object instead.",
                         object);
    return;
  }
  object->_markedForDestroy = true;
  _destroyQueue.push_back(object);
}

// Runs the closing hooks before returning, even for an object already queued; the queue entry is
// then skipped because Sweep tests IsAlive. The memory still waits in the graveyard until
// RunDestroy.
void World::DestroyImmediate(Object* object) {
  if (!object || !object->IsAlive()) return;
  if (auto* t = dynamic_cast<Transform*>(object); t && t->_owner && t->_owner->_transform == t) {
    RequestDestroy(object);  // logs the error
    return;
  }
  EnterDevice enter(*_device);
  object->_markedForDestroy = true;
  Sweep(object);
}

void World::Sweep(Object* object) {
  // Makes a second sweep do nothing, as when a parent and its child were both queued and the
  // parent went first.
  if (!object->IsAlive()) return;
  switch (object->Kind()) {
    case ObjectKind::SceneObject:
      SweepSceneObject(static_cast<SceneObject*>(object));
      break;
    case ObjectKind::Component:
      SweepComponent(static_cast<Component*>(object));
      break;
    default:
      SweepAsset(object);
      break;
  }
}

// Sends OnDisable through the whole subtree before the first OnDestroy of a pass, then stops
// routines, unlinks the root and kills the objects. Components that never awoke get no OnDestroy.
// When a pass notifies something, one more pass follows: a single active component is handled in
// the first, and the second finds nothing and ends the loop.
void World::SweepSceneObject(SceneObject* root) {
  std::vector<SceneObject*> subtree;
  // Hooks may add components or children to the dying subtree; repeat until
  // a pass finds nothing left to notify.
  for (bool changed = true; changed;) {
    changed = false;
    subtree.clear();
    CollectPreOrder(root, subtree);
    // With the mark set, a RequestDestroy from one of the hooks below is ignored for objects
    // already on their way out.
    for (SceneObject* o : subtree) o->_markedForDestroy = true;
    std::vector<Component*> components;
    for (SceneObject* o : subtree) {
      components.clear();
      for (auto& c : o->_components) components.push_back(c.get());
      for (Component* c : components) {
        if (c->IsAlive() && c->_enabledNotified) {
          c->_enabledNotified = false;
          changed = true;
          Call(c, &Component::OnDisable);
        }
      }
    }
    for (SceneObject* o : subtree) {
      components.clear();
      for (auto& c : o->_components) components.push_back(c.get());
      for (Component* c : components) {
        if (c->IsAlive() && c->_awoken && !c->_destroyCalled) {
          // Besides preventing a second OnDestroy, this makes ActivateComponent refuse the
          // component from now on.
          c->_destroyCalled = true;
          changed = true;
          Call(c, &Component::OnDestroy);
        }
      }
    }
  }
  for (SceneObject* o : subtree)
    for (auto& c : o->_components)
      if (c->_routineCount > 0) _routines.StopAll(c.get());
  // Just the root is detached. Links inside the subtree stay, so the walk below still reaches the
  // descendants.
  Unlink(root);
  subtree.clear();
  CollectPreOrder(root, subtree);
  for (SceneObject* o : subtree) KillSceneObject(o);
}

// Ends an object's life without running hooks; the callers have done that. Clearing the life
// record makes handles see the object as gone while its memory still exists.
void World::KillSceneObject(SceneObject* object) {
  TouchHierarchy();
  object->_activeInHierarchy = false;
  for (auto& c : object->_components) KillComponent(c.get());
  object->_life->object = nullptr;
  // Swap-remove from the store; the memory goes at the end of the sweep.
  std::size_t index = object->_storeIndex;
  std::unique_ptr<SceneObject> owned = std::move(_objects[index]);
  // The last object fills the gap and learns its new slot: removing index 1 of 5 moves the object
  // at 4 to 1. If the removed object was itself last, there is nothing to move.
  if (index + 1 != _objects.size()) {
    _objects[index] = std::move(_objects.back());
    _objects[index]->_storeIndex = index;
  }
  _objects.pop_back();
  _graveyard.push_back(std::move(owned));
}

void World::SweepComponent(Component* c) {
  // The list and position are looked up again after the hooks, because these may have added or
  // removed other components.
  SceneObject* owner = c->_owner;
  if (c->_enabledNotified) {
    c->_enabledNotified = false;
    Call(c, &Component::OnDisable);
  }
  if (c->_awoken && !c->_destroyCalled) {
    c->_destroyCalled = true;
    Call(c, &Component::OnDestroy);
  }
  if (!c->IsAlive()) return;  // its object went with it meanwhile
  if (c->_routineCount > 0) _routines.StopAll(c);
  KillComponent(c);
  auto& list = owner->_components;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == c) {
      // Ownership moves to the graveyard before the erase, so erasing the emptied slot frees
      // nothing.
      _graveyard.push_back(std::move(*it));
      list.erase(it);
      break;
    }
  }
}

void World::SweepAsset(Object* asset) {
  if (auto* data = dynamic_cast<DataAsset*>(asset)) data->NotifyDestroyed();
  // The notification may have led to this asset being destroyed already, and then it has left
  // _assets.
  if (!asset->IsAlive()) return;
  asset->_life->object = nullptr;
  for (auto it = _assets.begin(); it != _assets.end(); ++it) {
    if (it->get() == asset) {
      _graveyard.push_back(std::move(*it));
      _assets.erase(it);
      return;
    }
  }
}

// Moves a root into the survivor scene, which UnloadScene refuses to unload. A component stands
// for its object, and a non-root for its topmost ancestor. No activation hook runs, since the
// object goes from one scene to another.
void World::DontDestroyOnLoad(Object* object) {
  if (!object || !object->IsAlive()) return;
  SceneObject* target = nullptr;
  if (object->Kind() == ObjectKind::SceneObject)
    target = static_cast<SceneObject*>(object);
  else if (object->Kind() == ObjectKind::Component)
    target = static_cast<Component*>(object)->_owner;
  else
    return;  // assets are never unloaded by scene loads
  if (target->_template) return;
  if (target->_transform->_parent) {
    Transform* root = target->_transform;
    while (root->_parent) root = root->_parent;
    _device->Log().Write(LogType::Warning,
                         "Survive-scene-loads works on root objects only: '" + target->Name() +
                             "' is not a root, so its root '" + root->_owner->Name() +
                             "' is kept instead.",
                         target);
    target = root->_owner;
  }
  SceneData* survivor = SurvivorScene();
  if (target->_scene == survivor) return;
  Unlink(target);
  survivor->roots.push_back(target);
  SetSceneOfSubtree(target, survivor);
}

void World::LinkChild(Transform* child, Transform* parent) {
  TouchHierarchy();
  child->_parent = parent;
  parent->_children.push_back(child);
  // Sets the scene of the child alone, not of its descendants. FinishBuilding later rewrites the
  // scene for the whole tree.
  child->_owner->_scene = parent->_owner->_scene;
  child->ForgetWorld();
}

void World::NotifyBeforeSerialize(Component* component) {
  // Not tied to Awake or the active state, so it also reaches components on templates and on
  // copies still being built.
  Call(component, &Component::OnBeforeSerialize);
}

void World::NotifyAfterDeserialize(Component* component) {
  Call(component, &Component::OnAfterDeserialize);
}

void World::NotifyBeforeSerialize(DataAsset* asset) {
  Guard(_device->Log(), [&] { asset->OnBeforeSerialize(); }, asset);
}

void World::NotifyAfterDeserialize(DataAsset* asset) {
  Guard(_device->Log(), [&] { asset->OnAfterDeserialize(); }, asset);
}

void World::MoveRootToScene(SceneObject* object, SceneData* scene) {
  TouchHierarchy();
  if (object->_transform->_parent)
    throw System::InvalidOperationException("Only root objects can be moved to another scene.");
  if (object->_template || object->_scene == scene) return;
  // Must come before _scene changes, because Unlink uses that pointer to find the root list to
  // erase from.
  Unlink(object);
  scene->roots.push_back(object);
  SetSceneOfSubtree(object, scene);
}

// --- frame phases ----------------------------------------------------------

void World::RunStart() {
  // Loops until the queue stays empty, so a component created or enabled by a Start hook gets its
  // own Start in the same phase.
  while (!_pendingStart.empty()) {
    auto batch = std::move(_pendingStart);
    _pendingStart.clear();
    // Order holds within a batch: sequence numbers 7, 3, 5 start as 3, 5, 7. Components queued by
    // these hooks form the next batch.
    std::sort(batch.begin(), batch.end(),
              [](const Component* a, const Component* b) { return a->_seq < b->_seq; });
    for (Component* c : batch) {
      // Cleared even if the component is skipped below, so one that is disabled now can be queued
      // again by its next OnEnable.
      c->_pendingStart = false;
      if (!c->IsAlive() || c->_started || !c->_enabledNotified) continue;
      c->_started = true;
      // The entry stays in the lists if the component is disabled later; the passes skip it by
      // _enabledNotified until it is enabled again.
      if (!c->_inUpdateList) {
        c->_inUpdateList = true;
        AddToFrameLists(c);
      }
      Call(c, &Component::Start);
    }
  }
}

// The component goes into the list of each frame hook its class overrides,
// at its place in creation order (components start in creation order within
// a batch, so this is mostly an append).
void World::AddToFrameLists(Component* c) {
  for (int k = 0; k < kFrameLists; ++k) {
    // Bit k of the mask belongs to list k, so a mask with bits 1 and 2 set enters the Update and
    // LateUpdate lists.
    if (!(c->_frameHooks & (1u << k))) continue;
    auto& list = _frameLists[k];
    // Finds the first entry with a higher number: 9 goes between 8 and 12 in a list of 3, 8, 12.
    // DropSweptFromFrameLists relies on this order for its binary search.
    auto at = std::upper_bound(list.begin(), list.end(), c->_seq,
                               [](std::uint64_t seq, const FrameEntry& e) { return seq < e.seq; });
    list.insert(at, FrameEntry{c, c->_seq});
  }
}

std::size_t World::FrameHookCount(Component::FrameHook hook) const {
  // Expects a single hook bit; a combination matches no list and gives 0. Disabled components
  // still count, since they keep their entries.
  for (int k = 0; k < kFrameLists; ++k)
    if (hook == (1u << k)) return _frameLists[k].size();
  return 0;
}

void World::KillComponent(Component* c) {
  TouchHierarchy();
  c->_life->object = nullptr;
  // Read by RunFramePass, so a component killed in the middle of a pass is skipped although its
  // entry is still there.
  c->_swept = true;
  if (c->_inUpdateList && (c->_frameHooks & Component::kAllFrameHooks))
    _sweptListed.push_back(c);
}

// Swept components leave the frame lists before their memory is freed: a
// few are looked up by creation order, many are filtered out in one walk.
void World::DropSweptFromFrameLists() {
  if (_sweptListed.empty()) return;
  for (int k = 0; k < kFrameLists; ++k) {
    auto& list = _frameLists[k];
    const auto bit = static_cast<std::uint8_t>(1u << k);
    std::size_t count = 0;
    for (Component* c : _sweptListed)
      if (c->_frameHooks & bit) ++count;
    if (count == 0) continue;
    // Chooses by proportion. In a list of 1000, 63 swept entries (63 * 16 = 1008) trigger the full
    // walk, while 62 (992) are looked up one by one.
    if (count * 16 > list.size()) {
      std::erase_if(list, [](const FrameEntry& e) { return e.component->_swept; });
      continue;
    }
    for (Component* c : _sweptListed) {
      if (!(c->_frameHooks & bit)) continue;
      auto at = std::lower_bound(list.begin(), list.end(), c->_seq,
                                 [](const FrameEntry& e, std::uint64_t seq) { return e.seq < seq; });
      // Sequence numbers are unique, so the entry found is either this component's or belongs to
      // another one that must stay.
      if (at != list.end() && at->component == c) list.erase(at);
    }
  }
  _sweptListed.clear();
}

// A pass walks its list as it stood when the pass began; components that
// were disabled, deactivated or swept meanwhile are skipped.
// The hook is a lambda that makes the one virtual call (not a member
// pointer, which costs a test and an indirect call more per component).
template <class Hook>
void World::RunFramePass(int k, Hook hook) {
  const auto& list = _frameLists[k];
  const std::size_t count = list.size();
  // A hook may step the device and reach RunDestroy inside this pass. The raised depth makes it
  // keep the entries and the memory of swept components.
  ++_framePassDepth;
  // The list is indexed, not iterated, because a nested Start phase may insert and reallocate it.
  for (std::size_t i = 0; i < count && i < list.size(); ++i) {
    Component* c = list[i].component;
    if (c->_enabledNotified && !c->_swept) Guard(_device->Log(), [&] { hook(c); }, c);
  }
  --_framePassDepth;
}

void World::RunFixedUpdate() {
  // The index has to match the hook's bit in AddToFrameLists: 0 for FixedUpdate, 1 for Update, 2
  // for LateUpdate.
  RunFramePass(0, [](Component* c) { c->FixedUpdate(); });
}

void World::RunUpdate() {
  RunFramePass(1, [](Component* c) { c->Update(); });
}

void World::RunLateUpdate() {
  RunFramePass(2, [](Component* c) { c->LateUpdate(); });
}

void World::RunDestroy() {
  // Requests are swept in the order they were made; requests made while
  // sweeping join the queue being swept.
  _sweeping = true;
  // The queue may grow and reallocate during a sweep, hence an index. It is a member, so a nested
  // run carries on after the current entry, and the outer loop ends when it finds the queue
  // emptied.
  while (_destroyCursor < _destroyQueue.size()) {
    Object* object = _destroyQueue[_destroyCursor++];
    Sweep(object);
  }
  _destroyQueue.clear();
  _destroyCursor = 0;
  _sweeping = false;
  // (Never while a pass walks the lists: a hook that stepped the device.)
  if (!_graveyard.empty() && _framePassDepth == 0) {
    // The frame lists and _pendingStart hold plain pointers, so dead components must leave both
    // before the memory goes. If a pass is running, all of this waits for a later call.
    DropSweptFromFrameLists();
    std::erase_if(_pendingStart, [](const Component* c) { return !c->IsAlive(); });
    // Freeing may run destructors that touch the world: free a moved list.
    auto graveyard = std::move(_graveyard);
    _graveyard.clear();
    graveyard.clear();
  }
}

// --- queries ---------------------------------------------------------------

void World::ForEachObject(bool includeInactive, const std::function<bool(SceneObject*)>& f) const {
  // Covers the survivor scene too, but not templates, which belong to no scene.
  bool stop = false;
  std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
    if (stop) return;
    // Dropping the whole branch loses nothing: below an inactive object no child is active.
    if (!includeInactive && !o->_activeInHierarchy) return;
    if (!f(o)) {
      stop = true;
      return;
    }
    for (Transform* child : o->_transform->_children) walk(child->_owner);
  };
  for (auto& scene : _scenes) {
    if (!scene->loaded) continue;
    // The roots are copied, but children are walked in place, so a callback must not change the
    // children of an object being visited.
    auto roots = scene->roots;
    for (SceneObject* root : roots) {
      walk(root);
      if (stop) return;
    }
  }
}

// --- scenes ----------------------------------------------------------------

SceneData* World::ActiveScene() {
  // Does not return null: it tries the remembered scene, then the first loaded one that is not the
  // survivor, then makes an empty one.
  if (_activeScene && _activeScene->loaded) return _activeScene;
  for (auto& scene : _scenes) {
    if (scene->loaded && !scene->survivor) {
      _activeScene = scene.get();
      return _activeScene;
    }
  }
  _activeScene = NewScene("Untitled", "", -1);
  return _activeScene;
}

void World::SetActiveScene(SceneData* scene) {
  // A null, unloaded or survivor scene is ignored silently and the active scene stays as it was.
  if (scene && scene->loaded && !scene->survivor) _activeScene = scene;
}

SceneData* World::FindScene(int handle) const {
  for (auto& scene : _scenes)
    if (scene->handle == handle) return scene.get();
  // Unloaded scenes are searched as well, so an old handle still finds its record. Handles start
  // at 1, so 0 gives null.
  for (auto& scene : _unloadedScenes)
    if (scene->handle == handle) return scene.get();
  return nullptr;
}

std::vector<SceneData*> World::LoadedScenes() const {
  std::vector<SceneData*> out;
  for (auto& scene : _scenes)
    if (scene->loaded && !scene->survivor) out.push_back(scene.get());
  return out;
}

SceneData* World::NewScene(std::string name, std::string path, int buildIndex) {
  TouchHierarchy();
  auto scene = std::make_unique<SceneData>();
  scene->handle = _nextSceneHandle++;
  scene->name = std::move(name);
  scene->path = std::move(path);
  scene->buildIndex = buildIndex;
  _scenes.push_back(std::move(scene));
  // The record lives on the heap, so this pointer stays valid when _scenes grows and when
  // UnloadScene moves the record to the other list.
  return _scenes.back().get();
}

SceneData* World::SurvivorScene() {
  if (!_survivor) {
    _survivor = NewScene("DontDestroyOnLoad", "", -1);
    _survivor->survivor = true;
  }
  return _survivor;
}

void World::UnloadScene(SceneData* scene) {
  TouchHierarchy();
  if (!scene || !scene->loaded || scene->survivor) return;
  EnterDevice enter(*_device);
  // Copied because sweeping a root removes it from the scene's own list.
  auto roots = scene->roots;
  for (SceneObject* root : roots) {
    root->_markedForDestroy = true;
    Sweep(root);
  }
  // Cleared after the sweep, so the closing hooks still see their scene as loaded.
  scene->loaded = false;
  scene->roots.clear();
  // Forgotten here so the next ActiveScene call picks or makes another scene.
  if (_activeScene == scene) _activeScene = nullptr;
  if (_creationScene == scene) _creationScene = nullptr;
  auto it = std::find_if(_scenes.begin(), _scenes.end(),
                         [&](const auto& s) { return s.get() == scene; });
  // Keep the record (handles of unloaded scenes stay comparable) but move it
  // out of the load order.
  if (it != _scenes.end()) {
    auto owned = std::move(*it);
    _scenes.erase(it);
    _unloadedScenes.push_back(std::move(owned));
  }
}

}  // namespace Eng
