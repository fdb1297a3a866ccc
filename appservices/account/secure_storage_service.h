#pragma once
// A storage service for secrets (tokens, sessions): the entries live in one
// JSON file of the persistent data folder that only this user may read or
// write (mode 0600, written whole through a temporary file of the same
// mode), not among the general preferences. A phone build would put the
// platform's keystore behind the same interface.
//
// Take-over: an entry left in the clear in the general storage under the
// same key (by an older build) is moved here on first access of that key
// and deleted there once this store's file holds it (a failed write keeps
// the clear copy; the next access tries again).
//
// A file that does not read is kept as "<file>.corrupt" (still owner-only)
// before a new one is written.
//
// Every value is kept as text (numbers and flags as their invariant text).
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/services/service_base.h"
#include "engine/storage/storage_service.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::Account {

class SecureStorageService : public Quarn::Service::ServiceBase,
                             public virtual Quarn::Storage::IStorageService {
  SYSTEM_CLASS(SecureStorageService, "Halcyra.Gamelib.Account.SecureStorageService", Quarn::Service::ServiceBase,
               Quarn::Storage::IStorageService)

 public:
  static constexpr const char* kDefaultFileName = "secure_settings.json";

  // `clearStorage`: the general storage an older build may have left the
  // same keys in (none: no take-over). A file that does not read gives an
  // empty store and an error line (no content of the file is logged).
  explicit SecureStorageService(std::shared_ptr<Quarn::Storage::IStorageService> clearStorage,
                                std::string fileName = kDefaultFileName);

  void Set(const std::string& id, const std::string& val) override;
  void SetBool(const std::string& id, bool val) override;
  void SetInt(const std::string& id, int val) override;
  void SetFloat(const std::string& id, float value) override;
  std::string Get(const std::string& id) override;
  int GetInt(const std::string& id) override;
  float GetFloat(const std::string& id) override;
  bool GetBool(const std::string& id) override;
  void Remove(const std::string& id) override;
  bool Exists(const std::string& id) override;
  // Writes the file when something changed (an error line on failure; the
  // old file then stays).
  void Save() override;
  void Clear() override;
  void Clear(const std::string& id) override;

  std::optional<std::string> LogName() const override { return "SecureStorage"; }
  std::optional<Eng::Color> LogColor() const override { return std::nullopt; }

  std::string FilePath() const;

 private:
  std::string* Find(const std::string& id);
  void TakeOver(const std::string& id);
  // Save(): true when the file holds every entry (nothing to write, or written).
  bool Write();
  void Put(const std::string& id, std::string value);

  std::shared_ptr<Quarn::Storage::IStorageService> _clearStorage;
  std::string _fileName;
  std::vector<std::pair<std::string, std::string>> _entries;  // insertion order
  bool _dirty = false;
  bool _corrupt = false;  // the file did not read: kept aside before the next write
};

}  // namespace Halcyra::Gamelib::Account
