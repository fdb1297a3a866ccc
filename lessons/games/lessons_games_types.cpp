#include "lessons/games/lessons_games_types.h"

#include "classroom/framework/classroom_framework_types.h"
#include "lessons/games/sync/classroom_online_synchronizer.h"
#include "platform/runtime/type_registry.h"

namespace Lessons::Games {

SYSTEM_TYPE_REGISTRATION(RegisterLessonsGamesTypes, "Lessons.Games", module,
                         Halcyra::App::Classroom::RegisterClassroomFrameworkTypes) {
  Dedoreruz::Classroom::detail::RegisterClassroomSyncTypes(module);
}

}  // namespace Lessons::Games
