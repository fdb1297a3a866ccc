#pragma once
// A pool of plain resources (meshes, scene-object copies, lists): the stack of
// Pool<T> without any callback on the items. Returning a resource twice is
// not detected (a resource carries no flag of its own).
#include <any>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/pooling/pool.h"

namespace Quarn::Pooling {

template <class T>
class ResourcePool final : public IPool {
 public:
  using Ref = PoolRef<T>;
  using Constructor = std::function<Ref(ResourcePool&)>;

  // Room for max(1, poolSize); min(room, initialSizedObjectCount) resources
  // are made at once with the constructor.
  ResourcePool(Constructor constructor, std::int32_t poolSize,
               std::int32_t initialSizedObjectCount)
      : _constructor(std::move(constructor)), _free(poolSize) {
    _free.Fill(initialSizedObjectCount, [this] { return _constructor(*this); });
  }

  // The top free resource, or a new one.
  Ref Get() { return _free.Count() > 0 ? _free.Pop() : _constructor(*this); }

  // Pushes the resource (the storage doubles when full).
  void Return(const Ref& item) { _free.Push(item); }

  // Returns the first count elements of items at once: copied into the cells
  // from Count on when Count + count is below the number of cells; else into
  // a new storage of NextPowerOfTwo(max(4, Count + count)) cells.
  void Return(const std::vector<Ref>& items, std::int32_t count) { _free.PushRange(items, count); }

  // Forgets every free resource (Count 0, every cell emptied).
  void Clear() override { _free.Clear(); }

  template <class Action>
  void ForEach(Action&& action) const {
    _free.ForEach(std::forward<Action>(action));
  }

  std::int32_t Count() const { return _free.Count(); }
  bool HasFree() const { return _free.Count() > 0; }
  std::int32_t Capacity() const { return _free.Capacity(); }
  const Ref& operator[](std::int32_t index) const { return _free[index]; }

  std::any GetUntyped() override { return std::any(Get()); }
  void ReturnUntyped(const std::any& o) override {
    if (auto* item = std::any_cast<Ref>(&o)) {
      Return(*item);
      return;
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
  Constructor _constructor;
  detail::FreeStack<Ref> _free;
};

}  // namespace Quarn::Pooling
