#pragma once
// Segment<T>: a window (Start, Count) into an array that every copy of the
// segment shares. It allocates only when asked to make room, and then exactly
// what was asked. Operations on a segment without an array throw
// NullReferenceException.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/exceptions.h"

namespace Quarn {

template <class T>
struct Segment {
  std::shared_ptr<std::vector<T>> Array;
  std::int32_t Start = 0;
  std::int32_t Count = 0;

  Segment() = default;
  // A new array of `length` default elements; Start 0, Count 0.
  explicit Segment(std::int32_t length) : Array(std::make_shared<std::vector<T>>(Checked(length))) {}
  // Shares the array (no copy); Start 0, Count = its length.
  explicit Segment(std::shared_ptr<std::vector<T>> array)
      : Array(std::move(array)), Start(0), Count(static_cast<std::int32_t>(Storage().size())) {}

  std::int32_t Length() const { return static_cast<std::int32_t>(Storage().size()); }
  // The room from Start to the end of the array.
  std::int32_t CountFromStart() const { return Length() - Start; }

  // A shorter array is replaced by a new one of exactly `count` default
  // elements (the old ones are not copied); Start and Count stay.
  void EnsureCapacity(std::int32_t count) {
    if (Length() < count) Array = std::make_shared<std::vector<T>>(Checked(count));
  }
  // When fewer than `count` places remain from Start, the array is replaced by
  // one of exactly Start + count elements that begins with the whole old array.
  void EnsureCapacityFromStart(std::int32_t count) {
    if (CountFromStart() >= count) return;
    auto grown = std::make_shared<std::vector<T>>(Checked(Start + count));
    std::copy(Storage().begin(), Storage().end(), grown->begin());
    Array = std::move(grown);
  }
  // A new array holding the window.
  std::vector<T> ToArray() const {
    const auto& s = Storage();
    if (Start < 0 || Count < 0 || static_cast<std::size_t>(Start) + static_cast<std::size_t>(Count) > s.size())
      throw System::ArgumentException(
          "Source array was not long enough. Check the source index, length, and the array's lower bounds.");
    return std::vector<T>(s.begin() + Start, s.begin() + Start + Count);
  }

 private:
  const std::vector<T>& Storage() const {
    if (!Array) throw System::NullReferenceException();
    return *Array;
  }
  static std::size_t Checked(std::int32_t length) {
    if (length < 0) throw System::OverflowException();
    return static_cast<std::size_t>(length);
  }
};

}  // namespace Quarn
