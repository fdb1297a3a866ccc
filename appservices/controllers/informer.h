#pragma once
// The two halves of every screen, window and panel: the informer (the view,
// an engine component that holds the references to its visual parts and
// shows what it is told) and the controller (a plain object that holds one
// informer and drives it).
//
// Interfaces are abstract classes inherited virtually. Controllers are
// reference types (std::shared_ptr); informers are engine components owned
// by the engine, so a controller holds its informer as a liveness-checked
// pointer; an informer that knows its controller owns it (std::shared_ptr),
// so a window lives on with its scene object whoever opened it.
#include <functional>
#include <memory>

#include "platform/engine/scene/object.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Eng {
class Component;
class SceneObject;
class Transform;
}  // namespace Eng

namespace Halcyra::Gamelib::Informers {

// Marker: every informer implements it.
class IInformer {
  SYSTEM_INTERFACE(IInformer, "Halcyra.Gamelib.Informers.IInformer")

 public:
  virtual ~IInformer() = default;
};

// An informer that is an engine component. The two events carry no
// arguments; their add and remove forms are the event's accessors.
class IComponentInformer : public virtual IInformer {
  SYSTEM_INTERFACE(IComponentInformer, "Halcyra.Gamelib.Informers.IComponentInformer", IInformer)

 public:
  virtual System::SubscriptionPtr AddUpdated(std::function<void()> handler,
                                             System::HandlerKey key = {}) = 0;
  virtual void RemoveUpdated(System::HandlerKey key) = 0;
  virtual System::SubscriptionPtr AddFixedUpdated(std::function<void()> handler,
                                                  System::HandlerKey key = {}) = 0;
  virtual void RemoveFixedUpdated(System::HandlerKey key) = 0;
  virtual Eng::Handle<Eng::Transform> Transform() const = 0;
  virtual Eng::Handle<Eng::SceneObject> SceneObject() const = 0;
  virtual Eng::Component* Component() = 0;
};

// An informer that knows its controller (T implements IController).
template <class T>
class IControlledComponentInformer : public virtual IComponentInformer {
 public:
  // The controller handed over by Initialize; none before.
  virtual std::shared_ptr<T> Controller() const = 0;
  virtual void Initialize(const std::shared_ptr<T>& controller) = 0;
};

}  // namespace Halcyra::Gamelib::Informers
