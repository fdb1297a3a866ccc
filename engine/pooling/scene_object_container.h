#pragma once
// Pooled plain objects that hold a scene object: taken from a pool by their
// user, given a scene object, used, and disposed (back to the pool with the
// object deactivated).
#include "core/pooling/pooled.h"
#include "platform/engine/scene_object.h"

namespace Quarn::Engine {

class SceneObjectContainer : public Pooling::Pooled {
 public:
  ::Engine::Handle<::Engine::SceneObject> SceneObject() const { return _sceneObject; }
  // Stores the object and caches its transform.
  void SetSceneObject(::Engine::Handle<::Engine::SceneObject> sceneObject);
  // The held object's transform.
  ::Engine::Handle<::Engine::Transform> Transform;

  // Destroys the held scene object.
  void Destroy() override;

 protected:
  // After the container went back to its pool: deactivates the held object.
  void OnDisposed() override;

 private:
  ::Engine::Handle<::Engine::SceneObject> _sceneObject;
};

// A holder that also keeps a component of the held object.
template <class T>
class ComponentContainer : public SceneObjectContainer {
 public:
  ::Engine::Handle<T> Component;
};

}  // namespace Quarn::Engine
