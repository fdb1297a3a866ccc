/*
 * Hands the board game's classes to a module builder in five groups: settings and content, model
 * and tiles, views, the lesson, then the lobby with its packets. One function does it all and
 * keeps no state, so the classes become known when a caller passes in a builder.
 */
#include "lessons/games/board/board_types.h"

#include "lessons/games/board/lesson/board_lesson.h"
#include "lessons/games/board/lobby/board_lobby.h"
#include "lessons/games/board/model/board_model.h"
#include "lessons/games/board/model/tile_behaviour.h"
#include "lessons/games/board/records/board_settings.h"
#include "lessons/games/board/ui/board_views.h"

namespace Dedoreruz::Lessons::WanderingBoard {

// A class left out of these lists is not registered by this call, so a new one has to be added to
// a group. Nested classes such as Model::Hero and the lobby's packets need entries of their own
// beside the class that holds them.
void RegisterBoardTypes(System::ModuleBuilder& module) {
  // Settings and content.
  module.Types<DuzuvezezBoardLessonSettings, HeroDescriptor, HeroDescriptorCollector, LetterImagesSettings>();
  // The model, its records and the tiles.
  module.Types<TileData, TileBehaviour, RulesData, StartStatePacket, PositionData, DiceTaskData, Model, Model::Hero>();
  // The views.
  module.Types<PlayerHeroItemInLessonCreation, DuzuvezezBoardCreationViewInformer, TaskViewInformer,
               DiceTaskViewInformer, TeacherAnswerViewInformer, DiceTasksListViewItem, PictureTasksListViewItem,
               DiceTasksListViewInformer, PictureTasksListViewInformer, ThemeModeItem, ThemeModeInformer>();
  // The lesson object.
  module.Types<DuzuvezezBoardLesson>();
  // The lobby and its packets.
  module.Types<Dedoreruz::States::DuzuvezezBoardLobbyGameState,
               Dedoreruz::States::DuzuvezezBoardLobbyGameState::SelectHeroAnswerPacket,
               Dedoreruz::States::DuzuvezezBoardLobbyGameState::LobbyStatePacket>();
}

}  // namespace Dedoreruz::Lessons::WanderingBoard
