#pragma once
// The lesson kinds the demo plays and the catalogue's cards as a teacher's
// device shows them: what the programs' --lesson, --activity and --list
// read, before anything is started.
//
// A lesson kind is one row of DemoLessonKinds(): its name on the command
// line, the lesson descriptor its catalogue cards name (the activity
// selection gives every card the lesson kind it opens) and a line for the
// help text. A kind the demo learns to play is one more row.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lessons/games/demo/demo_steps.h"
#include "platform/engine/device/device.h"

namespace Lessons::Games::Demo {

struct DemoLessonKind {
  std::string Name;
  std::string Descriptor;
  std::string Summary;
  // Its --activity names are the built activities of the partner course
  // (picked in the partner lobby), not catalogue cards.
  bool CourseActivities = false;
};

// The kinds in the order --help lists them; the first is the default.
const std::vector<DemoLessonKind>& DemoLessonKinds();
const DemoLessonKind* FindLessonKind(const std::string& name);

// One card of the activity selection: its id, its localised title, the
// name of the lesson descriptor it opens and its difficulties (detail ids)
// in catalogue order.
struct CatalogueCard {
  std::string Id;
  std::string Title;
  std::string Kind;
  std::vector<std::string> Difficulties;
};

struct DemoCatalogue {
  // Cards in the selection's order (the catalogue's, by first row).
  std::vector<CatalogueCard> Cards;
  // The partner course's built activities as cards (id = asset name, title =
  // section, one difficulty = the level), in the course's order; empty when
  // the course did not load.
  std::vector<CatalogueCard> CourseActivities;
  // Why there are none: the catalogue did not load on the device.
  std::optional<std::string> Failure;

  // The cards of the kind, in order.
  std::vector<CatalogueCard> CardsOf(const DemoLessonKind& kind) const;
  // Their difficulties as choices, card by card.
  std::vector<CatalogueChoice> ChoicesOf(const DemoLessonKind& kind) const;
};

// Starts a teacher's device on a room of its own (the program's
// registrations first) and reads its catalogue with the partner course
// (ReadCatalogueOn).
DemoCatalogue ReadCatalogue(const std::function<void()>& registerMore);

// The catalogue of a device the application runs on, read once it has
// loaded: `step` steps the device one frame (false once its time is up).
// The device is stepped until its catalogue has loaded, then, when
// `needsCourse` says so of the cards read, until its partner course has
// loaded too (its load is asked for then). The cards are the ones its
// activity selection shows (ActivitySelectionViewInformer::MakeCards on the
// same rows); Failure when an error is shown before the catalogue loaded,
// or it did not load in a minute of device time.
DemoCatalogue ReadCatalogueOn(Eng::Device& device, const std::function<bool()>& step,
                              const std::function<bool(const DemoCatalogue&)>& needsCourse);

// The plan's choices from the ones offered: each named card's difficulties
// in turn, cards in the order named ("all": every offered choice; no names:
// the first choice alone). A name offered nowhere adds nothing.
std::vector<CatalogueChoice> SelectChoices(const std::vector<CatalogueChoice>& offered,
                                           const std::vector<std::string>& activities);

// Why the names cannot be played as lessons of the kind (the first name
// that is not one of its cards, what it is, and the kind's card ids), or
// nothing when every name is one (or the only name is "all").
std::optional<std::string> RefuseActivities(const DemoCatalogue& catalogue, const DemoLessonKind& kind,
                                            const std::vector<std::string>& activities);

}  // namespace Lessons::Games::Demo
