/*
 * Reports no content scenes: every lookup comes back empty and the count is 0.
 */
#include "platform/engine/scene_content.h"

namespace Engine::detail {

std::optional<ContentScene> FindContentScene(Device&, const std::string&, int) {
  return std::nullopt;
}

int ContentSceneCount(Device&) { return 0; }

}  // namespace Engine::detail
