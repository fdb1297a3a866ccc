#pragma once
// The base of engine components that live in a pool (the static pool's
// component pools): taken (activated), used, and disposed: back to the pool,
// parented under the static pool's holder and deactivated; or destroyed,
// when it has no pool or DestroyOnReturn is set (the default: a kind or its
// template clears it to be pooled).
#include "core/pooling/pool.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine {

class PooledComponent : public Eng::Behaviour, public virtual Pooling::IPoolable {
  SYSTEM_CLASS(PooledComponent, "Quarn.Engine.PooledComponent", Eng::Behaviour, Pooling::IPoolable)

 public:
  static void Describe(auto& t) { t.Field("DestroyOnReturn", &PooledComponent::DestroyOnReturn); }
  bool DestroyOnReturn = true;

  Eng::Handle<Eng::Transform> Transform() const { return _transform; }
  // The pool that created this component, or none.
  Pooling::IPool* OwningPool() const { return _pool.Get(); }

  // Destroys its scene object.
  void Destroy() final;
  void OnCreated(Pooling::IPool& pool) override;
  // Nothing once the component is swept; else destroyed (no pool, or
  // DestroyOnReturn) or returned to its pool under the holder, inactive.
  void Dispose() override;
  // Activates its scene object.
  void OnTaken() override;

 protected:
  // Caches its own transform.
  void Awake() override;

 private:
  Eng::Handle<Eng::Transform> _transform;
  Pooling::PoolLink _pool;
};

}  // namespace Quarn::Engine
