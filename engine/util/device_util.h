#pragma once
// Device identifiers, the build's version record, the alert stub and the
// language-flag record.
//
// The identifiers come through the Android system on a phone. The advertising
// id comes through the engine's Android bridge (empty without an answer);
// the others give what a desktop device does: the empty text (the device
// model and operating system come from the engine).
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/data_assets.h"
#include "platform/runtime/date_time.h"

namespace Quarn::Engine {

struct DeviceUtil {
  static std::string GetImei();
  static std::string GetAdid();
  static std::string GetAndroidId();
  static std::string GetIdfa() { return ""; }
  static std::string GetIdfv() { return ""; }
  static std::string GetDeviceModel();
  // In this order: "osFamily" "Android", "osVersion", "model", "idfv",
  // "adid", "imei", "android_id", and "idfa" last when asked for.
  static std::vector<std::pair<std::string, std::string>> GetDeviceProperties(bool addIdfa);
  // Forgets the stored "deviceUniqueIdentifier" (a new one is made on the
  // next read).
  static void ResetDeviceUniqueIdentifier();
};

// The build's version record: one data asset ("VersionInfo"), loaded on
// first use.
class VersionInfo : public DataAssetSingleton<VersionInfo> {
  SYSTEM_CLASS(VersionInfo, "Quarn.Engine.VersionInfo", Eng::DataAsset)
  static void Describe(auto& t) {
    t.Field("VersionNumber", &VersionInfo::VersionNumber)
        .Field("BuildNumber", &VersionInfo::BuildNumber)
        .Field("RevisionVersion", &VersionInfo::RevisionVersion)
        .AddAttribute(
            System::MakeAttribute<Eng::CreateAssetMenuAttribute>("VersionInfo", "Data/VersionInfo"));
  }

 public:
  struct RevisionInfo {
    SYSTEM_STRUCT(RevisionInfo, "Quarn.Engine.VersionInfo+RevisionInfo")
    static void Describe(auto& t) {
      t.Field("Sha", &RevisionInfo::Sha)
          .Field("BranchName", &RevisionInfo::BranchName)
          .Field("DateTimeUtcLong", &RevisionInfo::DateTimeUtcLong)
          .Field("IsDirty", &RevisionInfo::IsDirty)
          .Field("BuildTimeUtcLong", &RevisionInfo::BuildTimeUtcLong);
    }

    std::string Sha;
    std::string BranchName;
    std::int64_t DateTimeUtcLong = 0;  // Unix seconds of the source revision
    bool IsDirty = false;
    std::int64_t BuildTimeUtcLong = 0;  // Unix seconds of the build
    System::DateTime RevisionTimeUtc() const;
    System::DateTime BuildTimeUtc() const;
  };

  std::string VersionNumber;
  int BuildNumber = 0;
  RevisionInfo RevisionVersion;
  // "{0}.{1}": version and build ("1.4.37").
  std::string FullVersion() const;
};

}  // namespace Quarn::Engine

namespace Halcyra::Lib::Util {

struct NativeUtils {
  // Shows nothing in this build; onComplete is never called.
  static void ShowNativeAlert(const std::string& title, const std::string& message,
                              const std::string& button, std::function<void()> onComplete);
};

}  // namespace Halcyra::Lib::Util

namespace Mirovast::Lib::Localization {

// One language of the localisation configuration and its flag (a sprite
// name in this engine).
struct LocalizedFlags {
  SYSTEM_STRUCT(LocalizedFlags, "Mirovast.Lib.Localization.LocalizedFlags")
  static void Describe(auto& t) {
    t.Field("Language", &LocalizedFlags::Language)
        .Field("Sprite", &LocalizedFlags::Sprite);
  }

  std::string Language = "English";
  std::string Sprite;
};

}  // namespace Mirovast::Lib::Localization
