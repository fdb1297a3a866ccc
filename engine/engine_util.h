#pragma once
// Scene-object helpers that feature code uses to work with the scene graph:
// cloning templates with exact parent, active-state and local-value rules;
// destroying objects and child lists (deferred to the end of the frame);
// hierarchy walks with predicates; component look-ups; bounds of a local box;
// render bounds; animator resets; material replacement; layer masks and
// angle smoothing; range checks; scrolling scroll views; running several
// routines side by side.
//
// Parents are passed as pointers (none: no parent); originals must be alive.
// Inside namespace Quarn::Engine the engine's own namespace is ::Engine.
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/engine/animation/animator.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/render/material.h"
#include "platform/engine/math/value_types.h"
#include "platform/engine/render/mesh.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine {

class EngineUtil {
 public:
  EngineUtil() = delete;

  template <class T>
  using H = Eng::Handle<T>;
  using SceneObject = Eng::SceneObject;
  using Transform = Eng::Transform;
  using Component = Eng::Component;
  using Object = Eng::Object;
  using Vector2 = Eng::Vector2;
  using Vector3 = Eng::Vector3;
  using Quaternion = Eng::Quaternion;
  using Bounds = Eng::Bounds;
  using Routine = Eng::Routine;

  // --- cloning ---------------------------------------------------------

  // Plain instantiation, no parent: a scene object, a component (its whole
  // object is cloned and the counterpart returned), a data asset.
  static H<SceneObject> Clone(const SceneObject& templateObject) {
    return Eng::Instantiate(templateObject);
  }
  template <class T>
    requires(std::is_base_of_v<Component, T> || std::is_base_of_v<Eng::DataAsset, T>)
  static H<T> Clone(const T& templateObject) {
    return Eng::Instantiate(templateObject);
  }

  // Under a parent (parent-relative); with `copy`, the local position,
  // rotation and scale are then set to the template's, in that order.
  static H<SceneObject> Clone(const SceneObject& obj, Transform* parent, bool copy = false);
  static H<SceneObject> Clone(const SceneObject& obj, SceneObject* parent, bool copy = false) {
    return Clone(obj, TransformOf(parent), copy);
  }
  template <class T>
    requires std::is_base_of_v<Component, T>
  static H<T> Clone(const T& obj, Transform* parent, bool copy = false) {
    return CounterpartOf(obj, Clone(*obj.Owner(), parent, copy));
  }
  template <class T>
    requires std::is_base_of_v<Component, T>
  static H<T> Clone(const T& obj, SceneObject* parent, bool copy = false) {
    return Clone(obj, TransformOf(parent), copy);
  }

  // Under a parent; local position = the template's + localPosition when
  // additive, else localPosition; rotation and scale = the template's.
  static H<SceneObject> Clone(const SceneObject& obj, Transform* parent, Vector3 localPosition,
                              bool additive = true);
  static H<SceneObject> Clone(const SceneObject& obj, SceneObject* parent, Vector3 localPosition,
                              bool additive = true) {
    return Clone(obj, TransformOf(parent), localPosition, additive);
  }
  template <class T>
    requires std::is_base_of_v<Component, T>
  static H<T> Clone(const T& obj, SceneObject* parent, Vector3 localPosition, bool additive = false) {
    return CounterpartOf(obj, Clone(*obj.Owner(), TransformOf(parent), localPosition, additive));
  }
  template <class T>
    requires std::is_base_of_v<Component, T>
  static H<T> Clone(const T& obj, Component* parent, Vector3 localPosition, bool additive = false) {
    return CounterpartOf(obj, Clone(*obj.Owner(), TransformOf(parent), localPosition, additive));
  }
  // With copy false: local position = localShift, rotation and scale = the
  // template's. With copy true: local position = the template's +
  // localShift, rotation and scale as instantiated.
  template <class T>
    requires std::is_base_of_v<Component, T>
  static H<T> Clone(const T& obj, Transform* parent, Vector3 localShift, bool copy = false) {
    return CounterpartOf(obj, CloneShifted(*obj.Owner(), parent, localShift, copy));
  }

