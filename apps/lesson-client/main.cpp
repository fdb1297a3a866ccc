// lesson-client: one device of a lesson (classroom, board or puzzles) as a process, against a
// room-server on a loopback port: the whole application with a scripted
// participant (the lesson demo's), teacher or pupil by its launch address.
// `lesson-client --help` lists the options (the lesson options are
// lesson-demo's). With --data the device keeps its stores (preferences, the
// secure store) in that folder, made when missing, so a device started again
// on it finds them; without it, a fresh folder that goes with the process.
//
// The teacher's address is "lessons://app/?playerType=TEACHER"; a pupil's is
// the teacher's lesson link. The named cards are checked on the device's own
// catalogue once it has loaded, before anything is printed. The device steps
// as fast as it goes, but no faster than a frame a millisecond. It prints,
// one a line:
//   "log: <line>"          each warning and error its device logs, as it comes
//   "| <frame>: <what>"    the transcript as it grows
//   "waiting: <what>"      whenever what it waits for changes
//   "link: <url>"          the teacher's lesson link, once
//   "level-results: <n>"   whenever the count of levels it recorded changes
//   "digest: <digest>"     the activity's state digest at each accept, as
//                          it is judged (the digest's line form,
//                          demo_records.h)
//   "level: <record>"      one per level played, at the end (the record's
//                          line form, demo_records.h)
//   "empty-text: <key>"    one per text shown without a text, at the end
//   "finished" or "failed: <why>"
// and then keeps its device running until its standard input closes (the
// lesson's other device may still need it), then exits: 0 when it finished,
// 1 otherwise, 2 for a bad command line (before anything starts).
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "classroom/activities/classroom_activities_types.h"
#include "velmora/english/english_activities.h"
#include "apps/lesson-demo/demo_options.h"
#include "lessons/games/classroom/online/accept_digests.h"
#include "lessons/games/demo/demo_catalogue.h"
#include "lessons/games/demo/demo_records.h"
#include "lessons/games/demo/lesson_demo_run.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_random.h"
#include "platform/room/loopback.h"
#include "platform/room/room_client.h"

namespace {

using Lessons::Games::Demo::DemoParticipant;

// Standard input: the demo's lines ("pupil-results N": the lesson's pupil
// has recorded N levels), and its end when the demo closes it.
struct Input {
  bool closed = false;
  std::optional<std::size_t> pupilResults;
  std::string pending;

  void Read() {
    for (;;) {
      pollfd fd{0, POLLIN, 0};
      if (closed || poll(&fd, 1, 0) <= 0) return;
      char buffer[256];
      const ssize_t n = read(0, buffer, sizeof buffer);
      if (n <= 0) {
        closed = true;
        return;
      }
      pending.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t at; (at = pending.find('\n')) != std::string::npos;) {
        const std::string line = pending.substr(0, at);
        pending.erase(0, at + 1);
        const std::string prefix = "pupil-results ";
        if (line.rfind(prefix, 0) == 0) {
          try {
            pupilResults = static_cast<std::size_t>(std::stoul(line.substr(prefix.size())));
          } catch (const std::exception&) {
          }
        }
      }
    }
  }
};

// The device steps as fast as it goes, but no faster than a frame a
// millisecond (a frame that took longer, as start-up's do, is not followed
// by a wait): an idle lesson leaves the processor to the others.
constexpr auto kFramePeriod = std::chrono::milliseconds(1);

void StepPaced(Eng::Device& device) {
  const auto frameStart = std::chrono::steady_clock::now();
  device.StepFrame();
  std::this_thread::sleep_until(frameStart + kFramePeriod);
}

}  // namespace

