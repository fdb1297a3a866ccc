#pragma once
// Extension operations on engine objects and events: the hierarchy path of
// an object and a null-safe event call (a stateless static class of the
// global namespace, so a namespace).
#include <string>

#include "platform/engine/engine_event.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"

namespace EngineExtensions {

// None: false; otherwise invokes the event and returns true.
bool TryInvoke(const ::Engine::EngineEvent<>* action);
// The names from the root down joined by "/" ("Root/Child/Leaf").
std::string GetFullPath(const ::Engine::SceneObject& obj);
std::string GetFullPath(const ::Engine::Transform& obj);

}  // namespace EngineExtensions
