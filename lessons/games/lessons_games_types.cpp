#include "lessons/games/lessons_games_types.h"

#include "classroom/framework/classroom_framework_types.h"
#include "platform/runtime/type_registry.h"

namespace Lessons::Games {

SYSTEM_TYPE_REGISTRATION(RegisterLessonsGamesTypes, "Lessons.Games", module,
                         Halcyra::App::Classroom::RegisterClassroomFrameworkTypes) {
  (void)module;
}

}  // namespace Lessons::Games
