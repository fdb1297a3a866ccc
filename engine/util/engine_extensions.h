#pragma once
// Extension operations on engine objects and events: the hierarchy path of
// an object and a null-safe event call (a stateless static class of the
// global namespace, so a namespace).
#include <string>

#include "platform/engine/device/engine_event.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace EngineExtensions {

// None: false; otherwise invokes the event and returns true.
bool TryInvoke(const Eng::EngineEvent<>* action);
// The names from the root down joined by "/" ("Root/Child/Leaf").
std::string GetFullPath(const Eng::SceneObject& obj);
std::string GetFullPath(const Eng::Transform& obj);

}  // namespace EngineExtensions
