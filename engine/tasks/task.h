#pragma once
// Tasks: small units of per-frame work stepped by a TaskHost (task_host.h).
// A task has a start, a step the host calls once per frame while the task is
// Active, and a stop that raises End with the task's context and whether the
// stop was a cancellation.
//
// Plain tasks derive from Task, an engine data asset (created, copied,
// destroyed and tested for liveness like every engine object), and are held
// by Eng::Handle. Each task type has its own pool per device (New<T>,
// GetPooledClone). Other kinds implement ITask on other bases: the container
// task (a pooled plain object) and the visual effects (pooled components).
// Task kinds that are copied (Clone, TaskHelper::New, GetPooledClone) must
// be registered with a factory (RegisterEngineIntegrationTypes has the library's
// own kinds).
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>

#include "core/pooling/pool.h"
#include "engine/tasks/task_context.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Vimo {

enum class TaskState : std::int32_t { None = 0, Active = 1 };

class TaskHost;

// (task, its context, whether the stop was a cancellation).
using TaskEndEvent = System::Event<ITask&, const TaskContext&, bool>;

class ITask {
  SYSTEM_INTERFACE(ITask, "Vimo.ITask")

 public:
  virtual ~ITask() = default;
  virtual TaskEndEvent& End() = 0;
  // Any caller-chosen object, passed back in End; also the key by which a
  // host finds and stops tasks.
  virtual const TaskContext& Context() const = 0;
  virtual void SetContext(TaskContext context) = 0;
  virtual TaskState State() const = 0;
  // One step; called by the host each frame while the task is Active.
  virtual void Update() = 0;
  // Called by the host whenever the task is started.
  virtual void OnStart() = 0;
  // Called by the host right after it dropped the task from its list.
  virtual void OnHostRemoved() = 0;
  virtual void Stop(bool isCancelled) = 0;

 private:
  friend class TaskHost;
  int _hostEntries = 0;  // entries of host lists holding this task
};

// Update of a component and the task's Update share a name: a component that
// is also a task derives from this base, which implements the task's step
// alone (forwarding to TaskStep), so the component's own Update stays the
// engine's and is never a second step.
class ComponentTaskStep : public virtual ITask {
 public:
  void Update() final { TaskStep(); }

 protected:
  virtual void TaskStep() = 0;
};

// Composites: their children, by index.
class IContainerTask : public virtual ITask {
  SYSTEM_INTERFACE(IContainerTask, "Vimo.IContainerTask", ITask)

 public:
  virtual int TaskCount() const = 0;
  virtual TaskRef GetTask(int index) const = 0;
};
// A task acting on one object (TaskHelper::ExecuteTypeExclusive).
class ITargetableTask : public virtual ITask {
  SYSTEM_INTERFACE(ITargetableTask, "Vimo.ITargetableTask", ITask)

 public:
  virtual TaskContext TaskTarget() const = 0;
};
class ITransformTask : public virtual ITask {
  SYSTEM_INTERFACE(ITransformTask, "Vimo.ITransformTask", ITask)

 public:
  virtual Eng::Handle<Eng::Transform> Transform() const = 0;
  virtual void SetTransform(Eng::Handle<Eng::Transform> transform) = 0;
};
class IOmitStartTask : public virtual ITask {
  SYSTEM_INTERFACE(IOmitStartTask, "Vimo.IOmitStartTask", ITask)

 public:
  virtual bool OmitStart() const = 0;
  virtual void SetOmitStart(bool value) = 0;
};
class INormalizedTime : public virtual ITask {
  SYSTEM_INTERFACE(INormalizedTime, "Vimo.INormalizedTime", ITask)

 public:
  virtual float NormalizedTime() const = 0;
};

