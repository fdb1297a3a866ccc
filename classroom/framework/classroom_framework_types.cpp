#include "classroom/framework/classroom_framework_types.h"

#include "lessons/platform/lessons_platform_types.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom {

SYSTEM_TYPE_REGISTRATION(RegisterClassroomFrameworkTypes, "Halcyra.App.Classroom", module,
                         Dedoreruz::RegisterLessonsPlatformTypes) {
  (void)module;
}

}  // namespace Halcyra::App::Classroom
