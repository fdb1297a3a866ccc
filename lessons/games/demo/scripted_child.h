#pragma once
// The scripted child of the lesson demo and the tests. On the device that
// plays it waits until the level screen waits for an answer (the runner's
// activity shown, the level screen's controls shown and unlocked), looks at
// the task for a moment, answers through the device's pointer (taps and
// drags at world points, seen through the activity's camera, as a finger
// would), waits, and presses the level screen's accept button; then it
// waits until the screen asks again (a new try, the next activity). A task
// dealt a part at a time is answered turn by turn: the child looks again
// after each turn's gestures until the answer says it is complete.
//
// What a right or a wrong answer is depends on the activity: each activity
// class writes its answer once beside itself, and the program that plays
// it puts the answers in the device's table at start-up
// (classroom/framework/answers/child_answers.h). A child shown an activity
// it has no answer for (none registered, or the script finds none) stops
// and says so (Unanswerable).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classroom/framework/answers/child_answers.h"
#include "lessons/games/demo/answer_turns.h"
#include "classroom/framework/level/view/classroom_activity_base.h"
#include "lessons/games/classroom/level/classroom_level_game_state.h"
#include "platform/engine/math/vector3.h"

namespace Lessons::Games::Demo {

using Halcyra::App::Classroom::Level::View::ClassroomActivityBase;

// The current device's classroom level runner (none when the application's
// current state is another).
std::shared_ptr<Dedoreruz::Classroom::ClassroomLevelGameStateBase> CurrentLevelRunner();
// The runner's live activity (none otherwise).
Eng::Handle<ClassroomActivityBase> CurrentActivity();
// The level screen waits for the child: its activity shown, its controls
// shown and not locked.
bool LevelWaitsForAnswer();

// The child's answers (one per activity class, in the activity's folder).
using Halcyra::App::Classroom::Answers::ChildAnswer;
using Halcyra::App::Classroom::Answers::ChildAnswers;
using Halcyra::App::Classroom::Answers::Gesture;

class ScriptedChild {
 public:
  // Whether the child answers right, given the tasks it has answered before
  // (0 for its first) and the wrong answers given to this showing so far.
  using Decision = std::function<bool(std::int32_t answered, std::int32_t wrongSoFar)>;
  // What the child did, for a transcript.
  using Report = std::function<void(const std::string& line)>;

  explicit ScriptedChild(Decision decide, Report report = nullptr);

  // Frames of silence after the mascot's phrases before the first gesture
  // (at most maxListenFrames of listening), between two gestures, and
  // between the last gesture and the accept.
  std::int32_t thinkFrames = 20;
  std::int32_t maxListenFrames = 900;
  std::int32_t gestureFrames = 12;
  std::int32_t waitBeforeAccept = 40;
  std::int32_t dragFramesPerSegment = 8;
  // Turns of one answer at most; an answer that never completes is
  // unanswerable.
  std::int32_t maxTurns = 400;

  // One frame of the child on the current device.
  void Step();
  std::int32_t Answered() const { return _answered; }
  // Why the child stopped: the activity it was shown has no answer.
  const std::optional<std::string>& Unanswerable() const { return _turns.Unanswerable(); }

 private:
  enum class Phase { Waiting, Thinking, Gesturing, Checking, Done };
  void Perform(const Gesture& gesture, ClassroomActivityBase& activity);
  // Takes the script's answer (a first look or a next turn); false when
  // there is none and the child stops.
  bool Take(std::optional<ChildAnswer> answer, ClassroomActivityBase& activity);

  Decision _decide;
  Report _report;
  Phase _phase = Phase::Waiting;
  std::int32_t _frames = 0;
  std::int32_t _quietFrames = 0;
  std::int32_t _answered = 0;
  std::int32_t _wrongThisShowing = 0;
  const void* _lastResult = nullptr;
  AnswerTurns _turns;
};

}  // namespace Lessons::Games::Demo
