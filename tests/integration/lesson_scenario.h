#pragma once
// Devices that run the lesson application from the platform's test content
// (content/Tests/LessonPlatform, lesson kind "Plain"): start-up with a
// launch address, the states they reach, and the teacher's moves.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/lessons/lesson.h"
#include "lessons/platform/states/lesson_game_state.h"
#include "lessons/platform/states/lesson_lobby_game_state.h"
#include "lessons/platform/ui/lesson_creation_views.h"
#include "platform/engine/device/device.h"

namespace Tests::Lessons {

// The content root of the scenarios.
const std::filesystem::path& ScenarioContent();

// On the current device: the types, the catalogue address of the test
// content, then the application's start-up opened with the address.
void StartLessonApplication(const std::string& launchAddress);

// The current device's application state as S (none otherwise).
template <class S>
std::shared_ptr<S> CurrentState() {
  return std::dynamic_pointer_cast<S>(::Lessons::AppController::SMachine().State());
}

// The teacher picks the "Plain" card of the catalogue with the given
// difficulty (what the activity selection view hands on).
void PickPlainLesson(const std::string& difficulty = "Easy");

// The current device's lesson state and its lobby, view and lesson object.
std::shared_ptr<Dedoreruz::States::LessonGameState> LessonState();
std::shared_ptr<Dedoreruz::States::LessonLobbyGameState> Lobby();
Eng::Handle<Dedoreruz::UI::LessonCreationViewInformer> CreationView();
Eng::Handle<Dedoreruz::Lessons::Lesson> LessonObject();
// Whether the current device's lobby is beginning or active.
bool LobbyRunning();
// The error state's detail when the current state is the given error.
std::optional<std::string> ErrorDetail(const std::string& titleKey, const std::string& messageKey);
bool ShowsError(const std::string& titleKey, const std::string& messageKey);

// Every message logged on a device.
std::vector<std::string> LogOf(Eng::Device& device);
bool Logged(Eng::Device& device, const std::string& line);
// Live scene objects named so.
int LiveObjectsNamed(const std::string& name);

}  // namespace Tests::Lessons
