/*
 * Keeps text entries in memory and mirrors them to one JSON file. The constructor loads the file
 * once; after that, reads are answered from the entry list, and changes only mark it dirty until
 * Save or a take-over calls Write. Each call that names a key first runs TakeOver, so even a plain
 * Get may write this file and delete from the general storage. The typed setters and getters
 * convert to and from text around Set and Get.
 */
#include "appservices/account/secure_storage_service.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/assets/atomic_file.h"
#include "platform/engine/assets/store_file.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/number_format.h"
#include "platform/runtime/number_parse.h"

namespace Halcyra::Gamelib::Account {

namespace {

using OrderedJson = nlohmann::ordered_json;

}  // namespace

SecureStorageService::SecureStorageService(std::shared_ptr<Quarn::Storage::IStorageService> clearStorage,
                                           std::string fileName)
    : _clearStorage(std::move(clearStorage)), _fileName(std::move(fileName)) {
  const Eng::StoreFileRead file = Eng::ReadStoreFile(FilePath());
  if (file.kind == Eng::StoreFileRead::Kind::Missing) return;
  if (file.kind == Eng::StoreFileRead::Kind::Link) {
    // The link is only marked here. It is moved when Write next has changes to store, so a store
    // that is merely read leaves it in place.
    _corrupt = true;
    Eng::Debug::LogWarning("[SecureStorage] The file '" + _fileName +
                           "' is a symbolic link; it was not read and is set aside.");
    return;
  }
  try {
    // Thrown so that an unreadable file takes the same path as a bad text: entries dropped, file
    // marked, one error line.
    if (file.kind == Eng::StoreFileRead::Kind::Failed) throw System::IOException(file.error);
    const auto j = OrderedJson::parse(file.text);
    if (!j.is_object()) throw System::FormatException("not an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
      // One bad entry rejects the whole file: for {"a": "1", "b": 2}, "a" is already in the list
      // when "b" throws, and the handler clears it again.
      if (!it.value().is_string()) throw System::FormatException("an entry that is not a text");
      _entries.emplace_back(it.key(), it.value().get<std::string>());
    }
  } catch (const std::exception&) {
    // The reader's message may quote the file: only the file name is told.
    _entries.clear();
    _corrupt = true;
    Eng::Debug::LogError("[SecureStorage] The file '" + _fileName + "' does not read; it starts empty.");
  }
}

std::string SecureStorageService::FilePath() const {
  return (Eng::Device::Current().PersistentDataPath() / _fileName).string();
}

// The pointer leads into the vector, so it must not be used after an entry is added or erased.
std::string* SecureStorageService::Find(const std::string& id) {
  for (auto& [key, value] : _entries)
    if (key == id) return &value;
  return nullptr;
}

void SecureStorageService::TakeOver(const std::string& id) {
  if (!_clearStorage || !_clearStorage->Exists(id)) return;
  // A value already kept here is the newer one. The clear copy goes only
  // once the file holds the value: after a failed write it stays, and the
  // next access of the key tries again.
  if (!Find(id)) Put(id, _clearStorage->Get(id));
  // Write also returns true when nothing is dirty, as when the file already holds the key; the
  // clear copy then goes at once. After a failed write the entry is still in memory and dirty, so
  // the next call skips Put and comes straight here.
  if (!Write()) return;
  _clearStorage->Clear(id);
  _clearStorage->Save();
}

void SecureStorageService::Put(const std::string& id, std::string value) {
  if (auto* existing = Find(id)) {
    // An equal value leaves the dirty flag alone, so a following Save does not rewrite the file.
    if (*existing == value) return;
    *existing = std::move(value);
  } else {
    _entries.emplace_back(id, std::move(value));
  }
  _dirty = true;
}

void SecureStorageService::Set(const std::string& id, const std::string& val) {
  // With a clear copy present, the old value is written to the file first; the new one then
  // replaces it in memory and reaches the file at the next Save.
  TakeOver(id);
  Put(id, val);
}
void SecureStorageService::SetBool(const std::string& id, bool val) {
  Set(id, val ? Quarn::Storage::StorageService::YES_BOOL : Quarn::Storage::StorageService::NO_BOOL);
}
void SecureStorageService::SetInt(const std::string& id, int val) { Set(id, std::to_string(val)); }
void SecureStorageService::SetFloat(const std::string& id, float value) {
  Set(id, System::FormatSingle(value, "R"));
}

std::string SecureStorageService::Get(const std::string& id) {
  TakeOver(id);
  const auto* value = Find(id);
  return value ? *value : std::string();
}
int SecureStorageService::GetInt(const std::string& id) {
  // An absent key and a text that is not a number both give 0; Exists tells an absent key from a
  // stored 0.
  return System::TryParseInt32(Get(id)).value_or(0);
}
float SecureStorageService::GetFloat(const std::string& id) {
  return System::TryParseSingle(Get(id)).value_or(0.0f);
}
bool SecureStorageService::GetBool(const std::string& id) {
  return Get(id) == Quarn::Storage::StorageService::YES_BOOL;
}

void SecureStorageService::Remove(const std::string& id) {
  // Without this, a clear copy would be moved in at the next access and the removed entry would be
  // back.
  TakeOver(id);
  for (auto it = _entries.begin(); it != _entries.end(); ++it)
    if (it->first == id) {
      _entries.erase(it);
      _dirty = true;
      return;
    }
}
void SecureStorageService::Clear(const std::string& id) { Remove(id); }
void SecureStorageService::Clear() {
  if (!_entries.empty()) _dirty = true;
  _entries.clear();
}

bool SecureStorageService::Exists(const std::string& id) {
  TakeOver(id);
  return Find(id) != nullptr;
}

void SecureStorageService::Save() { Write(); }

bool SecureStorageService::Write() {
  if (!_dirty) return true;
  OrderedJson j = OrderedJson::object();
  for (const auto& [key, value] : _entries) j[key] = value;
  try {
    std::filesystem::create_directories(Eng::Device::Current().PersistentDataPath());
    if (_corrupt) {
      // Must precede the write, which would otherwise replace the damaged file under the same
      // name. The flag drops only after the move succeeds, so a failed move is tried again.
      Eng::SetAsideCorruptFile(FilePath());
      _corrupt = false;
    }
    // dump throws on text that is not valid UTF-8; that counts as a failed write, and the entries
    // stay dirty.
    Eng::WriteFileAtomically(FilePath(), j.dump(), 0600);
    _dirty = false;
    return true;
  } catch (const std::exception& e) {
    Eng::Debug::LogError("[SecureStorage] Cannot write '" + _fileName + "': " + e.what());
    return false;
  }
}

}  // namespace Halcyra::Gamelib::Account
