/*
 * Turns the project path stored in an asset reference into the one LoadFromResources passes to
 * Eng::Resources.
 */
#include "engine/assets/asset_reference.h"

#include "engine/util/project_util.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/assets/file_system.h"

namespace Quarn::Engine {

std::optional<std::string> AssetReference<>::GetResourceRelativePath() const {
  if (_path.empty()) {
    Eng::Debug::LogWarning("No assetReference linked to this AssetReference");
    return std::nullopt;
  }
  const std::string path = EngineEditorOnly::ProjectUtil::LocalPathToResourcePath(_path);
  const std::string extension = Eng::Path::GetExtension(path);
  // A path already without an extension, such as Tests/Catalog/Ball, is returned unchanged.
  return extension.empty() ? path : path.substr(0, path.size() - extension.size());
}

}  // namespace Quarn::Engine
