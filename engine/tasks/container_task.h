#pragma once
// A task that is itself a pooled scene-object holder: taken from a pool by
// its user, started on a host (its object is activated), and returned to its
// pool as the last act of its stop, right after End (its object deactivated,
// its handlers and context cleared). The host then drops it without further
// action. Container tasks are held by std::shared_ptr (TaskRef takes one, or
// the raw pointer of a pooled container).
#include "engine/pooling/scene_object_container.h"
#include "engine/tasks/task.h"

namespace Vimo {

class ContainerTask : public Quarn::Engine::SceneObjectContainer, public virtual ITask {
  SYSTEM_CLASS(ContainerTask, "Vimo.ContainerTask", Quarn::Engine::SceneObjectContainer, ITask)

 public:
  ContainerTask() = default;

  TaskEndEvent& End() final { return _end; }
  const TaskContext& Context() const final { return _context; }
  void SetContext(TaskContext context) final { _context = std::move(context); }
  TaskState State() const final { return _state; }
  int ArrayIndex() const { return _arrayIndex; }
  void SetArrayIndex(int index) { _arrayIndex = index; }
  // Drops every End handler without raising them.
  void ClearEndEvent() { _end.Clear(); }

  // Nothing: the container has gone back to its pool when the host drops it.
  void OnHostRemoved() final {}
  // Not supported: a NotImplementedException.
  void CopyTo(ITask& target);
  TaskRef Clone();
  TaskRef New();

  // Nothing in the base.
  void Update() override {}
  // State Active; its scene object is activated.
  void OnStart() override;
  // Nothing unless Active; else State None, End, then back to the pool (a
  // container from no pool is only deactivated) and cleared.
  void Stop(bool isCancelled) override;

 protected:
  void SetState(TaskState state) { _state = state; }

 private:
  TaskEndEvent _end;
  TaskContext _context;
  TaskState _state = TaskState::None;
  int _arrayIndex = -1;
};

// Stops itself once Duration seconds of scaled time have passed (a duration
// of 0 stops it in its first step).
class DurationContainerTask : public ContainerTask {
  SYSTEM_CLASS(DurationContainerTask, "Vimo.DurationContainerTask", ContainerTask)

 public:
  static void Describe(auto& t) { t.Field("Duration", &DurationContainerTask::Duration); }
  float Duration = 0;
  float ElapsedTime() const { return _elapsedTime; }

  void Update() override;
  void OnStart() override;

 private:
  float _elapsedTime = 0;
};

}  // namespace Vimo
