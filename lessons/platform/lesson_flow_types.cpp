/*
 * Lists the classes of the lesson flow in the module builder that RegisterLessonsPlatformTypes
 * passes in. Classes with a C++ type of their own go in as template arguments, while generic ones
 * go in by name.
 */
#include "lessons/platform/lesson_flow_types.h"

#include "lessons/platform/dedoreruz_controller.h"
#include "lessons/platform/lessons/lesson.h"
#include "lessons/platform/states/connect_flow_states.h"
#include "lessons/platform/states/lesson_game_state.h"
#include "lessons/platform/states/lesson_lobby_game_state.h"
#include "lessons/platform/states/lesson_state_interfaces.h"
#include "lessons/platform/ui/lesson_creation_views.h"
#include "lessons/platform/ui/topic_selectable_item.h"

namespace Dedoreruz::detail {

void RegisterLessonFlowTypes(System::ModuleBuilder& module) {
  module.Types<DedoreruzController, States::ConnectGameState, States::WaitingForTeacherGameState,
               States::LessonSelectionGameState>();
  module.Types<UI::TopicSelectableItem, UI::LessonCreationBaseViewInformer, UI::LessonCreationViewInformer,
               UI::PlayerItemInLessonCreation, UI::PupilWaitingTeacherViewInformer,
               UI::StandardLessonViewInformer>();
  module.Types<Lessons::Lesson>();
  // LessonOf is a template, so there is no single C++ type to list. The text has to match the name
  // in its SYSTEM_GENERIC_CLASS line, where `1 stands for one type parameter.
  module.GenericDefinition("Dedoreruz.Lessons.Lesson`1");
  module.Types<States::ILessonOrLobbyGameState, States::ILessonGameState, States::ILobbyGameState,
               States::LessonGameState, States::LessonLobbyGameState,
               States::LessonLobbyGameState::StartGamePacket>();
  module.GenericDefinition("Dedoreruz.States.LessonLobbyGameState`3");
}

}  // namespace Dedoreruz::detail
