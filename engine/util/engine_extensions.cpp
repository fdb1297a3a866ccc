#include "engine/util/engine_extensions.h"

namespace EngineExtensions {

bool TryInvoke(const ::Engine::EngineEvent<>* action) {
  if (!action) return false;
  action->Invoke();
  return true;
}

std::string GetFullPath(const ::Engine::SceneObject& obj) { return GetFullPath(*obj.TransformPtr()); }

std::string GetFullPath(const ::Engine::Transform& obj) {
  std::string path = obj.Owner()->Name();
  for (const ::Engine::Transform* t = obj.ParentPtr(); t; t = t->ParentPtr()) path = t->Owner()->Name() + "/" + path;
  return path;
}

}  // namespace EngineExtensions
