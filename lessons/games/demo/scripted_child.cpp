/*
 * Answers classroom tasks by moving through phases, one Step per frame: wait for the level screen,
 * listen and think, play the gestures of each turn, pause, press accept. The free functions look
 * up the runner and its activity anew from the application state, so Step keeps no pointer to the
 * activity between frames. _turns holds the current answer and why it stopped, while the counters
 * here pace the phases and feed the next decision.
 */
#include "lessons/games/demo/scripted_child.h"

#include "lessons/platform/app/app_controller.h"
#include "platform/engine/device/device.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/runtime/described_fields.h"

namespace Lessons::Games::Demo {

std::shared_ptr<Dedoreruz::Classroom::ClassroomLevelGameStateBase> CurrentLevelRunner() {
  return std::dynamic_pointer_cast<Dedoreruz::Classroom::ClassroomLevelGameStateBase>(
      ::Lessons::AppController::SMachine().State());
}

Eng::Handle<ClassroomActivityBase> CurrentActivity() {
  auto runner = CurrentLevelRunner();
  return runner ? runner->CurrentActivityView() : nullptr;
}

bool LevelWaitsForAnswer() {
  auto runner = CurrentLevelRunner();
  auto activity = CurrentActivity();
  if (!runner || !activity || !activity->Owner()->ActiveInHierarchy()) return false;
  const auto& view = runner->LevelViewController();
  auto* informer = view ? view->Informer() : nullptr;
  if (!informer || !informer->Owner()->ActiveInHierarchy() || view->IsScreenLocked()) return false;
  // The locker image is fetched by its field name, so renaming that field in the informer means
  // changing this string too. No image, or an inactive one, counts as unlocked.
  const auto& locker = System::DescribedField<Eng::Handle<Eng::Image>>(*informer, "_screenLocker");
  return !(locker && locker->Owner()->ActiveSelf());
}

// ------------------------------------------------------------------ the child

ScriptedChild::ScriptedChild(Decision decide, Report report) : _decide(std::move(decide)), _report(std::move(report)) {}

void ScriptedChild::Perform(const Gesture& gesture, ClassroomActivityBase& activity) {
  // Level buttons are pressed directly and need no camera, so they are handled before the camera
  // is asked for.
  if (gesture.button != Halcyra::App::Classroom::Answers::LevelButton::None) {
    Halcyra::App::Classroom::Answers::PressLevelButton(activity, gesture.button);
    return;
  }
  if (const auto& camera = activity.Camera()) Halcyra::App::Classroom::Answers::PlayGesture(gesture, *camera, dragFramesPerSegment);
}

bool ScriptedChild::Take(std::optional<ChildAnswer> answer, ClassroomActivityBase& activity) {
  if (!_turns.Take(std::move(answer), System::TypeNameOf(activity), ChildAnswers::Known(activity), maxTurns, _report)) {
    _phase = Phase::Done;
    return false;
  }
  // A turn that only waits looks again a gesture's time later.
  _frames = _turns.OnlyWaits() ? 0 : gestureFrames;
  _phase = Phase::Gesturing;
  return true;
}

void ScriptedChild::Step() {
  if (_turns.Unanswerable()) return;
  auto activity = CurrentActivity();
  const bool waits = LevelWaitsForAnswer();
  switch (_phase) {
    case Phase::Waiting:
      if (!waits) return;
      // A new showing (the result object is new at every show).
      if (activity->Result().get() != _lastResult) {
        _lastResult = activity->Result().get();
        _wrongThisShowing = 0;
      }
      _phase = Phase::Thinking;
      _frames = 0;
      _quietFrames = 0;
      return;
    case Phase::Thinking: {
      if (!waits) {
        _phase = Phase::Waiting;
        return;
      }
      // The child listens to the mascot first: the voice silent for a
      // moment (or long enough waited).
      if (ClassroomActivityBase::CurrentAudioInfoIsPlaying() && _frames < maxListenFrames) {
        ++_frames;
        _quietFrames = 0;
        return;
      }
      ++_frames;
      if (++_quietFrames < thinkFrames) return;
      _turns.Begin(_decide ? _decide(_answered, _wrongThisShowing) : true);
      if (!Take(ChildAnswers::Answer(*activity, _turns.Right()), *activity)) return;
      // Counted once per answer, when its first turn is taken. Later turns are taken under
      // Gesturing and do not add to it, so a wrong answer of five turns still counts as one.
      if (!_turns.Right()) ++_wrongThisShowing;
      return;
    }
    case Phase::Gesturing: {
      // Within a turn a locked screen does not stop the gestures; just a vanished activity does.
      // Whether the screen waits is asked again before a new turn.
      if (!activity) {
        _phase = Phase::Waiting;
        return;
      }
      if (++_frames < gestureFrames) return;
      // Each gesture when the pointer queue has played the one before.
      if (Eng::SimulatedInput::Pending()) return;
      if (const auto* gesture = _turns.NextGesture()) {
        Perform(*gesture, *activity);
        _frames = 0;
        return;
      }
      if (_turns.More()) {
        // The next turn, from a new look at the task.
        if (!waits) {
          // Going back to Waiting gives up this answer, so the next one starts with a new
          // decision.
          _phase = Phase::Waiting;
          return;
        }
        Take(ChildAnswers::Answer(*activity, _turns.Right()), *activity);
        return;
      }
      _phase = Phase::Checking;
      _frames = 0;
      return;
    }
    case Phase::Checking: {
      if (++_frames < waitBeforeAccept) return;
      // Looked up after the pause, since the application may have changed state during it.
      auto runner = CurrentLevelRunner();
      const auto view = runner ? runner->LevelViewController() : nullptr;
      if (auto* informer = view ? view->Informer() : nullptr) {
        if (_report) _report("presses accept");
        informer->OnAcceptButtonPressedHandler();
      }
      // Wrong answers count here too, so this is the number of answers finished, not of right
      // ones.
      ++_answered;
      _phase = Phase::Done;
      return;
    }
    case Phase::Done:
      // Until the level screen has stopped waiting (the accept runs).
      if (!waits) _phase = Phase::Waiting;
      return;
  }
}

}  // namespace Lessons::Games::Demo
