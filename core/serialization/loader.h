#pragma once
// File utilities of the serialization namespace: text and binary files in
// the device's persistent data folder ("the data folder"), and text assets of
// the content by resource path. Text written as UTF-8 starts with the UTF-8
// byte-order mark; reading as UTF-8 skips one when present. Reads of missing
// files give none; other file-system failures (no permission, a path that is
// a folder) reach the caller as System::IOException kinds.
#include <optional>
#include <string>

#include "platform/engine/assets/file_system.h"
#include "platform/runtime/text_encoding.h"

namespace Quarn::Serialization::Loader {

enum class PathType {
  Resource = 0,  // a text asset of the content
  Absolute = 1,  // a file path used unchanged
  Relative = 2,  // a path below the data folder
};

// The data folder.
std::string UserDataPath();
// The data folder joined with the path.
std::string GetSaveDataPath(const std::string& relativePath);
// The empty text.
std::string VersionControlRootPath();

// False for an empty name; otherwise whether the content holds a text asset
// under that resource path.
bool HasResource(const std::string& fileName);
// True for an empty or absent path, or when the content holds a text asset
// under the path without its extension; otherwise whether the file
// path + ".txt" exists.
bool IsValidPath(const std::optional<std::string>& path);

// Resource: the text asset named by the path without its extension;
// Absolute: the file; Relative: the file below the data folder. None when
// missing. `canNotBeNull` has no effect.
std::optional<std::string> LoadTextFile(const std::string& fileName, PathType pathType,
                                        bool canNotBeNull = false);

// The whole file's text in the encoding (none: UTF-8). A UTF-8 or UTF-16
// byte-order mark at the start selects that encoding instead and is skipped.
std::string ReadAllText(const std::string& path,
                        const std::optional<System::Text::Encoding>& encoding = std::nullopt);
// Writes the encoding's byte-order mark, when it has one, and the text in
// that encoding (none: UTF-8 with its mark), replacing the file.
void WriteAllText(const std::string& path, const std::string& text,
                  const std::optional<System::Text::Encoding>& encoding = std::nullopt);

// The file at the full path of the data folder joined with the name; none
// when it does not exist.
std::optional<std::string> LoadTextFileFromUserFolder(const std::string& fileName);
// Writes the data folder's fileName + ".txt", replacing it.
void SaveTextFileToSaveDataFolder(const std::string& fileName, const std::string& text);
void SaveBinaryFileToSaveDataFolder(const std::string& fileName, const Eng::Bytes& bytes);
void WriteAllBytes(const std::string& path, const Eng::Bytes& bytes);
// Creates the folder data folder / filePath (with its parents) when missing.
void CheckIfSaveDataFolderDirectoryExists(const std::string& filePath);
// Creates the folder holding data folder / fileName when missing, then writes
// the text there, replacing the file (an absolute name is used unchanged).
void SaveFileInUserFolder(const std::string& fileName, const std::string& text);
// Deletes the data folder's fileName + ".txt" when it exists.
void DeleteFileInSaveDataFolder(const std::string& fileName);

}  // namespace Quarn::Serialization::Loader
