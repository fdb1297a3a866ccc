#pragma once
// The plain task kinds: timed tasks, composites that run child tasks side by
// side or one after another, and conditional tasks that stop or swap other
// tasks. Children of a composite are never in a host's list: the composite
// starts them (_startChildTask) and steps them itself. A child that is none
// or has been swept counts as stopped.
#include <functional>

#include "core/collections/array.h"
#include "engine/tasks/task.h"

namespace Vimo {

// Runs its step for Duration seconds of scaled time: the step runs in every
// walk while time remains (the walk in which the time is reached included);
// the task stops itself in the next walk. A duration of 0 or less stops it in
// its first walk without a step.
class DurationTask : public Task {
  SYSTEM_CLASS(DurationTask, "Vimo.DurationTask", Task)

 public:
  float Duration() const { return _duration; }
  void SetDuration(float duration) { _duration = duration; }
  float DurationNormalized() const { return _elapsedTime / _duration; }
  void SetDurationNormalized(float value) { _elapsedTime = _duration * value; }
  Eng::Handle<DurationTask> WithDuration(float duration) {
    _duration = duration;
    return Eng::Handle<DurationTask>(this);
  }
  template <class T>
  Eng::Handle<T> WithDuration(float duration) {
    return WithDuration(duration).template As<T>();
  }

  void Update() override;
  // Copies Duration.
  void CopyTo(ITask& target) override;

  static void Describe(auto& t) { t.Field("_duration", &DurationTask::_duration); }

 protected:
  void _onStart() override;
  // After a stop DurationNormalized reads 1.
  void _onStop(bool isCancelled) override;
  virtual void _updateStep() = 0;

  float _elapsedTime = 0;

 private:
  float _duration = 0;
};

class WaitTask : public DurationTask {
  SYSTEM_CLASS(WaitTask, "Vimo.WaitTask", DurationTask)

 protected:
  void _updateStep() override {}
};

class OmitStartTask : public Task, public virtual IOmitStartTask {
  SYSTEM_CLASS(OmitStartTask, "Vimo.OmitStartTask", Task, IOmitStartTask)

 public:
  bool OmitStart() const final { return _omitStart; }
  void SetOmitStart(bool value) final { _omitStart = value; }
  Eng::Handle<OmitStartTask> WithOmitStart(bool value) {
    _omitStart = value;
    return Eng::Handle<OmitStartTask>(this);
  }
  void CopyTo(ITask& target) override;

  static void Describe(auto& t) { t.Field("_omitStart", &OmitStartTask::_omitStart); }

 protected:
  void _reset() override { _omitStart = false; }

 private:
  bool _omitStart = false;
};

// Runs both children side by side; stops once both are stopped. The
// children are not returned to their pools by the pair.
class PairTask : public Task, public virtual IContainerTask {
  SYSTEM_CLASS(PairTask, "Vimo.PairTask", Task, IContainerTask)

 public:
  Eng::Handle<Task> One() const { return _one; }
  void SetOne(Eng::Handle<Task> task) { _one = std::move(task); }
  Eng::Handle<Task> Two() const { return _two; }
  void SetTwo(Eng::Handle<Task> task) { _two = std::move(task); }
  Eng::Handle<PairTask> WithTasks(Eng::Handle<Task> one, Eng::Handle<Task> two);

  int TaskCount() const final { return 2; }
  TaskRef GetTask(int index) const final { return TaskRef(index == 0 ? _one : _two); }

  void Update() override;
  // OnHostRemoved of both children, both fields cleared, then the base.
  void OnHostRemoved() override;
  // The target's children become Clone()s of this pair's children.
  void CopyTo(ITask& target) override;

 protected:
  void _onStart() override;

 private:
  Eng::Handle<Task> _one;
  Eng::Handle<Task> _two;
};

// Runs the first child, then the second (its first step one walk after the
// first stopped); stops in the step in which the second stops.
class SequencePairTask : public Task, public virtual IContainerTask {
  SYSTEM_CLASS(SequencePairTask, "Vimo.SequencePairTask", Task, IContainerTask)

 public:
  Eng::Handle<Task> One() const { return _one; }
  Eng::Handle<Task> Two() const { return _two; }
  Eng::Handle<SequencePairTask> WithTasks(Eng::Handle<Task> one, Eng::Handle<Task> two);

  int TaskCount() const final { return 2; }
  TaskRef GetTask(int index) const final { return TaskRef(index == 0 ? _one : _two); }

  void Update() override;
  void CopyTo(ITask& target) override;

 protected:
  void _onStart() override;

 private:
  friend class SequenceTask;
  Eng::Handle<Task> _one;
  Eng::Handle<Task> _two;
};

// Runs its elements one after another. Its children belong to it from the
// moment they are added: when it stops it cancels the running one and
// returns every element to its pool (children must be pooled tasks). A
// sequence without elements stops in its first step.
class SequenceTask : public Task, public virtual IContainerTask {
  SYSTEM_CLASS(SequenceTask, "Vimo.SequenceTask", Task, IContainerTask)

 public:
  Quarn::Collections::Array<Eng::Handle<Task>>& Items() { return _items; }
  int CurrentTaskIndex = 0;
  Eng::Handle<Task> Current;

  // Each builder first empties the array, then adds the tasks in order.
  Eng::Handle<SequenceTask> WithTask(Eng::Handle<Task> task);
  Eng::Handle<SequenceTask> WithTasks(Eng::Handle<Task> one, Eng::Handle<Task> two);
  Eng::Handle<SequenceTask> WithTasks(Eng::Handle<Task> one, Eng::Handle<Task> two,
                                         Eng::Handle<Task> three);
  // A SequencePairTask from its pool with return-after-stop.
  static Eng::Handle<SequencePairTask> New(Eng::Handle<Task> one, Eng::Handle<Task> two);

  int TaskCount() const final { return _items.Count; }
  TaskRef GetTask(int index) const final { return TaskRef(_items[index]); }

  void Update() override;
  void OnHostRemoved() override;

 protected:
  void _onStart() override;
  void _onStop(bool isCancelled) override;

 private:
  void AddChild(Eng::Handle<Task> task);
  Quarn::Collections::Array<Eng::Handle<Task>> _items{4};
};

// Watches a task: cancels itself when that task has stopped, or cancels the
// task and stops itself once the condition holds.
class ConditionalTaskCancellerTask : public Task {
  SYSTEM_CLASS(ConditionalTaskCancellerTask, "Vimo.ConditionalTaskCancellerTask", Vimo::Task)

 public:
  std::function<bool(ConditionalTaskCancellerTask&, const TaskContext&)> Condition;
  TaskRef Task;

  void Update() override;
};

// Once the condition holds: cancels TaskToStop, starts TaskToSTart on the
// main host and stops itself; cancels itself when TaskToStop has stopped.
class TaskSwitcherTask : public Vimo::Task {
  SYSTEM_CLASS(TaskSwitcherTask, "Vimo.TaskSwitcherTask", Vimo::Task)

 public:
  std::function<bool(TaskSwitcherTask&)> Condition;
  Eng::Handle<Vimo::Task> TaskToStop;
  Eng::Handle<Vimo::Task> TaskToSTart;

  void Update() override;
};

}  // namespace Vimo
