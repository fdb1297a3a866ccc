#pragma once
// A pool of plain resources (meshes, scene-object copies, lists): the stack of
// Pool<T> without any callback on the items. Returning a resource twice is
// not detected (a resource carries no flag of its own).
#include <algorithm>
#include <any>
#include <climits>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/collections/next_power_of_two.h"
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
      : _constructor(std::move(constructor)) {
    const std::int32_t capacity = poolSize < 1 ? 1 : poolSize;
    const std::int32_t initial = detail::CheckedInitialCount(initialSizedObjectCount);
    _cells.resize(static_cast<std::size_t>(capacity));
    const std::int32_t n = initial < capacity ? initial : capacity;
    for (std::int32_t i = 0; i < n; ++i) _cells[static_cast<std::size_t>(i)] = _constructor(*this);
    _count = n;
  }

  // The top free resource, or a new one.
  Ref Get() {
    if (_count > 0) {
      --_count;
      return _cells[static_cast<std::size_t>(_count)];
    }
    return _constructor(*this);
  }

  // Pushes the resource (the storage doubles when full).
  void Return(const Ref& item) {
    if (_count == Capacity()) _cells.resize(_cells.size() * 2);
    _cells[static_cast<std::size_t>(_count)] = item;
    ++_count;
  }

  // Returns the first count elements of items at once: copied into the cells
  // from Count on when Count + count is below the number of cells; else into
  // a new storage of NextPowerOfTwo(max(4, Count + count)) cells.
  void Return(const std::vector<Ref>& items, std::int32_t count) {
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
      const std::int32_t size = MathUtil::NextPowerOfTwo(
          static_cast<std::int32_t>(total < 4 ? 4 : total));
      if (size < total) throw System::OverflowException();
      std::vector<Ref> fresh(static_cast<std::size_t>(size));
      std::copy(_cells.begin(), _cells.begin() + _count, fresh.begin());
      std::copy(items.begin(), items.begin() + count, fresh.begin() + _count);
      _cells = std::move(fresh);
    }
    _count = static_cast<std::int32_t>(total);
  }

  // Forgets every free resource (Count 0, every cell emptied).
  void Clear() override {
    for (auto& cell : _cells) cell = Ref();
    _count = 0;
  }

  template <class Action>
  void ForEach(Action&& action) const {
    for (std::int32_t i = 0; i < _count; ++i) action(_cells[static_cast<std::size_t>(i)]);
  }

  std::int32_t Count() const { return _count; }
  bool HasFree() const { return _count > 0; }
  std::int32_t Capacity() const { return static_cast<std::int32_t>(_cells.size()); }
  const Ref& operator[](std::int32_t index) const {
    if (index < 0 || index >= Capacity()) throw System::IndexOutOfRangeException();
    return _cells[static_cast<std::size_t>(index)];
  }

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
  std::vector<Ref> _cells;
  std::int32_t _count = 0;
  Constructor _constructor;
};

}  // namespace Quarn::Pooling
