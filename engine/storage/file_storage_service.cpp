/*
 * Keeps named values in memory and stores them as one JSON object in the persistent data folder.
 * The constructor reads the file once; setters and removals change the memory alone, and nothing
 * reaches the disk until Save. A file that could not be read leaves the store empty and marked,
 * and the next Save moves it aside before writing. Values return from JSON in wider types than
 * they were set with, so the number getters accept several stored types.
 */
#include "engine/storage/file_storage_service.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/storage/setting_json.h"
#include "platform/engine/assets/atomic_file.h"
#include "platform/engine/assets/file_system.h"
#include "platform/engine/assets/store_file.h"
#include "platform/engine/device/engine_log.h"
#include "platform/runtime/utf16.h"

namespace Code::Lib::Quarn::Storage {

namespace {

using Json = nlohmann::ordered_json;
using ::Quarn::LogUtil;

[[noreturn]] void ThrowCast(const std::string& id, const char* kind) {
  throw System::InvalidCastException("The entry '" + id + "' does not hold " + kind + ".");
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The limits follow from that:
// 2147483647.5 would round up out of range and is refused, while -2147483648.5 rounds to the
// smallest int and passes. NaN is refused too.
int RoundToInt32(double value) {
  if (std::isnan(value) || value >= 2147483647.5 || value < -2147483648.5)
    throw System::OverflowException("Value was either too large or too small for an Int32.");
  return static_cast<int>(std::nearbyint(value));  // halves to even
}

}  // namespace

FileStorageService::FileStorageService(std::string fileName) : _fileName(std::move(fileName)) {
  const std::string path = FilePath();
  const Eng::StoreFileRead file = Eng::ReadStoreFile(path);
  if (file.kind == Eng::StoreFileRead::Kind::Missing) return;
  if (file.kind == Eng::StoreFileRead::Kind::Link) {
    // Marks the link so that Save sets it aside before writing. Nothing was loaded, so the store
    // starts empty.
    _corrupt = true;
    LogUtil::LogWarning(this, "The FileStorageService file " + _fileName +
                                  " is a symbolic link; it was not read and is set aside.");
    return;
  }
  try {
    if (file.kind == Eng::StoreFileRead::Kind::Failed) throw System::IOException(file.error);
    // A UTF-8 byte order mark in front is no part of the JSON.
    const std::string text = file.text.rfind("\xEF\xBB\xBF", 0) == 0 ? file.text.substr(3) : file.text;
    // An empty file, or one with just the byte order mark, is read as null and gives an empty
    // store without being marked corrupt.
    Json root = Json::parse(text.empty() ? std::string("null") : text);
    if (root.is_null()) return;
    if (!root.is_object()) throw System::FormatException("The file does not hold a JSON object.");
    for (auto it = root.begin(); it != root.end(); ++it) {
      const Json& v = it.value();
      Value value;
      // The order of the number tests matters. An unsigned value above the int64 range, such as
      // 9223372036854775808, also counts as an integer, so it is caught first and kept as a
      // double. Arrays and nested objects are kept as JSON text and written back by Save.
      if (v.is_string())
        value = v.get<std::string>();
      else if (v.is_boolean())
        value = v.get<bool>();
      else if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(
                                                                   std::numeric_limits<std::int64_t>::max()))
        value = v.get<double>();
      else if (v.is_number_integer())
        value = v.get<std::int64_t>();
      else if (v.is_number_float())
        value = v.get<double>();
      else if (v.is_null())
        value = std::monostate{};
      else
        value = Other{v.dump()};
      Put(it.key(), std::move(value));
    }
  } catch (const std::exception& e) {
    // The error may come after some entries were stored; dropping them leaves an empty store, not
    // half of one.
    _data.clear();
    _corrupt = true;
    const std::string trace = LogUtil::ToFullStackTrace(e, 50);
    LogUtil::LogError(this, "Error reading FileStorageService file " + _fileName +
                                ". Exception: " + Eng::StoreReadFailure(e) +
                                (trace.empty() ? "" : "\n" + trace));
  }
}

std::string FileStorageService::FilePath() const {
  return Eng::Path::Combine(Eng::Application::PersistentDataPath(), _fileName);
}

// Searches from the front. The pointer refers into the vector, so it must not be kept across a Put
// or Remove.
FileStorageService::Value* FileStorageService::Find(const std::string& id) {
  for (auto& [key, value] : _data)
    if (key == id) return &value;
  return nullptr;
}

// Replaces a value in its place and appends a new id, so ids stay unique and keep the order in
// which they were first set.
void FileStorageService::Put(const std::string& id, Value value) {
  if (Value* existing = Find(id))
    *existing = std::move(value);
  else
    _data.emplace_back(id, std::move(value));
}

void FileStorageService::Set(const std::string& id, const std::string& val) { Put(id, val); }
void FileStorageService::SetBool(const std::string& id, bool val) { Put(id, val); }
void FileStorageService::SetInt(const std::string& id, int val) { Put(id, std::int32_t{val}); }
void FileStorageService::SetFloat(const std::string& id, float value) { Put(id, value); }

// A missing id and a stored null both give the empty text; a number or boolean is not converted
// but throws.
std::string FileStorageService::Get(const std::string& id) {
  Value* value = Find(id);
  if (!value || std::holds_alternative<std::monostate>(*value)) return "";
  if (auto* text = std::get_if<std::string>(value)) return *text;
  ThrowCast(id, "a text");
}

// SetInt stores 32 bits, but the same entry is 64 bits after a reload, so both are read. Fractions
// are rounded, and a missing id gives 0. A text, boolean or null throws.
int FileStorageService::GetInt(const std::string& id) {
  Value* value = Find(id);
  if (!value) return 0;
  if (auto* i = std::get_if<std::int32_t>(value)) return *i;
  if (auto* l = std::get_if<std::int64_t>(value)) {
    if (*l < std::numeric_limits<int>::min() || *l > std::numeric_limits<int>::max())
      throw System::OverflowException("Value was either too large or too small for an Int32.");
    return static_cast<int>(*l);
  }
  if (auto* f = std::get_if<float>(value)) return RoundToInt32(*f);
  if (auto* d = std::get_if<double>(value)) return RoundToInt32(*d);
  ThrowCast(id, "a number");
}

float FileStorageService::GetFloat(const std::string& id) {
  Value* value = Find(id);
  if (!value) return 0.0f;
  if (auto* f = std::get_if<float>(value)) return *f;
  if (auto* d = std::get_if<double>(value)) return static_cast<float>(*d);
  if (auto* i = std::get_if<std::int32_t>(value)) return static_cast<float>(*i);
  if (auto* l = std::get_if<std::int64_t>(value)) return static_cast<float>(*l);
  ThrowCast(id, "a number");
}

// Numbers are not taken as booleans: a stored 1 throws.
bool FileStorageService::GetBool(const std::string& id) {
  Value* value = Find(id);
  if (!value) return false;
  if (auto* b = std::get_if<bool>(value)) return *b;
  ThrowCast(id, "a boolean");
}

void FileStorageService::Remove(const std::string& id) {
  for (auto it = _data.begin(); it != _data.end(); ++it)
    if (it->first == id) {
      _data.erase(it);
      return;
    }
}

bool FileStorageService::Exists(const std::string& id) { return Find(id) != nullptr; }

void FileStorageService::Save() {
  Json root = Json::object();
  for (auto& [key, value] : _data) {
    Json j;
    std::visit(
        [&](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::monostate>)
            j = nullptr;
          else if constexpr (std::is_same_v<V, Other>)
            j = Json::parse(v.json);
          else
            j = ::Quarn::Engine::Settings::ToJson(v);
        },
        value);
    root[key] = std::move(j);
  }
  // The unreadable file is moved away before the write, which would otherwise replace it. The flag
  // is then cleared, so later saves do not set aside the good file.
  if (_corrupt) {
    Eng::SetAsideCorruptFile(FilePath());
    _corrupt = false;
  }
  Eng::WriteFileAtomically(FilePath(), root.dump(2));
}

// Empties the memory alone. The file keeps its entries until Save, and a corrupt mark stays in
// force.
void FileStorageService::Clear() { _data.clear(); }

void FileStorageService::Clear(const std::string& id) { Remove(id); }

// The extra 1 skips the separator: "/data" and "/data/a.json" cut six units and give "a.json". The
// path must start with relativeTo, given without a trailing separator; neither is checked.
std::string PathUtil::GetRelativePath(const std::string& relativeTo, const std::string& path) {
  return System::Utf16Substring(path, System::Utf16Length(relativeTo) + 1);
}

}  // namespace Code::Lib::Quarn::Storage
