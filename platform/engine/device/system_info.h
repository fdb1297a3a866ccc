#pragma once
// What the device says about itself. Without a platform behind it, the
// device answers as a desktop device does: model "Headless", operating
// system "Headless Linux". Tests may set other answers, per device.
#include <string>

namespace Eng {

struct SystemInfo {
  static std::string DeviceModel();
  static std::string OperatingSystem();
  static void SetDeviceModel(std::string model);
  static void SetOperatingSystem(std::string text);
  // The preference "deviceUniqueIdentifier" when it holds a text; otherwise
  // a new identifier (32 hexadecimal digits from the device's id source),
  // stored there.
  static std::string DeviceUniqueIdentifier();
  static constexpr const char* kUniqueIdentifierKey = "deviceUniqueIdentifier";
};

}  // namespace Eng
