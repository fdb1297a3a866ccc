#pragma once
// Checked writes into a Segment's array for the mesh fills: a slice without
// an array is a null-reference error, a position outside the array an
// index-out-of-range error (never a write out of bounds).
#include <cstddef>

#include "core/numeric/segment.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::detail {

template <class T>
void Put(const Segment<T>& slice, int index, const T& value) {
  if (!slice.Array) throw System::NullReferenceException();
  if (index < 0 || static_cast<std::size_t>(index) >= slice.Array->size())
    throw System::IndexOutOfRangeException();
  (*slice.Array)[static_cast<std::size_t>(index)] = value;
}

}  // namespace Quarn::detail
