// lesson-client: one device of a classroom lesson as a process, against a
// room-server on a loopback port: the whole application with a scripted
// participant (the lesson demo's), teacher or pupil by its launch address.
// `lesson-client --help` lists the options (the lesson options are
// lesson-demo's).
//
// The teacher's address is "lessons://app/?playerType=TEACHER"; a pupil's is
// the teacher's lesson link. It prints, one a line:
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

#include <chrono>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "classroom/activities/classroom_activities_types.h"
#include "velmora/english/english_activities.h"
#include "apps/lesson-demo/demo_options.h"
#include "lessons/games/classroom/online/accept_digests.h"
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
  if (auto code = Apps::Parse(app, argc, argv)) return *code;
  if (options.activities.empty())
    options.activities = Demo::DefaultActivities(*Lessons::Games::Demo::FindLessonKind(options.lesson));
  const bool teacher = options.address.find("lessonId=") == std::string::npos;
  try {
    // The same check of the named cards as lesson-demo's, on a catalogue
    // read before this device starts.
    const auto catalogue = Lessons::Games::Demo::ReadCatalogue(&Demo::RegisterEveryKind);
    if (catalogue.Failure) {
      std::cout << "failed: the catalogue did not load: " << *catalogue.Failure << std::endl;
      return 1;
    }
    if (auto why = Lessons::Games::Demo::RefuseActivities(
            catalogue, *Lessons::Games::Demo::FindLessonKind(options.lesson), options.activities))
      return Apps::Refuse(app, *why);
    Eng::DeviceOptions deviceOptions;
    deviceOptions.name = options.name;
    deviceOptions.contentPath = Eng::Device::DefaultContentPath() / "Dedoreruz";
    deviceOptions.idSeed = std::hash<std::string>{}(options.name) ^ static_cast<std::uint64_t>(options.seed);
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
    Lessons::Games::Demo::StartDemoDevice(options.address, &Demo::RegisterEveryKind);

    Lessons::Games::Demo::DemoPlan plan;
    plan.Activities = options.activities;
    plan.Partner = Lessons::Games::Demo::FindLessonKind(options.lesson)->CourseActivities;
    plan.Answers = options.answers;
    DemoParticipant participant(options.name, teacher ? DemoParticipant::Role::Teacher : DemoParticipant::Role::Pupil,
                                plan);
    Input input;
    std::size_t printed = 0, digests = 0;
    std::optional<std::size_t> levels;
    std::string waiting;
    bool linkPrinted = false, ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (std::chrono::steady_clock::now() < deadline) {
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
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return participant.Finished() ? 0 : 1;
  } catch (const std::exception& e) {
    std::cout << "failed: " << e.what() << std::endl;
    return 1;
  }
}