  // Under a parent; local position and scale = the template's (rotation not
  // copied), then anchored position, size delta and pivot = the template's.
  // The template's transform must be a rect transform, else an
  // InvalidCastException (raised before anything is cloned).
  static H<SceneObject> CloneUI(const SceneObject& obj, Transform* parent);

  // Under a parent with local position zero, rotation identity, scale one.
  template <class T>
    requires std::is_base_of_v<Component, T>
  static H<T> CloneWithUnitTransform(const T& obj, Transform* parent) {
    H<T> clone = CloneInternal(obj, parent);
    auto t = clone->GetTransform();
    t->SetLocalPosition(Vector3::Zero());
    t->SetLocalRotation(Quaternion::Identity());
    t->SetLocalScale(Vector3::One());
    return clone;
  }
  // No parent; the clone's component of type T (none when it has none).
  template <class T>
  static H<T> CloneAndGetComponent(const SceneObject& obj) {
    return Eng::Instantiate(obj)->template GetComponent<T>();
  }
  // Element i is a new engine copy of element i.
  template <class T>
  static std::vector<H<T>> CloneArray(const std::vector<H<T>>& objects) {
    std::vector<H<T>> out;
    out.reserve(objects.size());
    for (auto& o : objects) out.push_back(Eng::InstantiateObject(*o).template As<T>());
    return out;
  }

  // Inactive cloning: a template whose own active flag is set is cleared
  // before the instantiation and set again after the clone is finished, so
  // the clone starts inactive and none of its components has awoken.
  static H<SceneObject> CloneAsNotActive(SceneObject& res);
  static H<SceneObject> CloneAsNotActive(SceneObject& res, Vector3 position, Quaternion rotation);
  static H<SceneObject> CloneAsNotActive(SceneObject& obj, Transform* parent, bool copy = false);
  template <class T>
    requires std::is_base_of_v<Component, T>
  static H<T> CloneAsNotActive(T& res) {
    return CounterpartOf(res, CloneAsNotActive(*res.Owner()));
  }
  template <class T>
    requires std::is_base_of_v<Component, T>
  static H<T> CloneAsNotActive(T& res, Vector3 position, Quaternion rotation) {
    return CounterpartOf(res, CloneAsNotActive(*res.Owner(), position, rotation));
  }
  template <class T>
    requires std::is_base_of_v<Component, T>
  static H<T> CloneAsNotActive(T& obj, Transform* parent, bool copy = false) {
    return CounterpartOf(obj, CloneAsNotActive(*obj.Owner(), parent, copy));
  }

  // A new empty scene object with the engine's default name and a newly
  // added T.
  template <class T>
  static H<T> CreateSceneObjectWithComponent() {
    return SceneObject::Create()->AddComponent<T>();
  }

  // --- destroying (deferred to the end of the frame) -------------------

