#pragma once
// Object pools: a stack of free items with a constructor callback for when
// the stack is empty. Pool<T> serves poolable items (IPoolable), which learn
// their pool when created and are told when they are taken again;
// ResourcePool<T> (resource_pool.h) serves plain resources without callbacks.
// A pool never destroys or disposes what it holds.
//
// How the model maps here:
// - items are references: std::shared_ptr<T>, or Eng::Handle<T> for
//   engine objects (PoolRef<T>);
// - the untyped protocol (IPool) carries items as std::any holding that
//   reference; a poolable item may also come as std::shared_ptr<IPoolable>.
//   Its members have an "Untyped" suffix because C++ cannot overload the
//   typed Get() on its result; a pool of engine objects also takes an
//   Eng::Handle<Eng::Object> to one of its items;
// - an item keeps a PoolLink to its pool, a weak link that reads as none once
//   the pool is gone (so a late Dispose never touches a destroyed pool);
// - beyond the model: Pool<T> keeps a "free" flag on each item, so returning
//   an item that is already free, or returning none, is refused with an error
//   line instead of handing one object out twice; a negative initial count
//   is an argument error.
#include <algorithm>
#include <any>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/collections/next_power_of_two.h"
#include "platform/engine/scene/object.h"
#include "platform/runtime/disposable.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Pooling {

class IPool;

// The reference by which a pool holds an item of type T.
template <class T>
struct PoolReference {
  using type = std::shared_ptr<T>;
};
template <class T>
  requires std::is_base_of_v<Eng::Object, T>
struct PoolReference<T> {
  using type = Eng::Handle<T>;
};
template <class T>
using PoolRef = typename PoolReference<T>::type;

// A weak link from an item to the pool that created it.
class PoolLink {
 public:
  PoolLink() = default;
  // The pool, or nullptr when there is none or it is gone.
  IPool* Get() const {
    auto cell = _cell.lock();
    return cell ? *cell : nullptr;
  }
  // True once a pool was linked, even when that pool is gone since.
  bool IsSet() const { return _set; }

 private:
  friend class IPool;
  explicit PoolLink(std::weak_ptr<IPool* const> cell) : _cell(std::move(cell)), _set(true) {}
  std::weak_ptr<IPool* const> _cell;
  bool _set = false;
};

// The untyped pool protocol.
class IPool {
  SYSTEM_INTERFACE(IPool, "Quarn.Pooling.IPool")

 public:
  IPool() : _self(std::make_shared<IPool*>(this)) {}
  IPool(const IPool&) = delete;
  IPool& operator=(const IPool&) = delete;
  virtual ~IPool() { *_self = nullptr; }

  // Get() as an untyped value (std::any holding the item's reference).
  virtual std::any GetUntyped() = 0;
  // Return(o); o must hold an item of the pool's type (else InvalidCastException).
  virtual void ReturnUntyped(const std::any& o) = 0;
  // The action on each free item, bottom of the stack first.
  virtual void ForEachUntyped(const std::function<void(const std::any&)>& action) = 0;
  virtual void Clear() = 0;

  // The link items keep to this pool.
  PoolLink Link() const { return PoolLink(std::weak_ptr<IPool* const>(_self)); }

 private:
  std::shared_ptr<IPool*> _self;
};

// An item of a Pool<T>.
class IPoolable : public virtual System::IDisposable {
  SYSTEM_INTERFACE(IPoolable, "Quarn.Pooling.IPoolable", System::IDisposable)

 public:
  // Taken again from the free stack.
  virtual void OnTaken() = 0;
  // Final destruction; the pools never call it (their owners may).
  virtual void Destroy() = 0;
  // Created by pool (called once, before the item is first used).
  virtual void OnCreated(IPool& pool) = 0;

 private:
  template <class T>
  friend class Pool;
  // Kept by Pool<T>: true while the item sits on a free stack.
  bool _freeInPool = false;
};

