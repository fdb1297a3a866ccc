#pragma once
// An ArrayP<T> that hands out objects on demand: the object left in the next
// spare slot by earlier use, else a new one from the constructor callback.
// After Reset (Count 0, slots kept) the same objects come out again in the
// same order; after Clear (slots reset) new ones are made.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "core/collections/array_p.h"

namespace Quarn::Collections {

template <class T>
class InitializerArray : public ArrayP<T> {
 public:
  using Constructor = std::function<std::shared_ptr<T>()>;

  InitializerArray(Constructor constructor, std::int32_t capacity)
      : ArrayP<T>(capacity), _constructor(std::move(constructor)) {}

  std::shared_ptr<T> AddInitialize() {
    if (this->Count >= this->Capacity()) {
      const std::int64_t doubled = std::int64_t{this->Count} * 2;
      this->Increase(doubled == 0 ? 1 : static_cast<std::int32_t>(doubled > INT32_MAX ? INT32_MAX : doubled));
      if (this->Count >= this->Capacity()) throw System::OverflowException();
    }
    auto& slot = this->Slot(this->Count);
    if (!slot.Item) slot.Item = _constructor();
    ++this->Count;
    return slot.Item;
  }

 private:
  Constructor _constructor;
};

}  // namespace Quarn::Collections
