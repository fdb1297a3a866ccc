#include "engine/tasks/progress_tasks.h"

#include "platform/engine/engine_log.h"
#include "platform/engine/engine_time.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/format.h"

namespace Quarn::Engine::Tasks {

float ProgressTaskBase::TotalDuration() const {
  if (!_started) throw System::InvalidOperationException("Task " + Name + " not started");
  float end = _finishTime > 0 ? _finishTime : ::Engine::Time::Elapsed();
  return end - _startTime;
}

::Engine::Routine ProgressTaskBase::Process() {
  // Keeps a shared-owned step alive until its routine ends.
  auto self = weak_from_this().lock();
  _started = true;
  _startTime = ::Engine::Time::Elapsed();
  InvokeProgressChanged(0.0f);
  InvokeStarted(std::make_shared<ProgressReportEventArgs>(this, Name));
  co_await Body();
  InvokeProgressChanged(1.0f);
  _finishTime = ::Engine::Time::Elapsed();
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
  ::Engine::Debug::Log(
      System::Format("[{0:F3}][{1}] {2}", ::Engine::Time::RealtimeSinceStartup(), Name, message));
}

ProgressQueue::~ProgressQueue() {
  for (auto& subscription : _forwarding) subscription->Dispose();
}

void ProgressQueue::Add(std::shared_ptr<IProgressTask> task) {
  if (!task) throw System::ArgumentNullException("task");
  auto forward = [this](System::Event<const ProgressReportPtr&>& own) {
    return [this, &own](const ProgressReportPtr& args) {
      args->FullName = Name + "." + args->FullName;
      own.Raise(args);
    };
  };
  _forwarding.push_back(task->Started().Subscribe(forward(Started())));
  _forwarding.push_back(task->Finished().Subscribe(forward(Finished())));
  _queuedTaskTotalWeight += task->Weight();
  _tasks.push_back(std::move(task));
}

::Engine::Routine ProgressQueue::Body() {
  ::Engine::Debug::Log("ProgressQueue. Start");
  while (!_tasks.empty()) {
    co_await ::Engine::NextFrame{};
    ::Engine::Debug::Log("ProgressQueue. Task");
    _currentTask = _tasks.front();
    _tasks.pop_front();
    auto* routineTask = dynamic_cast<IRoutineTask*>(_currentTask.get());
    if (!routineTask)
      throw System::InvalidCastException("A queued progress task must be a routine task.");
    const float weight = _currentTask->Weight();
    auto mapping = _currentTask->ProgressChanged().Subscribe([this, weight](float p) {
      InvokeProgressChanged((_completedWeight + weight * p) / _queuedTaskTotalWeight);
    });
    co_await routineTask->Process();
    mapping->Dispose();
    if (!_currentTask->IsCompleted()) {
      ::Engine::Debug::Log("ProgressQueue. Task not completed");
      co_return;
    }
    ::Engine::Debug::Log("ProgressQueue. Task completed");
    _completedWeight += weight;
  }
  ::Engine::Debug::Log("ProgressQueue. Completed");
  SetIsCompleted(true);
  Completed.Raise();
}

::Engine::Routine SimpleActionTask::Body() {
  co_await ::Engine::NextFrame{};
  if (_body) _body();
  SetIsCompleted(true);
}

::Engine::Routine SimpleIEnumeratorTask::Body() {
  if (!OnBody) co_return;  // nothing to run
  co_await ::Engine::NextFrame{};
  co_await OnBody();
  SetIsCompleted(true);
}

}  // namespace Quarn::Engine::Tasks
