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
// kind registers its answer once (ChildAnswers::Add<Activity>), where the
// program that plays it registers its kind. A child shown an activity it
// has no answer for (none registered, or the script finds none) stops and
// says so (Unanswerable).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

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

// One gesture of a finger in world space: a tap (one point) or a drag.
struct Gesture {
  std::vector<Eng::Vector3> path;
  static Gesture Tap(Eng::Vector3 point) { return Gesture{{point}}; }
  static Gesture Drag(std::vector<Eng::Vector3> path) { return Gesture{std::move(path)}; }
};

// A child's answer to the task shown: the gestures and what the child did,
// in words ("drags 4 onto the target showing 4"). An answer with `more` is
// one turn: once its gestures have played, the child looks at the task
// again and asks the same script (right or wrong as before) for the next
// turn, until a turn without `more`; then it accepts. A turn with neither
// gestures nor words only waits (the task is still moving).
struct ChildAnswer {
  std::vector<Gesture> gestures;
  std::string description;
  bool more = false;
  static ChildAnswer Wait() { return ChildAnswer{{}, {}, true}; }
};

// The answers the child knows on the current device, per activity class;
// each device registers them at its start-up.
class ChildAnswers {
 public:
  using Script = std::function<std::optional<ChildAnswer>(ClassroomActivityBase& activity, bool right)>;
  template <class A>
  static void Add(std::function<std::optional<ChildAnswer>(A& activity, bool right)> script) {
    Add(typeid(A), [script](ClassroomActivityBase& activity, bool right) -> std::optional<ChildAnswer> {
      auto* typed = dynamic_cast<A*>(&activity);
      return typed ? script(*typed, right) : std::nullopt;
    });
  }
  static void Add(std::type_index type, Script script);
  // The answer for the activity's class; none for a class nobody registered.
  static std::optional<ChildAnswer> Answer(ClassroomActivityBase& activity, bool right);
  // Whether the activity's class registered an answer.
  static bool Known(const ClassroomActivityBase& activity);
};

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
  const std::optional<std::string>& Unanswerable() const { return _unanswerable; }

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
  ChildAnswer _answer;
  bool _right = true;
  std::int32_t _turns = 0;
  std::size_t _nextGesture = 0;
  std::optional<std::string> _unanswerable;
};

}  // namespace Lessons::Games::Demo
