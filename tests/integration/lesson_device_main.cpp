// lesson-device: one participant of a lesson, the whole application on one
// device, against a room-server on a loopback port (for the scenario over
// two client processes).
//
//   lesson-device --port N --role teacher
//       starts as the teacher, creates the "Plain" lesson, prints
//       "link: <the web lesson link>", waits for the pupil to be ready,
//       starts the lesson, waits until the pupil has the lesson object, and
//       changes the game;
//   lesson-device --port N --role pupil --link URL
//       starts with the link, joins, presses ready, waits for the lesson
//       object, then for the teacher's change of game.
//
// Each checks what its own device shows on the way and exits 0 when all of
// it held. The pupil tells the teacher where it is through its player
// properties ("step": "lesson", then "waiting").
#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "lessons/platform/dedoreruz_controller.h"
#include "lessons/platform/states/connect_flow_states.h"
#include "platform/room/loopback.h"
#include "platform/room/room_client.h"
#include "tests/integration/lesson_scenario.h"

namespace {

using namespace Tests::Lessons;
using Dedoreruz::States::LessonSelectionGameState;
using Dedoreruz::States::WaitingForTeacherGameState;

int failures = 0;

void Check(bool ok, const std::string& what) {
  std::cout << (ok ? "ok: " : "FAILED: ") << what << std::endl;
  if (!ok) ++failures;
}

class Participant {
 public:
  Participant(const std::string& role, std::uint16_t port) : _device(Options(role)), _scope(_device) {
    Net::LoopbackTransport::Options transport;
    transport.port = port;
    auto& client = Net::RoomClient::Of(_device);
    client.SetTransport(std::make_shared<Net::LoopbackTransport>(transport));
    client.SetNickName(role);
  }
  Net::RoomClient& Client() { return Net::RoomClient::Of(_device); }
  Eng::Device& Device() { return _device; }
  // Steps frames until the predicate holds (false after the time).
  bool WaitFor(const std::function<bool()>& predicate, int ms = 15000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      if (predicate()) return true;
      _device.StepFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return predicate();
  }
  void StepFor(int ms) { WaitFor([] { return false; }, ms); }
  std::string PeerStep() {
    const auto& room = Client().CurrentRoom();
    if (!room) return "";
    for (const auto& [actor, player] : room->Players())
      if (!player->IsLocal()) {
        const Net::Value* step = player->CustomProperties().Find("step");
        if (step && step->Is(Net::ValueKind::String)) return step->AsString();
      }
    return "";
  }
  void SetStep(const std::string& step) {
    Net::Properties properties;
    properties.Set("step", step);
    Client().LocalPlayer()->SetCustomProperties(properties);
  }

 private:
  static Eng::DeviceOptions Options(const std::string& role) {
    Eng::DeviceOptions options;
    options.name = role;
    options.contentPath = ScenarioContent();
    return options;
  }
  Eng::Device _device;
  Eng::Device::Scope _scope;
};

int RunTeacher(std::uint16_t port) {
  Participant me("teacher", port);
  StartLessonApplication("lessons://app/?playerType=TEACHER");
  Check(me.WaitFor([] { return CurrentState<LessonSelectionGameState>() != nullptr; }), "lesson selection");
  PickPlainLesson();
  Check(me.WaitFor([] { return CreationView() && CreationView()->WebLessonLink->Value().has_value(); }),
        "the lesson room and its link");
  if (failures) return 1;
  std::cout << "link: " << CreationView()->WebLessonLink->Value().value_or("") << std::endl;

  const std::string ready = "[PlainLessonLobby] Player 2 is ready";
  Check(me.WaitFor([&] { return Logged(me.Device(), ready); }, 30000), "\"Player 2 is ready\" here");
  CreationView()->StartLesson();
  Check(me.WaitFor([] { return LessonObject() != nullptr; }), "the lesson object here");
  Check(!me.Client().CurrentRoom()->IsOpen(), "the room is closed");
  Check(me.WaitFor([&] { return me.PeerStep() == "lesson"; }), "the lesson object on the pupil's device");
  Check(Logged(me.Device(), "[PlainLessonLobby] Game started!"), "the start packet came back here");

  Dedoreruz::DedoreruzController::CommandLessonSelection();
  Check(CurrentState<LessonSelectionGameState>() != nullptr, "back in lesson selection");
  me.StepFor(100);
  Check(LiveObjectsNamed("PlainLesson") == 0, "no lesson object here");
  Check(me.WaitFor([&] { return me.PeerStep() == "waiting"; }), "the pupil waits for the teacher");
  return failures ? 1 : 0;
}

int RunPupil(std::uint16_t port, const std::string& link) {
  Participant me("pupil", port);
  StartLessonApplication(link);
  Check(me.WaitFor([] { return CreationView() != nullptr; }), "joined the lesson's lobby");
  if (failures) return 1;
  Check(me.Client().IsInRoom(), "in the room");
  CreationView()->OnPressReady();
  Check(me.WaitFor([&] { return Logged(me.Device(), "[PlainLessonLobby] Player 2 is ready"); }),
        "\"Player 2 is ready\" here");
  Check(me.WaitFor([] { return LessonObject() != nullptr; }), "the lesson object here");
  Check(Logged(me.Device(), "[PlainLessonLobby] Game started!"), "the start packet arrived");
  Check(LessonObject() && !LessonObject()->IsMaster(), "the teacher's device controls it");
  me.SetStep("lesson");
  Check(me.WaitFor([] { return CurrentState<WaitingForTeacherGameState>() != nullptr; }), "waiting for the teacher");
  me.StepFor(100);
  Check(LiveObjectsNamed("PlainLesson") == 0, "no lesson object here");
  me.SetStep("waiting");
  me.StepFor(300);  // the property reaches the teacher
  return failures ? 1 : 0;
}

int Usage() {
  std::cerr << "usage: lesson-device --port N --role teacher|pupil [--link URL]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string role, link;
  long port = -1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--port") port = std::strtol(argv[i + 1], nullptr, 10);
    else if (arg == "--role") role = argv[i + 1];
    else if (arg == "--link") link = argv[i + 1];
    else return Usage();
  }
  if (port <= 0 || port > 65535) return Usage();
  try {
    if (role == "teacher") return RunTeacher(static_cast<std::uint16_t>(port));
    if (role == "pupil" && !link.empty()) return RunPupil(static_cast<std::uint16_t>(port), link);
  } catch (const std::exception& e) {
    std::cerr << role << ": " << e.what() << std::endl;
    return 1;
  }
  return Usage();
}
