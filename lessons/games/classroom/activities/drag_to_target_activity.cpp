/*
 * Runs one matching exercise: it draws a number and the numbers on the targets, snaps a released
 * piece to the nearest target and turns that place into a result. OnPieceReleased writes _placed,
 * which CheckResult reads as an index into _targetNumbers. OnShow has to run before a reset, or
 * the task is drawn from the default range. UpdateResult hands either outcome to a base coroutine.
 */
#include "lessons/games/classroom/activities/drag_to_target_activity.h"

#include <algorithm>

#include "platform/engine/device/engine_random.h"

namespace Lessons::Games::Demo {

namespace {

constexpr const char* kWelcome = "DemoDragToTarget_welcome";
constexpr const char* kTask = "DemoDragToTarget_task";
constexpr const char* kDone = "DemoDragToTarget_done";

}  // namespace

void DragToTargetActivity::Awake() {
  ClassroomActivityBase::Awake();
  SetWelcomingPhrase(std::string(kWelcome));
  SetTaskExplanationPhrase(std::string(kTask));
  SetCompletedPhrase(std::string(kDone));
  if (_piece) {
    // A world position; a reset and a missed drop both put the piece back here.
    _pieceStart = _piece->GetTransform()->Position();
    Eng::Handle<DragToTargetActivity> self(this);
    _released = _piece->EndDrag.Subscribe([self](Halcyra::Lib::Util::BaseDraggableObject*) {
      if (self) self->OnPieceReleased();
    });
  }
}

std::optional<Eng::Vector3> DragToTargetActivity::TargetPosition(std::int32_t i) const {
  if (i < 0 || i >= static_cast<std::int32_t>(_targets.size()) || !_targets[static_cast<std::size_t>(i)])
    return std::nullopt;
  return _targets[static_cast<std::size_t>(i)]->Position();
}

std::optional<std::int32_t> DragToTargetActivity::TargetOf(std::int32_t number) const {
  for (std::size_t i = 0; i < _targetNumbers.size(); ++i)
    if (_targetNumbers[i] == number) return static_cast<std::int32_t>(i);
  return std::nullopt;
}

void DragToTargetActivity::OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
                                  const std::shared_ptr<Halcyra::App::Classroom::Data::ClassroomActivityData>& data) {
  ClassroomActivityBase::OnShow(viewController, config, data);
  _min = GetPropertyInt("min", 1);
  // The range cannot be inverted: min 7 with max 3 gives 7 to 7.
  _max = std::max(_min, GetPropertyInt("max", 5));
  _tries = std::max(1, GetPropertyInt("tries", 2));
  // Cleared here and not in ResetStateInternal, so wrong answers add up over the retries of one
  // showing.
  _wrongAnswers = 0;
}

void DragToTargetActivity::ResetStateInternal() {
  ++_resets;
  _placed.reset();
  if (_piece) _piece->GetTransform()->SetPosition(_pieceStart);
  DrawTask();
}

void DragToTargetActivity::DrawTask() {
  const auto count = static_cast<std::int32_t>(_targets.size());
  _targetNumbers.assign(static_cast<std::size_t>(count), 0);
  // The upper bound is exclusive, hence the + 1.
  _number = Eng::Random::Range(_min, _max + 1);
  if (count == 0) return;
  const std::int32_t slot = Eng::Random::Range(0, count);
  std::vector<std::int32_t> used{_number};
  for (std::int32_t i = 0; i < count; ++i) {
    if (i == slot) {
      _targetNumbers[static_cast<std::size_t>(i)] = _number;
      continue;
    }
    // A distinct number of the range when one is left (one draw each),
    // else the next number above the largest used.
    std::int32_t value = Eng::Random::Range(_min, _max + 1);
    // The size of used passes _max - _min once the range is spent. With range 1 to 2 and number 2
    // in slot 0 of four, a draw of 2 wraps to 1, then the last two targets get 3 and 4.
    if (static_cast<std::int32_t>(used.size()) > _max - _min) {
      value = *std::max_element(used.begin(), used.end()) + 1;
    } else {
      while (std::find(used.begin(), used.end(), value) != used.end()) value = value >= _max ? _min : value + 1;
    }
    used.push_back(value);
    _targetNumbers[static_cast<std::size_t>(i)] = value;
  }
  if (_pieceLabel) _pieceLabel->SetText(std::to_string(_number));
  for (std::size_t i = 0; i < _targetLabels.size() && i < _targetNumbers.size(); ++i)
    if (_targetLabels[i]) _targetLabels[i]->SetText(std::to_string(_targetNumbers[i]));
}

void DragToTargetActivity::OnPieceReleased() {
  if (!_piece) return;
  const Eng::Vector3 at = _piece->GetTransform()->Position();
  std::optional<std::int32_t> nearest;
  float best = SnapDistance * SnapDistance;
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(_targets.size()); ++i) {
    const auto position = TargetPosition(i);
    if (!position) continue;
    const Eng::Vector3 d = *position - at;
    const float distance = d.x * d.x + d.y * d.y;
    // Squared distances in x and y; z is ignored. Exactly SnapDistance away still counts, and of
    // two equally near targets the later one wins.
    if (distance <= best) {
      best = distance;
      nearest = i;
    }
  }
  _placed = nearest;
  _piece->GetTransform()->SetPosition(nearest ? *TargetPosition(*nearest) : _pieceStart);
}

DragToTargetActivity::ResultType DragToTargetActivity::CheckResult() {
  if (!_placed) return ResultType::Passed;
  return _targetNumbers[static_cast<std::size_t>(*_placed)] == _number ? ResultType::Completed : ResultType::Failed;
}

void DragToTargetActivity::UpdateResult(Action onComplete) {
  // The base gets no callback here because onComplete goes to the coroutine started below.
  ClassroomActivityBase::UpdateResult(nullptr);
  if (CheckResult() == ResultType::Completed) {
    Result()->Result = ResultType::Completed;
    StartRoutine(AfterCompletedCoroutine(_tobble, std::move(onComplete)));
    return;
  }
  // Counted before the coroutine starts, so CanBeFailedComplete already includes this answer: with
  // two tries it turns true at the second wrong one.
  ++_wrongAnswers;
  OnFailResultBegan();
  StartRoutine(AfterFailedCoroutineWithReset(_tobble, std::move(onComplete)));
}

void DragToTargetActivity::OnTaskExplanationCompleted() { PlayNumberSound(_number, false); }

}  // namespace Lessons::Games::Demo
