/*
 * Runs weighted steps as coroutines and reports their progress. Process wraps a step's Body with
 * the start and end reports, while Body alone decides whether the step counts as completed. A
 * queue is itself such a step, so queues nest: its Body awaits its children's Process in turn,
 * scales their progress into its own and passes their Started and Finished reports on under its
 * own name.
 */
#include "engine/tasks/progress_tasks.h"

#include "platform/engine/device/engine_log.h"
#include "platform/engine/device/engine_time.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/format.h"

namespace Quarn::Engine::Tasks {

float ProgressTaskBase::TotalDuration() const {
  if (!_started) throw System::InvalidOperationException("Task " + Name + " not started");
  float end = _finishTime > 0 ? _finishTime : Eng::Time::Elapsed();
  return end - _startTime;
}

Eng::Routine ProgressTaskBase::Process() {
  // Keeps a shared-owned step alive until its routine ends.
  auto self = weak_from_this().lock();
  // Set before the first event goes out, so a handler may already call TotalDuration.
  _started = true;
  _startTime = Eng::Time::Elapsed();
  InvokeProgressChanged(0.0f);
  InvokeStarted(std::make_shared<ProgressReportEventArgs>(this, Name));
  co_await Body();
  InvokeProgressChanged(1.0f);
  // Stored before Finished is raised, so its handlers read the final duration.
  _finishTime = Eng::Time::Elapsed();
  InvokeFinished(std::make_shared<ProgressReportEventArgs>(this, Name));
}

void ProgressTaskBase::InvokeStarted(const ProgressReportPtr& args) {
  if (!_startedEvent.Empty()) _startedEvent.Raise(args);
}
void ProgressTaskBase::InvokeFinished(const ProgressReportPtr& args) {
  if (!_finishedEvent.Empty()) _finishedEvent.Raise(args);
}
void ProgressTaskBase::InvokeProgressChanged(float progress) {
  if (!_progressChanged.Empty()) _progressChanged.Raise(progress);
}

void ProgressTaskBase::Log(const std::string& message) const {
  Eng::Debug::Log(
      System::Format("[{0:F3}][{1}] {2}", Eng::Time::RealtimeSinceStartup(), Name, message));
}

ProgressQueue::~ProgressQueue() {
  // The forwarding lambdas hold a raw this; a step that outlives the queue must not call into it.
  for (auto& subscription : _forwarding) subscription->Dispose();
}

void ProgressQueue::Add(std::shared_ptr<IProgressTask> task) {
  if (!task) throw System::ArgumentNullException("task");
  auto forward = [this](System::Event<const ProgressReportPtr&>& own) {
    return [this, &own](const ProgressReportPtr& args) {
      // Changes the shared report itself, so each enclosing queue adds to the front: S, B.S,
      // A.B.S.
      args->FullName = Name + "." + args->FullName;
      own.Raise(args);
    };
  };
  _forwarding.push_back(task->Started().Subscribe(forward(Started())));
  _forwarding.push_back(task->Finished().Subscribe(forward(Finished())));
  _queuedTaskTotalWeight += task->Weight();
  _tasks.push_back(std::move(task));
}

Eng::Routine ProgressQueue::Body() {
  Eng::Debug::Log("ProgressQueue. Start");
  while (!_tasks.empty()) {
    co_await Eng::NextFrame{};
    Eng::Debug::Log("ProgressQueue. Task");
    _currentTask = _tasks.front();
    _tasks.pop_front();
    auto* routineTask = dynamic_cast<IRoutineTask*>(_currentTask.get());
    if (!routineTask)
      throw System::InvalidCastException("A queued progress task must be a routine task.");
    const float weight = _currentTask->Weight();
    // Weights 1 and 3, with the first step done and the second at 0.5, give (1 + 3 * 0.5) / 4 =
    // 0.625.
    auto mapping = _currentTask->ProgressChanged().Subscribe([this, weight](float p) {
      InvokeProgressChanged((_completedWeight + weight * p) / _queuedTaskTotalWeight);
    });
    co_await routineTask->Process();
    mapping->Dispose();
    if (!_currentTask->IsCompleted()) {
      Eng::Debug::Log("ProgressQueue. Task not completed");
      // Later steps stay in _tasks unrun; Process still reports progress 1 and Finished.
      co_return;
    }
    Eng::Debug::Log("ProgressQueue. Task completed");
    _completedWeight += weight;
  }
  Eng::Debug::Log("ProgressQueue. Completed");
  // Set first so that Completed handlers see it; the queue's own Finished follows only after Body
  // returns.
  SetIsCompleted(true);
  Completed.Raise();
}

Eng::Routine SimpleActionTask::Body() {
  co_await Eng::NextFrame{};
  if (_body) _body();
  SetIsCompleted(true);
}

Eng::Routine SimpleIEnumeratorTask::Body() {
  if (!OnBody) co_return;  // nothing to run
  co_await Eng::NextFrame{};
  co_await OnBody();
  SetIsCompleted(true);
}

}  // namespace Quarn::Engine::Tasks
