// lesson-demo: whole classroom lessons, headless, with a scripted child.
//
// Each lesson is a teacher's device and its pupil's device (the classroom
// lobby is a room of two): the teacher picks the activity in the catalogue
// and gets the lesson link, the pupil opens it and presses ready, the
// teacher starts, the pupil's child plays while the teacher's device
// mirrors it, both record the results, and the teacher changes the game
// (to the next activity of the plan). By default every device runs in this
// process on the in-process room service with a fixed frame step;
// --processes runs room-server and one lesson-client per device over
// loopback instead. `lesson-demo --help` lists the options.
//
// It prints each device's transcript (states, views, phrases, the child's
// answers, each answer as judged, results), then a summary table per
// lesson, and exits 0 only when every device finished with the same
// results as its lesson partner and judged the same state at every accept
// (the lesson-clients print their digests with --processes); a device
// that failed, hangs or disagrees is named and the exit code is 1 (2 for
// a bad command line, before anything starts).
#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "classroom/activities/classroom_activities_types.h"
#include "velmora/english/english_activities.h"
#include "apps/lesson-demo/child_process.h"
#include "apps/lesson-demo/demo_options.h"
#include "lessons/games/demo/demo_records.h"
#include "lessons/games/demo/lesson_demo_run.h"

namespace {

using Lessons::Games::Demo::DemoOutcome;
using Lessons::Games::Demo::DemoParticipant;
using Lessons::Games::Demo::DeviceSummary;

// --list: one row per card (id, title, lesson kind, difficulties), columns
// padded to their widest cell.
void PrintCards(const std::vector<Lessons::Games::Demo::CatalogueCard>& cards,
                const Lessons::Games::Demo::DemoLessonKind& kind) {
  std::vector<std::array<std::string, 4>> rows{{"id", "title", "lesson", "difficulties"}};
  for (const auto& card : cards) rows.push_back({card.Id, card.Title, kind.Name, Demo::Joined(card.Difficulties, ", ")});
  std::array<std::size_t, 4> widths{};
  for (const auto& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  std::cout << "The catalogue's " << kind.Name << " cards (" << cards.size()
            << "); --activity ID plays one, each of its difficulties in turn:\n";
  for (const auto& row : rows) {
    std::string line = " ";
    for (std::size_t c = 0; c < row.size(); ++c)
      line += " " + row[c] + (c + 1 < row.size() ? std::string(widths[c] - row[c].size() + 1, ' ') : "");
    std::cout << line << "\n";
  }
}

const char* Status(const DeviceSummary& device) {
  return device.Failure ? "failed" : device.Finished ? "finished" : "did not finish";
}

// The transcripts, then per lesson its devices' ends and the table of its
// levels as the playing device recorded them (the pupil, or the teacher
// playing alone; whichever recorded more levels when one stopped early).
int Report(const DemoOutcome& outcome, const std::string& how) {
  for (const auto& device : outcome.Devices) {
    std::cout << "\n== " << device.Name << "\n";
    for (const auto& line : device.Transcript) std::cout << "  " << line << "\n";
  }
  std::cout << "\n== summary (" << how << ")\n";
  std::vector<std::int32_t> lessons;
  for (const auto& device : outcome.Devices)
    if (std::find(lessons.begin(), lessons.end(), device.Lesson) == lessons.end()) lessons.push_back(device.Lesson);
  for (const auto lesson : lessons) {
    std::string ends;
    const DeviceSummary* table = nullptr;
    for (const auto& device : outcome.Devices) {
      if (device.Lesson != lesson) continue;
      ends += (ends.empty() ? "" : ", ") + device.Name + " " + Status(device);
      const bool pupil = device.Role == DemoParticipant::Role::Pupil;
      if (!table || device.Levels.size() > table->Levels.size() ||
          (pupil && device.Levels.size() == table->Levels.size()))
        table = &device;
    }
    std::cout << "\nlesson " << lesson << ": " << ends << "; the levels as " << table->Name
              << " recorded them (frames on its device):\n";
    for (const auto& line : Lessons::Games::Demo::SummaryTable(table->Levels)) std::cout << "  " << line << "\n";
  }
  std::cout << "\n";
  if (outcome.Ok()) {
    std::cout << "All " << outcome.Devices.size() << " devices finished with the same results.\n";
    return 0;
  }
  for (const auto& problem : outcome.Problems) std::cout << "PROBLEM: " << problem << "\n";
  return 1;
}

// ------------------------------------------------------------------ in one process

int RunInProcess(const Demo::Options& options, const std::vector<Lessons::Games::Demo::CatalogueChoice>& choices) {
  Lessons::Games::Demo::DemoRunOptions run;
  run.Lessons = options.lessons;
  run.Seed = options.seed;
  run.Plan.Activities = options.activities;
  run.Plan.Partner = Lessons::Games::Demo::FindLessonKind(options.lesson)->CourseActivities;
  run.Plan.Choices = choices;
  run.Plan.Answers = options.answers;
  // Two minutes of device time per level, twenty at least (the whole
  // catalogue played with wrong answers, every activity's work on
  // mistakes, runs far longer than one activity).
  run.MaxSeconds = std::max<double>(run.MaxSeconds, 120.0 * static_cast<double>(choices.size()));
  run.Register = &Demo::RegisterEveryKind;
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

int RunInProcesses(const Demo::Options& options, std::size_t levelCount) {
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
    std::vector<std::string> args{"--port",   port,
                                  "--address", address,
                                  "--name",    name,
                                  "--lesson",  options.lesson,
                                  "--seed",    std::to_string(options.seed),
                                  "--answers", Demo::AnswerModeName(options.answers),
                                  "--activity", Demo::Joined(options.activities, ",")};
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

  // Three minutes, or half a minute per level (the clients step their
  // frames faster than real time).
  const auto deadline =
      std::chrono::steady_clock::now() + std::max<std::chrono::seconds>(std::chrono::minutes(3),
                                                                         std::chrono::seconds(30 * levelCount));
  std::map<std::int32_t, bool> pupilStarted;
  for (;;) {
    for (std::size_t i = 0; i < clients.size(); ++i) {
      auto& run = *clients[i];
      for (const auto& line : run.process->ReadLines()) {
        if (line.rfind("| ", 0) == 0) run.summary.Transcript.push_back(line.substr(2));
        else if (line.rfind("waiting: ", 0) == 0) run.summary.Waiting = line.substr(9);
        else if (line.rfind("link: ", 0) == 0) run.link = line.substr(6);
        else if (line.rfind("level: ", 0) == 0) {
          if (auto level = Lessons::Games::Demo::LevelRecord::FromLine(line.substr(7))) {
            run.summary.Results.push_back(level->ResultsLine());
            run.summary.Levels.push_back(std::move(*level));
          } else {
            run.summary.Transcript.push_back("(unreadable level) " + line);
          }
        } else if (line.rfind("digest: ", 0) == 0) {
          if (auto digest = Lessons::Games::Demo::DigestFromLine(line.substr(8)))
            run.summary.Digests.push_back(std::move(*digest));
          else
            run.summary.Transcript.push_back("(unreadable digest) " + line);
        } else if (line.rfind("empty-text: ", 0) == 0)
          run.summary.EmptyTexts.push_back(line.substr(12));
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
  Demo::Options options;
  CLI::App app{"", "lesson-demo"};
  Apps::Describe(
      app,
      "Whole lessons, headless: per lesson a teacher's device and a pupil's in one room, the pupil's child "
      "answering with a finger; it prints each device's transcript, then a summary table per lesson.",
      "What repeats: in one process (without --processes) the same options and seed play the same lesson and "
      "print a byte-identical transcript and summary. With --processes every device of a lesson agrees with "
      "its partner, but the tasks and the frames may differ from run to run, as on real devices: the teacher's "
      "device seeds each activity from its clock once both devices have loaded it, and over loopback that "
      "moment follows real timing.\n\n"
      "Exit codes: 0 every device finished with its partner's results; 1 a device failed, hangs, stopped or "
      "disagrees (each named on a PROBLEM: line); 2 a bad command line (nothing started).");
  Demo::AddLessonOptions(app, options);
  Apps::AddNumber(app, "--lessons", options.lessons, std::int32_t{1}, std::int32_t{1000},
                  "lessons side by side: N teachers and N pupils, one room each");
  app.add_flag("--processes", options.processes,
               "room-server and one lesson-client process per device over loopback, instead of every device in "
               "this process on the in-process room service with a fixed frame step of 1/60 s");
  app.add_flag("--list", options.list,
               "print the catalogue's cards of the lesson kind (id, title, lesson kind, difficulties) and exit");
  if (auto code = Apps::Parse(app, argc, argv)) return *code;
  if (options.activities.empty())
    options.activities = Demo::DefaultActivities(*Lessons::Games::Demo::FindLessonKind(options.lesson));
  const auto& kind = *Lessons::Games::Demo::FindLessonKind(options.lesson);
  try {
    const auto catalogue = Lessons::Games::Demo::ReadCatalogue(&Demo::RegisterEveryKind);
    if (catalogue.Failure) {
      std::cout << "PROBLEM: the catalogue did not load: " << *catalogue.Failure << "\n";
      return 1;
    }
    if (options.list) {
      PrintCards(catalogue.CardsOf(kind), kind);
      return 0;
    }
    if (auto why = Lessons::Games::Demo::RefuseActivities(catalogue, kind, options.activities))
      return Apps::Refuse(app, *why);
    const auto choices = Lessons::Games::Demo::SelectChoices(catalogue.ChoicesOf(kind), options.activities);
    std::cout << "Lesson demo: " << options.lessons << " " << kind.Name
              << " lesson(s) of a teacher and a pupil; activities " << Demo::Joined(options.activities, ",") << " ("
              << choices.size() << (choices.size() == 1 ? " level" : " levels") << "); seed " << options.seed << "; answers "
              << Demo::AnswerModeName(options.answers) << "; "
              << (options.processes ? "one process per device over loopback" : "one process, in-process room service")
              << "\n";
    return options.processes ? RunInProcesses(options, choices.size()) : RunInProcess(options, choices);
  } catch (const std::exception& e) {
    std::cout << "PROBLEM: " << e.what() << "\n";
    return 1;
  }
}
