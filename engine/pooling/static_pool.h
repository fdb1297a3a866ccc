#pragma once
// The device's registry of engine-object pools: resource pools by a
// caller-chosen key, poolable-item pools by key, resource pools by template
// scene object, pools of engine copies by template, and pools of pooled
// component copies by template component; and the "[Static Pool]" holder
// object under which idle pooled components wait.
//
// Every pool the registry creates stays registered for the device's life
// (only Clear forgets the keyed resource pools). Keys compare by identity
// (engine objects by the engine's identity, which outlives the sweep); a
// text key compares by value. Looking a keyed pool up with another element
// type is an InvalidCastException; an absent key gives none.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/pooling/pool.h"
#include "core/pooling/resource_pool.h"
#include "engine/engine_util.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/render/material.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/disposable.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Pooling {

// A registry key: a plain object by identity (std::shared_ptr), an engine
// object by the engine's identity, a type, or a text by value.
class PoolKey {
 public:
  template <class T>
  PoolKey(const std::shared_ptr<T>& object) : _identity(IdentityOf(object.get())) {}
  template <class T>
    requires std::derived_from<T, Eng::Object>
  PoolKey(const Eng::Handle<T>& object) : _identity(object.LifeBlock().get()) {}
  template <class T>
    requires std::derived_from<T, Eng::Object>
  PoolKey(const T* object) : _identity(object ? object->Life().get() : nullptr) {}
  template <class T>
    requires std::derived_from<T, Eng::Object>
  PoolKey(const T& object) : _identity(object.Life().get()) {}
  PoolKey(std::type_index type) : _type(type) {}
  PoolKey(std::string text) : _text(std::move(text)), _isText(true) {}
  PoolKey(const char* text) : PoolKey(std::string(text)) {}

  bool operator==(const PoolKey& other) const {
    return _identity == other._identity && _type == other._type && _isText == other._isText &&
           _text == other._text;
  }
  std::size_t Hash() const;

 private:
  template <class T>
  static const void* IdentityOf(const T* object) {
    if constexpr (std::is_polymorphic_v<T>) {
      return dynamic_cast<const void*>(object);
    } else {
      return object;
    }
  }
  const void* _identity = nullptr;
  std::type_index _type = typeid(void);
  std::string _text;
  bool _isText = false;
};

struct PoolKeyHash {
  std::size_t operator()(const PoolKey& key) const { return key.Hash(); }
};

namespace detail {
// A plain engine copy of a template (scene object, component, data asset or
// material), not activated, moved or reset beyond what instantiation does.
template <class T>
Eng::Handle<T> EngineCopy(const T& original) {
  if constexpr (std::is_same_v<T, Eng::SceneObject> ||
                std::is_base_of_v<Eng::Component, T> ||
                std::is_base_of_v<Eng::DataAsset, T>) {
    return Quarn::Engine::EngineUtil::Clone(original);
  } else if constexpr (std::is_same_v<T, Eng::Material>) {
    return original.Clone();
  } else {
    static_assert(sizeof(T) == 0, "no engine copy for this type");
  }
}

// A pool registered under a template engine object (insertion order kept).
struct TemplateEntry {
  Eng::Handle<Eng::Object> templateObject;
  std::shared_ptr<IPool> pool;
  // Component pools: destroys the scene objects of the free items, then
  // clears the pool.
  std::function<void()> destroyFree;
};
class TemplatePools {
 public:
  const TemplateEntry* Find(const Eng::Object& templateObject) const;
  void Add(const Eng::Object& templateObject, std::shared_ptr<IPool> pool,
           std::function<void()> destroyFree = nullptr);
  const std::vector<TemplateEntry>& Entries() const { return _entries; }

 private:
  std::vector<TemplateEntry> _entries;
  std::unordered_map<const void*, std::size_t> _index;
};

struct StaticPoolState {
  std::unordered_map<PoolKey, std::shared_ptr<IPool>, PoolKeyHash> entityPools;
  std::unordered_map<PoolKey, std::shared_ptr<IPool>, PoolKeyHash> sceneObjectPools;
  std::unordered_map<PoolKey, std::shared_ptr<IPool>, PoolKeyHash> sceneObjectResourcePools;
  TemplatePools templatePools;
  TemplatePools componentPools;
  Eng::Handle<Eng::Transform> poolObjectTransform;
};
StaticPoolState& State();

template <class P>
std::shared_ptr<P> Typed(const std::shared_ptr<IPool>& pool) {
  if (!pool) return nullptr;
  auto typed = std::dynamic_pointer_cast<P>(pool);
  if (!typed) throw System::InvalidCastException("The pool under this key holds another type.");
  return typed;
}
// Parents under the holder (world values kept; the scene root before
// Initialize).
void ParentUnderHolder(Eng::Transform& transform);
}  // namespace detail

