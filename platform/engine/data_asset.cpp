/*
 * Hands data assets to the world of their device and runs their lifecycle callbacks, each behind a
 * guard that logs standard exceptions instead of passing them to the caller.
 */
#include "platform/engine/data_asset.h"

#include "platform/engine/engine_log.h"
#include "platform/engine/world.h"
#include "platform/runtime/exceptions.h"

namespace Engine {

namespace {
template <class F>
void Guarded(const Object* context, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    context->OwnerDevice().Log().Write(LogType::Exception,
                                       System::ExceptionTypeName(e) + ": " + e.what(), context);
  }
}
}  // namespace

DataAsset* DataAsset::Adopt(std::shared_ptr<DataAsset> asset) {
  if (!asset) throw System::ArgumentNullException("asset");
  // Looked up before the move below, which leaves asset empty.
  auto& world = World::Of(asset->OwnerDevice());
  return static_cast<DataAsset*>(world.AdoptAsset(std::move(asset)));
}

void DataAsset::NotifyEnabled() {
  if (_enabledNotified) return;
  Guarded(this, [&] { Awake(); });
  // Set before OnEnable, so a NotifyDestroyed made from inside OnEnable still runs OnDisable.
  _enabledNotified = true;
  Guarded(this, [&] { OnEnable(); });
}

void DataAsset::NotifyDestroyed() {
  if (_enabledNotified) {
    _enabledNotified = false;
    Guarded(this, [&] { OnDisable(); });
  }
  if (!_destroyCalled) {
    _destroyCalled = true;
    Guarded(this, [&] { OnDestroy(); });
  }
}

}  // namespace Engine
