/*
 * Hands a module builder the state-machine types under dotted names: enums with their named
 * values, interfaces with the interface they extend, and generic classes by name alone. The names
 * are string literals, so renaming a C++ type leaves the registered name as it was. An enum value
 * added elsewhere gets no registered name until it is listed here too.
 */
#include "core/core_types.h"
#include "core/states/simple_state_machine.h"
#include "core/states/state.h"

namespace Quarn::States {

void RegisterStateTypes(System::ModuleBuilder& module) {
  module.Enum<StateStatus>("Quarn.States.StateStatus",
                           {{"None", StateStatus::None},
                            {"Beginning", StateStatus::Beginning},
                            {"Active", StateStatus::Active},
                            {"BeginningOrActive", StateStatus::BeginningOrActive},
                            {"Ending", StateStatus::Ending},
                            {"NotEnded", StateStatus::NotEnded},
                            {"Ended", StateStatus::Ended}},
                           true);
  module.Enum<CanEnd>("Quarn.States.CanEnd",
                      {{"No", CanEnd::No}, {"Yes", CanEnd::Yes}, {"YesInstant", CanEnd::YesInstant}});
  module.Enum<LoggingLevel>(
      "Quarn.States.LoggingLevel",
      {{"None", LoggingLevel::None}, {"Basic", LoggingLevel::Basic}, {"Full", LoggingLevel::Full}});
  module.Interface<IState, ILogMessager>("Quarn.States.IState");
  module.Interface<IStateMachine, ILogMessager>("Quarn.States.IStateMachine");
  // The digit after the backtick is the number of type parameters, here one.
  module.GenericDefinition("Quarn.States.StateMachine`1");
  // Marked abstract, unlike the two machine definitions.
  module.GenericDefinition("Quarn.States.State`1", {.isAbstract = true});
  module.GenericDefinition("Quarn.States.StateSOBase`1", {.isAbstract = true});
  module.Interface<ISimpleState, System::IDisposable>("Quarn.States.ISimpleState");
  module.GenericDefinition("Quarn.States.SimpleStateMachine`1");
}

}  // namespace Quarn::States
