#pragma once
// What a scripted participant of a classroom lesson reads and presses on its
// own device, through the application's own views and states (the same
// entry points a finger on the screen reaches).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lessons/games/classroom/lobby/classroom_lobby.h"
#include "lessons/games/classroom/online/classroom_lesson_online_game_state.h"
#include "lessons/platform/ui/views.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/scene/world.h"

namespace Lessons::Games::Demo {

// The current device's objects of type T as Eng::FindObjectsOfType<T>()
// finds them (active objects, in its order), found again only when the
// device's hierarchy has changed since (World::HierarchyStamp): what a
// participant looks at every frame without walking the whole world.
// Whether each is enabled, or marked for destruction, is the caller's to
// read.
template <class T>
const std::vector<Eng::Handle<T>>& ObjectsOfTypeShown() {
  struct Found {
    bool found = false;
    std::uint64_t stamp = 0;
    std::vector<Eng::Handle<T>> list;
  };
  auto& device = Eng::Device::Current();
  auto& found = device.Slot<Found>();
  const std::uint64_t stamp = Eng::World::Of(device).HierarchyStamp();
  if (!found.found || found.stamp != stamp) {
    found.list = Eng::FindObjectsOfType<T>();
    found.found = true;
    found.stamp = stamp;
  }
  return found.list;
}

// One classroom card of the activity catalogue and one of its difficulties.
struct CatalogueChoice {
  std::string Card;    // the catalogue row's id (the classroom activity kind)
  std::string Detail;  // the difficulty (detail id)
  std::string Title;   // the card's localised title
  bool operator==(const CatalogueChoice&) const = default;
};

// The classroom rows of the loaded catalogue, card by card in file order
// (each card's difficulties in file order): every row whose id names a
// classroom activity descriptor. Empty before the catalogue has loaded.
std::vector<CatalogueChoice> ClassroomChoices();
// The rows of a lesson kind's cards ("DuzuvezezBoard:...", "Puzzles:..."),
// in the same order.
std::vector<CatalogueChoice> KindChoices(const std::string& kind);

// The teacher's activity selection is shown.
bool InLessonSelection();
// In the activity selection: the difficulty, then the card (false when the
// view or the card is missing).
bool PickActivity(const CatalogueChoice& choice);

// The current device's classroom lesson state, its lobby and the lobby's
// creation view (each none when there is none).
std::shared_ptr<Dedoreruz::Classroom::ClassroomLessonOnlineGameState> ClassroomLessonState();
std::shared_ptr<Dedoreruz::States::ClassroomLobbyGameState> ClassroomLobby();
bool ClassroomLobbyRunning();
Eng::Handle<Dedoreruz::UI::ClassroomCreationViewInformer> ClassroomCreationView();
// The lesson object of the current lesson state (none otherwise).
Eng::Handle<Dedoreruz::Lessons::Classroom::ClassroomLesson> ClassroomLessonObject();
// The level view of the current level is shown (an activity has loaded).
bool LevelViewShown();
// A victory view that is open on this device (none otherwise).
Eng::Handle<::Lessons::UI::VictoryViewInformer> OpenVictoryView();
// The title and message keys of the error state, when the current state is one.
std::optional<std::string> ErrorShown();
// The keys of the texts this device shows now that its language has no
// text for: every active localised text with a key (the level screen's
// bubble and help), the activity selection's topics and card titles, the
// lesson creation view's difficulties and options. A topic without an id
// has nothing to show and is not counted.
std::vector<std::string> EmptyTextsShown();

}  // namespace Lessons::Games::Demo
