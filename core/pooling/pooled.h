#pragma once
// A plain object that returns to its pool when disposed, with a per-type pool
// behind Pooled::New<T>. A Pooled object lives in a std::shared_ptr (the
// pool's constructor callback makes it), so it can hand itself back.
#include <cstdint>
#include <memory>
#include <utility>

#include "core/pooling/pool.h"
#include "core/pooling/typed_pool_container.h"

namespace Quarn::Pooling {

class Pooled : public virtual IPoolable, public std::enable_shared_from_this<Pooled> {
  SYSTEM_CLASS(Pooled, "Quarn.Pooling.Pooled", System::Object, IPoolable)
  // Registered abstract: a pooled object is always a class of its own.
  static void Describe(auto& t) { t.Abstract(); }

 public:
  // Stores the pool.
  void OnCreated(IPool& pool) final { _pool = pool.Link(); }
  // Returns the object to its pool, then OnDisposed(). An object that no
  // pool created fails with NullReferenceException; once its pool is gone
  // the return does nothing.
  void Dispose() final;
  void OnTaken() override {}
  void Destroy() override {}

  // The pool that created this object, or nullptr (none, or gone).
  IPool* OwningPool() const { return _pool.Get(); }

  // A T from the per-type pool of T (TypedPoolContainer<T, T>), created on
  // the first call with this constructor, capacity 8, nothing pre-created.
  template <class T>
  static std::shared_ptr<T> New(typename Pool<T>::Constructor constructor) {
    return TypedPoolContainer<T, T>::Get(std::move(constructor), 8, 0);
  }
  // Empties and forgets the per-type pool of T.
  template <class T>
  static void FlushPooled() {
    TypedPoolContainer<T, T>::Flush();
  }

 protected:
  Pooled() = default;
  virtual void OnDisposed() {}

 private:
  PoolLink _pool;
};

}  // namespace Quarn::Pooling
