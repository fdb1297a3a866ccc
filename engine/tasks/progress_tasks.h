#pragma once
// Weighted steps of a loading sequence, each run as a routine: a step reports
// when it starts and finishes and how far it is; a queue runs its steps one
// after another and turns their progress into one overall fraction by their
// weights.
//
// Steps are reference objects (std::shared_ptr). A step's routine keeps the
// step alive while it runs when the step is owned by a shared_ptr.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/scene/routine.h"
#include "platform/runtime/event.h"

namespace Quarn::Engine::Tasks {

class IProgressTask;

// What Started and Finished carry. A queue prefixes FullName with its own
// name and a point as the report passes through it.
class ProgressReportEventArgs {
 public:
  ProgressReportEventArgs(IProgressTask* task, std::string name)
      : Task(task), FullName(std::move(name)) {}
  IProgressTask* Task;  // the step that started or finished (valid during the raise)
  std::string FullName;
};
using ProgressReportPtr = std::shared_ptr<ProgressReportEventArgs>;

class IProgressTask {
 public:
  virtual ~IProgressTask() = default;
  virtual System::Event<const ProgressReportPtr&>& Started() = 0;
  virtual System::Event<const ProgressReportPtr&>& Finished() = 0;
  virtual float Weight() const = 0;
  virtual bool IsCompleted() const = 0;
  virtual System::Event<float>& ProgressChanged() = 0;
  // Seconds of game time from the start to the finish (or to now while it
  // runs); an InvalidOperationException before the start.
  virtual float TotalDuration() const = 0;
};

class IRoutineTask {
 public:
  virtual ~IRoutineTask() = default;
  virtual Eng::Routine Process() = 0;
};

class ProgressTaskBase : public IProgressTask,
                         public IRoutineTask,
                         public std::enable_shared_from_this<ProgressTaskBase> {
 public:
  ProgressTaskBase(std::string name, float weight) : Name(std::move(name)), _weight(weight) {}

  System::Event<const ProgressReportPtr&>& Started() override { return _startedEvent; }
  System::Event<const ProgressReportPtr&>& Finished() override { return _finishedEvent; }
  float Weight() const override { return _weight; }
  bool IsCompleted() const override { return _isCompleted; }
  System::Event<float>& ProgressChanged() override { return _progressChanged; }
  float TotalDuration() const override;

  // Progress 0 and Started, the body to its end, then progress 1 and
  // Finished. IsCompleted is the body's business.
  Eng::Routine Process() override;

  void InvokeStarted(const ProgressReportPtr& args);
  void InvokeFinished(const ProgressReportPtr& args);
  void InvokeProgressChanged(float progress);
  // Writes "[<real time since start-up, F3>][<Name>] <message>" to the log.
  void Log(const std::string& message) const;

  std::string Name;

 protected:
  // The step's own work.
  virtual Eng::Routine Body() = 0;
  void SetIsCompleted(bool completed) { _isCompleted = completed; }

 private:
  System::Event<const ProgressReportPtr&> _startedEvent;
  System::Event<const ProgressReportPtr&> _finishedEvent;
  float _weight;
  bool _isCompleted = false;
  System::Event<float> _progressChanged;
  float _startTime = 0;
  float _finishTime = 0;
  bool _started = false;
};

// Runs its steps in order, one frame apart; stops at the first step that
// does not complete. Every step must also be an IRoutineTask.
class ProgressQueue : public ProgressTaskBase {
 public:
  ProgressQueue(std::string name, float weight) : ProgressTaskBase(std::move(name), weight) {}
  ~ProgressQueue() override;

  void Add(std::shared_ptr<IProgressTask> task);
  float QueuedTaskTotalWeight() const { return _queuedTaskTotalWeight; }
  System::Event<> Completed;

 protected:
  Eng::Routine Body() override;

 private:
  float _queuedTaskTotalWeight = 0;
  std::deque<std::shared_ptr<IProgressTask>> _tasks;
  std::shared_ptr<IProgressTask> _currentTask;
  float _completedWeight = 0;
  std::vector<System::SubscriptionPtr> _forwarding;
};

// Waits one frame, runs the action, completes. Weight 0.1.
class SimpleActionTask : public ProgressTaskBase {
 public:
  SimpleActionTask(std::string name, std::function<void()> body)
      : ProgressTaskBase(std::move(name), 0.1f), _body(std::move(body)) {}

 protected:
  Eng::Routine Body() override;

 private:
  std::function<void()> _body;
};

// Waits one frame, runs the routine OnBody returns to its end, completes.
// Without OnBody the body ends at once and the step does not complete.
class SimpleIEnumeratorTask : public ProgressTaskBase {
 public:
  SimpleIEnumeratorTask(std::string name, std::function<Eng::Routine()> body, float weight)
      : ProgressTaskBase(std::move(name), weight), OnBody(std::move(body)) {}
  SimpleIEnumeratorTask(std::string name, float weight)
      : ProgressTaskBase(std::move(name), weight) {}

  std::function<Eng::Routine()> OnBody;

 protected:
  Eng::Routine Body() override;
};

}  // namespace Quarn::Engine::Tasks
