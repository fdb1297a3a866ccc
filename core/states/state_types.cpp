#include "core/core_types.h"
#include "core/states/simple_state_machine.h"

namespace Quarn::States {

void RegisterStateTypes(System::ModuleBuilder& module) {
  module.Interface<ISimpleState, System::IDisposable>("Quarn.States.ISimpleState");
  module.GenericDefinition("Quarn.States.SimpleStateMachine`1");
}

}  // namespace Quarn::States
