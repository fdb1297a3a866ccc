#pragma once
// Controllers: the logic half of a view. ControllerBase<T> holds exactly one
// informer; ControllerInformerBase<I, C> also hands itself to an informer
// that must know its controller.
#include <memory>
#include <type_traits>

#include "appservices/controllers/informer.h"
#include "platform/engine/scene/object.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace Eng {
class Component;
}

namespace Halcyra::Gamelib::Controllers {

using Informers::IInformer;

// EngineUtil::DestroyWithSceneObject, kept out of this header.
void DestroyInformerSceneObject(Eng::Component* component);

// Controllers are created in a std::shared_ptr (the factory does so), which
// lets a controller hand itself to its informer.
class IController : public std::enable_shared_from_this<IController> {
  SYSTEM_INTERFACE(IController, "Halcyra.Gamelib.Controllers.IController")

 public:
  virtual ~IController() = default;
  virtual IInformer* Informer() const = 0;
};

// IController`1 (covariant in T): the informer seen as its own type.
template <class T>
class IControllerOf : public virtual IController {
 public:
  virtual void Initialize() = 0;
  T* Informer() const override = 0;
};

// Base of all controllers. Informer() is the informer given to the
// constructor; once an engine-component informer has been swept by the
// engine it reads as none (the reference itself is never cleared).
template <class T>
class ControllerBase : public virtual IControllerOf<T> {
  static_assert(std::is_base_of_v<IInformer, T>, "an informer implements IInformer");

 public:
  T* Informer() const override {
    if (_informerObject.IsAssigned() && !_informerObject) return nullptr;
    return _informer;
  }
  // Runs OnInitialized.
  void Initialize() override { OnInitialized(); }
  // Destroys the informer's scene object when the informer is an engine
  // component that is still alive; otherwise nothing. The controller object
  // is left to its holder.
  virtual void Destroy() {
    if (auto* component = dynamic_cast<Eng::Component*>(Informer()))
      DestroyInformerSceneObject(component);
  }

 protected:
  explicit ControllerBase(T* informer)
      : _informer(informer), _informerObject(dynamic_cast<Eng::Object*>(informer)) {}
  virtual void OnInitialized() {}

 private:
  T* _informer;
  Eng::Handle<Eng::Object> _informerObject;  // liveness, for engine informers
};

// A controller whose informer must know it: I implements
// IControlledComponentInformer<C>, C is the concrete controller class itself.
// Register C with the type registry with base ControllerBase<I> (as other
// bases that name their own subclass are skipped in registrations).
template <class I, class C>
class ControllerInformerBase : public ControllerBase<I> {
 public:
  // Hands this controller (as a C) to the informer, then runs OnInitialized.
  // A controller that is no C is an InvalidCastException.
  void Initialize() final {
    auto self = std::dynamic_pointer_cast<C>(this->shared_from_this());
    if (!self) throw System::InvalidCastException();
    I* informer = this->Informer();
    if (!informer) throw System::NullReferenceException();
    informer->Initialize(self);
    this->OnInitialized();
  }

 protected:
  explicit ControllerInformerBase(I* informer) : ControllerBase<I>(informer) {}
};

template <class T>
System::TypeDescription DescribeType(System::TypeTag<IControllerOf<T>>) {
  return System::DescribeGenericInterface<IControllerOf<T>, IController>(
      "Halcyra.Gamelib.Controllers.IController`1", System::TypeArgs<T>());
}
template <class T>
System::TypeDescription DescribeType(System::TypeTag<ControllerBase<T>>) {
  return System::DescribeGenericClass<ControllerBase<T>, System::Object, IControllerOf<T>>(
      "Halcyra.Gamelib.Controllers.ControllerBase`1", System::TypeArgs<T>(),
      [](System::TypeBuilder<ControllerBase<T>>& t) { t.Abstract(); });
}

}  // namespace Halcyra::Gamelib::Controllers