  static void DestroyObject(Object* obj) { Object::Destroy(obj); }
  template <class T>
  static void DestroyObject(const H<T>& obj) {
    Object::Destroy(obj.Get());
  }
  // Destroys the component's scene object when the component is alive.
  static void DestroyWithSceneObject(Component* component) {
    if (Eng::IsAlive(component)) Object::Destroy(component->Owner());
  }
  template <class T>
  static void DestroyWithSceneObject(const H<T>& component) {
    DestroyWithSceneObject(static_cast<Component*>(component.Get()));
  }
  // Every active loaded object the predicate accepts (collected first).
  static void DestroyAllObjects(const std::function<bool(SceneObject&)>& predicate);
  // The direct children's objects, collected first, in child order.
  static void DestroyAllChildren(SceneObject* obj);
  static void DestroyAllChildren(Component* component) {
    DestroyAllChildren(component ? component->Owner() : nullptr);
  }
  static void DestroyAllChildren(Component* component,
                                 const std::function<bool(Transform&)>& predicate);
  // Every element, in order, with no liveness test.
  static void DestroySceneObjects(const std::vector<H<SceneObject>>& objects) {
    for (auto& o : objects) Object::Destroy(o.Get());
  }
  // The scene object of every alive element.
  template <class T>
    requires std::is_base_of_v<Component, T>
  static void DestroySceneObjects(const std::vector<H<T>>& components) {
    for (auto& c : components)
      if (c) Object::Destroy(c->Owner());
  }
  // Destroys every element, then clears the list.
  template <class T>
  static void ClearAndDestroy(std::vector<H<T>>& list) {
    for (auto& o : list) Object::Destroy(o.Get());
    list.clear();
  }
  // Destroys every element, then sets every slot to none.
  template <class T>
  static void ClearAndDestroy(std::span<H<T>> array) {
    for (auto& o : array) Object::Destroy(o.Get());
    for (auto& o : array) o = nullptr;
  }
  template <class T>
  static void ClearAndDestroySceneObjects(std::vector<H<T>>& list) {
    for (auto& c : list)
      if (c) Object::Destroy(c->Owner());
    list.clear();
  }
  // The engine's liveness test (true while alive; not the negation the name
  // suggests). IsAlive is the same test under a plain name.
  static bool IsDestroyed(const Object* exists) { return Eng::IsAlive(exists); }
  template <class T>
  static bool IsDestroyed(const H<T>& exists) {
    return exists.IsAlive();
  }
  static bool IsAlive(const Object* exists) { return Eng::IsAlive(exists); }

  // --- hierarchy walks ---------------------------------------------------

  // The scene object of the transform's parent; none at a root.
  static H<SceneObject> Parent(const Component& child);
  // Climbs while the parent is alive; the topmost scene object.
  static H<SceneObject> GetRoot(SceneObject& obj);
  // The object itself, then its parents: the first the callback accepts.
  static H<SceneObject> FindParent(SceneObject& obj, const std::function<bool(SceneObject&)>& callback);
  static H<SceneObject> FindParent(Component& component,
                                   const std::function<bool(SceneObject&)>& callback) {
    return FindParent(*component.Owner(), callback);
  }
  // From the parent up (the object itself not tested): the first alive T.
  template <class T>
  static H<T> FindParent(SceneObject& obj) {
    for (Transform* t = obj.TransformPtr()->ParentPtr(); t; t = t->ParentPtr())
      if (auto c = t->Owner()->GetComponent<T>()) return c;
    return nullptr;
  }

  // The direct children's objects that satisfy the predicate, evaluated while
  // the caller iterates; every iteration starts again.
  class ChildSequence {
   public:
    class Iterator {
     public:
      using value_type = H<SceneObject>;
      using difference_type = std::ptrdiff_t;
      Iterator() = default;
      Iterator(const ChildSequence* owner, int index) : _owner(owner), _index(index) { Skip(); }
      H<SceneObject> operator*() const;
      Iterator& operator++() {
        ++_index;
        Skip();
        return *this;
      }
      Iterator operator++(int) {
        Iterator old = *this;
        ++*this;
        return old;
      }
      bool operator==(const Iterator& other) const { return AtEnd() == other.AtEnd() && (AtEnd() || _index == other._index); }

     private:
      bool AtEnd() const;
      void Skip();
      const ChildSequence* _owner = nullptr;
      int _index = 0;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(); }

   private:
    friend class EngineUtil;
    ChildSequence(H<SceneObject> parent, std::function<bool(SceneObject&)> predicate)
        : _parent(std::move(parent)), _predicate(std::move(predicate)) {}
    H<SceneObject> _parent;
    std::function<bool(SceneObject&)> _predicate;
  };
  static ChildSequence FindChildren(SceneObject& obj, std::function<bool(SceneObject&)> predicate) {
    return ChildSequence(H<SceneObject>(&obj), std::move(predicate));
  }