namespace detail {
[[noreturn]] void ThrowNoItem();
// The error line for an item returned while free, or a none returned.
void LogRefusedReturn(const std::string& poolName, bool none);

template <class Ref>
void RequireItem(const Ref& item) {
  if (!item) ThrowNoItem();
}
inline std::int32_t CheckedInitialCount(std::int32_t initialSizedObjectCount) {
  if (initialSizedObjectCount < 0) {
    throw System::ArgumentOutOfRangeException("initialSizedObjectCount");
  }
  return initialSizedObjectCount;
}

// The free stack of both pools: cells that only grow (doubling when a push
// finds them full), the free items at 0 .. Count - 1, the top last.
template <class Ref>
class FreeStack {
 public:
  // Room for max(1, poolSize).
  explicit FreeStack(std::int32_t poolSize)
      : _cells(static_cast<std::size_t>(poolSize < 1 ? 1 : poolSize)) {}

  // The pool's first items: min(room, initialSizedObjectCount) of them, made
  // with `make` and stacked in that order (Count stays 0 until all are made).
  template <class Make>
  void Fill(std::int32_t initialSizedObjectCount, Make&& make) {
    const std::int32_t initial = CheckedInitialCount(initialSizedObjectCount);
    const std::int32_t n = initial < Capacity() ? initial : Capacity();
    for (std::int32_t i = 0; i < n; ++i) _cells[static_cast<std::size_t>(i)] = make();
    _count = n;
  }

  std::int32_t Count() const { return _count; }
  std::int32_t Capacity() const { return static_cast<std::int32_t>(_cells.size()); }

  // The top item, taken off (the cell keeps it until it is overwritten).
  // Only with Count() > 0.
  Ref Pop() {
    --_count;
    return _cells[static_cast<std::size_t>(_count)];
  }
  void Push(const Ref& item) {
    if (_count == Capacity()) _cells.resize(_cells.size() * 2);
    _cells[static_cast<std::size_t>(_count)] = item;
    ++_count;
  }
  // Pushes the first count items at once: into the cells from Count on when
  // Count + count is below the number of cells; else into a new storage of
  // NextPowerOfTwo(max(4, Count + count)) cells.
  void PushRange(const std::vector<Ref>& items, std::int32_t count) {
    if (count < 0 || static_cast<std::size_t>(count) > items.size()) {
      throw System::ArgumentException(
          "Source array was not long enough. Check the source index, length, and the "
          "array's lower bounds.");
    }
    const std::int64_t total = std::int64_t{_count} + count;
    if (total > INT32_MAX) throw System::OverflowException();
    if (total < Capacity()) {
      std::copy(items.begin(), items.begin() + count, _cells.begin() + _count);
    } else {
      const std::int32_t size = MathUtil::NextPowerOfTwo(static_cast<std::int32_t>(total < 4 ? 4 : total));
      if (size < total) throw System::OverflowException();
      std::vector<Ref> fresh(static_cast<std::size_t>(size));
      std::copy(_cells.begin(), _cells.begin() + _count, fresh.begin());
      std::copy(items.begin(), items.begin() + count, fresh.begin() + _count);
      _cells = std::move(fresh);
    }
    _count = static_cast<std::int32_t>(total);
  }
  // Count 0, every cell emptied.
  void Clear() {
    for (auto& cell : _cells) cell = Ref();
    _count = 0;
  }
  // The action on each free item, from the bottom of the stack to the top.
  template <class Action>
  void ForEach(Action&& action) const {
    for (std::int32_t i = 0; i < _count; ++i) action(_cells[static_cast<std::size_t>(i)]);
  }
  // The cell at index (a free item for 0 <= index < Count); checked against
  // the cells only.
  const Ref& operator[](std::int32_t index) const {
    if (index < 0 || index >= Capacity()) throw System::IndexOutOfRangeException();
    return _cells[static_cast<std::size_t>(index)];
  }

 private:
  std::vector<Ref> _cells;
  std::int32_t _count = 0;
};
}  // namespace detail

template <class T>
class Pool final : public IPool {
 public:
  using Ref = PoolRef<T>;
  using Constructor = std::function<Ref(Pool&)>;
  using OnTakenCallback = std::function<void(Pool&, const Ref&)>;

