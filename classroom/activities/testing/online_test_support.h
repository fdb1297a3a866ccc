#pragma once
// An activity's online test: its catalogue card played as a live lesson
// through the online scripted-child harness (lessons/games/testing/
// online_activity_lesson.h) with right, wrong and mixed answers; the
// teacher's copy must agree with the pupil's at every accept and whenever
// both rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "classroom/activities/classroom_activities_types.h"
#include "lessons/games/demo/scripted_child.h"
#include "lessons/games/testing/online_activity_lesson.h"
#include "platform/engine/device/device.h"

namespace Halcyra::App::Classroom::Activities::Testing {

// What an activity's online test expects besides the mirroring.
struct OnlineExpectations {
  // The mascot's task phrase (the voice key the activity's task names),
  // heard on both devices in every level, on the pupil's before the
  // child's first gesture; none to skip the check.
  std::string TaskPhrase{};
  // Where the task phrase names the level's task (the number to find): one
  // phrase per difficulty of the card, in the card's order, in place of
  // TaskPhrase.
  std::vector<std::string> TaskPhrases{};
};

// A planted watcher fault's test: the outcome's problem naming the first
// accept, of the activity's class, at which the two copies differed (from
// "): " on, the first differing field); empty when there is none.
inline std::string FirstAcceptDifference(const Lessons::Games::Demo::DemoOutcome& outcome,
                                         const std::string& activityClass) {
  const std::string prefix =
      "pupil 1 and teacher 1 judged different copies at accept 1 (" + activityClass + ", frames ";
  for (const auto& problem : outcome.Problems)
    if (problem.rfind(prefix, 0) == 0) return problem;
  return {};
}

inline void ExpectMirroredOnline(const std::string& id, const OnlineExpectations& expect = {}) {
  using Lessons::Games::Demo::AnswerMode;
  for (const auto& [mode, name] : {std::pair{AnswerMode::Right, "right"}, std::pair{AnswerMode::Wrong, "wrong"},
                                   std::pair{AnswerMode::Mixed, "mixed"}}) {
    SCOPED_TRACE(std::string(name) + " answers");
    Lessons::Games::Testing::OnlineActivityOptions options;
    options.Activity = id;
    options.Answers = mode;
    options.Register = RegisterActivitiesWithAnswers;
    const auto outcome = Lessons::Games::Testing::PlayOnline(options);
    EXPECT_TRUE(outcome.Ok()) << Lessons::Games::Testing::ProblemsText(outcome);
    auto phrases = expect.TaskPhrases;
    if (!expect.TaskPhrase.empty()) phrases.push_back(expect.TaskPhrase);
    for (const auto& miss : Lessons::Games::Testing::TaskPhraseProblems(outcome, phrases)) ADD_FAILURE() << miss;
    ASSERT_EQ(outcome.Devices.size(), 2u);
    for (const auto& device : outcome.Devices) {
      EXPECT_TRUE(device.Finished) << device.Name;
      // Every level was judged on this device, its digest recorded.
      EXPECT_GE(device.Digests.size(), device.Results.size()) << device.Name;
      EXPECT_FALSE(device.Results.empty()) << device.Name;
    }
  }
}

// A lagging watcher: the teacher's device gets the pupil's ticks in bursts
// of each of `bursts` frames (a slow device reading several at once); with
// each answer mode the teacher's copy must still agree with the pupil's at
// every accept and whenever both rest.
inline void ExpectMirroredToALaggingWatcher(const std::string& id, std::initializer_list<std::int32_t> bursts,
                                            std::initializer_list<Lessons::Games::Demo::AnswerMode> modes) {
  for (const std::int32_t burst : bursts) {
    for (const auto answers : modes) {
      SCOPED_TRACE("bursts of " + std::to_string(burst) + " frames, answers " +
                   std::to_string(static_cast<int>(answers)));
      Lessons::Games::Testing::OnlineActivityOptions options;
      options.Activity = id;
      options.Answers = answers;
      options.Register = RegisterActivitiesWithAnswers;
      options.WatcherBurstFrames = burst;
      const auto outcome = Lessons::Games::Testing::PlayOnline(options);
      EXPECT_TRUE(outcome.Ok()) << Lessons::Games::Testing::ProblemsText(outcome);
    }
  }
}

// A paused watcher: the teacher's device stops for up to 3 frames after
// every run of up to 18 (up to 50 ms every up to 300 ms) while the room
// keeps delivering; with each answer mode the teacher's copy must still
// agree with the pupil's at every accept and whenever both rest.
inline void ExpectMirroredToAPausedWatcher(const std::string& id,
                                           std::initializer_list<Lessons::Games::Demo::AnswerMode> modes) {
  for (const auto answers : modes) {
    SCOPED_TRACE("a paused watcher, answers " + std::to_string(static_cast<int>(answers)));
    Lessons::Games::Testing::OnlineActivityOptions options;
    options.Activity = id;
    options.Answers = answers;
    options.Register = RegisterActivitiesWithAnswers;
    options.WatcherPauseFrames = 3;
    options.WatcherPauseEvery = 18;
    const auto outcome = Lessons::Games::Testing::PlayOnline(options);
    EXPECT_TRUE(outcome.Ok()) << Lessons::Games::Testing::ProblemsText(outcome);
  }
}

// The classroom cards of the application's catalogue (its "Activity" column,
// the other lesson kinds' "Kind:Name" entries left out), in the catalogue's
// order, each once.
inline std::vector<std::string> ClassroomCatalogueCards() {
  std::ifstream in(Eng::Device::DefaultContentPath() / "Dedoreruz" / "Catalogue" / "Config.csv");
  std::vector<std::string> cards;
  std::string line;
  std::size_t column = std::string::npos;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::stringstream row(line);
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    if (column == std::string::npos) {
      for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i] == "Activity") column = i;
      if (column == std::string::npos) return cards;
      continue;
    }
    if (column >= cells.size()) continue;
    const std::string& card = cells[column];
    if (card.empty() || card.find(':') != std::string::npos) continue;
    if (std::find(cards.begin(), cards.end(), card) == cards.end()) cards.push_back(card);
  }
  return cards;
}

}  // namespace Halcyra::App::Classroom::Activities::Testing
