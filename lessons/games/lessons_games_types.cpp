#include "lessons/games/lessons_games_types.h"

#include "classroom/framework/classroom_framework_types.h"
#include "lessons/games/board/board_types.h"
#include "lessons/games/classroom/content/classroom_service.h"
#include "lessons/games/classroom/debug/classroom_debug.h"
#include "lessons/games/classroom/level/classroom_level_game_state.h"
#include "lessons/games/classroom/lobby/classroom_lobby.h"
#include "lessons/games/classroom/online/classroom_lesson.h"
#include "lessons/games/classroom/online/classroom_lesson_online_game_state.h"
#include "lessons/games/classroom/records/classroom_records.h"
#include "lessons/games/puzzles/puzzles_lesson.h"
#include "lessons/games/puzzles/puzzles_lobby.h"
#include "lessons/games/partner/velmora_lesson.h"
#include "lessons/games/partner/velmora_lesson_online_game_state.h"
#include "lessons/games/partner/velmora_lobby.h"
#include "lessons/games/partner/velmora_online_synchronizer.h"
#include "lessons/games/sync/classroom_online_synchronizer.h"
#include "platform/runtime/type_registry.h"
#include "velmora/math/velmora_math_types.h"

namespace Lessons::Games {

SYSTEM_TYPE_REGISTRATION(RegisterLessonsGamesTypes, "Lessons.Games", module,
                         Halcyra::App::Classroom::RegisterClassroomFrameworkTypes,
                         Halcyra::Velmora::RegisterVelmoraMathTypes) {
  // The classroom synchroniser and its item kinds.
  Dedoreruz::Classroom::detail::RegisterClassroomSyncTypes(module);
  // The partner synchroniser and its item kinds.
  Dedoreruz::Velmora::detail::RegisterVelmoraSyncTypes(module);
  // Classroom records.
  module.Types<Halcyra::App::Classroom::Data::ClassroomLevelData, Dedoreruz::ClassroomLessonSettings>();
  // The classroom content service and the icons' collector.
  module.Types<Halcyra::App::Classroom::ClassroomService, Dedoreruz::Classroom::ClassroomActivityIconsFolderCollector>();
  // The level runners.
  module.Types<Dedoreruz::Classroom::ClassroomLevelGameStateBase, Dedoreruz::Classroom::ClassroomLevelGameState>();
  // The lobby and its creation view.
  module.Types<Dedoreruz::UI::ClassroomCreationViewInformer, Dedoreruz::States::ClassroomLobbyGameState>();
  // The online classroom lesson: its lesson object, start packet and state.
  module.Types<Dedoreruz::Lessons::Classroom::ClassroomLesson, Dedoreruz::Lessons::Classroom::ClassroomLesson::StartPacket,
               Dedoreruz::Classroom::ClassroomLessonOnlineGameState>();
  // The partner activity lesson: settings, lesson object, start packet,
  // state, lobby and creation view.
  module.Types<Dedoreruz::VelmoraCreationSettings, Dedoreruz::Lessons::Velmora::VelmoraLesson,
               Dedoreruz::Lessons::Velmora::VelmoraLesson::StartPacket, Dedoreruz::Lessons::Velmora::VelmoraLessonOnlineGameState,
               Dedoreruz::UI::VelmoraCreationViewInformer, Dedoreruz::States::VelmoraLobbyGameState>();
  // The developer path: the initialisation state.
  module.Types<Lessons::Classroom::ClassroomInitializationState>();
  // The puzzles lesson: its settings, lesson object, records, piece, lobby and view.
  using Dedoreruz::Lessons::WanderingBoard::PuzzlesLesson;
  module.Types<Dedoreruz::PuzzlesLessonSettings, PuzzlesLesson::TotemDescriptor, PuzzlesLesson, PuzzlesLesson::StartPacket,
               PuzzlesLesson::PieceSpawnData, Dedoreruz::Lessons::WanderingBoard::PuzzlePiece,
               Dedoreruz::UI::PuzzlesCreationViewInformer, Dedoreruz::States::PuzzlesLobbyGameState>();
  // The board game.
  Dedoreruz::Lessons::WanderingBoard::RegisterBoardTypes(module);
}

}  // namespace Lessons::Games
