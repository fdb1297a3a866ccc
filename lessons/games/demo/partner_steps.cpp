/*
 * Reads the partner course from two services and finds the partner lesson's objects starting from
 * the application's current state. The list functions turn catalogue rows and course levels into
 * choices, and ChoosePartnerActivity carries such a choice back into the creation view by its
 * indices. Each lookup of a live object starts again from PartnerLessonState and keeps nothing
 * between calls, so a null at any step passes through as a null or false result.
 */
#include "lessons/games/demo/partner_steps.h"

#include <algorithm>

#include "core/states/state.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "ui/localization/localizator.h"
#include "velmora/core/context/level_velmora_state_context.h"

namespace Lessons::Games::Demo {

namespace {
constexpr const char* kPartnerKindPrefix = "Velmora:";
}  // namespace

std::vector<CatalogueChoice> PartnerCards() {
  std::vector<CatalogueChoice> choices;
  auto service = Dedoreruz::Lessons::DedoreruzService::Instance();
  if (!service || !service->Activities()) return choices;
  for (const auto& row : *service->Activities()) {
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // test for the prefix.
    if (!row || !row->Id || row->Id->rfind(kPartnerKindPrefix, 0) != 0) continue;
    CatalogueChoice choice{*row->Id, row->DetailId.value_or(std::string()),
                           Quarn::Engine::Localization::Localizator::GetString(*row->Id + "_Title")};
    // The linear search drops repeats while keeping the order of the rows, which a sorted set
    // would lose.
    if (std::find(choices.begin(), choices.end(), choice) == choices.end()) choices.push_back(choice);
  }
  return choices;
}

std::string PartnerCardOf(const std::string& activity) { return kPartnerKindPrefix + activity; }

std::optional<std::string> PartnerActivityOf(const std::string& card) {
  if (card.rfind(kPartnerKindPrefix, 0) != 0) return std::nullopt;
  // "Velmora:Boat" loses its first eight characters and gives "Boat". A card that is just the
  // prefix gives an empty name, not none.
  return card.substr(std::string(kPartnerKindPrefix).size());
}

std::vector<PartnerChoice> PartnerActivities() {
  std::vector<PartnerChoice> choices;
  auto service = Halcyra::Velmora::VelmoraService::Instance();
  if (!service || !service->IsLoaded()) return choices;
  const auto& levels = service->Levels();
  for (std::size_t s = 0; s < levels.size(); ++s)
    for (std::size_t l = 0; l < levels[s].Levels.size(); ++l) {
      const auto& level = levels[s].Levels[l];
      if (!level) continue;
      for (std::size_t a = 0; a < level->Activities.size(); ++a) {
        const auto& activity = level->Activities[a];
        if (!activity || !Halcyra::Velmora::VelmoraActivityStateFactory::HasState(*activity)) continue;
        // The indices are positions in the service's own lists, counting the entries skipped
        // above. If activity 0 has no state class, activity 1 is still stored as 1, as the
        // creation view needs it.
        choices.push_back(PartnerChoice{static_cast<std::int32_t>(s), static_cast<std::int32_t>(l),
                                        static_cast<std::int32_t>(a), activity->Name()});
      }
    }
  return choices;
}

std::vector<CatalogueChoice> PartnerCourseChoices() {
  std::vector<CatalogueChoice> choices;
  auto service = Halcyra::Velmora::VelmoraService::Instance();
  if (!service || !service->IsLoaded()) return choices;
  for (const auto& choice : PartnerActivities()) {
    // These indices were just made from the same service's lists, and levels that are null were
    // left out there, so neither the ranges nor the level pointer are checked again.
    const auto& entry = service->Levels()[static_cast<std::size_t>(choice.Section)];
    const auto& level = entry.Levels[static_cast<std::size_t>(choice.Level)];
    choices.push_back(CatalogueChoice{choice.Name, level->Name(),
                                      Quarn::Engine::Localization::Localizator::GetString(PartnerCardOf(choice.Name) +
                                                                                          "_Title")});
  }
  return choices;
}

std::optional<PartnerChoice> FindPartnerActivity(const std::string& name) {
  // When two activities share a name, the first in list order is returned.
  for (const auto& choice : PartnerActivities())
    if (choice.Name == name) return choice;
  return std::nullopt;
}

std::shared_ptr<Dedoreruz::Velmora::VelmoraLessonOnlineGameState> PartnerLessonState() {
  return std::dynamic_pointer_cast<Dedoreruz::Velmora::VelmoraLessonOnlineGameState>(
      ::Lessons::AppController::SMachine().State());
}

std::shared_ptr<Dedoreruz::States::VelmoraLobbyGameState> PartnerLobby() {
  auto state = PartnerLessonState();
  return state ? std::dynamic_pointer_cast<Dedoreruz::States::VelmoraLobbyGameState>(state->Internal().LobbyGameState())
               : nullptr;
}

// A lobby object can be there without being in use, so its status decides: beginning counts as
// running, as does active.
bool PartnerLobbyRunning() {
  auto lobby = PartnerLobby();
  return lobby && Quarn::States::HasAnyFlag(lobby->Status(), Quarn::States::StateStatus::BeginningOrActive);
}

Eng::Handle<Dedoreruz::UI::VelmoraCreationViewInformer> PartnerCreationView() {
  auto lobby = PartnerLobby();
  // The view is handed out just while the lobby runs, which keeps callers from pressing on it
  // before or after.
  return lobby && PartnerLobbyRunning() ? lobby->ViewInformer() : nullptr;
}

Eng::Handle<Dedoreruz::Lessons::Velmora::VelmoraLesson> PartnerLessonObject() {
  auto state = PartnerLessonState();
  return state ? state->PartnerLesson() : nullptr;
}

std::shared_ptr<Halcyra::Velmora::VelmoraActivityControllerBase> PartnerController() {
  auto state = PartnerLessonState();
  return state ? state->CurrentController() : nullptr;
}

bool PartnerChildPlaysHere() {
  auto state = PartnerLessonState();
  if (!state) return false;
  // The playing device qualifies even before an activity has a controller. Another device needs a
  // controller that is not a slave.
  if (state->IsPlayer()) return true;
  auto controller = PartnerController();
  return controller && !controller->IsSlave();
}

bool ChoosePartnerActivity(const PartnerChoice& choice) {
  auto view = PartnerCreationView();
  if (!view) return false;
  auto within = [](const auto& list, std::int32_t index) { return index >= 0 && index < list->Count(); };
  if (!within(view->Sections, choice.Section)) return false;
  // Each selection is made before the next index is checked, so that check reads the list as it
  // stands after the selection. The order must stay section, level, activity. When a later index
  // is out of range the result is false, but the selections already made remain.
  view->OnSectionSelected(choice.Section);
  if (!within(view->Levels, choice.Level)) return false;
  view->OnLevelSelected(choice.Level);
  if (!within(view->Activities, choice.Activity)) return false;
  view->OnActivitySelected(choice.Activity);
  return true;
}

}  // namespace Lessons::Games::Demo
