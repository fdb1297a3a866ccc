/*
 * Lets tests run the lesson application on simulated devices and check what it logged. Device
 * options point at the application's content folder, the launch goes through the demo's own start
 * routine, and the level runner is looked up afresh at each use. The log helpers copy messages
 * out, so their results outlive later changes to the log.
 */
#include "lessons/games/testing/lesson_games_test_support.h"

#include "core/serialization/wire_type_table.h"
#include "core/states/state.h"
#include "lessons/games/demo/lesson_demo_run.h"
#include "lessons/games/demo/scripted_child.h"
#include "lessons/games/lesson_games_setup.h"
#include "lessons/games/lessons_games_types.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/startup/dedoreruz_specific_config.h"
#include "platform/engine/device/application_state.h"
#include "platform/engine/scene/scene.h"
#include "platform/runtime/exceptions.h"

namespace Lessons::Games::Testing {

std::shared_ptr<Quarn::Serialization::EngineStreamSerializerService> InstallLessonGamesSerializer() {
  static const std::shared_ptr<const Quarn::Serialization::TypeCreatorStream> registry = [] {
    // The types are registered before the wire registry is built; the static runs both once per
    // process, and each call then gets its own service over that shared registry.
    RegisterLessonsGamesTypes();
    return std::shared_ptr<const Quarn::Serialization::TypeCreatorStream>(
        Quarn::Serialization::CreateWireTypeRegistry(LessonGamesWireTypeLibraries()));
  }();
  auto service = Quarn::Serialization::CreateStreamSerializerService(registry);
  service->Initialize();
  return service;
}

std::filesystem::path ApplicationContent() {
  static const std::filesystem::path root = [] {
    // A temporary device supplies the default content path; the result is made absolute, so a
    // later change of working directory doesn't move it.
    Eng::Device probe;
    return std::filesystem::absolute(probe.ContentPath() / "Dedoreruz");
  }();
  return root;
}

Eng::DeviceOptions ApplicationDeviceOptions(const std::string& name) {
  Eng::DeviceOptions options;
  options.name = name;
  options.contentPath = ApplicationContent();
  options.frameDelta = 1.0 / 60.0;
  return options;
}

void StartApplication(const std::string& launchAddress) { Demo::StartDemoDevice(launchAddress, nullptr); }

std::shared_ptr<Dedoreruz::Classroom::ClassroomLevelGameStateBase> Runner() { return Demo::CurrentLevelRunner(); }

// Calls the informer's handler directly, with no pointer input; false means the runner, its view
// or the informer is still null and nothing was pressed.
bool PressAccept() {
  auto runner = Runner();
  const auto view = runner ? runner->LevelViewController() : nullptr;
  auto* informer = view ? view->Informer() : nullptr;
  if (!informer) return false;
  informer->OnAcceptButtonPressedHandler();
  return true;
}

std::vector<std::string> LogOf(Eng::Device& device) {
  std::vector<std::string> lines;
  for (const auto& entry : device.Log().Entries()) lines.push_back(entry.message);
  return lines;
}

bool Logged(Eng::Device& device, const std::string& line) {
  for (const auto& entry : device.Log().Entries())
    if (entry.message == line) return true;
  return false;
}

std::vector<std::string> LinesStartingWith(Eng::Device& device, const std::string& prefix) {
  std::vector<std::string> lines;
  // rfind from position 0 can match only at the start: "fill" finds "fill of zone 2" but not "a
  // fill".
  for (const auto& entry : device.Log().Entries())
    if (entry.message.rfind(prefix, 0) == 0) lines.push_back(entry.message);
  return lines;
}

}  // namespace Lessons::Games::Testing
