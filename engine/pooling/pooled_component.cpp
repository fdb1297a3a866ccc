/*
 * Binds a component to the pool that created it, wakes its scene object when taken, and on Dispose
 * either parks or destroys it.
 */
#include "engine/pooling/pooled_component.h"

#include "engine/pooling/static_pool.h"
#include "platform/engine/scene/scene_object.h"

namespace Quarn::Engine {

void PooledComponent::Awake() { _transform = GetTransform(); }

void PooledComponent::Destroy() { Eng::Object::Destroy(Owner()); }

void PooledComponent::OnCreated(Pooling::IPool& pool) { _pool = pool.Link(); }

void PooledComponent::OnTaken() { Owner()->SetActive(true); }

void PooledComponent::Dispose() {
  if (!IsAlive()) return;
  Pooling::IPool* pool = _pool.Get();
  // DestroyOnReturn wins even over a live pool.
  if (!pool || DestroyOnReturn) {
    Destroy();
    return;
  }
  pool->ReturnUntyped(std::any(Eng::Handle<Eng::Object>(this)));
  // Without a holder the parent is null, meaning the scene root.
  GetTransform()->SetParent(Pooling::StaticPool::PoolObjectTransform().Get(), true);
  Owner()->SetActive(false);
}

}  // namespace Quarn::Engine
