/*
 * Lets the demo see and steer the running application through its current state: it lists the
 * catalogue's choices, picks a card in the lesson selection, and finds the lobby, the lesson, the
 * level and victory views, an error or texts without a translation. Each function looks things up
 * afresh and keeps nothing between calls. When the application is somewhere else the answer is
 * null, false or empty, so a caller can ask again after stepping a frame.
 */
#include "lessons/games/demo/demo_steps.h"

#include <algorithm>
#include <functional>

#include "core/states/state.h"
#include "lessons/games/demo/scripted_child.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/app/error_game_state.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/states/connect_flow_states.h"
#include "lessons/platform/ui/activity_selection_view.h"
#include "platform/engine/scene/scene.h"
#include "ui/localization/localized_text.h"
#include "ui/localization/localizator.h"

namespace Lessons::Games::Demo {

namespace {

// The cast is the test for where the application is: it gives null when the current state is of
// another type.
template <class S>
std::shared_ptr<S> Current() {
  return std::dynamic_pointer_cast<S>(::Lessons::AppController::SMachine().State());
}

}  // namespace

namespace {

// The catalogue's rows that pass the filter, card by card in file order.
std::vector<CatalogueChoice> Choices(const std::function<bool(const std::string& id)>& wanted) {
  std::vector<CatalogueChoice> choices;
  auto service = Dedoreruz::Lessons::DedoreruzService::Instance();
  // No service or no loaded rows gives an empty list, the same answer as a filter that nothing
  // passes.
  if (!service || !service->Activities()) return choices;
  for (const auto& row : *service->Activities()) {
    if (!row || !row->Id || !wanted(*row->Id)) continue;
    // A row without a detail id still becomes a choice, with an empty Detail.
    CatalogueChoice choice{*row->Id, row->DetailId.value_or(std::string()),
                           Quarn::Engine::Localization::Localizator::GetString(*row->Id + "_Title")};
    if (std::find(choices.begin(), choices.end(), choice) == choices.end()) choices.push_back(choice);
  }
  // Card by card, each card where it first appears.
  std::vector<std::string> cards;
  for (const auto& choice : choices)
    if (std::find(cards.begin(), cards.end(), choice.Card) == cards.end()) cards.push_back(choice.Card);
  // Rows of one card may lie apart in the catalogue: A easy, B easy, A hard comes out as A easy, A
  // hard, B easy.
  std::vector<CatalogueChoice> ordered;
  for (const auto& card : cards)
    for (const auto& choice : choices)
      if (choice.Card == card) ordered.push_back(choice);
  return ordered;
}

}  // namespace

std::vector<CatalogueChoice> ClassroomChoices() {
  auto service = Dedoreruz::Lessons::DedoreruzService::Instance();
  if (!service) return {};
  const auto descriptors = service->ClassroomActivityDescriptors();
  // The filter holds the descriptors by reference, which works because Choices calls it before
  // returning and does not store it.
  return Choices([&descriptors](const std::string& id) {
    return std::any_of(descriptors.begin(), descriptors.end(), [&id](const auto& d) { return d && d->Name() == id; });
  });
}

std::vector<CatalogueChoice> KindChoices(const std::string& kind) {
  // A match at position 0 is a prefix test, and the colon ends the kind's name: "Math" takes
  // "Math:x" but not "MathPlate:x".
  return Choices([&kind](const std::string& id) { return id.rfind(kind + ":", 0) == 0; });
}

// The state alone is not enough: PickActivity works on its window, so both must be there.
bool InLessonSelection() {
  auto selection = Current<Dedoreruz::States::LessonSelectionGameState>();
  return selection && selection->Window();
}

// Selects the difficulty first, then toggles the card on, as a tap would through the view's own
// handlers. The result speaks of the card alone: a difficulty not in the list changes nothing and
// the card is still picked. Ids are compared as optionals, so an item without an id does not match
// even an empty Detail.
bool PickActivity(const CatalogueChoice& choice) {
  auto selection = Current<Dedoreruz::States::LessonSelectionGameState>();
  if (!selection || !selection->Window()) return false;
  auto view = selection->Window();
  for (int i = 0; i < view->Details->Count(); ++i)
    if (view->Details->At(i)->Id == std::optional<std::string>(choice.Detail)) view->OnDetailSelected(i);
  for (const auto& item : view->Items())
    if (item->Id == std::optional<std::string>(choice.Card)) {
      view->OnActivityToggled(nullptr, item, true);
      return true;
    }
  return false;
}

std::shared_ptr<Dedoreruz::Classroom::ClassroomLessonOnlineGameState> ClassroomLessonState() {
  return Current<Dedoreruz::Classroom::ClassroomLessonOnlineGameState>();
}

// The lobby is a state held inside the lesson state, not the application's current one, so it is
// reached through the lesson. Being found does not mean it is running; ClassroomLobbyRunning
// checks that.
std::shared_ptr<Dedoreruz::States::ClassroomLobbyGameState> ClassroomLobby() {
  auto state = ClassroomLessonState();
  return state ? std::dynamic_pointer_cast<Dedoreruz::States::ClassroomLobbyGameState>(state->Internal().LobbyGameState())
               : nullptr;
}

bool ClassroomLobbyRunning() {
  auto lobby = ClassroomLobby();
  // A lobby that is still beginning counts as running too.
  return lobby && Quarn::States::HasAnyFlag(lobby->Status(), Quarn::States::StateStatus::BeginningOrActive);
}

// Hands out the view only while the lobby runs, so callers do not act on the view of a lobby that
// has not begun or has ended.
Eng::Handle<Dedoreruz::UI::ClassroomCreationViewInformer> ClassroomCreationView() {
  auto lobby = ClassroomLobby();
  return lobby && ClassroomLobbyRunning() ? lobby->ViewInformer() : nullptr;
}

Eng::Handle<Dedoreruz::Lessons::Classroom::ClassroomLesson> ClassroomLessonObject() {
  auto state = ClassroomLessonState();
  return state ? state->ClassroomLesson() : nullptr;
}

// Each link from runner to screen to informer may be missing and then reads as not shown.
// ActiveInHierarchy also covers a view hidden by an inactive parent.
bool LevelViewShown() {
  auto runner = CurrentLevelRunner();
  if (!runner) return false;
  const auto& screen = runner->LevelViewController();
  auto* informer = screen ? screen->Informer() : nullptr;
  return informer && informer->Owner()->ActiveInHierarchy();
}

// A view marked for destruction is passed over even if it is still active, so one that is closing
// is not taken for an open one.
Eng::Handle<::Lessons::UI::VictoryViewInformer> OpenVictoryView() {
  for (const auto& view : ObjectsOfTypeShown<::Lessons::UI::VictoryViewInformer>())
    if (view && view->Owner()->ActiveInHierarchy() && !view->Owner()->IsMarkedForDestroy()) return view;
  return nullptr;
}

// Gives the error's keys, not its localised texts, as "title / message", with the extra
// information in brackets when there is some.
std::optional<std::string> ErrorShown() {
  auto error = Current<::Lessons::States::ErrorGameState>();
  if (!error) return std::nullopt;
  return error->TitleKey + " / " + error->MessageKey + (error->MessageInfo ? " (" + *error->MessageInfo + ")" : "");
}

// Gathers keys from three places: the localised texts on screen, the lesson selection's lists and
// cards, and the running lobby's lists. A key found more than once is listed once, where it was
// first met.
std::vector<std::string> EmptyTextsShown() {
  using Quarn::Engine::Localization::Localizator;
  std::vector<std::string> keys;
  auto add = [&keys](const std::string& key) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  };
  // A text without a key has nothing to look up and is passed over, as is one that is not active.
  for (const auto& text : ObjectsOfTypeShown<Quarn::Engine::Localization::LocalizedTextBase>())
    if (text && text->IsActiveAndEnabled() && !text->Key().empty() && Localizator::GetString(text->Key()).empty())
      add(text->Key());
  // List entries hold their name as a value, so the name itself is tested, and a missing value
  // counts as empty. The entry's id is what gets reported; a null list adds nothing.
  auto topics = [&add](const auto& list) {
    for (int i = 0; list && i < list->Count(); ++i) {
      const auto& item = list->At(i);
      if (item && item->Id && !item->Id->empty() && item->Name->Value().value_or(std::string()).empty()) add(*item->Id);
    }
  };
  if (auto selection = Current<Dedoreruz::States::LessonSelectionGameState>(); selection && selection->Window()) {
    const auto& view = selection->Window();
    for (const auto& list : {view->Sections, view->Strands, view->Themes, view->Skills, view->Details}) topics(list);
    for (const auto& card : view->Items())
      if (card && card->Id && card->LocalizedName.empty()) add(*card->Id + "_Title");
  }
  if (auto creation = ClassroomCreationView()) {
    topics(creation->Difficulties);
    topics(creation->Options);
  }
  return keys;
}

}  // namespace Lessons::Games::Demo
