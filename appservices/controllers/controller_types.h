#pragma once
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::Controllers::detail {

// The controller and informer framework's types (module "Quarn.AppServices").
//
// A class whose base names the class's own counterpart as a template argument
// (an informer on ComponentControllerInformerBase<C>, whose controller C is
// registered after it because its base ControllerBase<I> names the informer)
// registers with that template's own base: ComponentInformerBase for
// informers, ControllerBase<I> for ControllerInformerBase<I, C> controllers.
// Register an informer before its controller.
void RegisterControllerTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Gamelib::Controllers::detail
