#include "engine/util/device_util.h"

#include "core/time_util.h"
#include "platform/engine/device/android_bridge.h"
#include "platform/engine/assets/player_prefs.h"
#include "platform/engine/device/system_info.h"
#include "platform/runtime/format.h"

namespace Quarn::Engine {

// The guarded calls give the empty text when the platform has no answer, as
// they do on a device that refuses them.
std::string DeviceUtil::GetImei() { return ""; }
// An id the user limited ad tracking for is not used: empty, as none.
std::string DeviceUtil::GetAdid() {
  try {
    auto info = Eng::Android::Bridge::AdvertisingIdClient().GetAdvertisingIdInfo();
    if (!info || info->isLimitAdTrackingEnabled) return "";
    return info->id;
  } catch (...) {
    return "";
  }
}
std::string DeviceUtil::GetAndroidId() { return ""; }

std::string DeviceUtil::GetDeviceModel() { return Eng::SystemInfo::DeviceModel(); }

std::vector<std::pair<std::string, std::string>> DeviceUtil::GetDeviceProperties(bool addIdfa) {
  std::vector<std::pair<std::string, std::string>> properties{
      {"osFamily", "Android"},
      {"osVersion", Eng::SystemInfo::OperatingSystem()},
      {"model", GetDeviceModel()},
      {"idfv", ""},
      {"adid", GetAdid()},
      {"imei", GetImei()},
      {"android_id", GetAndroidId()},
  };
  if (addIdfa) properties.emplace_back("idfa", "");
  return properties;
}

void DeviceUtil::ResetDeviceUniqueIdentifier() {
  Eng::PlayerPrefs::DeleteKey(Eng::SystemInfo::kUniqueIdentifierKey);
}

System::DateTime VersionInfo::RevisionInfo::RevisionTimeUtc() const {
  return TimeUtil::DateTimeFromUnixTimeStampSeconds(DateTimeUtcLong);
}

System::DateTime VersionInfo::RevisionInfo::BuildTimeUtc() const {
  return TimeUtil::DateTimeFromUnixTimeStampSeconds(BuildTimeUtcLong);
}

std::string VersionInfo::FullVersion() const { return System::Format("{0}.{1}", VersionNumber, BuildNumber); }

}  // namespace Quarn::Engine

namespace Halcyra::Lib::Util {

void NativeUtils::ShowNativeAlert(const std::string&, const std::string&, const std::string&,
                                  std::function<void()>) {}

}  // namespace Halcyra::Lib::Util
