/*
 * Registers the runtime type names, bases and interfaces of the disposable types with a module
 * builder.
 */
#include "core/core_types.h"
#include "core/disposable/disposable_base.h"
#include "core/disposable/disposable_token.h"

namespace Quarn::Disposable {

void RegisterDisposableTypes(System::ModuleBuilder& module) {
  module.Interface<IObservableDisposable, System::IDisposable>(
      "Quarn.Disposable.IObservableDisposable");
  module.Class<CompositeDisposable, System::Object, System::IDisposable>(
      "Quarn.Disposable.CompositeDisposable");
  // This generic base of the nested wrappers is a different type from the DisposableBase owner
  // registered below.
  module.GenericDefinition("Quarn.Disposable.CompositeDisposable+DisposableBase`1",
                           {.isAbstract = true});
  module.Class<CompositeDisposable::DisposableAction,
               CompositeDisposable::DisposableBase<std::function<void()>>>(
      "Quarn.Disposable.CompositeDisposable+DisposableAction");
  module.Class<DisposableBase, System::Object, IObservableDisposable>(
      "Quarn.Disposable.DisposableBase", [](auto& t) { t.Abstract(); });
  // The number after the backquote counts type parameters, as in .NET type names; the token has
  // one.
  module.GenericDefinition("Quarn.Disposable.DisposableToken`1");
}

}  // namespace Quarn::Disposable