class Task : public Eng::DataAsset,
             public virtual ITask,
             public virtual Quarn::Pooling::IPoolable {
  SYSTEM_CLASS(Task, "Vimo.Task", Eng::DataAsset, ITask, Quarn::Pooling::IPoolable)

 public:
  Task() = default;

  TaskEndEvent& End() final { return _end; }
  const TaskContext& Context() const final { return _context; }
  void SetContext(TaskContext context) final { _context = std::move(context); }
  TaskState State() const final { return _state; }
  // The task's index in an array that holds it; -1 when in none.
  int ArrayIndex() const { return _arrayIndex; }
  void SetArrayIndex(int index) { _arrayIndex = index; }
  // Set on tasks the host hands back to their pool when it drops them.
  bool ReturnAfterStop() const { return _returnAfterStop; }

  // Nothing when the task is not Active; else the kind's own stop work
  // (_onStop), State None, then End.
  void Stop(bool isCancelled) final;
  void Cancel() { Stop(true); }

  // Returns the task to its pool when made with return-after-stop.
  void OnHostRemoved() override;
  // Clears the task (return-after-stop, state, index, context, every End
  // handler) and returns it to its pool (a task without one is only cleared).
  void Dispose() final;
  // Kinds copy their settings into a target of their own kind (else an
  // InvalidCastException).
  virtual void CopyTo(ITask& target);
  // An unpooled engine copy of this task with CopyTo applied.
  Eng::Handle<Task> Clone() const;
  // An engine copy of this task, without CopyTo.
  Eng::Handle<Task> New() const;
  // A task from the pool of this task's run-time type (cached in this
  // task's pool link), with return-after-stop set as given and CopyTo
  // applied; _reset is not called.
  Eng::Handle<Task> GetPooledClone(bool returnAfterStop);

  // A task from the pool of T, with _reset applied and return-after-stop set.
  template <class T>
    requires std::derived_from<T, Task>
  static Eng::Handle<T> New(bool returnToPoolAfterStop);

  // The pool a task came from, or none.
  Quarn::Pooling::Pool<Task>* OwningPool() const;

  // IPoolable.
  void OnCreated(Quarn::Pooling::IPool& pool) override;
  void OnTaken() final { _arrayIndex = -1; }
  // Destroys the engine object.
  void Destroy() final;

  // When the field holds a task: stops it when Active, then clears the field.
  template <class T>
  static void StopAndNullTaskField(Eng::Handle<T>& field, bool isCancelled) {
    if (!field.IsAssigned()) return;
    if (T* task = field.Get(); task && task->State() == TaskState::Active)
      task->Stop(isCancelled);
    field.Reset();
  }

  // The per-device pool of a task type (created on first use with the
  // given constructor, size 4, nothing pre-made).
  using PoolConstructor =
      std::function<Eng::Handle<Task>(Quarn::Pooling::Pool<Task>&)>;
  static Quarn::Pooling::Pool<Task>& PoolOf(std::type_index type,
                                            const PoolConstructor& constructor);

 protected:
  virtual void _onStart() { _state = TaskState::Active; }
  virtual void _onStop(bool isCancelled) { (void)isCancelled; }
  virtual void _reset() {}
  // Composites start their children with this: nothing unless the child is
  // a live engine object. A child is never in a host's list.
  static void _startChildTask(Task* task);
  static void _startChildTask(const Eng::Handle<Task>& task) { _startChildTask(task.Get()); }
  // Throws InvalidCastException unless target is a T.
  template <class T>
  static T& CopyTarget(ITask& target) {
    auto* t = dynamic_cast<T*>(&target);
    if (!t) throw System::InvalidCastException("The copy target is not of the copying kind.");
    return *t;
  }

 private:
  void OnStart() final { _onStart(); }

  TaskEndEvent _end;
  TaskContext _context;
  TaskState _state = TaskState::None;
  int _arrayIndex = -1;
  bool _returnAfterStop = false;
  Quarn::Pooling::PoolLink _pool;
};

template <class T>
  requires std::derived_from<T, Task>
Eng::Handle<T> Task::New(bool returnToPoolAfterStop) {
  auto& pool = PoolOf(typeid(T), [](Quarn::Pooling::Pool<Task>&) {
    return Eng::Handle<Task>(Eng::DataAsset::CreateInstance<T>());
  });
  Eng::Handle<Task> taken = pool.Get();
  Task* task = taken.operator->();
  task->_reset();
  task->_returnAfterStop = returnToPoolAfterStop;
  return Eng::Handle<T>(static_cast<T*>(task));
}

}  // namespace Vimo
