/*
 * Picks the device id from the platform's advertising id or the engine's own identifier, and keeps
 * the vendor id in a small text file that lies in another package's data folder. A vendor id
 * request goes down three layers: DeviceIdHelper names the key, KeyChain turns the key into a
 * package name, and AndroidSharedDataAccessor finds that package's folder and reads or replaces
 * the file. A missing package or a failed read comes back up as an empty string, which the top
 * layer takes as a sign to ask the device itself. The clipboard calls at the end share nothing
 * with the rest.
 */
#include "appservices/account/device_id_helper.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/util/device_util.h"
#include "platform/engine/device/android_bridge.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/device/gui_utility.h"
#include "platform/engine/assets/atomic_file.h"
#include "platform/engine/assets/player_prefs.h"
#include "platform/engine/assets/store_file.h"
#include "platform/engine/device/system_info.h"
#include "platform/runtime/exceptions.h"

namespace Halcyra::Gamelib::Account {

namespace {
constexpr int kGetMetaData = 128;

std::string ExceptionText(const std::exception& e) { return Eng::ExceptionEntryText(e); }
}  // namespace

std::string DeviceIdHelper::GetOrGenerateUniqueDeviceId() {
  // This stands outside the try, so an error while saving the preference goes to the caller and
  // does not select the fallback id. The flag is stored as 0 whichever id is returned below.
  SetIsClientGeneratedId(false);
  try {
    auto info = Eng::Android::Bridge::AdvertisingIdClient().GetAdvertisingIdInfo();
    // The user's choice to limit ad tracking is honoured: the advertising
    // id does not become the device id then.
    if (info && !info->isLimitAdTrackingEnabled) return info->id;
    // Reached when there is no info object or when tracking is limited; neither case logs an
    // error.
    return Eng::SystemInfo::DeviceUniqueIdentifier();
  } catch (const std::exception& e) {
    Eng::Debug::LogError("Error AdvId " + ExceptionText(e));
    return Eng::SystemInfo::DeviceUniqueIdentifier();
  }
}

bool DeviceIdHelper::IsEmptyId(const std::optional<std::string>& id) {
  // The absent case is tested first because the later tests dereference the optional. The GUID is
  // compared as exact text, so 32 zeros without the dashes count as a real id.
  return !id || id->empty() || *id == EmptyGuid;
}

bool DeviceIdHelper::IsClientGeneratedId() { return Eng::PlayerPrefs::GetInt(IsClientGeneratedIdKey, 0) == 1; }

void DeviceIdHelper::SetIsClientGeneratedId(bool value) {
  Eng::PlayerPrefs::SetInt(IsClientGeneratedIdKey, value ? 1 : 0);
  Eng::PlayerPrefs::Save();
}

// A stored id wins over the device's, so the answer stays the same while the shared file holds
// one. An empty device id is stored too, but it reads as absent, and the next call asks the device
// again. The outcome of the write is dropped: the id is returned even if it could not be kept.
std::string DeviceIdHelper::GetIdfv() {
  std::string idfv = GetIdfvFromKeyChain();
  if (!idfv.empty()) return idfv;
  idfv = Quarn::Engine::DeviceUtil::GetIdfv();
  SetIdfvInKeyChain(idfv);
  return idfv;
}

std::string DeviceIdHelper::GetIdfvFromKeyChain() { return KeyChain::GetSharedString(IdfvKey); }
void DeviceIdHelper::SetIdfvInKeyChain(const std::string& value) { KeyChain::SetSharedString(IdfvKey, value); }
void DeviceIdHelper::ResetIdfvInKeyChain() { SetIdfvInKeyChain(""); }

std::string KeyChain::GetSharedString(const std::string& name) {
  Eng::Debug::Log("GetSharedString " + name);
  // The key selects the package, not an entry inside a file: "idfv_value" reads the file "shared"
  // of the package "com.mirovast.idfv_value". SetSharedString must build the name in the same way,
  // or written values would not be found.
  return AndroidSharedDataAccessor::GetSharedString(std::string(AndroidBundleCompanyPart) + "." + name, "shared");
}

std::string KeyChain::GetSharedString(const std::string& name, const std::string&, const std::string&) {
  return GetSharedString(name);
}

void KeyChain::SetSharedString(const std::string& name, const std::string& value) {
  Eng::Debug::Log("SetSharedString " + name);
  AndroidSharedDataAccessor::SetSharedString(std::string(AndroidBundleCompanyPart) + "." + name, value);
}

void KeyChain::SetSharedString(const std::string& name, const std::string& value, const std::string&,
                               const std::string&) {
  SetSharedString(name, value);
}

std::optional<std::string> AndroidSharedDataAccessor::GetSharedFilePath(const std::string& bundleName,
                                                                        const std::string& name) {
  try {
    const std::string dataDir =
        Eng::Android::Bridge::PackageManager().GetApplicationDataDir(bundleName, kGetMetaData);
    return (std::filesystem::path(dataDir) / "files" / name).string();
  } catch (const std::exception& e) {
    // The bridge's exception is told apart by its message text alone, so a missing package worded
    // otherwise would be logged as an error.
    if (std::string(e.what()).find("NameNotFoundException") != std::string::npos) return std::nullopt;
    Eng::Debug::LogError("GetSharedFilePath " + bundleName + " failed: " + ExceptionText(e));
    return std::nullopt;
  }
}

std::string AndroidSharedDataAccessor::GetSharedString(const std::string& bundleName, const std::string& name) {
  const auto path = GetSharedFilePath(bundleName, name);
  if (!path) return "";
  // Another package's file: a link there is not followed, and it holds one
  // short value, so a bigger file is not read.
  const auto file = Eng::ReadStoreFile(*path, kMaxSharedValueBytes);
  switch (file.kind) {
    // No file is the normal state before the first write, hence no log line.
    case Eng::StoreFileRead::Kind::Missing: return "";
    case Eng::StoreFileRead::Kind::Read: return file.text;
    case Eng::StoreFileRead::Kind::Link:
      Eng::Debug::LogWarning("GetSharedString " + bundleName + ": the file is a symbolic link; it is not read.");
      return "";
    // Only this case goes on to the error line below the switch.
    case Eng::StoreFileRead::Kind::Failed: break;
  }
  Eng::Debug::LogError("GetSharedString " + bundleName + " failed: " + file.error);
  return "";
}

bool AndroidSharedDataAccessor::SetSharedString(const std::string& bundleName, const std::string& value) {
  const auto path = GetSharedFilePath(bundleName, "shared");
  if (!path) return false;
  try {
    const auto folder = std::filesystem::path(*path).parent_path();
    // Must come before the write, which needs the folder. It does nothing when the folder exists,
    // and a failure throws into the handler below.
    std::filesystem::create_directories(folder);
    Eng::WriteFileAtomically(*path, value);
    return true;
  } catch (const std::exception& e) {
    Eng::Debug::LogError("SetSharedString " + bundleName + " failed: " + ExceptionText(e));
    return false;
  }
}

}  // namespace Halcyra::Gamelib::Account

namespace Mirovast {

void Clipboard::SetText(const std::string& text) { Eng::GUIUtility::SetSystemCopyBuffer(text); }
void Clipboard::SetTextByClick(const std::string& text) { Eng::GUIUtility::SetSystemCopyBuffer(text); }

}  // namespace Mirovast
