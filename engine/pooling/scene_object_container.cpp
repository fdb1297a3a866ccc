#include "engine/pooling/scene_object_container.h"

namespace Quarn::Engine {

void SceneObjectContainer::SetSceneObject(::Engine::Handle<::Engine::SceneObject> sceneObject) {
  _sceneObject = std::move(sceneObject);
  Transform = _sceneObject ? _sceneObject->GetTransform() : ::Engine::Handle<::Engine::Transform>();
}

void SceneObjectContainer::Destroy() { ::Engine::Object::Destroy(_sceneObject.Get()); }

void SceneObjectContainer::OnDisposed() {
  Pooled::OnDisposed();
  if (_sceneObject) _sceneObject->SetActive(false);
}

}  // namespace Quarn::Engine
