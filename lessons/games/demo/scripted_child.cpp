#include "lessons/games/demo/scripted_child.h"

#include <map>
#include <mutex>

#include "lessons/games/classroom/activities/drag_to_target_child.h"
#include "lessons/platform/app/app_controller.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/runtime/described_fields.h"

namespace Lessons::Games::Demo {

namespace {

struct AnswerTable {
  std::mutex mutex;
  std::map<std::type_index, ChildAnswers::Script> scripts;
};
AnswerTable& Table() {
  static AnswerTable table;
  return table;
}

}  // namespace

std::shared_ptr<Dedoreruz::Classroom::ClassroomLevelGameStateBase> CurrentLevelRunner() {
  return std::dynamic_pointer_cast<Dedoreruz::Classroom::ClassroomLevelGameStateBase>(
      ::Lessons::AppController::SMachine().State());
}

Eng::Handle<ClassroomActivityBase> CurrentActivity() {
  auto runner = CurrentLevelRunner();
  return runner ? runner->CurrentActivityView() : nullptr;
}

Eng::Handle<DragToTargetActivity> CurrentDragActivity() {
  auto activity = CurrentActivity();
  return Eng::Handle<DragToTargetActivity>(dynamic_cast<DragToTargetActivity*>(activity.Get()));
}

bool LevelWaitsForAnswer() {
  auto runner = CurrentLevelRunner();
  auto activity = CurrentActivity();
  if (!runner || !activity || !activity->Owner()->ActiveInHierarchy()) return false;
  const auto& view = runner->LevelViewController();
  auto* informer = view ? view->Informer() : nullptr;
  if (!informer || !informer->Owner()->ActiveInHierarchy() || view->IsScreenLocked()) return false;
  const auto& locker = System::DescribedField<Eng::Handle<Eng::Image>>(*informer, "_screenLocker");
  return !(locker && locker->Owner()->ActiveSelf());
}

// ------------------------------------------------------------------ answers

void ChildAnswers::Add(std::type_index type, Script script) {
  auto& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.scripts[type] = std::move(script);
}

std::optional<ChildAnswer> ChildAnswers::Answer(ClassroomActivityBase& activity, bool right) {
  Script script;
  {
    auto& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.scripts.find(typeid(activity));
    if (found == table.scripts.end()) return std::nullopt;
    script = found->second;
  }
  return script(activity, right);
}

void ChildAnswers::AddOwnActivities() {
  Add<DragToTargetActivity>([](DragToTargetActivity& activity, bool right) -> std::optional<ChildAnswer> {
    const auto target = DragToTargetChild::Choose(activity, right);
    const auto to = target ? activity.TargetPosition(*target) : std::nullopt;
    if (!to || !activity.Piece()) return std::nullopt;
    const Eng::Vector3 from = activity.Piece()->GetTransform()->Position();
    return ChildAnswer{{Gesture::Drag({from, (from + *to) * 0.5f, *to})},
                       "drags " + std::to_string(activity.Number()) + " onto the target showing " +
                           std::to_string(activity.TargetNumbers()[static_cast<std::size_t>(*target)])};
  });
}

// ------------------------------------------------------------------ the child

ScriptedChild::ScriptedChild(Decision decide, Report report) : _decide(std::move(decide)), _report(std::move(report)) {}

void ScriptedChild::Perform(const Gesture& gesture, ClassroomActivityBase& activity) {
  const auto& camera = activity.Camera();
  if (!camera || gesture.path.empty()) return;
  std::vector<Eng::Vector2> screen;
  for (const auto& point : gesture.path) {
    const Eng::Vector3 p = camera->WorldToScreenPoint(point);
    screen.push_back({p.x, p.y});
  }
  if (screen.size() == 1)
    Eng::SimulatedInput::Tap(screen[0].x, screen[0].y, 0);
  else
    Eng::SimulatedInput::Drag(screen, dragFramesPerSegment, 0);
}

void ScriptedChild::Step() {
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
      const bool right = _decide ? _decide(_answered, _wrongThisShowing) : true;
      auto answer = ChildAnswers::Answer(*activity, right);
      if (!answer) {
        if (_report) _report("does not know how to answer " + System::TypeNameOf(*activity));
        _phase = Phase::Done;
        return;
      }
      if (!right) ++_wrongThisShowing;
      _answer = std::move(*answer);
      if (_report) _report(_answer.description + (right ? " (right)" : " (wrong)"));
      _nextGesture = 0;
      _frames = gestureFrames;
      _phase = Phase::Gesturing;
      return;
    }
    case Phase::Gesturing: {
      if (!activity) {
        _phase = Phase::Waiting;
        return;
      }
      if (++_frames < gestureFrames) return;
      // Each gesture when the pointer queue has played the one before.
      if (Eng::SimulatedInput::Pending()) return;
      if (_nextGesture < _answer.gestures.size()) {
        Perform(_answer.gestures[_nextGesture++], *activity);
        _frames = 0;
        return;
      }
      _phase = Phase::Checking;
      _frames = 0;
      return;
    }
    case Phase::Checking: {
      if (++_frames < waitBeforeAccept) return;
      auto runner = CurrentLevelRunner();
      const auto view = runner ? runner->LevelViewController() : nullptr;
      if (auto* informer = view ? view->Informer() : nullptr) {
        if (_report) _report("presses accept");
        informer->OnAcceptButtonPressedHandler();
      }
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
