#pragma once
// Files, folders and paths as the application uses them, and the device's
// folders. Text is UTF-8: reading skips a leading byte-order mark, writing
// adds one only when asked; the forms with a System::Text::Encoding read and
// write other encodings. Errors are System::IOException kinds with the
// runtime's messages ("Could not find file '<path>'.").
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/text_encoding.h"

namespace Eng {

using Bytes = std::vector<std::uint8_t>;

struct File {
  static bool Exists(const std::string& path);
  static std::string ReadAllText(const std::string& path);
  // Read as the runtime reads a whole file in an encoding: a UTF-8 or UTF-16
  // byte-order mark selects that encoding (and is skipped), else `encoding`.
  static std::string ReadAllText(const std::string& path, const System::Text::Encoding& encoding);
  static Bytes ReadAllBytes(const std::string& path);
  // Creates or replaces the file (the folder must exist).
  static void WriteAllText(const std::string& path, const std::string& text, bool withBom = false);
  // The encoding's byte-order mark (when it has one, also before an empty
  // text), then the text in that encoding.
  static void WriteAllText(const std::string& path, const std::string& text,
                           const System::Text::Encoding& encoding);
  static void WriteAllBytes(const std::string& path, const Bytes& bytes);
  // Adds to the end, creating the file when it is missing.
  static void AppendAllText(const std::string& path, const std::string& text);
  static void AppendAllBytes(const std::string& path, const Bytes& bytes);
  // Nothing when the file does not exist.
  static void Delete(const std::string& path);
  // Fails when the source is missing or the target exists.
  static void Move(const std::string& from, const std::string& to);
  static void Copy(const std::string& from, const std::string& to, bool overwrite = false);
  static std::int64_t Length(const std::string& path);
};

struct Directory {
  static bool Exists(const std::string& path);
  // With every missing parent; nothing when it exists.
  static void CreateDirectory(const std::string& path);
  // An empty folder, or with `recursive` everything in it.
  static void Delete(const std::string& path, bool recursive = false);
  // Full paths of the files (or folders) directly inside, sorted by name;
  // the pattern may hold '*' and '?'.
  static std::vector<std::string> GetFiles(const std::string& path,
                                           const std::string& pattern = "*");
  static std::vector<std::string> GetDirectories(const std::string& path);
};

struct Path {
  static std::string Combine(const std::string& a, const std::string& b);
  static std::string Combine(const std::string& a, const std::string& b, const std::string& c);
  static std::string GetFileName(const std::string& path);
  static std::string GetFileNameWithoutExtension(const std::string& path);
  // With its dot (".json"); "" when there is none.
  static std::string GetExtension(const std::string& path);
  static std::string ChangeExtension(const std::string& path, const std::string& extension);
  // "" for a path without a folder part.
  static std::string GetDirectoryName(const std::string& path);
  static std::string GetFullPath(const std::string& path);
};

// The current device's folders and run state.
struct Application {
  // Writable, kept between runs of the device.
  static std::string PersistentDataPath();
  // Read-only files shipped with the content ("<content>/streaming").
  static std::string StreamingAssetsPath();
  // The content folder.
  static std::string DataPath();
  // Writable scratch space, created on first use.
  static std::string TemporaryCachePath();
  static bool IsPlaying() { return true; }
};

}  // namespace Eng
