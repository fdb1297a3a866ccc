#include "lessons/games/demo/scripted_child.h"

#include "lessons/games/classroom/activities/drag_to_target_child.h"
#include "lessons/platform/app/app_controller.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/runtime/described_fields.h"

namespace Lessons::Games::Demo {

std::shared_ptr<Dedoreruz::Classroom::ClassroomLevelGameStateBase> CurrentLevelRunner() {
  return std::dynamic_pointer_cast<Dedoreruz::Classroom::ClassroomLevelGameStateBase>(
      ::Lessons::AppController::SMachine().State());
}

Eng::Handle<DragToTargetActivity> CurrentDragActivity() {
  auto runner = CurrentLevelRunner();
  if (!runner || !runner->CurrentActivityView()) return nullptr;
  return Eng::Handle<DragToTargetActivity>(dynamic_cast<DragToTargetActivity*>(runner->CurrentActivityView().Get()));
}

bool LevelWaitsForAnswer() {
  auto runner = CurrentLevelRunner();
  auto activity = CurrentDragActivity();
  if (!runner || !activity || !activity->Owner()->ActiveInHierarchy()) return false;
  const auto& view = runner->LevelViewController();
  auto* informer = view ? view->Informer() : nullptr;
  if (!informer || !informer->Owner()->ActiveInHierarchy()) return false;
  const auto& locker = System::DescribedField<Eng::Handle<Eng::Image>>(*informer, "_screenLocker");
  return !(locker && locker->Owner()->ActiveSelf());
}

ScriptedChild::ScriptedChild(Decision decide, Report report) : _decide(std::move(decide)), _report(std::move(report)) {}

void ScriptedChild::Step() {
  auto activity = CurrentDragActivity();
  switch (_phase) {
    case Phase::Waiting: {
      if (!LevelWaitsForAnswer()) return;
      if (activity.Get() == _lastActivity && activity->Resets() == _lastReset) return;
      _phase = Phase::Thinking;
      _frames = 0;
      return;
    }
    case Phase::Thinking: {
      if (!LevelWaitsForAnswer()) {
        _phase = Phase::Waiting;
        return;
      }
      if (++_frames < thinkFrames) return;
      const bool right = _decide ? _decide(_answered, activity->WrongAnswers()) : true;
      const auto target = DragToTargetChild::Choose(*activity, right);
      _lastActivity = activity.Get();
      _lastReset = activity->Resets();
      if (!target || !DragToTargetChild::DragTo(*activity, *target, dragFramesPerSegment)) {
        if (_report) _report("finds no target to drag to");
        _phase = Phase::Waiting;
        return;
      }
      _target = *target;
      if (_report)
        _report("drags " + std::to_string(activity->Number()) + " onto the target showing " +
                std::to_string(activity->TargetNumbers()[static_cast<std::size_t>(*target)]) +
                (right ? " (right)" : " (wrong)"));
      _phase = Phase::Dragging;
      _frames = 0;
      return;
    }
    case Phase::Dragging: {
      if (!activity) {
        _phase = Phase::Waiting;
        return;
      }
      if (activity->PlacedTarget() != _target && ++_frames < 600) return;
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
      _phase = Phase::Waiting;
      return;
    }
  }
}

}  // namespace Lessons::Games::Demo
