/*
 * Drives the lesson application on whichever device is current and reads back what it reached.
 * Start-up comes first, then picking a card once the selection state is current. The lookups keep
 * nothing between calls: they start from the application's current state and give null, false or
 * an empty optional when another state is current, so a test can poll them while it steps its
 * devices.
 */
#include "tests/integration/lesson_scenario.h"

#include "core/states/state.h"
#include "lessons/platform/app/error_game_state.h"
#include "lessons/platform/catalogue/lesson_descriptor.h"
#include "lessons/platform/dedoreruz_controller.h"
#include "lessons/platform/startup/dedoreruz_specific_config.h"
#include "lessons/platform/states/connect_flow_states.h"
#include "lessons/platform/ui/activity_selection_view.h"
#include "platform/engine/device/application_state.h"
#include "platform/engine/scene/scene.h"
#include "platform/runtime/exceptions.h"
#include "tests/integration/plain_lesson_kind.h"

namespace Tests::Lessons {

const std::filesystem::path& ScenarioContent() {
  // Worked out on the first call and kept; being absolute, the path survives a later change of
  // working directory.
  static const std::filesystem::path root = [] {
    Eng::Device probe;
    return std::filesystem::absolute(probe.ContentPath() / "Tests" / "LessonPlatform");
  }();
  return root;
}

void StartLessonApplication(const std::string& launchAddress) {
  RegisterPlainLessonTypes();
  auto* config = Dedoreruz::AppContext::SpecificConfig();
  if (!config) throw System::InvalidOperationException("The test content has no environment configuration.");
  const auto* url = System::TypeOf<Dedoreruz::DedoreruzSpecificConfig>().FindMember("_classroomConfigOnlineUrlTest");
  url->SetValue(config, std::any(std::string("file://") + (ScenarioContent() / "Catalogue.csv").string()));
  Eng::ApplicationState::SetAbsoluteURL(launchAddress);
  config->Start();
}

void PickPlainLesson(const std::string& difficulty) {
  auto selection = CurrentState<Dedoreruz::States::LessonSelectionGameState>();
  if (!selection || !selection->Window()) throw System::InvalidOperationException("No activity selection view.");
  auto view = selection->Window();
  // A difficulty that matches no entry is passed over without an error, and the card is then
  // picked under whatever selection stands.
  for (int i = 0; i < view->Details->Count(); ++i)
    if (view->Details->At(i)->Id == std::optional<std::string>(difficulty)) view->OnDetailSelected(i);
  for (const auto& item : view->Items())
    if (item->Id == std::optional<std::string>("Plain")) {
      view->OnActivityToggled(nullptr, item, true);
      return;
    }
  throw System::InvalidOperationException("The catalogue shows no Plain card.");
}

std::shared_ptr<Dedoreruz::States::LessonGameState> LessonState() {
  return CurrentState<Dedoreruz::States::LessonGameState>();
}

std::shared_ptr<Dedoreruz::States::LessonLobbyGameState> Lobby() {
  auto state = LessonState();
  return state ? state->Internal().LobbyGameState() : nullptr;
}

Eng::Handle<Dedoreruz::UI::LessonCreationViewInformer> CreationView() {
  auto lobby = Lobby();
  return lobby ? lobby->CreationViewInformer() : nullptr;
}

Eng::Handle<Dedoreruz::Lessons::Lesson> LessonObject() {
  auto state = LessonState();
  return state ? state->Lesson() : nullptr;
}

bool LobbyRunning() {
  auto lobby = Lobby();
  return lobby && Quarn::States::HasAnyFlag(lobby->Status(), Quarn::States::StateStatus::BeginningOrActive);
}

// An error state without a detail gives "", which differs from nullopt, the answer for no error or
// another one.
std::optional<std::string> ErrorDetail(const std::string& titleKey, const std::string& messageKey) {
  auto error = CurrentState<::Lessons::States::ErrorGameState>();
  if (!error || error->TitleKey != titleKey || error->MessageKey != messageKey) return std::nullopt;
  return error->MessageInfo.value_or("");
}

bool ShowsError(const std::string& titleKey, const std::string& messageKey) {
  // Tests presence, not text, so an error with an empty detail still counts as shown.
  return ErrorDetail(titleKey, messageKey).has_value();
}

std::vector<std::string> LogOf(Eng::Device& device) {
  std::vector<std::string> lines;
  for (const auto& entry : device.Log().Entries()) lines.push_back(entry.message);
  return lines;
}

bool Logged(Eng::Device& device, const std::string& line) {
  // The whole message must be equal; a fragment of a logged line does not match.
  for (const auto& l : LogOf(device))
    if (l == line) return true;
  return false;
}

int LiveObjectsNamed(const std::string& name) {
  int count = 0;
  // Objects already marked for destruction can still be listed, so they are left out of the count.
  for (const auto& object : Eng::FindAllSceneObjects(true))
    if (object && object->Name() == name && !object->IsMarkedForDestroy()) ++count;
  return count;
}

}  // namespace Tests::Lessons
