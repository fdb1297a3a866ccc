#pragma once
// Registration of the classroom widgets (choice sets, drag and drop, the 2-D
// widgets, the abacus), inside the classroom framework's registration.
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom::detail {

void RegisterClassroomWidgetTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::App::Classroom::detail
