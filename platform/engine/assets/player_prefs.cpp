/*
 * Keeps typed key/value preferences in memory for the current device and stores them as a JSON
 * file in its persistent data folder. Every public call goes through Load, which reads the file on
 * first use and afterwards returns the same state. Changes touch only the memory and set dirty;
 * the file is written by Save, or when the state is destroyed with changes still unsaved. A file
 * that cannot be read leaves the preferences empty and is set aside before the next write.
 */
#include "platform/engine/assets/player_prefs.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/assets/atomic_file.h"
#include "platform/engine/assets/store_file.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

namespace {

using json = nlohmann::ordered_json;
using Value = std::variant<int, float, std::string>;

struct PrefsState;
// Declared early because the destructor of PrefsState calls it.
void Write(Device& device, PrefsState& state);

struct PrefsState {
  bool loaded = false;
  // Cleared only by a successful write, so changes from a failed Save are tried again on
  // destruction.
  bool dirty = false;
  bool corrupt = false;  // the file did not read: kept aside before the next write
  std::vector<std::pair<std::string, Value>> entries;  // insertion order
  std::filesystem::path file;
  Device* device = nullptr;
  // The device quits: its slots go after its objects' last hooks ran, so
  // changes made by those hooks are written too.
  ~PrefsState() {
    if (dirty && device) Write(*device, *this);
  }
};

PrefsState& Load() {
  Device& device = Device::Current();
  auto& state = device.Slot<PrefsState>();
  if (state.loaded) return state;
  // Set before reading, so a bad file is reported once and not read again on each call.
  state.loaded = true;
  state.file = device.PersistentDataPath() / PlayerPrefs::kFileName;
  state.device = &device;
  const StoreFileRead file = ReadStoreFile(state.file.string());
  // A missing file is the normal first run: no entries, nothing logged, nothing to set aside.
  if (file.kind == StoreFileRead::Kind::Missing) return state;
  if (file.kind == StoreFileRead::Kind::Link) {
    device.Log().Write(LogType::Warning, "The player preferences file '" + state.file.string() +
                                             "' is a symbolic link; it was not read and is set aside.");
    state.corrupt = true;
    return state;
  }
  try {
    if (file.kind == StoreFileRead::Kind::Failed) throw System::IOException(file.error);
    json j = json::parse(file.text);
    if (!j.is_object() || !j.contains("entries") || !j["entries"].is_array())
      throw std::runtime_error("no entries list");
    // Filled apart from the state and moved in only once every entry has passed; one bad entry
    // rejects the whole file.
    std::vector<std::pair<std::string, Value>> entries;
    for (auto& e : j["entries"]) {
      // Size 2 means the key and exactly one value, so an entry holding both "int" and "float" is
      // refused.
      if (!e.is_object() || !e.contains("key") || !e["key"].is_string() || e.size() != 2)
        throw std::runtime_error("an entry without a key and one value");
      std::string key = e["key"].get<std::string>();
      if (e.contains("int") && e["int"].is_number_integer()) {
        // Read as 64 bits so the range can be checked before narrowing: 2147483648 is rejected
        // instead of wrapping to a negative int.
        auto v = e["int"].get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
          throw std::runtime_error("an int out of range");
        entries.emplace_back(key, static_cast<int>(v));
      } else if (e.contains("float") && e["float"].is_number()) {
        entries.emplace_back(key, e["float"].get<float>());
      } else if (e.contains("float") && e["float"].is_string()) {
        const std::string text = e["float"].get<std::string>();
        // JSON has no literals for these three values, so Write stores them as strings; the
        // spellings must match in both places.
        float v = text == "NaN"         ? std::numeric_limits<float>::quiet_NaN()
                  : text == "Infinity"  ? std::numeric_limits<float>::infinity()
                  : text == "-Infinity" ? -std::numeric_limits<float>::infinity()
                                        : throw std::runtime_error("a bad float");
        entries.emplace_back(key, v);
      } else if (e.contains("string") && e["string"].is_string()) {
        entries.emplace_back(key, e["string"].get<std::string>());
      } else {
        throw std::runtime_error("an entry of unknown kind");
      }
    }
    state.entries = std::move(entries);
  } catch (const std::exception& e) {
    device.Log().Write(LogType::Error, "The player preferences file '" + state.file.string() +
                                           "' is corrupt and was ignored: " + StoreReadFailure(e));
    state.entries.clear();
    state.corrupt = true;
  }
  return state;
}

// Writes all entries whether or not dirty is set; callers decide when it is worth it.
void Write(Device& device, PrefsState& state) {
  json entries = json::array();
  for (auto& [key, value] : state.entries) {
    json e;
    e["key"] = key;
    if (auto* i = std::get_if<int>(&value)) {
      e["int"] = *i;
    } else if (auto* f = std::get_if<float>(&value)) {
      // The JSON library would write a NaN or infinity as null, which Load rejects as an unknown
      // kind, losing every entry with it.
      if (std::isnan(*f))
        e["float"] = "NaN";
      else if (std::isinf(*f))
        e["float"] = *f > 0 ? "Infinity" : "-Infinity";
      else
        e["float"] = *f;
    } else {
      e["string"] = std::get<std::string>(value);
    }
    entries.push_back(std::move(e));
  }
  json root;
  root["entries"] = std::move(entries);
  const std::string text = root.dump(2);
  try {
    // The unreadable file is moved out of the way before its path is written. If that throws, the
    // write is skipped and the flag stays set; once it succeeds, a retry does not repeat it.
    if (state.corrupt) {
      SetAsideCorruptFile(state.file.string());
      state.corrupt = false;
    }
    WriteFileAtomically(state.file.string(), text);
  } catch (const std::exception& e) {
    device.Log().Write(LogType::Error, "Cannot write the player preferences to '" +
                                           state.file.string() + "': " + e.what());
    // Leaves dirty as it was, so the changes still count as unsaved.
    return;
  }
  state.dirty = false;
}

// Linear search. The pointer refers into the vector, so it must not be kept across an insertion or
// removal.
Value* Find(PrefsState& state, const std::string& key) {
  for (auto& [k, v] : state.entries)
    if (k == key) return &v;
  return nullptr;
}

void Set(const std::string& key, Value value) {
  auto& state = Load();
  // An existing key keeps its place in the file order, but its type may change: SetInt on a key
  // holding a string turns it into an int.
  if (Value* existing = Find(state, key))
    *existing = std::move(value);
  else
    state.entries.emplace_back(key, std::move(value));
  state.dirty = true;
}

template <class T>
T Get(const std::string& key, const T& defaultValue) {
  auto& state = Load();
  Value* value = Find(state, key);
  if (!value) return defaultValue;
  // No conversion between kinds: a key set with SetInt to 3 makes GetFloat return the default,
  // though HasKey is true.
  if (auto* typed = std::get_if<T>(value)) return *typed;
  return defaultValue;
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Get<int>(key, defaultValue); }
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  return Get<float>(key, defaultValue);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return Get<std::string>(key, defaultValue);
}
void PlayerPrefs::SetInt(const std::string& key, int value) { Set(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Set(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }
bool PlayerPrefs::HasKey(const std::string& key) { return Find(Load(), key) != nullptr; }

void PlayerPrefs::DeleteKey(const std::string& key) {
  auto& state = Load();
  for (auto it = state.entries.begin(); it != state.entries.end(); ++it)
    if (it->first == key) {
      // Erasing invalidates the iterator, so the loop must be left at once.
      state.entries.erase(it);
      state.dirty = true;
      return;
    }
}

void PlayerPrefs::DeleteAll() {
  auto& state = Load();
  // Has to be tested before clearing; deleting from an empty list causes no write.
  if (!state.entries.empty()) state.dirty = true;
  state.entries.clear();
}

void PlayerPrefs::Save() {
  auto& state = Load();
  // Runs even with nothing changed, which creates the file if it is missing. A failed file write
  // is logged, not thrown.
  Write(Device::Current(), state);
}

}  // namespace Eng