  // Pre-order over every descendant (inactive included), the object itself
  // excluded: a child, then its subtree, then the next child.
  template <class F>
  static void ProcessChildren(SceneObject& obj, F&& callback) {
    auto children = obj.TransformPtr()->ChildrenRaw();
    for (Transform* child : children) {
      callback(*child->Owner());
      ProcessChildren(*child->Owner(), callback);
    }
  }
  template <class C, class F>
  static void ProcessChildren(SceneObject& obj, C& context, F&& callback) {
    ProcessChildren(obj, [&](SceneObject& o) { callback(o, context); });
  }
  // Pruning walk: true from the callback ends that subtree (and is the
  // result only when the top object answered true).
  template <class F>
  static bool ProcessWithChildren(SceneObject& obj, F&& callback) {
    if (callback(obj)) return true;
    auto children = obj.TransformPtr()->ChildrenRaw();
    for (Transform* child : children) ProcessWithChildren(*child->Owner(), callback);
    return false;
  }
  // The first object of the subtree (self first, inactive included) that
  // the callback accepts. Uses the shared list: callbacks must not start
  // another walk that uses it.
  static H<SceneObject> FindChildInChildren(SceneObject& obj,
                                            const std::function<bool(SceneObject&)>& callback);
  static H<Transform> FindChildTransform(SceneObject& obj,
                                         const std::function<bool(Transform&)>& callback);
  template <class C>
  static H<Transform> FindChildTransform(SceneObject& obj, C& context,
                                         const std::function<bool(Transform&, C&)>& callback) {
    return FindChildTransform(obj, [&](Transform& t) { return callback(t, context); });
  }
  // Descendants with self of the component, its own transform skipped.
  static void ForAllChildTransforms(Component& component, const std::function<void(Transform&)>& callback,
                                    bool includeInactive = false);
  template <class C>
  static void ForAllChildTransforms(Component& component, C& context,
                                    const std::function<void(Transform&, C&)>& callback,
                                    bool includeInactive = false) {
    ForAllChildTransforms(component, [&](Transform& t) { callback(t, context); }, includeInactive);
  }
  // The scene object of every transform of descendants with self.
  static void ForAllObjects(SceneObject& obj, const std::function<void(SceneObject&)>& callback,
                            bool includeInactive = false);
  static void ForAllObjects(Component& component, const std::function<void(SceneObject&)>& callback,
                            bool includeInactive = false) {
    ForAllObjects(*component.Owner(), callback, includeInactive);
  }
  template <class C>
  static void ForAllObjects(SceneObject& obj, C& context,
                            const std::function<void(SceneObject&, C&)>& callback,
                            bool includeInactive = false) {
    ForAllObjects(obj, [&](SceneObject& o) { callback(o, context); }, includeInactive);
  }
  template <class C>
  static void ForAllTransforms(SceneObject& obj, C& context,
                               const std::function<void(Transform&, C&)>& callback,
                               bool includeInactive = false) {
    ForEachTransform(obj, [&](Transform& t) { callback(t, context); }, includeInactive);
  }
  template <class C>
  static void ForAllTransforms(Component& component, C& context,
                               const std::function<void(Transform&, C&)>& callback,
                               bool includeInactive = false) {
    ForAllTransforms(*component.Owner(), context, callback, includeInactive);
  }

  // --- components --------------------------------------------------------

