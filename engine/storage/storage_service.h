#pragma once
// The application's small key-value store for persistent settings.
//
// StorageService keeps every entry in the device's player preferences
// (Engine::PlayerPrefs): texts as text entries, integers as integer entries,
// floats as their invariant text and booleans as the texts "1" and "0". It is
// the implementation in use; start-up registers it in the permanent service
// layer, where stored settings find it.
#include <optional>
#include <string>

#include "core/services/service_base.h"

namespace Quarn::Storage {

class IStorageService : public virtual Service::IService {
  SYSTEM_INTERFACE(IStorageService, "Quarn.Storage.IStorageService", Service::IService)

 public:
  virtual void Set(const std::string& id, const std::string& val) = 0;
  virtual void SetBool(const std::string& id, bool val) = 0;
  virtual void SetInt(const std::string& id, int val) = 0;
  virtual void SetFloat(const std::string& id, float value) = 0;
  // "" when there is no entry.
  virtual std::string Get(const std::string& id) = 0;
  virtual int GetInt(const std::string& id) = 0;
  virtual float GetFloat(const std::string& id) = 0;
  virtual bool GetBool(const std::string& id) = 0;
  virtual void Remove(const std::string& id) = 0;
  virtual bool Exists(const std::string& id) = 0;
  virtual void Save() = 0;
  // Every entry.
  virtual void Clear() = 0;
  // One entry.
  virtual void Clear(const std::string& id) = 0;
};

class StorageService : public Service::ServiceBase, public virtual IStorageService {
  SYSTEM_CLASS(StorageService, "Quarn.Storage.StorageService", Service::ServiceBase,
               Storage::IStorageService)

 public:
  static constexpr const char* YES_BOOL = "1";
  static constexpr const char* NO_BOOL = "0";

  void Set(const std::string& id, const std::string& val) override;
  // "1" for true, "0" for false (text entries).
  void SetBool(const std::string& id, bool val) override;
  void SetInt(const std::string& id, int val) override;
  // The float's invariant text, shortest form that reads back to the same
  // float ("0.5", never "0,5").
  void SetFloat(const std::string& id, float value) override;
  // The text entry; "" when there is none (or the entry is not a text).
  std::string Get(const std::string& id) override;
  // 0 when there is no integer entry.
  int GetInt(const std::string& id) override;
  // 0 for an empty text; any other text is read as an invariant float. A
  // text that is not one (written by other code) gives 0 and the warning
  // "[StorageService] The entry '<id>' is not a number; 0 is used."
  float GetFloat(const std::string& id) override;
  // True only for the text "1".
  bool GetBool(const std::string& id) override;
  void Remove(const std::string& id) override;
  bool Exists(const std::string& id) override;
  // Writes the preferences to the disk now.
  void Save() override;
  void Clear() override;
  void Clear(const std::string& id) override;

  // "StorageService"; no colour.
  std::optional<std::string> LogName() const override;
  std::optional<Eng::Color> LogColor() const override { return std::nullopt; }
};

struct StorageUtil {
  // The device's persistent data folder joined with the relative path.
  static std::string GetPathInStorage(const std::string& storageRelativePath);
};

}  // namespace Quarn::Storage
