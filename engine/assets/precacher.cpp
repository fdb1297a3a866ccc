#include "engine/assets/precacher.h"

#include "platform/engine/camera.h"
#include "platform/engine/transform.h"

namespace Quarn {

::Engine::Routine PrecachableDataAsset::Precache() {
  if (_isPrecached) return ::Engine::Routine();
  _isPrecached = true;
  return _precache();
}

::Engine::Routine PrecachableDataAsset::_precache() { co_return; }

void Precacher::PrecacheThisFrame(::Engine::SceneObject* instance) {
  if (!::Engine::IsAlive(instance)) return;
  auto* camera = ::Engine::Camera::Main();
  if (!camera) return;
  instance->TransformPtr()->SetPosition(camera->ViewportToWorldPoint(::Engine::Vector3(0.5f, 0.5f, 0.01f)));
}

void Precacher::EndPrecache() {}

}  // namespace Quarn
