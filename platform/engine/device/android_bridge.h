#pragma once
// The engine's bridge to Android platform objects, as far as the application
// uses it: the current activity's package manager (launch intents and
// application info of other packages) and the advertising-id service. A headless device has no activity: Available() is false and
// every call through the bridge fails, so callers answer "not supported".
// Tests install a stand-in package manager per device.
#include <memory>
#include <optional>
#include <string>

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

// The platform's advertising-id service (Google Play services).
class IAdvertisingIdClient {
 public:
  virtual ~IAdvertisingIdClient() = default;
  // The advertising id, or none when the service gives no info object. A
  // failure of the service throws.
  virtual std::optional<std::string> GetAdvertisingId() = 0;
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

}  // namespace Eng::Android
