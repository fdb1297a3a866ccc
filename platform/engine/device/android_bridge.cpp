/*
 * Keeps the Android services and the permission state in slots of the current device, so every
 * device has its own set and the calls that use them need a current device. The service accessors
 * throw NotSupportedException until an implementation is installed. Permission requests are
 * answered from scripted values: the stored state changes during the request, while the callbacks
 * wait in the main-thread queue.
 */
#include "platform/engine/device/android_bridge.h"

#include "platform/engine/device/device.h"
#include "platform/engine/device/main_thread_queue.h"
#include "platform/runtime/exceptions.h"

namespace Eng::Android {

namespace {
struct BridgeSlot {
  std::shared_ptr<IPackageManager> packageManager;
  std::shared_ptr<IAdvertisingIdClient> advertisingIdClient;
};
BridgeSlot& Slot() { return Device::Current().Slot<BridgeSlot>(); }
}  // namespace

// Depends on the package manager alone: installing only an advertising-id client leaves this
// false.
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

namespace {
struct PermissionSlot {
  std::map<std::string, PermissionAnswer> scripted;
  std::map<std::string, bool> granted;
  std::vector<std::vector<std::string>> requests;
  int dialogs = 0;
};
PermissionSlot& Permission() { return Device::Current().Slot<PermissionSlot>(); }
}  // namespace

bool Permissions::IsPermissionGranted(const std::string& permission) {
  auto& slot = Permission();
  if (auto it = slot.granted.find(permission); it != slot.granted.end()) return it->second;
  // A scripted permission is not held until a request grants it, even when its script says
  // Granted; one without a script counts as held.
  return slot.scripted.find(permission) == slot.scripted.end();
}

void Permissions::RequestPermission(const std::vector<std::string>& permissions, Callback granted,
                                    Callback denied) {
  auto& slot = Permission();
  slot.requests.push_back(permissions);
  std::vector<std::pair<std::string, bool>> answers;
  bool dialog = false;
  for (const auto& permission : permissions) {
    auto it = slot.scripted.find(permission);
    const PermissionAnswer answer = it == slot.scripted.end() ? PermissionAnswer::Granted : it->second;
    // One flag serves the whole request: two Denied permissions and one DeniedForGood count as a
    // single dialog.
    if (answer != PermissionAnswer::DeniedForGood) dialog = true;
    const bool yes = answer == PermissionAnswer::Granted;
    if (yes) slot.granted[permission] = true;
    answers.emplace_back(permission, yes);
  }
  if (dialog) ++slot.dialogs;
  // The closure owns the answers and callbacks, because it runs after this method has returned.
  // Grants are stored by then, so IsPermissionGranted can report them before the callback arrives.
  MainThreadQueue::Current()->Post([answers = std::move(answers), granted = std::move(granted),
                                    denied = std::move(denied)] {
    for (const auto& [permission, yes] : answers) {
      if (yes && granted) granted(permission);
      if (!yes && denied) denied(permission);
    }
  });
}

void Permissions::Script(const std::string& permission, PermissionAnswer answer) {
  auto& slot = Permission();
  slot.scripted[permission] = answer;
  // Without this, a grant from an earlier request would be found first and hide the new script.
  slot.granted.erase(permission);
}

const std::vector<std::vector<std::string>>& Permissions::Requests() { return Permission().requests; }

int Permissions::DialogsShown() { return Permission().dialogs; }

}  // namespace Eng::Android
