#pragma once
#include <cstdint>

namespace Quarn::Collections {

// An item that lives in one array or list at a time and knows its slot; the
// element-tracking operations of ArrayExt keep ArrayIndex equal to its index.
class IArrayElement {
 public:
  virtual ~IArrayElement() = default;
  virtual std::int32_t ArrayIndex() const = 0;
  virtual void SetArrayIndex(std::int32_t value) = 0;
};

}  // namespace Quarn::Collections