  template <class T>
  static H<T> GetOrAddComponent(SceneObject& obj) {
    if (auto found = obj.GetComponent<T>()) return found;
    return obj.AddComponent<T>();
  }
  template <class T>
  static H<T> GetOrAddComponent(Component& component) {
    return GetOrAddComponent<T>(*component.Owner());
  }
  // By run-time type, which must be a T (else an invalid-cast error).
  template <class T>
  static H<T> GetOrAddComponent(SceneObject& obj, const System::TypeInfo& type) {
    auto found = obj.GetComponent(type);
    if (!found) found = obj.AddComponent(type);
    auto typed = found.template As<T>();
    if (!typed)
      throw System::InvalidCastException("Unable to cast object of type '" + type.FullName() +
                                         "' to the requested component type.");
    return typed;
  }
  template <class T>
  static void GetOrAddComponent(Component& component, H<T>& result) {
    if (result) return;
    result = GetOrAddComponent<T>(component);
  }
  // The T on the direct parent's object; none without a parent.
  template <class T>
  static H<T> GetParentComponent(const Component& child) {
    Transform* parent = child.Owner()->TransformPtr()->ParentPtr();
    return parent ? parent->Owner()->GetComponent<T>() : nullptr;
  }
  // The first T of the object and of every descendant that has one, in
  // pre-order, inactive ones included.
  template <class T>
  static std::vector<H<T>> GetListOfComponentsInChildren(SceneObject& obj) {
    std::vector<H<T>> out;
    ProcessWithChildren(obj, [&](SceneObject& o) {
      if (auto c = o.GetComponent<T>()) out.push_back(c);
      return false;
    });
    return out;
  }
  // A pruning walk recording each accepted first T: the object's own wins at
  // once; below it the last accepted one in pre-order is returned.
  template <class T>
  static H<T> GetComponentInChildren(SceneObject& obj, const std::function<bool(T&)>& callback) {
    H<T> found;
    ProcessWithChildren(obj, [&](SceneObject& o) {
      auto c = o.GetComponent<T>();
      if (!c || !callback(*c)) return false;
      found = c;
      return true;
    });
    return found;
  }
  template <class T>
  static H<T> GetComponentInChildren(Component& component, const std::function<bool(T&)>& callback) {
    return GetComponentInChildren<T>(*component.Owner(), callback);
  }
  // Over the direct children in order: the first T the callback accepts.
  template <class T>
  static H<T> FindChildComponent(SceneObject& obj, const std::function<bool(T&)>& callback) {
    auto children = obj.TransformPtr()->ChildrenRaw();
    for (Transform* child : children)
      if (auto c = child->Owner()->GetComponent<T>(); c && callback(*c)) return c;
    return nullptr;
  }
  // Adds a mesh filter and a mesh renderer, in that order.
  static void AddMeshFilterAndMesh(SceneObject& obj, H<Eng::MeshFilter>& meshFilter,
                                   H<Eng::MeshRenderer>& meshRenderer) {
    meshFilter = obj.AddComponent<Eng::MeshFilter>();
    meshRenderer = obj.AddComponent<Eng::MeshRenderer>();
  }
  // Adds a mesh filter whose shared mesh is a new empty mesh, then a mesh renderer.
  static void CreateMeshFilterWithMeshAndRenderer(SceneObject& obj, H<Eng::MeshFilter>& meshFilter,
                                                  H<Eng::MeshRenderer>& meshRenderer) {
    meshFilter = obj.AddComponent<Eng::MeshFilter>();
    meshFilter->SetSharedMesh(Eng::Mesh::Create());
    meshRenderer = obj.AddComponent<Eng::MeshRenderer>();
  }
  // Sets the active flag of the scene object of every alive element.
  template <class T>
  static void SetActive(const std::vector<H<T>>& emitters, bool value) {
    for (auto& e : emitters)
      if (e) e->Owner()->SetActive(value);
  }

  // --- particle systems ----------------------------------------------------

  // When `clear`, first clears the particles of every alive system; then
  // sets the emission module's flag to `value` on every alive system.
  static void SetEmitForParticleSystems(const std::vector<H<Eng::ParticleSystem>>& systems,
                                        bool value, bool clear = false) {
    if (clear)
      for (auto& s : systems)
        if (s) s->Clear(false);
    for (auto& s : systems)
      if (s) s->SetEmissionEnabled(value);
  }
  // Every system emits at once as many particles as it has alive (every
  // element must be alive).
  static void CallEmit(const std::vector<H<Eng::ParticleSystem>>& systems) {
    for (auto& s : systems) s->Emit(s->ParticleCount());
  }
  // Every system emits `count` particles at once (every element must be alive).
  static void CallEmit(const std::vector<H<Eng::ParticleSystem>>& systems, int count) {
    for (auto& s : systems) s->Emit(count);
  }
  // Clears the particles of every alive system.
  static void ClearParticleSystems(const std::vector<H<Eng::ParticleSystem>>& systems) {
    for (auto& s : systems)
      if (s) s->Clear(false);
  }
  // Starts every system (every element must be alive).
  static void CallPlayForParticleSystems(const std::vector<H<Eng::ParticleSystem>>& systems) {
    for (auto& s : systems) s->Play();
  }

