#pragma once
// What a scripted participant of a partner lesson reads and presses on its
// own device, through the application's own views and states: the partner
// cards of the catalogue, the partner lobby and its creation view (section,
// level, activity), the lesson object, the running activity's controller.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lessons/games/demo/demo_steps.h"
#include "lessons/games/partner/velmora_lesson_online_game_state.h"
#include "lessons/games/partner/velmora_lobby.h"

namespace Lessons::Games::Demo {

// The partner cards of the loaded catalogue (rows of the partner lesson
// kind, "Velmora:..."), in file order, each difficulty once.
std::vector<CatalogueChoice> PartnerCards();
// The catalogue card that names a partner activity: "Velmora:" and the
// activity's asset name (its title under the card's id and "_Title").
std::string PartnerCardOf(const std::string& activity);
// The activity a partner card names (none for another card).
std::optional<std::string> PartnerActivityOf(const std::string& card);

// One activity of the partner course: where it stands in the course
// service's Levels (the creation view's lists) and its asset name.
struct PartnerChoice {
  std::int32_t Section = 0;
  std::int32_t Level = 0;
  std::int32_t Activity = 0;
  std::string Name;
  bool operator==(const PartnerChoice&) const = default;
};

// Every activity of the loaded course whose kind is built (a state class
// plays it), in the lists' order; empty before the course data has loaded.
std::vector<PartnerChoice> PartnerActivities();
// The same as the demo's choices: card = the activity's asset name,
// difficulty = its level's asset name, title = the title of the catalogue
// card that names it, in the current language.
std::vector<CatalogueChoice> PartnerCourseChoices();
// The built activity of that asset name; none without one.
std::optional<PartnerChoice> FindPartnerActivity(const std::string& name);

// The current device's partner lesson state, its lobby and the lobby's
// creation view (each none when there is none).
std::shared_ptr<Dedoreruz::Velmora::VelmoraLessonOnlineGameState> PartnerLessonState();
std::shared_ptr<Dedoreruz::States::VelmoraLobbyGameState> PartnerLobby();
bool PartnerLobbyRunning();
Eng::Handle<Dedoreruz::UI::VelmoraCreationViewInformer> PartnerCreationView();
// The lesson object of the current partner lesson state (none otherwise).
Eng::Handle<Dedoreruz::Lessons::Velmora::VelmoraLesson> PartnerLessonObject();
// The running activity's controller on this device (none otherwise).
std::shared_ptr<Halcyra::Velmora::VelmoraActivityControllerBase> PartnerController();
// The scripted child plays on this device: it is the playing device of a
// partner lesson, or the activity shown is a kind each device plays from
// its own input (its controller is nobody's slave here).
bool PartnerChildPlaysHere();
// In the teacher's creation view: the section, the level and the activity
// (false without a view or with a choice outside its lists).
bool ChoosePartnerActivity(const PartnerChoice& choice);

}  // namespace Lessons::Games::Demo
