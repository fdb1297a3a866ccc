#pragma once
// The engine's bridge to Android platform objects, as far as the application
// uses it: the current activity's package manager (launch intents and
// application info of other packages), the advertising-id service and the
// runtime-permission plug-in. A headless device has no activity:
// Available() is false and every call through the bridge fails, so callers
// answer "not supported". Tests install a stand-in package manager per
// device.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Eng::Android {

class IPackageManager {
 public:
  virtual ~IPackageManager() = default;
  // Whether the package has a launch intent (it is installed and launchable).
  // A failure of the query throws.
  virtual bool HasLaunchIntent(const std::string& packageName) = 0;
  // Starts the package's launch intent from the current activity.
  virtual void StartLaunchIntent(const std::string& packageName) = 0;
  // The data directory of an installed package (getApplicationInfo(name,
  // flags).dataDir). A package that is not installed throws an exception
  // whose message contains "NameNotFoundException". A manager that does not
  // answer it throws NotSupportedException.
  virtual std::string GetApplicationDataDir(const std::string& packageName, int flags);
};

// What the advertising-id service answers: the id and the user's choice to
// limit ad tracking (an id the user asked not to be tracked by must not be
// used).
struct AdvertisingIdInfo {
  std::string id;
  bool isLimitAdTrackingEnabled = false;
};

// The platform's advertising-id service (Google Play services).
class IAdvertisingIdClient {
 public:
  virtual ~IAdvertisingIdClient() = default;
  // The service's info object, or none when it gives none. A failure of the
  // service throws.
  virtual std::optional<AdvertisingIdInfo> GetAdvertisingIdInfo() = 0;
};

struct Bridge {
  // Whether there is a current activity to reach the platform through.
  static bool Available();
  // The current activity's package manager; a NotSupportedException when unavailable.
  static IPackageManager& PackageManager();
  static void SetPackageManager(std::shared_ptr<IPackageManager> manager);
  // The advertising-id service of the current activity; a
  // NotSupportedException when there is none (headless).
  static IAdvertisingIdClient& AdvertisingIdClient();
  static void SetAdvertisingIdClient(std::shared_ptr<IAdvertisingIdClient> client);
};

// The runtime-permission plug-in. A headless device answers as a desktop
// does: every permission is held, and a request grants each one. Tests
// script a permission's answer per device:
//   Granted        not held until asked; the dialog grants it;
//   Denied         not held; the dialog denies it (asking again asks again);
//   DeniedForGood  not held; a request denies it without showing a dialog.
// Answers arrive through the device's main-thread queue (at the next
// frame's dispatch), one callback per asked permission, in the order asked.
enum class PermissionAnswer { Granted = 0, Denied = 1, DeniedForGood = 2 };

struct Permissions {
  using Callback = std::function<void(const std::string& permission)>;

  static bool IsPermissionGranted(const std::string& permission);
  static void RequestPermission(const std::vector<std::string>& permissions, Callback granted,
                                Callback denied);

  // For tests.
  static void Script(const std::string& permission, PermissionAnswer answer);
  // The requests made so far (each a list of permission names).
  static const std::vector<std::vector<std::string>>& Requests();
  // How many permission dialogs were shown (a permission denied for good
  // shows none).
  static int DialogsShown();
};

}  // namespace Eng::Android
