#include "engine/assets/asset_reference.h"

#include "engine/util/project_util.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/file_system.h"

namespace Quarn::Engine {

std::optional<std::string> AssetReference<>::GetResourceRelativePath() const {
  if (_path.empty()) {
    ::Engine::Debug::LogWarning("No assetReference linked to this AssetReference");
    return std::nullopt;
  }
  const std::string path = EngineEditorOnly::ProjectUtil::LocalPathToResourcePath(_path);
  const std::string extension = ::Engine::Path::GetExtension(path);
  return extension.empty() ? path : path.substr(0, path.size() - extension.size());
}

}  // namespace Quarn::Engine
