/*
 * Keeps a held scene object and its transform in step, and deactivates the object on disposal.
 */
#include "engine/pooling/scene_object_container.h"

namespace Quarn::Engine {

void SceneObjectContainer::SetSceneObject(Eng::Handle<Eng::SceneObject> sceneObject) {
  _sceneObject = std::move(sceneObject);
  // An empty handle also clears Transform, so no earlier object's transform lingers.
  Transform = _sceneObject ? _sceneObject->GetTransform() : Eng::Handle<Eng::Transform>();
}

void SceneObjectContainer::Destroy() { Eng::Object::Destroy(_sceneObject.Get()); }

void SceneObjectContainer::OnDisposed() {
  Pooled::OnDisposed();
  if (_sceneObject) _sceneObject->SetActive(false);
}

}  // namespace Quarn::Engine