class StaticPool {
 public:
  StaticPool() = delete;

  // Makes a new holder object "[Static Pool]" (surviving scene loads) and
  // points PoolObjectTransform at it.
  static void Initialize();
  // The holder's transform; none before Initialize.
  static Eng::Handle<Eng::Transform> PoolObjectTransform() {
    return detail::State().poolObjectTransform;
  }

  // Forgets the keyed resource pools (nothing emptied or destroyed).
  static void Clear() { detail::State().entityPools.clear(); }

  template <class T>
  static std::shared_ptr<ResourcePool<T>> GetResourcePool(const PoolKey& key) {
    auto& pools = detail::State().entityPools;
    auto it = pools.find(key);
    return it == pools.end() ? nullptr : detail::Typed<ResourcePool<T>>(it->second);
  }
  template <class T>
  static bool TryGetPool(const PoolKey& key, std::shared_ptr<ResourcePool<T>>& pool) {
    pool = GetResourcePool<T>(key);
    return pool != nullptr;
  }
  // Stores the pool only when the key is absent.
  template <class T>
  static void SetPool(const PoolKey& key, std::shared_ptr<ResourcePool<T>> pool) {
    detail::State().entityPools.try_emplace(key, std::move(pool));
  }
  // The pool under the key, created with these arguments when absent.
  template <class T>
  static std::shared_ptr<ResourcePool<T>> GetResourcePool(
      const PoolKey& key, typename ResourcePool<T>::Constructor createInstance,
      std::int32_t poolSize, std::int32_t initialCount) {
    auto& slot = detail::State().entityPools[key];
    if (!slot)
      slot = std::make_shared<ResourcePool<T>>(std::move(createInstance), poolSize, initialCount);
    return detail::Typed<ResourcePool<T>>(slot);
  }
  // The poolable-item pool under the key (size 2, nothing pre-made).
  template <class T>
  static std::shared_ptr<Pool<T>> GetPool(const PoolKey& key,
                                          typename Pool<T>::Constructor createInstance) {
    auto& slot = detail::State().sceneObjectPools[key];
    if (!slot) slot = std::make_shared<Pool<T>>(std::move(createInstance), 2, 0);
    return detail::Typed<Pool<T>>(slot);
  }
  // The resource pool under a template scene object (size 2, nothing pre-made).
  template <class T>
  static std::shared_ptr<ResourcePool<T>> GetResourcePool(
      const Eng::SceneObject& templateObject,
      typename ResourcePool<T>::Constructor createInstance) {
    auto& slot = detail::State().sceneObjectResourcePools[PoolKey(templateObject)];
    if (!slot) slot = std::make_shared<ResourcePool<T>>(std::move(createInstance), 2, 0);
    return detail::Typed<ResourcePool<T>>(slot);
  }

  // The pool of plain engine copies of a template (size 32).
  template <class T>
  static std::shared_ptr<ResourcePool<T>> GetSceneObjectPool(const T& templateObject) {
    auto& pools = detail::State().templatePools;
    if (const auto* found = pools.Find(templateObject))
      return detail::Typed<ResourcePool<T>>(found->pool);
    Eng::Handle<T> source(const_cast<T*>(&templateObject));
    auto pool = std::make_shared<ResourcePool<T>>(
        [source](ResourcePool<T>&) { return detail::EngineCopy(*source); }, 32, 0);
    pools.Add(templateObject, pool);
    return pool;
  }
  // The most recently returned free copy of the template, else a new copy;
  // not activated, moved or reset.
  template <class T>
  static Eng::Handle<T> CloneFromPool(const T& templateObject) {
    return GetSceneObjectPool(templateObject)->Get();
  }
  // Puts the instance back into the template's pool; nothing when the
  // template has none yet. The instance is not deactivated or moved.
  template <class T>
  static void ReturnPooledTemplateInstance(const T& templateObject,
                                           const Eng::Handle<T>& instance) {
    if (const auto* found = detail::State().templatePools.Find(templateObject))
      found->pool->ReturnUntyped(std::any(instance));
  }

