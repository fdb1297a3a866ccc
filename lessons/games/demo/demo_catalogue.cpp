/*
 * Lists the kinds of lesson the demo can play, reads the cards a device offers and works out which
 * of them a request means. ReadCatalogue starts a device of its own in a harness and hands it to
 * ReadCatalogueOn, which also serves a device that is already running and moves time on through
 * the caller's step. The cards come first, then the partner course's activities if the caller
 * wants them. SelectChoices passes over unknown names silently, so RefuseActivities is what
 * explains them to the user.
 */
#include "lessons/games/demo/demo_catalogue.h"

#include <algorithm>

#include "lessons/games/demo/lesson_demo_run.h"
#include "lessons/games/demo/partner_steps.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/states/connect_flow_states.h"
#include "lessons/platform/ui/activity_selection_view.h"
#include "platform/engine/device/engine_random.h"
#include "platform/room/room_client.h"
#include "platform/room/room_harness.h"
#include "platform/runtime/type_registry.h"

namespace Lessons::Games::Demo {

namespace {

// Device time a start-up may take to reach lesson selection.
constexpr int kStartUpFrames = 60 * 60;

// The comma counts as part of the word. After a line of 70 characters, a word of 5 still fits (70
// + 1 + 5 = 76) and one of 6 starts a new line. An id longer than that gets its own line, uncut.
std::string Wrapped(const std::vector<std::string>& ids) {
  std::string text, line;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const std::string word = ids[i] + (i + 1 < ids.size() ? "," : "");
    if (!line.empty() && line.size() + 1 + word.size() > 76) {
      text += "  " + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) text += "  " + line + "\n";
  return text;
}

}  // namespace

// The list is static, so the pointers FindLessonKind gives out stay valid.
const std::vector<DemoLessonKind>& DemoLessonKinds() {
  static const std::vector<DemoLessonKind> kinds{
      {"classroom", "Classroom",
       "the classroom activities, the pupil's child answering and the teacher's device mirroring the pupil's "
       "and checking each answer on its own copy"},
      {"board", "DuzuvezezBoard",
       "the board game, a teacher and three pupils: the pupils take heroes, roll, walk or drag and answer the "
       "dice tasks, the teacher judges the words; each card played to victory and once more after play again"},
      {"puzzles", "Puzzles",
       "the puzzles lesson, a teacher and a pupil who drags the pieces into the totem's slots; each card played "
       "to victory and once more after play again"},
      {"partner", "Velmora",
       "one activity of the partner course each, its card picked and the activity chosen in the partner lobby by "
       "its name (--list shows them), the pupil's child playing it until it ends and the teacher's device "
       "mirroring it (place-animal-to-UFO, which a lesson does not mirror, each device's child plays on its own "
       "copy)",
       true},
  };
  return kinds;
}

const DemoLessonKind* FindLessonKind(const std::string& name) {
  for (const auto& kind : DemoLessonKinds())
    if (kind.Name == name) return &kind;
  return nullptr;
}

// A kind with CourseActivities set takes the course's list whole; the others filter the
// catalogue's cards by descriptor name, not by the kind's own name.
std::vector<CatalogueCard> DemoCatalogue::CardsOf(const DemoLessonKind& kind) const {
  if (kind.CourseActivities) return CourseActivities;
  std::vector<CatalogueCard> cards;
  for (const auto& card : Cards)
    if (card.Kind == kind.Descriptor) cards.push_back(card);
  return cards;
}

// A card with three difficulties gives three choices, and a card with none gives none.
std::vector<CatalogueChoice> DemoCatalogue::ChoicesOf(const DemoLessonKind& kind) const {
  std::vector<CatalogueChoice> choices;
  for (const auto& card : CardsOf(kind))
    for (const auto& difficulty : card.Difficulties) choices.push_back({card.Id, difficulty, card.Title});
  return choices;
}

DemoCatalogue ReadCatalogue(const std::function<void()>& registerMore) {
  Net::RoomHarness::Options options;
  options.contentPath = DemoContentPath();
  options.contentPack = DemoContentPack();
  Net::RoomHarness harness(options);
  auto& device = harness.AddDevice("catalogue");
  {
    // The device is current only while it starts. Frames are stepped outside this scope, and
    // ReadCatalogueOn enters the device again for each read.
    Eng::Device::Scope scope(device);
    Net::RoomClient::Of(device).SetNickName("catalogue");
    StartDemoDevice("lessons://app/?playerType=TEACHER", registerMore);
  }
  return ReadCatalogueOn(
      device,
      [&harness] {
        harness.StepFrame();
        return true;
      },
      [](const DemoCatalogue&) { return true; });
}

// A step that returns false gives up the wait, and each wait also ends after kStartUpFrames. The
// caller's needsCourse sees the cards already read. Failure tells of a catalogue that did not load
// or has no cards, not of a missing course.
DemoCatalogue ReadCatalogueOn(Eng::Device& device, const std::function<bool()>& step,
                              const std::function<bool(const DemoCatalogue&)>& needsCourse) {
  DemoCatalogue catalogue;
  auto at = [&](auto&& read) {
    Eng::Device::Scope scope(device);
    return read();
  };
  // The catalogue's load runs on its own, whatever else the device shows
  // meanwhile (an error of its connection, say): until it has loaded, or
  // its load has ended without.
  bool seenLoading = false;
  // A service that is not loading may simply not have begun, so that counts as the end only after
  // loading was seen once.
  auto settled = [&seenLoading] {
    auto service = Dedoreruz::Lessons::DedoreruzService::Instance();
    if (!service) return false;
    seenLoading = seenLoading || service->IsLoading();
    return service->IsLoaded() || (seenLoading && !service->IsLoading());
  };
  // The check comes before the step, so a catalogue that has already loaded costs no frame.
  for (int frames = 0; !at(settled) && frames < kStartUpFrames && step(); ++frames) {
  }
  auto service = at([] { return Dedoreruz::Lessons::DedoreruzService::Instance(); });
  if (!service || !service->IsLoaded()) {
    if (auto error = at([] { return ErrorShown(); }))
      catalogue.Failure = "the device shows the error " + *error + " and its catalogue did not load";
    else
      catalogue.Failure = "the device's catalogue did not load";
    return catalogue;
  }
  at([&] {
    for (const auto& item : Dedoreruz::UI::ActivitySelectionViewInformer::MakeCards(*service->Activities())) {
      if (!item || !item->Id || !item->LessonDescriptor) continue;
      CatalogueCard card{*item->Id, item->LocalizedName, item->LessonDescriptor->Name(), {}};
      for (const auto& row : item->Activities) {
        // A row without a detail id still counts, as an empty difficulty. Repeats are dropped and
        // the order of first appearance is kept.
        const std::string detail = row && row->DetailId ? *row->DetailId : std::string();
        if (std::find(card.Difficulties.begin(), card.Difficulties.end(), detail) == card.Difficulties.end())
          card.Difficulties.push_back(detail);
      }
      catalogue.Cards.push_back(std::move(card));
    }
    return true;
  });
  // Reading goes on after this failure, so the result may hold course activities beside it.
  if (catalogue.Cards.empty()) catalogue.Failure = "the activity selection shows no card";
  if (!needsCourse(catalogue)) return catalogue;
  // The partner course's built activities (the partner lesson's names).
  if (auto course = at([] { return Halcyra::Velmora::VelmoraService::Instance(); })) {
    bool answered = false;
    at([&] {
      // Both callbacks set the same flag, so an error ends the wait as a finished load does.
      course->Load([&answered] { answered = true; }, [&answered](const std::string&) { answered = true; });
      return true;
    });
    for (int frames = 0; !answered && frames < kStartUpFrames && step(); ++frames) {
    }
    at([&] {
      // Each course choice becomes a card with exactly one difficulty.
      for (const auto& choice : PartnerCourseChoices())
        catalogue.CourseActivities.push_back(CatalogueCard{choice.Card, choice.Title, "Velmora", {choice.Detail}});
      return true;
    });
  }
  return catalogue;
}

// No names give just the first choice offered, one difficulty of one card. Otherwise the request
// sets the order: "b, a" gives all choices of b before those of a, and a card named twice is
// played twice.
std::vector<CatalogueChoice> SelectChoices(const std::vector<CatalogueChoice>& offered,
                                           const std::vector<std::string>& activities) {
  if (activities.empty()) return offered.empty() ? offered : std::vector<CatalogueChoice>{offered.front()};
  if (std::find(activities.begin(), activities.end(), "all") != activities.end()) return offered;
  std::vector<CatalogueChoice> choices;
  for (const auto& card : activities)
    for (const auto& choice : offered)
      if (choice.Card == card) choices.push_back(choice);
  return choices;
}

// No value means the request is accepted, as it is for an empty list. The first name that does not
// fit decides the message.
std::optional<std::string> RefuseActivities(const DemoCatalogue& catalogue, const DemoLessonKind& kind,
                                            const std::vector<std::string>& activities) {
  const auto cards = catalogue.CardsOf(kind);
  std::vector<std::string> ids;
  for (const auto& card : cards) ids.push_back(card.Id);
  const std::string valid = "The " + kind.Name + " cards (--list shows their titles and difficulties):\n" + Wrapped(ids);
  if (activities.size() > 1 && std::find(activities.begin(), activities.end(), "all") != activities.end())
    return "--activity: 'all' plays every " + kind.Name + " card and is given alone, not in a list";
  for (const auto& name : activities) {
    if (name == "all" || std::find(ids.begin(), ids.end(), name) != ids.end()) continue;
    // A catalogue card or a course activity of another kind.
    const CatalogueCard* other = nullptr;
    // The catalogue's cards are searched before the course's, and the first match is kept.
    for (const auto* list : {&catalogue.Cards, &catalogue.CourseActivities})
      for (const auto& card : *list)
        if (!other && card.Id == name) other = &card;
    if (other)
      return "--activity: '" + name + "' is a card of the " + other->Kind + " lessons, not a " + kind.Name +
             " card.\n" + valid;
    return "--activity: '" + name + "' is not a card of the catalogue.\n" + valid;
  }
  return std::nullopt;
}

}  // namespace Lessons::Games::Demo