  // --- bounds --------------------------------------------------------------

  // World bounds of a local box: the centre as a point, the extents from the
  // three axis vectors transformed without translation.
  static Bounds TransformBounds(const Transform& transform, const Bounds& localBounds);

  // A renderer counts when it is visible to some camera and enabled.
  // Grows bounds by the object's own renderer when it counts, then by every
  // counting renderer of the object and its active descendants.
  static void AddToRenderBounds(SceneObject& obj, Bounds& bounds);
  // bounds = the own renderer's bounds when it counts (left as passed when
  // it does not), or a zero box at the object's position when it has none;
  // then grown by every counting renderer of the object and its active
  // descendants. True when every renderer met counted.
  static bool CalculateRenderBounds(SceneObject& obj, Bounds& bounds);
  // Grows bounds by every counting renderer of the list.
  template <class T>
    requires std::is_base_of_v<Eng::Renderer, T>
  static void CalculateRenderBounds(const std::vector<H<T>>& renderers, Bounds& bounds) {
    for (const auto& r : renderers)
      if (Counts(*r)) bounds.Encapsulate(r->Bounds());
  }
  // The first renderer's bounds grown by each following one's (no counting
  // test); all-zero bounds for an empty list.
  template <class T>
    requires std::is_base_of_v<Eng::Renderer, T>
  static Bounds CombineRenderBounds(const std::vector<H<T>>& renderers) {
    if (renderers.empty()) return Bounds();
    Bounds bounds = renderers.front()->Bounds();
    for (std::size_t i = 1; i < renderers.size(); ++i) bounds.Encapsulate(renderers[i]->Bounds());
    return bounds;
  }

  // --- animators -------------------------------------------------------------

  // The first clip of the animator's controller named exactly `name`; none
  // when there is none (or no controller).
  static std::shared_ptr<Eng::AnimationClip> GetAnimationClip(const Eng::Animator& animator,
                                                                   const std::string& name);
  // Resets every trigger parameter, in parameter order.
  static void ResetAllAnimatorTriggers(Eng::Animator& animator);
  // Every parameter and state back to its default: the keep-state-on-disable
  // flag is cleared while the animator's object is deactivated and
  // reactivated, then restored.
  static void ResetAllParameters(Eng::Animator& animator);

  // --- materials -------------------------------------------------------------

  // Every slot of the renderer's shared materials holding materialToReplace
  // gets materialToSet.
  static void ReplaceMaterial(Eng::Renderer& renderer, const H<Eng::Material>& materialToReplace,
                              const H<Eng::Material>& materialToSet);
  // Over the renderer's own materials: at the first accepted slot the array
  // is copied with every material a new copy; that slot and every later
  // accepted one get materialToSet, and the copy becomes the renderer's own
  // materials. Nothing is stored when no slot is accepted.
  static void ReplaceMaterial(Eng::Renderer& renderer,
                              const std::function<bool(const H<Eng::Material>&)>& callback,
                              const H<Eng::Material>& materialToSet);

  // --- layers, angles, smoothing -----------------------------------------