  // Room for max(1, poolSize) free items; min(room, initialSizedObjectCount)
  // items are made at once (constructor, then OnCreated; no on-taken call).
  Pool(Constructor constructor, std::int32_t poolSize, std::int32_t initialSizedObjectCount,
       OnTakenCallback onTaken = nullptr)
      : _onTaken(std::move(onTaken)), _constructor(std::move(constructor)), _free(poolSize) {
    _free.Fill(initialSizedObjectCount, [this] {
      Ref item = _constructor(*this);
      detail::RequireItem(item);
      item->OnCreated(*this);
      Flag(item) = true;
      return item;
    });
  }

  // The top free item (on-taken callback, then OnTaken), or a new one
  // (constructor, OnCreated, then the on-taken callback; no OnTaken).
  Ref Get() {
    if (_free.Count() > 0) {
      Ref item = _free.Pop();
      Flag(item) = false;
      if (_onTaken) _onTaken(*this, item);
      item->OnTaken();
      return item;
    }
    Ref item = _constructor(*this);
    detail::RequireItem(item);
    item->OnCreated(*this);
    if (_onTaken) _onTaken(*this, item);
    return item;
  }

  // Pushes the item on the free stack (the storage doubles when full). No
  // callback runs. An item that is already free, or none, is refused with an
  // error line.
  void Return(const Ref& item) {
    if (!item) {
      detail::LogRefusedReturn("Pool", true);
      return;
    }
    if (Flag(item)) {
      detail::LogRefusedReturn("Pool", false);
      return;
    }
    _free.Push(item);
    Flag(item) = true;
  }

  // Forgets every free item (Count 0, every cell emptied); nothing is destroyed.
  void Clear() override {
    _free.ForEach([](const Ref& item) {
      if (item) Flag(item) = false;
    });
    _free.Clear();
  }

  // The action on each free item, from the bottom of the stack to the top.
  template <class Action>
  void ForEach(Action&& action) const {
    _free.ForEach(std::forward<Action>(action));
  }

  std::int32_t Count() const { return _free.Count(); }
  bool HasFree() const { return _free.Count() > 0; }
  // The number of cells of the free stack (grows by doubling, never shrinks).
  std::int32_t Capacity() const { return _free.Capacity(); }
  // The cell at index (the free item there for 0 <= index < Count); checked
  // against the cells only.
  const Ref& operator[](std::int32_t index) const { return _free[index]; }

  std::any GetUntyped() override { return std::any(Get()); }
  void ReturnUntyped(const std::any& o) override {
    if (auto* item = std::any_cast<Ref>(&o)) {
      Return(*item);
      return;
    }
    if (auto* poolable = std::any_cast<std::shared_ptr<IPoolable>>(&o)) {
      if constexpr (std::is_same_v<Ref, std::shared_ptr<T>>) {
        if (!*poolable) {
          Return(Ref());
          return;
        }
        if (auto item = std::dynamic_pointer_cast<T>(*poolable)) {
          Return(item);
          return;
        }
      }
    }
    if constexpr (!std::is_same_v<Ref, std::shared_ptr<T>>) {
      // An engine object may come as a handle of its base (a pooled
      // component returning itself without knowing its pool's type).
      if (auto* object = std::any_cast<Eng::Handle<Eng::Object>>(&o)) {
        if (!*object) {
          Return(Ref());
          return;
        }
        if (auto item = object->template As<T>()) {
          Return(item);
          return;
        }
      }
    }
    if (!o.has_value()) {
      Return(Ref());
      return;
    }
    throw System::InvalidCastException();
  }
  void ForEachUntyped(const std::function<void(const std::any&)>& action) override {
    ForEach([&action](const Ref& item) { action(std::any(item)); });
  }

 private:
  static bool& Flag(const Ref& item) {
    return static_cast<IPoolable&>(*item)._freeInPool;
  }

  OnTakenCallback _onTaken;
  Constructor _constructor;
  detail::FreeStack<Ref> _free;
};

}  // namespace Quarn::Pooling
