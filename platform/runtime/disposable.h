#pragma once
#include <memory>

namespace System {

// Something that releases what it holds when disposed. Disposing twice must
// be harmless unless the implementation documents otherwise.
class IDisposable {
 public:
  virtual ~IDisposable() = default;
  virtual void Dispose() = 0;
};

using DisposablePtr = std::shared_ptr<IDisposable>;

}  // namespace System
