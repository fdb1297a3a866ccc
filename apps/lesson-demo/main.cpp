// lesson-demo: whole classroom lessons, headless, with a scripted child.
//
//   lesson-demo [--lessons N] [--activity ID|all] [--seed S]
//               [--answers right|wrong|mixed] [--processes]
//
// Each lesson is a teacher's device and its pupil's device (the classroom
// lobby is a room of two): the teacher picks the activity in the catalogue
// and gets the lesson link, the pupil opens it and presses ready, the
// teacher starts, the pupil's child plays while the teacher's device
// mirrors it, both record the results, and the teacher changes the game
// (to the next activity, with --activity all). By default every device
// runs in this process on the in-process room service with a fixed frame
// step; --processes runs room-server and one lesson-client per device over
// loopback instead.
//
// It prints each device's transcript (states, views, phrases, the child's
// answers, results), then a summary, and exits 0 only when every device
// finished with the same results as its lesson partner; a device that
// failed, hangs or disagrees is named and the exit code is 1 (2 for a bad
// command line).
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "classroom/activities/classroom_activities_types.h"
#include "apps/lesson-demo/child_process.h"
#include "apps/lesson-demo/demo_options.h"
#include "lessons/games/demo/lesson_demo_run.h"

namespace {

using Lessons::Games::Demo::DemoOutcome;
using Lessons::Games::Demo::DemoParticipant;
using Lessons::Games::Demo::DeviceSummary;

int Usage() {
  std::cerr << "usage: lesson-demo [--lessons N] [--activity ID|all] [--seed S] [--answers right|wrong|mixed] "
               "[--processes]\n";
  return 2;
}

int Report(const DemoOutcome& outcome, const std::string& how) {
  for (const auto& device : outcome.Devices) {
    std::cout << "\n== " << device.Name << "\n";
    for (const auto& line : device.Transcript) std::cout << "  " << line << "\n";
  }
  std::cout << "\n== summary (" << how << ")\n";
  for (const auto& device : outcome.Devices) {
    std::cout << "  " << device.Name << ": "
              << (device.Failure ? "failed" : device.Finished ? "finished" : "did not finish") << "\n";
    for (const auto& line : device.Results) std::cout << "    " << line << "\n";
  }
  if (outcome.Ok()) {
    std::cout << "All " << outcome.Devices.size() << " devices finished with the same results.\n";
    return 0;
  }
  for (const auto& problem : outcome.Problems) std::cout << "PROBLEM: " << problem << "\n";
  return 1;
}

// ------------------------------------------------------------------ in one process

int RunInProcess(const Demo::Options& options) {
  Lessons::Games::Demo::DemoRunOptions run;
  run.Lessons = options.lessons;
  run.Seed = options.seed;
  run.Plan.Activity = options.activity;
  run.Plan.Answers = options.answers;
  // The whole catalogue played with wrong answers (every activity's work on
  // mistakes) runs far longer than one activity.
  if (options.activity == "all") run.MaxSeconds = 3600;
  run.Register = Halcyra::App::Classroom::Activities::RegisterActivitiesWithAnswers;
  Lessons::Games::Demo::InProcessDemo demo(run);
  demo.Run();
  auto outcome = demo.Outcome();
  return Report(outcome, std::to_string(outcome.Frames) + " frames of 1/60 s on the in-process room service");
}

// ------------------------------------------------------------------ one process per device

struct ClientRun {
  DeviceSummary summary;
  std::unique_ptr<Demo::ChildProcess> process;
  std::optional<std::string> link;
  bool ended = false;
};

std::filesystem::path Sibling(const std::string& folder, const std::string& program) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return self.parent_path().parent_path() / folder / program;
}

