/*
 * Connects the lesson games to the platform's start-up. InstallLessonGames registers the game
 * types and then stores functions in the permanent services' extensions and in the catalogue
 * service, which call them later to add services, fill the wire types, list the puzzle themes and
 * build the developer menu. The wire type functions are gathered in one place,
 * LessonGamesWireTypeLibraries, from which the installer takes its own.
 */
#include "lessons/games/lesson_games_setup.h"

#include <string>

#include "classroom/framework/data/classroom_activity_data.h"
#include "lessons/games/board/lobby/board_lobby.h"
#include "lessons/games/board/model/board_model.h"
#include "lessons/games/classroom/content/classroom_service.h"
#include "lessons/games/classroom/debug/classroom_debug.h"
#include "lessons/games/classroom/online/classroom_lesson.h"
#include "lessons/games/classroom/online/classroom_lesson_online_game_state.h"
#include "lessons/games/classroom/records/classroom_records.h"
#include "platform/room/room_client.h"
#include "lessons/games/lessons_games_types.h"
#include "lessons/games/partner/velmora_lesson.h"
#include "lessons/games/puzzles/puzzles_lesson.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/records/lesson_records.h"
#include "lessons/platform/records/lesson_theme.h"
#include "lessons/platform/records/lesson_activity_data.h"
#include "lessons/platform/startup/permanent_services_creator.h"
#include "lessons/platform/states/lesson_lobby_game_state.h"
#include "velmora/core/service/velmora_service.h"

