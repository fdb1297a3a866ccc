/*
 * Settles where a storage caches: the constructor resolves the folder against the persistent data
 * folder, throws when the result lies outside, and creates it before a handler can receive the
 * path.
 */
#include "appservices/files/remote_file_storage.h"

#include <filesystem>

#include "platform/engine/assets/file_system.h"
#include "platform/runtime/exceptions.h"

namespace Halcyra::Gamelib::Core::Files {

namespace {

// The folder's full path when it lies inside (or is) the persistent data
// folder; none otherwise.
std::optional<std::string> InsidePersistentData(const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(Eng::Application::PersistentDataPath()).lexically_normal();
  fs::path path = fs::path(folder);
  if (path.is_relative()) path = root / path;
  // Dots are resolved before the comparison, so the relative folder "a/../../b" becomes a sibling
  // of the root and is refused.
  path = path.lexically_normal();
  auto rootText = root.generic_string();
  auto pathText = path.generic_string();
  while (rootText.size() > 1 && rootText.back() == '/') rootText.pop_back();
  while (pathText.size() > 1 && pathText.back() == '/') pathText.pop_back();
  // The added slash keeps siblings out: for the root "/data/app", "/data/app2" begins with the
  // same text but not with "/data/app/".
  if (pathText == rootText || pathText.starts_with(rootText + "/")) return pathText;
  return std::nullopt;
}

}  // namespace

RemoteFileStorage::RemoteFileStorage(const std::string& cacheDirectory) {
  auto folder = InsidePersistentData(cacheDirectory);
  if (!folder)
    throw System::ArgumentException("The cache folder must lie inside the persistent data folder.",
                                    "cacheDirectory");
  _cacheDirectory = *folder;
  if (!Eng::Directory::Exists(_cacheDirectory)) Eng::Directory::CreateDirectory(_cacheDirectory);
}

}  // namespace Halcyra::Gamelib::Core::Files
