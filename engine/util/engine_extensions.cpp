/*
 * Calls an event only when there is one, and builds hierarchy paths by climbing from a transform
 * to its root, putting each parent's name in front.
 */
#include "engine/util/engine_extensions.h"

namespace EngineExtensions {

bool TryInvoke(const Eng::EngineEvent<>* action) {
  if (!action) return false;
  action->Invoke();
  return true;
}

std::string GetFullPath(const Eng::SceneObject& obj) { return GetFullPath(*obj.TransformPtr()); }

std::string GetFullPath(const Eng::Transform& obj) {
  std::string path = obj.Owner()->Name();
  for (const Eng::Transform* t = obj.ParentPtr(); t; t = t->ParentPtr()) path = t->Owner()->Name() + "/" + path;
  return path;
}

}  // namespace EngineExtensions