namespace Lessons::Games {

namespace {

// The classroom page of the developer menu, built once the classroom
// descriptors have loaded; a click runs the level on this device alone.
void OnClassroomActivitiesLoaded(const Eng::Handle<Eng::DataAsset>& collector) {
  using Halcyra::App::Classroom::ClassroomActivitiesFolderCollector;
  auto* folder = dynamic_cast<ClassroomActivitiesFolderCollector*>(collector.Get());
  // An asset of another type casts to null, and then no menu is built.
  if (!folder) return;
  Halcyra::App::Classroom::ClassroomDebug::InitDebugMenu(
      folder->Assets(), [](std::shared_ptr<Halcyra::App::Classroom::Data::ClassroomLevelData> level) {
        // In a running classroom lesson the level restarts it on both
        // devices; anywhere else it runs on this device alone.
        auto lessonState = std::dynamic_pointer_cast<Dedoreruz::Classroom::ClassroomLessonOnlineGameState>(
            ::Lessons::AppController::SMachine().State());
        // Null unless the application's current state is a classroom lesson, which sends the click
        // to the local start below.
        auto lesson = lessonState ? lessonState->ClassroomLesson() : nullptr;
        // A restart needs all three: a room connection, the lesson and its settings. If one is
        // absent, the level is started on this device instead.
        if (Net::RoomClient::Current().IsConnected() && lesson && lesson->Settings()) {
          lesson->Settings()->LevelData = std::move(level);
          // The old index belonged to the previous level, so the new one begins at its first
          // activity. Both settings are written before CommandRestart so that the restart finds
          // them in place.
          lesson->Settings()->StartActivityIndex = 0;
          lesson->CommandRestart();
          return;
        }
        // The return above matters here: level has been moved from on that path and would be
        // empty.
        Dedoreruz::Classroom::ClassroomCommands::CommandClassroomInitializeAndStartActivity(std::move(level));
      });
}

}  // namespace

void EngineStreamSerializerLessonGamesTypeCreator::FillTypes(Quarn::Serialization::ITypeCreator& typeCreator) {
  using Quarn::Serialization::AddType;
  // InstallLessonGames makes the same call, so the registration can run more than once and has to
  // allow for it.
  RegisterLessonsGamesTypes();
  // The numbers are written out, not counted, so moving or adding a line leaves the other types'
  // numbers as they were. A new type needs a number of its own. The list skips 16, 17 and 21 to 23
  // at the points where board helpers are called, so look into those helpers before using one of
  // them.
  AddType<Dedoreruz::Lessons::LessonTheme>(typeCreator, 14);
  AddType<Dedoreruz::Lessons::LessonMode>(typeCreator, 15);
  Dedoreruz::States::AddBoardLobbyWireTypes(typeCreator);
  AddType<Dedoreruz::Lessons::Classroom::ClassroomLesson::StartPacket>(typeCreator, 18);
  AddType<Dedoreruz::Lessons::Velmora::VelmoraLesson::StartPacket>(typeCreator, 19);
  AddType<Dedoreruz::ClassroomLessonSettings>(typeCreator, 20);
  Dedoreruz::Lessons::WanderingBoard::AddBoardStartWireTypes(typeCreator);
  AddType<Dedoreruz::LessonData>(typeCreator, 24);
  AddType<Dedoreruz::LessonInfo>(typeCreator, 25);
  AddType<Dedoreruz::LessonSettings>(typeCreator, 26);
  AddType<Dedoreruz::LessonSettings::ThemeSettings>(typeCreator, 27);
  AddType<Dedoreruz::LessonCreationSettings>(typeCreator, 28);
  AddType<Dedoreruz::LessonActivityData>(typeCreator, 29);
  AddType<Dedoreruz::PuzzlesLessonSettings>(typeCreator, 30);
  AddType<Dedoreruz::VelmoraCreationSettings>(typeCreator, 31);
  AddType<Dedoreruz::Lessons::WanderingBoard::PuzzlesLesson::PieceSpawnData>(typeCreator, 32);
  AddType<Dedoreruz::Lessons::WanderingBoard::PuzzlesLesson::StartPacket>(typeCreator, 33);
  AddType<Dedoreruz::States::LessonLobbyGameState::StartGamePacket>(typeCreator, 34);
  Dedoreruz::Lessons::WanderingBoard::AddBoardModelWireTypes(typeCreator);
}

Quarn::Serialization::WireTypeLibraries LessonGamesWireTypeLibraries() {
  Quarn::Serialization::WireTypeLibraries libraries;
  // These are addresses of functions, and nothing is filled until someone calls them with a type
  // creator.
  libraries.Classroom = &Halcyra::App::Classroom::Data::EngineStreamSerializerClassroom_AssemblyTypeCreator::FillTypes;
  libraries.ClassroomCommon =
      &Halcyra::App::Classroom::Data::EngineStreamSerializerClassroom_Common_AssemblyTypeCreator::FillTypes;
  libraries.Main = &EngineStreamSerializerLessonGamesTypeCreator::FillTypes;
  return libraries;
}

void InstallLessonGames() {
  RegisterLessonsGamesTypes();
  auto& extensions = Dedoreruz::PermanentServicesCreator::Extensions();
  extensions.AddClassroomService = [](Quarn::Service::ServiceContainerLayer& layer) {
    // The service is created when the hook runs, not at installation, and is added under its
    // interface, so it is looked up as IClassroomService.
    layer.Add<Halcyra::App::Classroom::IClassroomService>(std::make_shared<Halcyra::App::Classroom::ClassroomService>());
  };
  extensions.AddPartnerCourseServices = &Halcyra::Velmora::AddVelmoraPermanentServices;
  // Taking the three functions from the shared helper keeps this installation in step with any
  // other caller of it. A library added there also needs a line here to reach the extensions.
  const auto libraries = LessonGamesWireTypeLibraries();
  extensions.ClassroomWireTypes = libraries.Classroom;
  extensions.ClassroomCommonWireTypes = libraries.ClassroomCommon;
  extensions.MainWireTypes = libraries.Main;
  extensions.PuzzlesThemes = [] {
    const auto& themes = Dedoreruz::Lessons::WanderingBoard::PuzzlesLesson::Themes();
    // The range constructor converts each theme to the general serializer pointer, because a
    // vector of one pointer type does not convert to a vector of another. Themes is asked each
    // time the hook runs, so nothing is read from it during installation.
    return std::vector<Quarn::Serialization::IStreamSerializer::Pointer>(themes.begin(), themes.end());
  };
  Dedoreruz::Lessons::DedoreruzService::SetClassroomActivitiesLoadedHandler(&OnClassroomActivitiesLoaded);
}

}  // namespace Lessons::Games