int RunInProcesses(const Demo::Options& options) {
  const auto server = Sibling("room-server", "room-server");
  const auto clientProgram = Sibling("lesson-client", "lesson-client");
  Demo::ChildProcess relay(server.string(), {"--port", "0"});
  if (!relay.Started()) {
    std::cout << "PROBLEM: room-server did not start (" << server << ")\n";
    return 1;
  }
  std::string port;
  for (int i = 0; i < 500 && port.empty(); ++i) {
    for (const auto& line : relay.ReadLines()) {
      const std::string prefix = "room-server listening on 127.0.0.1:";
      if (line.rfind(prefix, 0) == 0) port = line.substr(prefix.size());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (port.empty()) {
    std::cout << "PROBLEM: room-server gave no port\n";
    return 1;
  }
  std::vector<std::unique_ptr<ClientRun>> clients;
  auto start = [&](const std::string& name, DemoParticipant::Role role, std::int32_t lesson,
                   const std::string& address) {
    auto run = std::make_unique<ClientRun>();
    run->summary.Name = name;
    run->summary.Role = role;
    run->summary.Lesson = lesson;
    std::vector<std::string> args{"--port",  port, "--address", address, "--name",    name,
                                  "--seed",  std::to_string(options.seed), "--answers",
                                  Demo::AnswerModeName(options.answers)};
    if (!options.activity.empty()) {
      args.push_back("--activity");
      args.push_back(options.activity);
    }
    run->process = std::make_unique<Demo::ChildProcess>(clientProgram.string(), args);
    if (!run->process->Started()) {
      run->summary.Failure = "lesson-client did not start (" + clientProgram.string() + ")";
      run->ended = true;
    }
    clients.push_back(std::move(run));
  };
  for (std::int32_t lesson = 1; lesson <= options.lessons; ++lesson)
    start("teacher " + std::to_string(lesson), DemoParticipant::Role::Teacher, lesson,
          "lessons://app/?playerType=TEACHER");

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  std::map<std::int32_t, bool> pupilStarted;
  for (;;) {
    for (std::size_t i = 0; i < clients.size(); ++i) {
      auto& run = *clients[i];
      for (const auto& line : run.process->ReadLines()) {
        if (line.rfind("| ", 0) == 0) run.summary.Transcript.push_back(line.substr(2));
        else if (line.rfind("waiting: ", 0) == 0) run.summary.Waiting = line.substr(9);
        else if (line.rfind("link: ", 0) == 0) run.link = line.substr(6);
        else if (line.rfind("results: ", 0) == 0) run.summary.Results.push_back(line.substr(9));
        else if (line.rfind("level-results: ", 0) == 0) {
          // The teacher holds its victory view until its pupil has seen its own.
          if (run.summary.Role == DemoParticipant::Role::Pupil)
            for (auto& other : clients)
              if (other->summary.Role == DemoParticipant::Role::Teacher &&
                  other->summary.Lesson == run.summary.Lesson)
                other->process->WriteLine("pupil-results " + line.substr(15));
        } else if (line == "finished") run.summary.Finished = run.ended = true;
        else if (line.rfind("failed: ", 0) == 0) {
          run.summary.Failure = line.substr(8);
          run.ended = true;
        } else if (!line.empty()) {
          run.summary.Transcript.push_back("(output) " + line);
        }
      }
      if (!run.ended && run.process->Poll()) {
        run.ended = true;
        if (!run.summary.Failure) run.summary.Failure = "the process ended early";
      }
      if (run.summary.Role == DemoParticipant::Role::Teacher && run.link && !pupilStarted[run.summary.Lesson]) {
        pupilStarted[run.summary.Lesson] = true;
        const auto lesson = run.summary.Lesson;
        const auto link = *run.link;
        start("pupil " + std::to_string(lesson), DemoParticipant::Role::Pupil, lesson, link);
      }
    }
    // Every lesson has ended, or stops with a failed device.
    std::vector<DeviceSummary> devices;
    for (const auto& run : clients) devices.push_back(run->summary);
    bool over = true;
    for (std::int32_t lesson = 1; lesson <= options.lessons; ++lesson) {
      bool ended = pupilStarted[lesson];
      for (const auto& run : clients)
        if (run->summary.Lesson == lesson && !run->ended) ended = false;
      if (!ended && !Lessons::Games::Demo::LessonFailed(devices, lesson)) over = false;
    }
    if (over) break;
    if (std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (auto& run : clients) run->process->Close();
  for (auto& run : clients) run->process->Wait();
  relay.Terminate();
  relay.Wait();

  DemoOutcome outcome;
  std::size_t levels = 0;
  for (auto& run : clients) {
    levels = std::max(levels, run->summary.Results.size());
    outcome.Devices.push_back(run->summary);
  }
  for (std::int32_t lesson = 1; lesson <= options.lessons; ++lesson)
    if (!pupilStarted[lesson])
      outcome.Problems.push_back("pupil " + std::to_string(lesson) + " never started: its teacher gave no lesson link");
  auto problems = Lessons::Games::Demo::FindProblems(outcome.Devices, levels);
  outcome.Problems.insert(outcome.Problems.end(), problems.begin(), problems.end());
  return Report(outcome, "room-server and " + std::to_string(clients.size()) + " lesson-client processes over loopback");
}

}  // namespace

int main(int argc, char** argv) {
  // A client that has ended must not end the demo with it when it is written to.
  signal(SIGPIPE, SIG_IGN);
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--help") {
      Usage();
      return 0;
    }
  Demo::Options options;
  if (!Demo::Parse(argc, argv, options, false)) return Usage();
  std::cout << "Lesson demo: " << options.lessons << " lesson(s) of a teacher and a pupil, activity "
            << (options.activity.empty() ? std::string("(the catalogue's first classroom card)") : options.activity)
            << ", seed " << options.seed << ", answers " << Demo::AnswerModeName(options.answers) << ", "
            << (options.processes ? "one process per device over loopback" : "one process, in-process room service")
            << "\n";
  try {
    return options.processes ? RunInProcesses(options) : RunInProcess(options);
  } catch (const std::exception& e) {
    std::cout << "PROBLEM: " << e.what() << "\n";
    return 1;
  }
}
