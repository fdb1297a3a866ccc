#pragma once
// The engine's bridge to Android platform objects, as far as the application
// uses it: the current activity's package manager (launch intents of other
// packages). A headless device has no activity: Available() is false and
// every call through the bridge fails, so callers answer "not supported".
// Tests install a stand-in package manager per device.
#include <memory>
#include <string>

namespace Engine::Android {

class IPackageManager {
 public:
  virtual ~IPackageManager() = default;
  // Whether the package has a launch intent (it is installed and launchable).
  // A failure of the query throws.
  virtual bool HasLaunchIntent(const std::string& packageName) = 0;
  // Starts the package's launch intent from the current activity.
  virtual void StartLaunchIntent(const std::string& packageName) = 0;
};

struct Bridge {
  // Whether there is a current activity to reach the platform through.
  static bool Available();
  // The current activity's package manager; a NotSupportedException when unavailable.
  static IPackageManager& PackageManager();
  static void SetPackageManager(std::shared_ptr<IPackageManager> manager);
};

}  // namespace Engine::Android
