#pragma once
// The lesson application's controller and its top-level commands: static
// operations that move the application from one game state to the next.
// Every scheduling is an application move (queue cleared, the current state
// ended, the new one begun at once unless the next-state lock holds it).
//
// The teacher's road: connect, lesson selection, an activity picked, the
// lesson's assets loaded, the lesson state. The pupil's road: connect, wait
// for the room list, find the room the address names, load the lesson's
// assets, create the lesson state of the kind the room names, join, the
// lesson state. While the teacher is back in lesson selection the pupil
// waits in the waiting state.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/records/lesson_records.h"
#include "platform/engine/scene/object.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz::Lessons {
class LessonDescriptor;
}

namespace Dedoreruz {

class DedoreruzController : public ::Lessons::AppController {
  SYSTEM_CLASS(DedoreruzController, "Dedoreruz.DedoreruzController", ::Lessons::AppController)

 public:
  using Action = std::function<void()>;

  // The controller initialised last on this device; none before.
  static std::shared_ptr<DedoreruzController> Instance();
  static std::shared_ptr<::Lessons::Account> Account();

  // Sets Instance, then the application controller's initialisation.
  void Initialize() override;
  // Destroys the catalogue service's room pipe service first.
  void ToError(const std::string& titleKey, const std::string& messageKey,
               const std::optional<std::string>& messageInfo, Action onButton) override;

  // By role: the teacher's or the pupil's connect; nothing for Empty.
  static void CommandConnect();
  static void CommandConnectToTeacherLobby(bool force);
  // The callbacks are accepted and not used.
  static void CommandConnectPupil(Action onSuccess, Action onFailed);
  static void CommandLessonSelection();
  static void CommandGoToTeacherLobbyWithPupilWaiting();
  static void CommandTeacherEnterLessonCreation(const Eng::Handle<Lessons::LessonDescriptor>& descriptor,
                                                std::shared_ptr<LessonCreationSettings> creationSettings);
  static void CommandPupilEnterLessonCreation();
  static void CommandPupilWaitingForTeacher();
  // The all-students-left error; its button goes back to lesson selection.
  static void ToAllStudentsLeftErrorState();
  // The teacher-disconnected error with the detail and no button.
  static void ToTeacherDisconnectedErrorState(std::optional<std::string> info);
};

namespace detail {
void RegisterControllerTypes(System::ModuleBuilder& module);
}

}  // namespace Dedoreruz