  // The pool of pooled copies of a template component (size 32): a copy of
  // the template's scene object, parented under the holder (world values
  // kept); the item is the copy's component of type T.
  template <class T>
    requires std::derived_from<T, Eng::Component>
  static std::shared_ptr<Pool<T>> GetComponentPool(const T& templateComponent) {
    auto& pools = detail::State().componentPools;
    if (const auto* found = pools.Find(templateComponent))
      return detail::Typed<Pool<T>>(found->pool);
    Eng::Handle<T> source(const_cast<T*>(&templateComponent));
    auto pool = std::make_shared<Pool<T>>(
        [source](Pool<T>&) {
          auto copyObject = Eng::Instantiate(*source->Owner());
          detail::ParentUnderHolder(*copyObject->TransformPtr());
          return copyObject->template GetComponent<T>();
        },
        32, 0);
    Pool<T>* raw = pool.get();
    pools.Add(templateComponent, pool, [raw] {
      raw->ForEach([](const Eng::Handle<T>& item) {
        if (item) Eng::Object::Destroy(item->Owner());
      });
      raw->Clear();
    });
    return pool;
  }
  template <class T>
    requires std::derived_from<T, Eng::Component>
  static Eng::Handle<T> ClonePooled(const T& templateComponent) {
    return GetComponentPool(templateComponent)->Get();
  }
  // ClonePooled, then under `parent` (world values kept) with the template's
  // local position and rotation (the scale is left as it is).
  template <class T>
    requires std::derived_from<T, Eng::Component>
  static Eng::Handle<T> ClonePooled(const T& templateComponent, Eng::Transform* parent) {
    Eng::Handle<T> copy = ClonePooled(templateComponent);
    Eng::Transform* transform = copy->Owner()->TransformPtr();
    const Eng::Transform* source = templateComponent.Owner()->TransformPtr();
    transform->SetParent(parent, true);
    transform->SetLocalPosition(source->LocalPosition());
    transform->SetLocalRotation(source->LocalRotation());
    return copy;
  }

  // Destroys every free object of the pool, then clears it.
  template <class T>
  static void ClearAndDestroy(ResourcePool<T>& pool) {
    pool.ForEach([](const typename ResourcePool<T>::Ref& item) {
      if constexpr (std::is_base_of_v<Eng::Object, T>) {
        Eng::Object::Destroy(item.Get());
      } else {
        static_assert(std::is_base_of_v<IPoolable, T>, "the items must be poolable");
        if (item) item->Destroy();
      }
    });
    pool.Clear();
  }

  // For every component pool whose template is a live T the predicate
  // accepts: destroys the scene objects of its free items, then clears it.
  // Items taken at that moment are left alone (and can be returned later).
  template <class T>
  static void ClearComponentPool(const std::function<bool(T&)>& predicate) {
    for (const auto& entry : detail::State().componentPools.Entries()) {
      T* templateComponent = dynamic_cast<T*>(entry.templateObject.Get());
      if (templateComponent && predicate(*templateComponent)) entry.destroyFree();
    }
  }
  // The same with a context. (A template that has been swept is skipped
  // here too: its memory may be gone.)
  template <class T, class C>
  static void ClearComponentPool(const std::function<bool(T&, const C&)>& predicate,
                                 const C& context) {
    for (const auto& entry : detail::State().componentPools.Entries()) {
      T* templateComponent = dynamic_cast<T*>(entry.templateObject.Get());
      if (templateComponent && predicate(*templateComponent, context)) entry.destroyFree();
    }
  }

  // Disposes the field's object when there is one, then clears the field.
  template <class T>
  static void ReturnFieldToPool(std::shared_ptr<T>& field) {
    if (!field) return;
    field->Dispose();
    field.reset();
  }
  template <class T>
  static void ReturnFieldToPool(Eng::Handle<T>& field) {
    if (!field.IsAssigned()) return;
    if (T* object = field.Get()) object->Dispose();
    field.Reset();
  }
};

}  // namespace Quarn::Pooling
