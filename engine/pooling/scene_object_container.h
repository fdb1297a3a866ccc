#pragma once
// Pooled plain objects that hold a scene object: taken from a pool by their
// user, given a scene object, used, and disposed (back to the pool with the
// object deactivated).
#include "core/pooling/pooled.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine {

class SceneObjectContainer : public Pooling::Pooled {
  SYSTEM_CLASS(SceneObjectContainer, "Quarn.Engine.SceneObjectContainer", Pooling::Pooled)

 public:
  Eng::Handle<Eng::SceneObject> SceneObject() const { return _sceneObject; }
  // Stores the object and caches its transform.
  void SetSceneObject(Eng::Handle<Eng::SceneObject> sceneObject);
  // The held object's transform.
  Eng::Handle<Eng::Transform> Transform;

  // Destroys the held scene object.
  void Destroy() override;

 protected:
  // After the container went back to its pool: deactivates the held object.
  void OnDisposed() override;

 private:
  Eng::Handle<Eng::SceneObject> _sceneObject;
};

// A holder that also keeps a component of the held object.
template <class T>
class ComponentContainer : public SceneObjectContainer {
 public:
  Eng::Handle<T> Component;
};

}  // namespace Quarn::Engine
