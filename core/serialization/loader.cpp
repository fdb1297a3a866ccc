/*
 * Serves reads and writes of three kinds of location: text assets of the content, file paths used
 * unchanged, and paths below the persistent data folder. Functions that take a data folder name
 * join it through GetSaveDataPath first. Optional reads check for the file beforehand and give
 * none when it is missing, while ReadAllText goes straight to the file and lets the failure out.
 * No state is kept between calls.
 */
#include "core/serialization/loader.h"

#include "platform/engine/assets/resources.h"
#include "platform/engine/assets/text_asset.h"

namespace Quarn::Serialization::Loader {

namespace {

// Assets are looked up without an extension: "Data/Greeting.txt" becomes "Data/Greeting". A bare
// "a.txt" has no folder part and gives just "a".
std::string WithoutExtension(const std::string& path) {
  const std::string folder = Eng::Path::GetDirectoryName(path);
  const std::string name = Eng::Path::GetFileNameWithoutExtension(path);
  return folder.empty() ? name : Eng::Path::Combine(folder, name);
}

Eng::Handle<Eng::TextAsset> TextResource(const std::string& path) {
  return Eng::Resources::Load<Eng::TextAsset>(path);
}

std::optional<std::string> ReadIfExists(const std::string& path) {
  if (!Eng::File::Exists(path)) return std::nullopt;
  return Eng::File::ReadAllText(path);
}

}  // namespace

std::string UserDataPath() { return Eng::Application::PersistentDataPath(); }

std::string GetSaveDataPath(const std::string& relativePath) {
  return Eng::Path::Combine(UserDataPath(), relativePath);
}

std::string VersionControlRootPath() { return std::string(); }

// The name is used unchanged, unlike in LoadTextFile: "Data/Greeting" is found,
// "Data/Greeting.txt" is not.
bool HasResource(const std::string& fileName) {
  if (fileName.empty()) return false;
  return static_cast<bool>(TextResource(fileName));
}

// The two checks use different forms of the path. The asset lookup drops the extension, while the
// file check appends to the whole path, so "notes.txt" is tested as "notes.txt.txt". The path is
// not joined with the data folder.
bool IsValidPath(const std::optional<std::string>& path) {
  if (!path || path->empty()) return true;
  if (TextResource(WithoutExtension(*path))) return true;
  return Eng::File::Exists(*path + ".txt");
}

std::optional<std::string> LoadTextFile(const std::string& fileName, PathType pathType, bool) {
  switch (pathType) {
    case PathType::Resource: {
      auto asset = TextResource(WithoutExtension(fileName));
      if (!asset) return std::nullopt;
      return asset->Text();
    }
    case PathType::Absolute:
      return ReadIfExists(fileName);
    case PathType::Relative:
      return ReadIfExists(GetSaveDataPath(fileName));
  }
  // Reached only by a PathType value outside the three enumerators, such as one cast from a
  // number.
  return std::nullopt;
}

std::string ReadAllText(const std::string& path, const std::optional<System::Text::Encoding>& encoding) {
  return Eng::File::ReadAllText(path, encoding.value_or(System::Text::Encoding::UTF8()));
}

void WriteAllText(const std::string& path, const std::string& text,
                  const std::optional<System::Text::Encoding>& encoding) {
  Eng::File::WriteAllText(path, text, encoding.value_or(System::Text::Encoding::UTF8()));
}

std::optional<std::string> LoadTextFileFromUserFolder(const std::string& fileName) {
  return ReadIfExists(Eng::Path::GetFullPath(GetSaveDataPath(fileName)));
}

// The folder must already exist: "missing/notes" raises an IOException when there is no folder
// "missing". SaveFileInUserFolder creates it instead.
void SaveTextFileToSaveDataFolder(const std::string& fileName, const std::string& text) {
  Eng::File::WriteAllText(GetSaveDataPath(fileName + ".txt"), text, true);
}

void SaveBinaryFileToSaveDataFolder(const std::string& fileName, const Eng::Bytes& bytes) {
  Eng::File::WriteAllBytes(GetSaveDataPath(fileName), bytes);
}

void WriteAllBytes(const std::string& path, const Eng::Bytes& bytes) {
  Eng::File::WriteAllBytes(path, bytes);
}

// The whole argument names a folder, so "profiles/2/data.bin" would create a folder called
// data.bin.
void CheckIfSaveDataFolderDirectoryExists(const std::string& filePath) {
  const std::string folder = GetSaveDataPath(filePath);
  if (!Eng::Directory::Exists(folder)) Eng::Directory::CreateDirectory(folder);
}

void SaveFileInUserFolder(const std::string& fileName, const std::string& text) {
  const std::string path = GetSaveDataPath(fileName);
  const std::string folder = Eng::Path::GetDirectoryName(path);
  if (!folder.empty() && !Eng::Directory::Exists(folder))
    Eng::Directory::CreateDirectory(folder);
  Eng::File::WriteAllText(path, text, true);
}

// Adds the same suffix as SaveTextFileToSaveDataFolder, so both take the same bare name.
void DeleteFileInSaveDataFolder(const std::string& fileName) {
  const std::string path = GetSaveDataPath(fileName + ".txt");
  if (Eng::File::Exists(path)) Eng::File::Delete(path);
}

}  // namespace Quarn::Serialization::Loader