  // The index of the highest set bit of a positive mask; 31 for 0 or less.
  static int ToLayer(int bitmask);
  static constexpr float kPi = 3.1415927f;
  static constexpr float kTwoPi = 6.2831855f;
  static float RadNormalize(float rad);
  static float DeltaAngle(float current, float target);
  static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                               float maxSpeed, float deltaTime);
  static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime);
  static Vector2 SmoothDampAngle(Vector2 current, Vector2 target, Vector2& currentVelocity,
                                 float smoothTime, float maxSpeed, float deltaTime);
  static Vector2 SmoothDampVec2(Vector2 current, Vector2 target, Vector2& currentVelocity,
                                float smoothTime);

  // --- the coloured-material cache (engine/pooling/material_cache.cpp) ---------

  // The caller's cache: key to material.
  using MaterialCache = std::unordered_map<std::int32_t, H<Eng::Material>>;
  // The material's instance id XOR (hash of colorA + hash of colorB), with
  // 32-bit wrap-around.
  static std::int32_t MaterialHash(const Eng::Material& mat, const Eng::Color& colorA,
                                   const Eng::Color& colorB);
  // The cached copy for (template, colorA, colorB); on a miss, a copy from the
  // static pool with colorNameA set to colorA, then colorNameB to colorB,
  // stored in the cache.
  static H<Eng::Material> GetFromPool(MaterialCache& pool,
                                           const Eng::Material& templateMaterial,
                                           const std::string& colorNameA,
                                           const Eng::Color& colorA,
                                           const std::string& colorNameB,
                                           const Eng::Color& colorB);

  // --- checks and platform ---------------------------------------------------

  // Logs "Error in min:<min>max:<max> - <message>" when min > max.
  static void CheckRange(float min, float max, const std::string& message,
                         const Object* context = nullptr);
  static void CheckRange(int min, int max, const std::string& message, const Object* context = nullptr);
  // Logs "<value>is out of range (<min> - <max>) - <message>" outside [min, max].
  static void CheckRange(float value, float min, float max, const std::string& message,
                         const Object* context = nullptr);
  static void CheckRange(int value, int min, int max, const std::string& message,
                         const Object* context = nullptr);
  static std::string PlatformName() { return "Android"; }

  // --- scrolling ---------------------------------------------------------------

  // Normalized position (0, 1) / (0, 0).
  static void ScrollToTop(Eng::ScrollRect& scrollRect) { scrollRect.SetNormalizedPosition(Vector2(0, 1)); }
  static void ScrollToBottom(Eng::ScrollRect& scrollRect) {
    scrollRect.SetNormalizedPosition(Vector2(0, 0));
  }
  // The content's anchored y becomes (content's y) - (worldPos's y), both in
  // the scroll view's local space; x unchanged; no clamping.
  static void ScrollToPositionY(Eng::ScrollRect& scrollRect, Vector3 worldPos);

  // Turns UI input off for exactly one frame: the first active event system
  // (TEventSystem), when enabled, is disabled and re-enabled by a one-frame
  // routine started on it (in the next frame's routines pass).
  template <class TEventSystem>
  static void TurnOffGameInputForOneFrame() {
    auto system = Eng::FindObjectOfType<TEventSystem>();
    if (!system || !system->Enabled()) return;
    system->SetEnabled(false);
    system->StartRoutine(WaitTillEndOfTheFrame(H<Eng::Behaviour>(system.Get())));
  }

  // Steps the routines in passes (every routine in every pass, yielding
  // each one's current wait) until a pass in which none reported more work;
  // then onComplete. checkStop, tested before each step, ends it at once
  // without onComplete.
  static Routine InvokeInParallel(std::vector<Routine> sequence, std::function<void()> onComplete,
                                  std::function<bool()> checkStop = nullptr);

 private:
  static bool Counts(const Eng::Renderer& renderer) {
    return renderer.IsVisible() && renderer.Enabled();
  }
  static Transform* TransformOf(SceneObject* object) { return object ? object->TransformPtr() : nullptr; }
  static Transform* TransformOf(Component* component) {
    return component ? component->Owner()->TransformPtr() : nullptr;
  }
  // The clone's component at the original's component index (the clone's
  // root is the copy of the original's object).
  template <class T>
  static H<T> CounterpartOf(const T& original, const H<SceneObject>& clone) {
    int index = original.Owner()->IndexOfComponent(&original);
    return clone->GetComponentAt(static_cast<std::size_t>(index)).template As<T>();
  }
  template <class T>
  static H<T> CloneInternal(const T& obj, Transform* parent) {
    return CounterpartOf(obj, Eng::Instantiate(*obj.Owner(), parent));
  }
  static H<SceneObject> CloneShifted(const SceneObject& obj, Transform* parent, Vector3 localShift,
                                     bool copy);
  static void ForEachTransform(SceneObject& obj, const std::function<void(Transform&)>& callback,
                               bool includeInactive);
  static Routine WaitTillEndOfTheFrame(H<Eng::Behaviour> system);
};

}  // namespace Quarn::Engine
