#pragma once
// The online scripted-child harness: a catalogue activity played as a live
// classroom lesson, a teacher's device watching and a pupil's device
// playing in one in-process room, through the application (catalogue,
// lobby, the classroom lesson's pipes, the classroom synchroniser): the
// child's input only on the pupil's device, the teacher's copy driven only
// by the synchroniser's ticks and the lesson's messages. Every difficulty
// of the card is played with the answers asked for.
//
// The two devices' activity digests are compared at every accept (what
// each device judged) and whenever both have rested for a moment (the
// watcher has applied every tick the pupil sent); each difference names
// the first field that differs and the frame. The outcome's problems hold
// those and every other problem the lesson demo finds (a device that
// failed, hangs or recorded other results).
#include <functional>
#include <string>
#include <vector>

#include "lessons/games/demo/lesson_demo_run.h"

namespace Lessons::Games::Testing {

struct OnlineActivityOptions {
  // The catalogue card (an activity's catalogue id).
  std::string Activity;
  Demo::AnswerMode Answers = Demo::AnswerMode::Right;
  std::int32_t Seed = 1;
  // Device time after which a device that has not finished hangs.
  double MaxSeconds = 1200;
  // Every device's registrations (the activities and their answers).
  std::function<void()> Register;
  // Called after every frame with the teacher's device current (a test
  // plants a watcher fault there).
  std::function<void()> OnTeacherFrame;
  // A lagging watcher: when above 1, what the room sends to the teacher's
  // device is held back and arrives in bursts, everything of the last
  // WatcherBurstFrames frames in one frame (several of the pupil's ticks,
  // an end of drag and the next begin among them, applied at once).
  std::int32_t WatcherBurstFrames = 0;
  // A paused watcher: when above 0, the teacher's device stops for spans of
  // 1 to WatcherPauseFrames frames, one after each run of 0 to
  // WatcherPauseEvery frames, drawn from Seed, while the room keeps
  // delivering to it: its next frame reads what came meanwhile and spans the
  // time it missed, as a device's frame after a stall (Demo::DeviceBehind,
  // ClockKeepsUp). 3 and 18: up to 50 ms every up to 300 ms at 60 frames a
  // second.
  std::int32_t WatcherPauseFrames = 0;
  std::int32_t WatcherPauseEvery = 18;
};

Demo::DemoOutcome PlayOnline(const OnlineActivityOptions& options);

// The problems of the outcome, one a line (empty when there are none).
std::string ProblemsText(const Demo::DemoOutcome& outcome);

// Where the mascot's task phrase (the voice key of the activity's task,
// e.g. "MATH_CHOOSE_..._ENGLISH") did not play as it must: on every device,
// in every level (a level ends at the device's "results" line), and on the
// playing device before the child's first gesture of that level. One line
// per miss, naming the device and the level; empty when it always played.
std::vector<std::string> TaskPhraseProblems(const Demo::DemoOutcome& outcome, const std::string& phrase);
// The same where the phrase names the level's task (a number said in it):
// level i (from 1) expects phrases[i - 1], the levels past the list its
// last phrase.
std::vector<std::string> TaskPhraseProblems(const Demo::DemoOutcome& outcome, const std::vector<std::string>& phrases);

}  // namespace Lessons::Games::Testing
