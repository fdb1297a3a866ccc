#pragma once
#include "platform/runtime/type_registry.h"

namespace Dedoreruz::detail {

// The controller and its states, the lesson object, the lesson and lobby
// states and the creation views (after the application's views).
void RegisterLessonFlowTypes(System::ModuleBuilder& module);

}  // namespace Dedoreruz::detail
