#pragma once
// Finding and creating the controller for an informer.
//
// A controller class is "marked" for an informer type by its description
// (the one type registry): its Describe attaches a ControllerForAttribute
// naming the informer type, and the constructors the factory may call as
// ControllerConstructorAttribute rows (C++ cannot list a class's
// constructors). A controller's constructor taking the informer is kept out
// of its public interface: it is protected or private, and the class
// befriends the factory (GAMELIB_CONTROLLER_FACTORY_ACCESS()).
//
//   class MenuController : public ControllerBase<MenuInformer> {
//     SYSTEM_CLASS(MenuController, "Ns.MenuController", ControllerBase<MenuInformer>)
//    public:
//     static void Describe(auto& t) {
//       t.AddAttribute(ControllerFactory::For<MenuInformer>())
//           .AddAttribute(ControllerFactory::Constructor<MenuController, MenuInformer>());
//     }
//    protected:
//     GAMELIB_CONTROLLER_FACTORY_ACCESS();
//     explicit MenuController(MenuInformer* informer) : ControllerBase(informer) {}
//   };
//
// The factory's candidates are the types carrying ControllerForAttribute in
// the order of TypeUtil::GetTypesWithAttribute (modules in registration
// order, each module's types in registration order): the first whose informer
// type the informer is an instance of wins.
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "appservices/controllers/controller.h"
#include "appservices/controllers/informer.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

// In a controller class whose constructor taking the informer is not public.
#define GAMELIB_CONTROLLER_FACTORY_ACCESS() friend class ::Halcyra::Gamelib::Controllers::ControllerFactory

namespace Halcyra::Gamelib::Controllers {

// Marks a controller class with the informer type it serves.
class ControllerForAttribute : public System::Attribute {
 public:
  // A type that does not implement IInformer is an InvalidOperationException
  // "Informer should implement IInformer interface!".
  explicit ControllerForAttribute(const System::TypeInfo& informerType);

  const System::TypeInfo& InformerType() const { return *_informerType; }

 private:
  const System::TypeInfo* _informerType;
};

// One constructor of a controller class taking one informer argument: the
// parameter's type, whether the constructor is public, and the call.
class ControllerConstructorAttribute : public System::Attribute {
 public:
  using Invoker = std::function<System::ObjectPtr(IInformer&)>;
  ControllerConstructorAttribute(const System::TypeInfo& parameterType, bool isPublic, Invoker invoke)
      : _parameterType(&parameterType), _isPublic(isPublic), _invoke(std::move(invoke)) {}

  const System::TypeInfo& ParameterType() const { return *_parameterType; }
  bool IsPublic() const { return _isPublic; }
  // The new controller; the informer must be a ParameterType().
  System::ObjectPtr Invoke(IInformer& informer) const { return _invoke(informer); }

 private:
  const System::TypeInfo* _parameterType;
  bool _isPublic;
  Invoker _invoke;
};

class ControllerFactory {
 public:
  // The controller for an informer (see the file comment), not initialized:
  // the caller sets what it needs and then calls Initialize().
  //   - a null informer: InvalidOperationException "Infromer is null!";
  //   - no marked type accepts it: InvalidOperationException "Couldn't find a
  //     Controller for a " + the informer's full type name;
  //   - the type has no non-public constructor taking the informer's runtime
  //     type: InvalidOperationException "Couldn't create controlelr for " +
  //     informer + ". Make sure " + controller type + " has non-public
  //     constructor";
  //   - the new object is not a T: InvalidCastException.
  template <class T>
  static std::shared_ptr<T> Create(IInformer* informer) {
    static_assert(std::is_base_of_v<IController, T>, "T implements IController");
    if (!informer) throw System::InvalidOperationException("Infromer is null!");
    return Cast<T>(Construct(FindControllerType(*informer), *informer));
  }

  // A controller of the class T itself for the informer, without the marking
  // (T's registration lists its constructors). A null informer is the
  // runtime's null-reference error rather than the invalid-operation one.
  template <class T>
  static std::shared_ptr<T> CreateCustomController(IInformer* informer) {
    if (!informer) throw System::NullReferenceException();
    const auto& type = System::TypeOf<T>();
    return Cast<T>(Construct(type, *informer));
  }

  // Registration helpers: the marking for informer type I, and the
  // constructor of controller class C taking a P.
  template <class I>
  static System::AttributePtr For() {
    static_assert(std::is_base_of_v<IInformer, I>, "Informer should implement IInformer interface!");
    return System::MakeAttribute<ControllerForAttribute>(System::TypeOf<I>());
  }
  template <class C, class P>
  static System::AttributePtr Constructor() {
    static_assert(std::is_base_of_v<IInformer, P>, "the constructor takes an informer");
    constexpr bool isPublic = std::is_constructible_v<C, P*>;
    ControllerConstructorAttribute::Invoker invoke = [](IInformer& informer) -> System::ObjectPtr {
      auto* argument = dynamic_cast<P*>(&informer);
      if (!argument) throw System::InvalidCastException();
      if constexpr (isPublic) {
        return System::ObjectPtr::From(std::make_shared<C>(argument));
      } else {
        return System::ObjectPtr::From(std::shared_ptr<C>(new C(argument)));
      }
    };
    return System::MakeAttribute<ControllerConstructorAttribute>(System::TypeOf<P>(), isPublic,
                                                                 std::move(invoke));
  }

  // The cache of marked controller types of the current device: empty until
  // the first Create, then kept for the device's life.
  static std::span<const System::TypeInfo* const> CachedControllerTypes();

 private:
  static const System::TypeInfo& FindControllerType(IInformer& informer);
  static System::ObjectPtr Construct(const System::TypeInfo& controllerType, IInformer& informer);

  template <class T>
  static std::shared_ptr<T> Cast(const System::ObjectPtr& object) {
    std::shared_ptr<T> typed;
    if constexpr (std::is_base_of_v<IController, T>) {
      typed = std::dynamic_pointer_cast<T>(object.As<IController>());
    } else {
      (void)System::TypeOf<T>();
      typed = object.As<T>();
    }
    if (!typed) throw System::InvalidCastException();
    return typed;
  }
};

}  // namespace Halcyra::Gamelib::Controllers
