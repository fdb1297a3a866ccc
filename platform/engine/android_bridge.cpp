/*
 * Keeps the package manager in a slot of the current device, so installing it, testing for it and
 * using it all depend on which device is current at the call.
 */
#include "platform/engine/android_bridge.h"

#include "platform/engine/device.h"
#include "platform/runtime/exceptions.h"

namespace Engine::Android {

namespace {
struct BridgeSlot {
  std::shared_ptr<IPackageManager> packageManager;
};
BridgeSlot& Slot() { return Device::Current().Slot<BridgeSlot>(); }
}  // namespace

bool Bridge::Available() { return Slot().packageManager != nullptr; }

IPackageManager& Bridge::PackageManager() {
  auto& manager = Slot().packageManager;
  if (!manager) throw System::NotSupportedException("No Android activity on this device");
  // The reference is valid only while something still owns the manager.
  return *manager;
}

void Bridge::SetPackageManager(std::shared_ptr<IPackageManager> manager) {
  Slot().packageManager = std::move(manager);
}

}  // namespace Engine::Android
