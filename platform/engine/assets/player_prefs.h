#pragma once
// Player preferences: the current device's key -> int | float | string map,
// kept in "preferences.json" in its persistent data folder. Loaded on first
// use, written by Save() and when the device quits (when changed). A write
// goes to a temporary file that then replaces the old one, so a crash never
// leaves half a file; a corrupt file is logged as an error and ignored.
#include <string>

namespace Eng {

struct PlayerPrefs {
  static constexpr const char* kFileName = "preferences.json";

  // A missing key, or a key holding another kind, gives the default.
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static void Save();
};

}  // namespace Eng
