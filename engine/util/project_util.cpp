/*
 * Converts paths between full, project-relative, assets-relative and resource forms, and checks or
 * creates project folders. Most conversions to a full path start from ProjectPath, which is
 * derived from the device's data path on each call, so no state is kept here. The opposite
 * conversions are plain text cuts that find a marker or drop a fixed length, without consulting
 * the disk.
 */
#include "engine/util/project_util.h"

#include <filesystem>

#include "platform/engine/assets/file_system.h"
#include "platform/runtime/utf16.h"

namespace Quarn::EngineEditorOnly {

namespace {

// Counts UTF-16 units, not bytes. Cutting the whole length or more gives an empty string, so the
// substring call never starts past the end.
std::string Cut(const std::string& text, std::size_t units) {
  const std::size_t length = System::Utf16Length(text);
  return units >= length ? std::string() : System::Utf16Substring(text, units);
}

// The size check keeps a lone "/" intact, so a root path does not become empty.
std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

}  // namespace

std::string ProjectUtil::ProjectPath() {
  // The separator must go first: the parent of "/p/Assets/" would be "/p/Assets", while that of
  // "/p/Assets" is "/p".
  const std::string data = WithoutTrailingSeparator(Eng::Application::DataPath());
  std::string parent = std::filesystem::path(data).parent_path().string();
  if (parent.empty() || parent.back() != '/') parent += '/';
  return parent;
}

std::string ProjectUtil::AssetsPath() { return Eng::Application::DataPath(); }

std::string ProjectUtil::ResourcesPath() { return ProjectPath() + _resourcesLocalPath; }

std::string ProjectUtil::ProjectParentDirectory() {
  // ProjectPath ends in a separator, which parent_path would otherwise remove instead of the
  // folder. With data in "/w/game/Assets" the result is "/w".
  auto project = std::filesystem::path(WithoutTrailingSeparator(ProjectPath()));
  return std::filesystem::absolute(project.parent_path()).lexically_normal().string();
}

std::string ProjectUtil::GetOuterNeighborPath(const std::string& path) {
  return Eng::Path::Combine(ProjectParentDirectory(), path);
}

void ProjectUtil::BuildDirectoryToFile(const std::string& localPath) {
  const std::string folder = Eng::Path::GetDirectoryName(ProjectPath() + localPath);
  if (!folder.empty() && !Eng::Directory::Exists(folder)) Eng::Directory::CreateDirectory(folder);
}

std::string ProjectUtil::LocalPathToGlobal(const std::string& localPath) {
  return Eng::Path::Combine(ProjectPath(), localPath);
}

std::string ProjectUtil::AssetsPathToGlobal(const std::string& localPath) {
  return Eng::Path::Combine(ProjectPath(), localPath);
}

std::string ProjectUtil::LocalPathToExternalGlobalPath(const std::string& localPath) {
  return Eng::Path::GetFullPath(localPath);
}

std::string ProjectUtil::GlobalPathToLocal(const std::string& globalPath) {
  // The length is measured in the units Cut expects; a byte count would remove too much after
  // non-ASCII letters. With project "/p/", "/p/Assets/a.png" gives "Assets/a.png".
  return Cut(globalPath, System::Utf16Length(ProjectPath()));
}

std::string ProjectUtil::GlobalPathToAssets(const std::string& globalPath) {
  auto at = globalPath.find(_assetsLocalPath);
  return at == std::string::npos ? globalPath : globalPath.substr(at);
}

std::string ProjectUtil::GlobalPathToAssetsExcluded(const std::string& globalPath) {
  auto at = globalPath.find(_assetsLocalPath);
  if (at == std::string::npos) return Cut(globalPath, 7);
  // 7 is the length of "Assets/".
  return globalPath.substr(at + 7);
}

std::string ProjectUtil::LocalPathToResourcePath(const std::string& localPath) {
  static constexpr std::string_view kResources = "Resources/";
  auto at = localPath.find(kResources);
  std::string rest = at == std::string::npos ? localPath : localPath.substr(at + kResources.size());
  // Searching only the remainder keeps dots in earlier folders from mattering:
  // "My.Game/Resources/a.b.png" gives "a".
  auto dot = rest.find('.');
  return dot == std::string::npos ? rest : rest.substr(0, dot);
}

std::string ProjectUtil::LocalAssetsPathToGlobal(const std::string& localPath) {
  // A path that already has the prefix must not get it twice: "Assets/a" and "a" lead to the same
  // file.
  if (localPath.starts_with(_assetsLocalPath)) return Eng::Path::Combine(ProjectPath(), localPath);
  return Eng::Path::Combine(ProjectPath(), _assetsLocalPath, localPath);
}

std::string ProjectUtil::LocalAssetsPathStripAssets(const std::string& localPath) {
  // Six units leave the slash for the loop below: "Assets/a.png" becomes "/a.png", then "a.png".
  std::string rest = Cut(localPath, 6);
  std::size_t start = 0;
  while (start < rest.size() && rest[start] == '/') ++start;
  return rest.substr(start);
}

bool ProjectUtil::ProjectDirectoryExists(const std::string& localPath) {
  return Eng::Directory::Exists(Eng::Path::Combine(ProjectPath(), localPath));
}

}  // namespace Quarn::EngineEditorOnly
