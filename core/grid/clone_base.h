#pragma once
// CloneBase<T>: a pooled object that can copy itself into a fresh object of
// its own kind taken from a pool (the grid outlines use it).
#include <memory>

#include "core/pooling/pooled.h"

namespace Quarn::Grid {

template <class T>
class CloneBase : public Pooling::Pooled {
 public:
  // A fresh object of the concrete type, from its pool.
  virtual std::shared_ptr<T> GetNew() = 0;
  // Copies this object's state into clone.
  virtual void CopyTo(const std::shared_ptr<T>& clone) = 0;

  // GetNew(), after CopyTo into it.
  std::shared_ptr<T> CloneFromPool() {
    std::shared_ptr<T> clone = GetNew();
    CopyTo(clone);
    return clone;
  }
};

}  // namespace Quarn::Grid
