#pragma once
// The device's identity: the device id worked out from the platform's
// advertising id, the vendor id kept in a value store shared by the maker's
// applications on one device (KeyChain over AndroidSharedDataAccessor: one
// file "files/shared" in the data folder of the package "com.mirovast." +
// key), and the clipboard.
//
// Headless there is no Android activity: the bridge's calls fail as "not
// supported", so the device id falls back to the engine's device unique
// identifier and the shared store reads empty and refuses writes (each
// logged as an error, as any platform failure other than a missing package).
//
// Identifiers and shared values are never logged; only key names are.
#include <cstddef>
#include <optional>
#include <string>

namespace Halcyra::Gamelib::Account {

struct DeviceIdHelper {
  static constexpr const char* IdfvKey = "idfv_value";
  static constexpr const char* IsClientGeneratedIdKey = "Account.IsClientGeneratedId";
  static constexpr const char* EmptyGuid = "00000000-0000-0000-0000-000000000000";

  // Clears IsClientGeneratedId, then gives the advertising id (or the
  // device unique identifier when the platform has no info object or
  // fails: "Error AdvId <exception>").
  static std::string GetOrGenerateUniqueDeviceId();
  // None, "" and the all-zero GUID text.
  static bool IsEmptyId(const std::optional<std::string>& id);
  // The preference "Account.IsClientGeneratedId" (1 = true, absent = 0);
  // setting it saves the preferences at once.
  static bool IsClientGeneratedId();
  static void SetIsClientGeneratedId(bool value);
  // The shared vendor id when it is not empty; else the device's own (empty
  // on this platform), written to the shared store.
  static std::string GetIdfv();
  static std::string GetIdfvFromKeyChain();
  static void SetIdfvInKeyChain(const std::string& value);
  // Writes "" under "idfv_value".
  static void ResetIdfvInKeyChain();
};

struct KeyChain {
  static constexpr const char* AndroidBundleCompanyPart = "com.mirovast";
  static constexpr const char* kServiceName = "bundle";
  static constexpr const char* kAccessGroup = "com.mirovast.shared";

  // Info line "GetSharedString <name>", then the shared value ("" when
  // there is none).
  static std::string GetSharedString(const std::string& name);
  // The service name and access group serve other platforms only.
  static std::string GetSharedString(const std::string& name, const std::string& serviceName,
                                     const std::string& accessGroup);
  // Info line "SetSharedString <name>" (never the value), then the write;
  // its outcome is not reported.
  static void SetSharedString(const std::string& name, const std::string& value);
  static void SetSharedString(const std::string& name, const std::string& value, const std::string& serviceName,
                              const std::string& accessGroup);
};

struct AndroidSharedDataAccessor {
  // The most a shared file may hold (it holds one identifier).
  static constexpr std::size_t kMaxSharedValueBytes = 4096;
  // The package's data folder joined with "files" and the name; none when
  // the package is not installed (quietly) or the platform fails (logged).
  static std::optional<std::string> GetSharedFilePath(const std::string& bundleName, const std::string& name);
  // The file's whole text; "" without a path or a file, or when it does not
  // read (logged): a symbolic link in its place (a warning, not followed),
  // or a file of more than kMaxSharedValueBytes bytes (an error line).
  static std::string GetSharedString(const std::string& bundleName, const std::string& name);
  // Replaces the file "shared" of the package with the value (its folder is
  // made when missing); false without a path or when the write fails
  // (logged).
  static bool SetSharedString(const std::string& bundleName, const std::string& value);
};

}  // namespace Halcyra::Gamelib::Account

namespace Mirovast {

struct Clipboard {
  // Put the text on the system clipboard.
  static void SetText(const std::string& text);
  static void SetTextByClick(const std::string& text);
};

}  // namespace Mirovast
