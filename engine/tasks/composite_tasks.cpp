/*
 * Runs tasks built from other tasks: side by side, one after another, or until a condition ends
 * them, next to a plain timed task. A parent starts its children with _startChildTask, passes its
 * own Update on to them and reads their State to decide when to call Stop. SequenceTask uses up
 * its list in one run: stopping disposes of the children and empties it, so it has to be filled
 * again before the next start.
 */
#include "engine/tasks/composite_tasks.h"

#include <cassert>

#include "engine/tasks/task_helper.h"
#include "platform/engine/device/engine_time.h"

namespace Vimo {

namespace {
bool IsActive(const Eng::Handle<Task>& task) {
  return task && task->State() == TaskState::Active;
}
// An empty handle counts as stopped, which lets a pair with an unfilled slot still reach its end.
bool IsStopped(const Eng::Handle<Task>& task) {
  return !task || task->State() == TaskState::None;
}
Eng::Handle<Task> CloneOf(const Eng::Handle<Task>& task) {
  return task ? task->Clone() : Eng::Handle<Task>();
}
}  // namespace

// --- DurationTask ------------------------------------------------------------

void DurationTask::Update() {
  // The test comes before the time is added, so the step that crosses the end still runs and the
  // stop follows one update later. With a duration of 1 and frames of 0.4, _elapsedTime goes 0.4,
  // 0.8, 1.2, and the fourth update stops. A duration of 0 stops at the first update without a
  // step.
  if (_duration > _elapsedTime) {
    _elapsedTime += Eng::Time::DeltaTime();
    _updateStep();
  } else {
    Stop(false);
  }
}

void DurationTask::CopyTo(ITask& target) { CopyTarget<DurationTask>(target)._duration = _duration; }

void DurationTask::_onStart() {
  Task::_onStart();
  _elapsedTime = 0;
}

void DurationTask::_onStop(bool isCancelled) {
  Task::_onStop(isCancelled);
  // Set on cancellation too, so a stopped task reads as fully elapsed until _onStart puts it back
  // to 0.
  _elapsedTime = _duration;
}

// --- OmitStartTask -------------------------------------------------------------

void OmitStartTask::CopyTo(ITask& target) {
  CopyTarget<OmitStartTask>(target)._omitStart = _omitStart;
}

// --- PairTask ------------------------------------------------------------------

Eng::Handle<PairTask> PairTask::WithTasks(Eng::Handle<Task> one, Eng::Handle<Task> two) {
  _one = std::move(one);
  _two = std::move(two);
  return Eng::Handle<PairTask>(this);
}

void PairTask::_onStart() {
  Task::_onStart();
  _startChildTask(_one);
  _startChildTask(_two);
}

void PairTask::Update() {
  if (IsActive(_one)) _one->Update();
  if (IsActive(_two)) _two->Update();
  // Checked after both updates, so the pair ends in the same call in which its last child
  // finishes.
  if (IsStopped(_one) && IsStopped(_two)) Stop(false);
}

void PairTask::OnHostRemoved() {
  if (_one) _one->OnHostRemoved();
  if (_two) _two->OnHostRemoved();
  _one.Reset();
  _two.Reset();
  Task::OnHostRemoved();
}

void PairTask::CopyTo(ITask& target) {
  auto& pair = CopyTarget<PairTask>(target);
  // The copy gets clones because a child carries its own running state, which two pairs must not
  // both drive.
  pair._one = CloneOf(_one);
  pair._two = CloneOf(_two);
}

// --- SequencePairTask ------------------------------------------------------------

Eng::Handle<SequencePairTask> SequencePairTask::WithTasks(Eng::Handle<Task> one,
                                                             Eng::Handle<Task> two) {
  _one = std::move(one);
  _two = std::move(two);
  return Eng::Handle<SequencePairTask>(this);
}

void SequencePairTask::_onStart() {
  Task::_onStart();
  _startChildTask(_one);
}

void SequencePairTask::Update() {
  if (IsActive(_two)) {
    _two->Update();
    if (IsStopped(_two)) Stop(false);
    return;
  }
  if (_one) _one->Update();  // also when it is no longer Active
  if (IsStopped(_one)) {
    // Beyond the model: a second child that is none would leave the pair
    // running for ever; the pair ends instead.
    if (!_two) {
      Stop(false);
      return;
    }
    // The second child is only started here; its updates are passed on from the next call.
    _startChildTask(_two);
  }
}

void SequencePairTask::CopyTo(ITask& target) {
  auto& pair = CopyTarget<SequencePairTask>(target);
  pair._one = CloneOf(_one);
  pair._two = CloneOf(_two);
}

// --- SequenceTask ------------------------------------------------------------------

void SequenceTask::AddChild(Eng::Handle<Task> task) {
  // The sequence returns its children to their pools when it stops.
  assert(!task || task->OwningPool());
  _items.Add(std::move(task));
}

Eng::Handle<SequenceTask> SequenceTask::WithTask(Eng::Handle<Task> task) {
  _items.Clear();
  AddChild(std::move(task));
  return Eng::Handle<SequenceTask>(this);
}

Eng::Handle<SequenceTask> SequenceTask::WithTasks(Eng::Handle<Task> one,
                                                     Eng::Handle<Task> two) {
  _items.Clear();
  AddChild(std::move(one));
  AddChild(std::move(two));
  return Eng::Handle<SequenceTask>(this);
}

Eng::Handle<SequenceTask> SequenceTask::WithTasks(Eng::Handle<Task> one,
                                                     Eng::Handle<Task> two,
                                                     Eng::Handle<Task> three) {
  _items.Clear();
  AddChild(std::move(one));
  AddChild(std::move(two));
  AddChild(std::move(three));
  return Eng::Handle<SequenceTask>(this);
}

Eng::Handle<SequencePairTask> SequenceTask::New(Eng::Handle<Task> one,
                                                   Eng::Handle<Task> two) {
  auto pair = Task::New<SequencePairTask>(true);
  pair->_one = std::move(one);
  pair->_two = std::move(two);
  return pair;
}

void SequenceTask::_onStart() {
  Task::_onStart();
  CurrentTaskIndex = 0;
  Current = _items.Count > 0 ? _items[0] : Eng::Handle<Task>();
  _startChildTask(Current);
}

void SequenceTask::Update() {
  if (_items.Count == 0) {  // nothing to run
    Stop(false);
    return;
  }
  if (Current) Current->Update();
  // Whatever is not Active counts as finished, an empty entry included, so such an entry is passed
  // over. With three children the index runs 0, 1, 2, and the step to 3 stops the sequence. At
  // most one child is started per update.
  if (IsActive(Current)) return;
  ++CurrentTaskIndex;
  if (CurrentTaskIndex >= _items.Count) {
    Stop(false);
    return;
  }
  Current = _items[CurrentTaskIndex];
  _startChildTask(Current);
}

void SequenceTask::_onStop(bool isCancelled) {
  for (std::int32_t i = 0; i < _items.Count; ++i) {
    Eng::Handle<Task> item = _items[i];
    if (!item) continue;
    // A child can still be running when the sequence is stopped early; it is cancelled before it
    // is disposed of.
    if (item->State() == TaskState::Active) item->Stop(true);
    item->Dispose();
  }
  _items.Clear();
  Current.Reset();
  Task::_onStop(isCancelled);
}

void SequenceTask::OnHostRemoved() {
  for (std::int32_t i = 0; i < _items.Count; ++i)
    if (Eng::Handle<Task> item = _items[i]) item->OnHostRemoved();
  _items.Clear();
  Task::OnHostRemoved();
}

// --- conditional tasks --------------------------------------------------------------

void ConditionalTaskCancellerTask::Update() {
  ITask* watched = Task.Get();
  if (!watched || watched->State() == TaskState::None) {
    // The watched task ended before the condition held, so this one ends as cancelled. When the
    // condition does hold, the watched task is the cancelled one and this task ends normally.
    Stop(true);
    return;
  }
  if (Condition && Condition(*this, Context())) {
    watched->Stop(true);
    Stop(false);
  }
}

void TaskSwitcherTask::Update() {
  // Also covers an empty handle, so TaskToStop can be used without a check below. If that task
  // ends by itself, the switch is cancelled and TaskToSTart is not executed here.
  if (IsStopped(TaskToStop)) {
    Stop(true);
    return;
  }
  if (Condition && Condition(*this)) {
    // The old task is stopped before the new one is executed, so the new one starts after the old
    // one's stop handling.
    TaskToStop->Stop(true);
    TaskHelper::Execute(TaskToSTart);
    Stop(false);
  }
}

}  // namespace Vimo