int main(int argc, char** argv) {
  Demo::Options options;
  CLI::App app{"", "lesson-client"};
  Apps::Describe(app,
                 "One device of a lesson-demo lesson, a teacher or a pupil by its launch address, against a "
                 "room-server on a loopback port (lesson-demo --processes starts one per device).");
  Apps::AddRequiredNumber(app, "--port", options.port, std::uint16_t{1}, std::uint16_t{65535},
                          "the room-server's loopback port");
  app.add_option("--address", options.address,
                 "the launch address: lessons://app/?playerType=TEACHER for a teacher, the teacher's lesson link "
                 "for a pupil")
      ->required();
  app.add_option("--name", options.name, "the device's name (its transcript and nick name)")->required();
  Demo::AddLessonOptions(app, options);
  app.add_option("--data", options.data,
                 "a folder for the device's data (made when missing), kept for a later run; default a fresh one")
      ->type_name("FOLDER");
  if (auto code = Apps::Parse(app, argc, argv)) return *code;
  if (options.activities.empty())
    options.activities = Demo::DefaultActivities(*Lessons::Games::Demo::FindLessonKind(options.lesson));
  const bool teacher = options.address.find("lessonId=") == std::string::npos;
  try {
    Eng::DeviceOptions deviceOptions;
    deviceOptions.name = options.name;
    deviceOptions.contentPath = Eng::Device::DefaultContentPath() / "Dedoreruz";
    deviceOptions.idSeed = std::hash<std::string>{}(options.name) ^ static_cast<std::uint64_t>(options.seed);
    if (!options.data.empty()) deviceOptions.persistentDataPath = options.data;
    Eng::Device device(deviceOptions);
    Eng::Device::Scope scope(device);
    device.Clock().SetStartTicks(Eng::DeviceClock::kDefaultStartTicks +
                                 static_cast<std::int64_t>(options.seed) * 10'007 * 10'000'000);
    Eng::Random::InitState(options.seed);
    Net::LoopbackTransport::Options transport;
    transport.port = options.port;
    auto& client = Net::RoomClient::Of(device);
    client.SetTransport(std::make_shared<Net::LoopbackTransport>(transport));
    client.SetNickName(options.name);
    // What the device logs before the named cards are checked is printed
    // once they pass (a refused command line prints nothing).
    std::vector<std::string> earlyLog;
    bool checked = false;
    auto logged = device.Log().MessageReceived.Subscribe(
        [&earlyLog, &checked](const std::string& text, const std::string&, Eng::LogType type) {
          if (type != Eng::LogType::Warning && type != Eng::LogType::Error && type != Eng::LogType::Exception) return;
          if (checked)
            std::cout << "log: " << text << "\n";
          else
            earlyLog.push_back(text);
        });
    Lessons::Games::Demo::StartDemoDevice(options.address, &Demo::RegisterEveryKind);

    // The same check of the named cards as lesson-demo's, on this device's
    // own catalogue once it has loaded (the partner course too when the
    // names need it).
    const auto& kind = *Lessons::Games::Demo::FindLessonKind(options.lesson);
    const auto catalogue = Lessons::Games::Demo::ReadCatalogueOn(
        device,
        [&device] {
          StepPaced(device);
          return true;
        },
        [&](const Lessons::Games::Demo::DemoCatalogue& read) {
          if (kind.CourseActivities) return true;
          for (const auto& name : options.activities)
            if (name != "all" && std::none_of(read.Cards.begin(), read.Cards.end(),
                                              [&name](const auto& card) { return card.Id == name; }))
              return true;
          return false;
        });
    if (catalogue.Failure) {
      std::cout << "failed: the catalogue did not load: " << *catalogue.Failure << std::endl;
      return 1;
    }
    if (auto why = Lessons::Games::Demo::RefuseActivities(catalogue, kind, options.activities))
      return Apps::Refuse(app, *why);
    checked = true;
    for (const auto& line : earlyLog) std::cout << "log: " << line << "\n";

    Lessons::Games::Demo::DemoPlan plan;
    plan.Activities = options.activities;
    plan.Partner = kind.CourseActivities;
    plan.Answers = options.answers;
    plan.Kind = Lessons::Games::Demo::LessonKindNamed(options.lesson);
    DemoParticipant participant(options.name, teacher ? DemoParticipant::Role::Teacher : DemoParticipant::Role::Pupil,
                                plan);
    Input input;
    std::size_t printed = 0, digests = 0;
    std::optional<std::size_t> levels;
    std::string waiting;
    bool linkPrinted = false, ended = false;
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::minutes(plan.Kind == Lessons::Games::Demo::LessonKind::Board ? 60 : 10);
    while (std::chrono::steady_clock::now() < deadline) {
      const auto frameStart = std::chrono::steady_clock::now();
      device.StepFrame();
      if (input.pupilResults) participant.SetPupilResults(*input.pupilResults);
      participant.Step();
      if (participant.Results().size() != levels) {
        levels = participant.Results().size();
        std::cout << "level-results: " << *levels << "\n";
      }
      for (const auto& accepts = Dedoreruz::Classroom::AcceptDigests::Current(); digests < accepts.size(); ++digests)
        std::cout << "digest: " << Lessons::Games::Demo::DigestLine(accepts[digests]) << "\n";
      for (; printed < participant.Transcript().size(); ++printed)
        std::cout << "| " << participant.Transcript()[printed] << "\n";
      if (participant.Waiting() != waiting) {
        waiting = participant.Waiting();
        std::cout << "waiting: " << waiting << "\n";
      }
      if (!linkPrinted && participant.Link()) {
        linkPrinted = true;
        std::cout << "link: " << *participant.Link() << "\n";
      }
      if (!ended && (participant.Finished() || participant.Failure())) {
        ended = true;
        for (const auto& level : participant.Levels()) std::cout << "level: " << level.ToLine() << "\n";
        for (const auto& key : participant.EmptyTexts()) std::cout << "empty-text: " << key << "\n";
        if (participant.Failure())
          std::cout << "failed: " << *participant.Failure() << "\n";
        else
          std::cout << "finished\n";
      }
      std::cout.flush();
      input.Read();
      if (input.closed) break;
      std::this_thread::sleep_until(frameStart + kFramePeriod);
    }
    return participant.Finished() ? 0 : 1;
  } catch (const std::exception& e) {
    std::cout << "failed: " << e.what() << std::endl;
    return 1;
  }
}
