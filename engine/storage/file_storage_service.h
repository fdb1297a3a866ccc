#pragma once
// A storage service that keeps all its entries in one JSON file of the
// persistent data folder, read when it is made and written by Save(). The
// application does not use it (StorageService is the one in use).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/storage/storage_service.h"

namespace Code::Lib::Quarn::Storage {

class FileStorageService : public ::Quarn::Service::ServiceBase,
                           public virtual ::Quarn::Storage::IStorageService {
  SYSTEM_CLASS(FileStorageService, "Code.Lib.Quarn.Storage.FileStorageService",
               ::Quarn::Service::ServiceBase, ::Quarn::Storage::IStorageService)
  static void Describe(auto& t) { t.Factory(nullptr); }

 public:
  // Reads the file when it exists; an unreadable file gives an empty store
  // and the error line "Error reading FileStorageService file <name>.
  // Exception: <type>: <reason>" (and the trace, when there is one). That
  // file is kept as "<name>.corrupt" when the store is next saved.
  explicit FileStorageService(std::string fileName);

  void Set(const std::string& id, const std::string& val) override;
  void SetBool(const std::string& id, bool val) override;
  void SetInt(const std::string& id, int val) override;
  void SetFloat(const std::string& id, float value) override;
  // "" when absent; an entry of another kind is an InvalidCastException.
  std::string Get(const std::string& id) override;
  // 0 when absent; any stored number converted (a number read from the file
  // is the JSON reader's 64-bit integer or double), rounded half to even; a
  // number beyond an int's range is an OverflowException, a text or boolean
  // an InvalidCastException.
  int GetInt(const std::string& id) override;
  float GetFloat(const std::string& id) override;
  // False when absent; an entry of another kind is an InvalidCastException.
  bool GetBool(const std::string& id) override;
  void Remove(const std::string& id) override;
  bool Exists(const std::string& id) override;
  // Writes every entry as one indented JSON object, replacing the file as a
  // whole (a failed or interrupted write leaves the old file).
  void Save() override;
  void Clear() override;
  void Clear(const std::string& id) override;

  std::optional<std::string> LogName() const override { return _logName; }
  void SetLogName(std::optional<std::string> name) { _logName = std::move(name); }
  std::optional<Eng::Color> LogColor() const override { return _logColor; }
  void SetLogColor(std::optional<Eng::Color> color) { _logColor = color; }

  const std::string& FileName() const { return _fileName; }
  std::string FilePath() const;

 private:
  // Text, bool, 32-bit integer and float as set; 64-bit integers and doubles
  // as read back from the file; none for JSON null; other JSON kept as text.
  struct Other {
    std::string json;
  };
  using Value = std::variant<std::monostate, std::string, bool, std::int32_t, float, std::int64_t,
                             double, Other>;
  Value* Find(const std::string& id);
  void Put(const std::string& id, Value value);

  std::string _fileName;
  std::vector<std::pair<std::string, Value>> _data;  // insertion order
  bool _corrupt = false;
  std::optional<std::string> _logName;
  std::optional<Eng::Color> _logColor;
};

struct PathUtil {
  // `path` without `relativeTo` and the one separator after it (in UTF-16
  // units, as the runtime counts). The caller passes a path that starts so;
  // a shorter path is an ArgumentOutOfRangeException.
  static std::string GetRelativePath(const std::string& relativeTo, const std::string& path);
};

}  // namespace Code::Lib::Quarn::Storage
