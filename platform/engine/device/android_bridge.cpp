#include "platform/engine/device/android_bridge.h"

#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace Eng::Android {

namespace {
struct BridgeSlot {
  std::shared_ptr<IPackageManager> packageManager;
  std::shared_ptr<IAdvertisingIdClient> advertisingIdClient;
};
BridgeSlot& Slot() { return Device::Current().Slot<BridgeSlot>(); }
}  // namespace

bool Bridge::Available() { return Slot().packageManager != nullptr; }

IPackageManager& Bridge::PackageManager() {
  auto& manager = Slot().packageManager;
  if (!manager) throw System::NotSupportedException("No Android activity on this device");
  return *manager;
}

void Bridge::SetPackageManager(std::shared_ptr<IPackageManager> manager) {
  Slot().packageManager = std::move(manager);
}

std::string IPackageManager::GetApplicationDataDir(const std::string&, int) {
  throw System::NotSupportedException("The package manager gives no application info");
}

IAdvertisingIdClient& Bridge::AdvertisingIdClient() {
  auto& client = Slot().advertisingIdClient;
  if (!client) throw System::NotSupportedException("No Android activity on this device");
  return *client;
}

void Bridge::SetAdvertisingIdClient(std::shared_ptr<IAdvertisingIdClient> client) {
  Slot().advertisingIdClient = std::move(client);
}

}  // namespace Eng::Android
