#pragma once
// A debugger's view of a growable array: a copy of its Count items at each
// read of Items.
#include <vector>

#include "core/collections/array.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Collections {

template <class T>
class ArrayDebugView {
 public:
  explicit ArrayDebugView(const Array<T>* collection) : _collection(collection) {
    if (!collection) throw System::ArgumentNullException("collection");
  }
  std::vector<T> Items() const { return _collection->ToArray(); }

 private:
  const Array<T>* _collection;
};

}  // namespace Quarn::Collections
