#pragma once
// A priority queue kept as a binary heap in a growable array: the item that
// sorts first (sorter(a, b) < 0 puts a nearer the top) is at slot 0, so Pop
// returns items in ascending order of the sorter. Items of equal order do
// not come out in push order in general (the right child moves up on a tie).
#include <cstdint>
#include <functional>
#include <utility>

#include "core/collections/array.h"

namespace Quarn::Collections {

template <class T>
class Heap {
 public:
  // True when the element is the one UpdateItem is asked about.
  using Comparer = std::function<bool(const T& element, const T& item)>;
  // Negative when a belongs nearer the top than b.
  using Sorter = std::function<std::int32_t(const T& a, const T& b)>;

  // The heap in level order: the children of slot k are 2k + 1 and 2k + 2.
  Array<T> _array{16};

  Heap(Comparer comparer, Sorter sorter)
      : _comparer(std::move(comparer)), _sorter(std::move(sorter)) {}

  std::int32_t Count() const { return _array.Count; }

  void Push(T item) {
    _array.Add(std::move(item));
    _siftdown(0, _array.Count - 1);
  }

  // The top item, or the default value (nothing changes) when empty.
  T Pop() {
    T last = _array.Pop();
    if (_array.Count == 0) return last;
    T top = std::move(_array[0]);
    _array[0] = std::move(last);
    _siftup(0);
    return top;
  }

  // Count to 0; the slots keep their values.
  void Clear() { _array.Count = 0; }

  // Moves the element that the comparer matches with item to its place after
  // its order changed; nothing when no element matches.
  void UpdateItem(const T& item) {
    std::int32_t pos = -1;
    for (std::int32_t i = 0; i < _array.Count; ++i) {
      if (_comparer(std::as_const(_array)[i], item)) {
        pos = i;
        break;
      }
    }
    if (pos < 0) return;
    _siftdown(0, pos);
    _siftup(pos);
  }

 private:
  // Moves the item at pos toward the top, not above startpos.
  void _siftdown(std::int32_t startpos, std::int32_t pos) {
    T x = _array[pos];
    while (pos > startpos) {
      const std::int32_t parent = (pos - 1) >> 1;
      T& y = _array[parent];
      if (_sorter(x, y) >= 0) break;
      _array[pos] = y;
      pos = parent;
    }
    _array[pos] = std::move(x);
  }

  // Moves the item at pos to a leaf along the first-sorting children (the
  // right one on a tie), then back toward the top.
  void _siftup(std::int32_t pos) {
    const std::int32_t end = _array.Count;
    const std::int32_t start = pos;
    T x = _array[pos];
    std::int32_t child = 2 * pos + 1;
    while (child < end) {
      if (child + 1 < end && _sorter(_array[child], _array[child + 1]) >= 0) ++child;
      _array[pos] = _array[child];
      pos = child;
      child = 2 * pos + 1;
    }
    _array[pos] = std::move(x);
    _siftdown(start, pos);
  }

  Comparer _comparer;
  Sorter _sorter;
};

}  // namespace Quarn::Collections
