#pragma once
// Project-path helpers. Only LocalPathToResourcePath runs in the application
// (for asset references); the others serve the tools. The project folder is
// the parent of the device's data (content) folder, with a trailing
// separator.
#include <string>

namespace Quarn::EngineEditorOnly {

struct ProjectUtil {
  static constexpr const char* _resourcesLocalPath = "Assets/Resources/";
  static constexpr const char* _assetsLocalPath = "Assets/";

  static std::string ProjectPath();
  // The device's data path.
  static std::string AssetsPath();
  static std::string ResourcesPath();
  // The full name of the parent of the project folder's parent.
  static std::string ProjectParentDirectory();
  static std::string GetOuterNeighborPath(const std::string& path);
  // Creates the folder of the file ProjectPath + localPath when missing.
  static void BuildDirectoryToFile(const std::string& localPath);
  static std::string LocalPathToGlobal(const std::string& localPath);
  static std::string AssetsPathToGlobal(const std::string& localPath);
  static std::string LocalPathToExternalGlobalPath(const std::string& localPath);
  // globalPath without the project path's length.
  static std::string GlobalPathToLocal(const std::string& globalPath);
  // From the first "Assets/" on (the whole path when there is none).
  static std::string GlobalPathToAssets(const std::string& globalPath);
  // After the first "Assets/" (without an occurrence: the first 7 characters
  // are cut).
  static std::string GlobalPathToAssetsExcluded(const std::string& globalPath);
  // The part after the first "Resources/", cut at its first "."
  // ("Assets/Resources/Configs/Config.asset" gives "Configs/Config"). A path
  // without "Resources/" is taken whole (then cut at its first ".").
  static std::string LocalPathToResourcePath(const std::string& localPath);
  static std::string LocalAssetsPathToGlobal(const std::string& localPath);
  // Without its first 6 characters ("Assets"), then without leading '/'.
  static std::string LocalAssetsPathStripAssets(const std::string& localPath);
  static bool ProjectDirectoryExists(const std::string& localPath);
};

}  // namespace Quarn::EngineEditorOnly
