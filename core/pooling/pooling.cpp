/*
 * Holds the pools' error helpers and the disposal of a pooled object, which goes back to its pool
 * before its own hook runs.
 */
#include "core/log_util.h"
#include "core/pooling/pool.h"
#include "core/pooling/pooled.h"
#include "platform/engine/device/device.h"

namespace Quarn::Pooling {

namespace detail {

void ThrowNoItem() { throw System::NullReferenceException(); }

void LogRefusedReturn(const std::string& poolName, bool none) {
  // Without a current device the refusal stays silent.
  if (!Eng::Device::CurrentOrNull()) return;
  LogUtil::LogError(none ? poolName + ": returning none ignored"
                         : poolName + ": returning an item that is already free ignored");
}

}  // namespace detail

void Pooled::Dispose() {
  if (!_pool.IsSet()) throw System::NullReferenceException();
  // A pool that is gone gives null here, so just the hook runs.
  if (IPool* pool = _pool.Get()) {
    pool->ReturnUntyped(std::any(std::shared_ptr<IPoolable>(shared_from_this())));
  }
  OnDisposed();
}

}  // namespace Quarn::Pooling
