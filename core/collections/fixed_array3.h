#pragma once
// Exactly three references, with indexed access and identity search (the
// triangulation keeps a triangle's corners and neighbours in these).
#include <cstdint>
#include <memory>

#include "platform/runtime/exceptions.h"

namespace Quarn::Collections {

template <class T>
struct FixedArray3 {
  std::shared_ptr<T> _0;
  std::shared_ptr<T> _1;
  std::shared_ptr<T> _2;

  // Index 0, 1, 2; any other index fails with IndexOutOfRangeException.
  std::shared_ptr<T>& operator[](std::int32_t index) {
    switch (index) {
      case 0: return _0;
      case 1: return _1;
      case 2: return _2;
      default: throw System::IndexOutOfRangeException();
    }
  }
  const std::shared_ptr<T>& operator[](std::int32_t index) const {
    return const_cast<FixedArray3&>(*this)[index];
  }
  // The first of _0, _1, _2 that is this very object (none matches none); -1.
  std::int32_t IndexOf(const std::shared_ptr<T>& value) const {
    if (_0 == value) return 0;
    if (_1 == value) return 1;
    if (_2 == value) return 2;
    return -1;
  }
  bool Contains(const std::shared_ptr<T>& value) const { return IndexOf(value) >= 0; }
  void Clear() {
    _0.reset();
    _1.reset();
    _2.reset();
  }
};

}  // namespace Quarn::Collections
