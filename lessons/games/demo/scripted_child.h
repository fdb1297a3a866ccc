#pragma once
// The scripted child of the lesson demo and the tests: on the device that
// plays, it waits until the level screen waits for an answer (a level
// runner with a shown drag-to-target activity, its controls shown, a task
// not answered yet), looks at the task for a moment, drags the piece onto
// the target it decided on, waits, and presses the level screen's accept
// button. Stepped once per frame of its device.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lessons/games/classroom/activities/drag_to_target_activity.h"
#include "lessons/games/classroom/level/classroom_level_game_state.h"

namespace Lessons::Games::Demo {

// The current device's classroom level runner (none when the application's
// current state is another).
std::shared_ptr<Dedoreruz::Classroom::ClassroomLevelGameStateBase> CurrentLevelRunner();
// The runner's live drag-to-target activity (none otherwise).
Eng::Handle<DragToTargetActivity> CurrentDragActivity();
// The level screen waits for the child: controls shown, the activity shown.
bool LevelWaitsForAnswer();

class ScriptedChild {
 public:
  // Whether the child answers right: given the number of tasks it has
  // answered before (0 for its first) and the wrong answers given to the
  // current activity so far.
  using Decision = std::function<bool(std::int32_t answered, std::int32_t wrongSoFar)>;
  // What the child did, for a transcript ("drags 4 onto target 2 (right)",
  // "presses accept").
  using Report = std::function<void(const std::string& line)>;

  explicit ScriptedChild(Decision decide, Report report = nullptr);

  // Frames between the task being shown and the drag, and between the drop
  // and the accept.
  std::int32_t thinkFrames = 20;
  std::int32_t waitBeforeAccept = 30;
  std::int32_t dragFramesPerSegment = 8;

  // One frame of the child on the current device.
  void Step();
  std::int32_t Answered() const { return _answered; }

 private:
  enum class Phase { Waiting, Thinking, Dragging, Checking };
  Decision _decide;
  Report _report;
  Phase _phase = Phase::Waiting;
  std::int32_t _frames = 0;
  std::int32_t _answered = 0;
  std::int32_t _target = -1;
  // The activity and reset last answered.
  const void* _lastActivity = nullptr;
  std::int32_t _lastReset = -1;
};

}  // namespace Lessons::Games::Demo
