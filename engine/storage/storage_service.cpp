/*
 * Maps the storage interface onto the device's player preferences and keeps no entries of its own.
 * Booleans and floats travel as texts through Set and Get, whereas integers have their own kind of
 * entry, so a value has to be read by the counterpart of the method that wrote it.
 */
#include "engine/storage/storage_service.h"

#include "core/log_util.h"
#include "platform/engine/assets/file_system.h"
#include "platform/engine/assets/player_prefs.h"
#include "platform/engine/device/engine_log.h"
#include "platform/runtime/number_format.h"
#include "platform/runtime/number_parse.h"

namespace Quarn::Storage {

using Eng::PlayerPrefs;

void StorageService::Set(const std::string& id, const std::string& val) {
  PlayerPrefs::SetString(id, val);
}

void StorageService::SetBool(const std::string& id, bool val) {
  // Goes through the virtual Set, as SetFloat does, so a subclass that overrides Set also sees
  // these writes.
  Set(id, val ? YES_BOOL : NO_BOOL);
}

void StorageService::SetInt(const std::string& id, int val) { PlayerPrefs::SetInt(id, val); }

void StorageService::SetFloat(const std::string& id, float value) {
  Set(id, System::FormatSingle(value, "R"));
}

std::string StorageService::Get(const std::string& id) { return PlayerPrefs::GetString(id, ""); }

int StorageService::GetInt(const std::string& id) { return PlayerPrefs::GetInt(id, 0); }

float StorageService::GetFloat(const std::string& id) {
  const std::string text = Get(id);
  // An absent entry and a stored empty text both arrive as "", and neither is worth a warning.
  if (text.empty()) return 0.0f;
  try {
    return System::ParseSingle(text);
  } catch (const System::FormatException&) {
  } catch (const System::OverflowException&) {
  }
  // Malformed text and a number out of range both fall through to here, so the caller gets a
  // number and not an exception.
  Eng::Debug::LogWarning("[StorageService] The entry '" + id + "' is not a number; 0 is used.");
  return 0.0f;
}

bool StorageService::GetBool(const std::string& id) { return Get(id) == YES_BOOL; }

void StorageService::Remove(const std::string& id) { PlayerPrefs::DeleteKey(id); }

bool StorageService::Exists(const std::string& id) { return PlayerPrefs::HasKey(id); }

void StorageService::Save() { PlayerPrefs::Save(); }

void StorageService::Clear() { PlayerPrefs::DeleteAll(); }

void StorageService::Clear(const std::string& id) { PlayerPrefs::DeleteKey(id); }

std::optional<std::string> StorageService::LogName() const {
  static const std::string name = LogUtil::CreateLogPrefix(std::string("StorageService"));
  return name;
}

std::string StorageUtil::GetPathInStorage(const std::string& storageRelativePath) {
  return Eng::Path::Combine(Eng::Application::PersistentDataPath(), storageRelativePath);
}

}  // namespace Quarn::Storage
