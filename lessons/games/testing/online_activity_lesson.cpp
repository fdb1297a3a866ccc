/*
 * Turns a test's options into a lesson demo run, steps it to its end and reads the outcome back as
 * text. PlayOnline produces the outcome; ProblemsText and TaskPhraseProblems only read it
 * afterwards. The phrase check walks each device's transcript in order and knows phrases, gestures
 * and level ends purely by fixed pieces of text in the lines, so it depends on that wording.
 */
#include "lessons/games/testing/online_activity_lesson.h"

#include <algorithm>
#include <cstdint>

namespace Lessons::Games::Testing {

Demo::DemoOutcome PlayOnline(const OnlineActivityOptions& options) {
  Demo::DemoRunOptions run;
  if (!options.Activity.empty()) run.Plan.Activities = {options.Activity};
  run.Plan.Answers = options.Answers;
  run.Seed = options.Seed;
  run.Register = options.Register;
  run.CompareAtRest = true;
  run.MaxSeconds = options.MaxSeconds;
  if (options.WatcherBurstFrames > 1 || options.WatcherPauseFrames > 0) {
    // The teacher's device, the first started.
    run.Behind = Demo::DeviceBehind{.Device = 0,
                                    .BurstFrames = options.WatcherBurstFrames,
                                    .PauseFrames = options.WatcherPauseFrames,
                                    .PauseEvery = options.WatcherPauseEvery,
                                    .Seed = static_cast<std::uint64_t>(static_cast<std::uint32_t>(options.Seed)),
                                    .ClockKeepsUp = true};
    // At rest means the watcher has had its last pause.
    if (options.WatcherPauseFrames > 0) run.RestFrames += options.WatcherPauseFrames;
  }
  Demo::InProcessDemo demo(run);
  while (demo.Step()) {
    if (options.OnTeacherFrame && demo.DeviceCount() > 0) {
      // The callback runs with the teacher's device current, and the scope ends with this pass of
      // the loop.
      Eng::Device::Scope scope(demo.Harness().Device(0));
      options.OnTeacherFrame();
    }
  }
  return demo.Outcome();
}

std::string ProblemsText(const Demo::DemoOutcome& outcome) {
  std::string text;
  for (const auto& problem : outcome.Problems) text += problem + "\n";
  return text;
}

std::vector<std::string> TaskPhraseProblems(const Demo::DemoOutcome& outcome, const std::string& phrase) {
  return TaskPhraseProblems(outcome, std::vector<std::string>{phrase});
}

std::vector<std::string> TaskPhraseProblems(const Demo::DemoOutcome& outcome, const std::vector<std::string>& phrases) {
  std::vector<std::string> problems;
  if (phrases.empty()) return problems;
  for (const auto& device : outcome.Devices) {
    std::int32_t level = 1;
    bool heard = false;
    bool answered = false;
    bool reported = false;
    const auto expected = [&] {
      // Level i reads index i - 1, capped at the list's end: with two phrases, level 3 takes
      // min(3, 2) - 1 = 1, the last. An empty list has already returned, so the index stays in
      // range.
      return phrases[std::min(static_cast<std::size_t>(level), phrases.size()) - 1];
    };
    std::string phrase = expected();
    std::string played = ": phrase " + phrase;
    const auto miss = [&](const std::string& what) {
      // A level that was answered early and stays silent would miss again at its results line; the
      // flag keeps it to one entry.
      if (reported) return;
      problems.push_back(device.Name + " level " + std::to_string(level) + ": " + what);
      reported = true;
    };
    for (const auto& line : device.Transcript) {
      // Matching from the colon on compares the whole key, so a longer key with the same ending
      // does not count.
      if (line.ends_with(played)) {
        heard = true;
      } else if (line.find(": child ") != std::string::npos) {
        if (!heard && !answered) miss("the child answered before the task phrase " + phrase);
        answered = true;
      } else if (line.find(": results ") != std::string::npos) {
        if (!heard) miss("the task phrase " + phrase + " did not play");
        ++level;
        heard = answered = reported = false;
        phrase = expected();
        played = ": phrase " + phrase;
      }
    }
  }
  return problems;
}

}  // namespace Lessons::Games::Testing
