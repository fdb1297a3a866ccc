/*
 * Runs the child as a state machine moved on by one call of Step per frame. Step asks _shown for
 * the controller, waits, thinks, then has Take load an answer into _turns, and Perform plays the
 * gestures that _turns hands out one by one. _showing remembers which controller the current
 * answer belongs to, and _frames is one counter shared by the thinking and gesturing phases.
 */
#include "lessons/games/demo/partner_child.h"

#include "lessons/games/demo/partner_steps.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/ui/ui_controller.h"
#include "lessons/platform/ui/views.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/camera.h"
#include "platform/runtime/type_registry.h"

namespace Lessons::Games::Demo {

namespace {

using Dedoreruz::Velmora::Answers::PartnerChildAnswers;

// The activity is on screen: its controller made, no loading view over it.
std::shared_ptr<Halcyra::Velmora::VelmoraActivityControllerBase> ShownController() {
  auto controller = PartnerController();
  if (!controller || controller->IsDisposed()) return nullptr;
  if (auto ui = ::Lessons::AppController::UI())
    for (const auto& view : ui->OpenViews())
      if (dynamic_cast<::Lessons::UI::LoadingViewInformer*>(view.Get())) return nullptr;
  return controller;
}

}  // namespace

PartnerChild::PartnerChild(Decision decide, Report report, Shown shown)
    : _decide(std::move(decide)), _report(std::move(report)), _shown(shown ? std::move(shown) : Shown(ShownController)) {}

void PartnerChild::Perform(const Dedoreruz::Velmora::Answers::Gesture& gesture,
                           Halcyra::Velmora::VelmoraActivityControllerBase& controller) {
  if (const auto& camera = controller.VelmoraContext()->Camera())
    Halcyra::App::Classroom::Answers::PlayGesture(gesture, *camera, dragFramesPerSegment);
}

bool PartnerChild::Take(std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> answer,
                        Halcyra::Velmora::VelmoraActivityControllerBase& controller) {
  if (!_turns.Take(std::move(answer), System::TypeNameOf(controller), PartnerChildAnswers::Known(controller), maxTurns,
                   _report)) {
    _phase = Phase::Done;
    return false;
  }
  // Starting at the limit lets the first gesture go out on the next Step once the pointer queue is
  // empty: with 12, the counter becomes 13 and passes the check. A turn without gestures starts at
  // 0 and so waits the full time.
  _frames = _turns.OnlyWaits() ? 0 : gestureFrames;
  _phase = Phase::Gesturing;
  return true;
}

void PartnerChild::Step() {
  if (_turns.Unanswerable()) return;
  auto controller = _shown();
  switch (_phase) {
    case Phase::Waiting:
      // A controller equal to _showing has been taken up already and must not be answered twice.
      if (!controller || controller == _showing.lock()) return;
      _phase = Phase::Thinking;
      _frames = 0;
      return;
    case Phase::Thinking:
      if (!controller) {
        _phase = Phase::Waiting;
        return;
      }
      if (++_frames < thinkFrames) return;
      // Set before Take, because Done compares against it even when Take finds no answer.
      _showing = controller;
      // One decision holds for every turn of this showing, so the second argument is 0 each time.
      _turns.Begin(_decide ? _decide(_answered, 0) : true);
      Take(PartnerChildAnswers::Answer(*controller, _turns.Right()), *controller);
      return;
    case Phase::Gesturing:
      // When the activity goes away or changes halfway, the remaining gestures are dropped and
      // nothing is added to _answered.
      if (!controller || controller != _showing.lock()) {
        _phase = Phase::Waiting;
        return;
      }
      if (++_frames < gestureFrames) return;
      // Each gesture when the pointer queue has played the one before.
      if (Eng::SimulatedInput::Pending()) return;
      if (const auto* gesture = _turns.NextGesture()) {
        Perform(*gesture, *controller);
        _frames = 0;
        return;
      }
      if (_turns.More()) {
        Take(PartnerChildAnswers::Answer(*controller, _turns.Right()), *controller);
        return;
      }
      ++_answered;
      _phase = Phase::Done;
      return;
    case Phase::Done:
      // Until this showing is over.
      if (!controller || controller != _showing.lock()) _phase = Phase::Waiting;
      return;
  }
}

}  // namespace Lessons::Games::Demo
