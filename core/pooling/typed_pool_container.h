#pragma once
// One Pool<P> per pair of types (Key, P), held per device: the model's static
// field of the closed holder type lives in the current device's slot. The
// constructor callback and sizes of the first Get stay in force until Flush.
#include <cstdint>
#include <memory>
#include <utility>

#include "core/pooling/pool.h"
#include "platform/engine/device/device.h"

namespace Quarn::Pooling {

template <class Key, class P>
class TypedPoolContainer {
 public:
  TypedPoolContainer() = delete;

  // An item of the per-type pool, which the first call creates with its
  // constructor, sizes and no on-taken callback.
  static PoolRef<P> Get(typename Pool<P>::Constructor constructor, std::int32_t poolSize,
                        std::int32_t initialCount) {
    auto& field = Field();
    if (!field) {
      field = std::make_shared<Pooling::Pool<P>>(std::move(constructor), poolSize, initialCount);
    }
    return field->Get();
  }

  // Clears the pool (nothing destroyed) and forgets it; nothing when none.
  static void Flush() {
    auto& field = Field();
    if (!field) return;
    field->Clear();
    field.reset();
  }

  // The pool of the current device, or none before the first Get.
  static std::shared_ptr<Pooling::Pool<P>> Pool() { return Field(); }

 private:
  struct Slot {
    std::shared_ptr<Pooling::Pool<P>> pool;
  };
  static std::shared_ptr<Pooling::Pool<P>>& Field() {
    return Eng::Device::Current().Slot<Slot>().pool;
  }
};

}  // namespace Quarn::Pooling
