#pragma once
// How the scene manager finds scenes kept as content files (internal).
#include <functional>
#include <optional>
#include <string>

namespace Eng {
class Device;
class Scene;

namespace detail {
struct ContentScene {
  std::string name;
  std::string path;
  int buildIndex = -1;
  std::function<void(Scene)> build;
  std::function<void()> prepare;  // reads and checks the content; may throw
};
// A scene of the device's content by name or resource path, or by build
// index when nameOrPath is empty.
std::optional<ContentScene> FindContentScene(Device& device, const std::string& nameOrPath,
                                             int buildIndex);
int ContentSceneCount(Device& device);
}  // namespace detail
}  // namespace Eng
