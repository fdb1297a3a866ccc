#pragma once
// The task host: it steps the tasks started on it once per frame, from the
// update of its TaskHostComponent (so tasks step in the device's update
// phase, in the engine's component order).
//
// Walk (Update): index from 0 against the live count, so tasks appended
// during the walk step in the same walk; a task whose State is None is
// dropped there (then OnHostRemoved); every other task is stepped. Starting
// (StartTask) appends a task whose State is None and then calls OnStart
// whatever the state; at most 999 tasks are appended between two walks,
// later starts in that interval are dropped silently.
//
// Beyond the model: a task is in a host's list at most once (starting a
// stopped task that the walk has not dropped yet keeps its entry); a task
// whose step (or an end handler run inside it) throws is logged as an
// exception entry with the full trace and cancelled, and the walk goes on,
// so one failing task never stops the host or its start counter; a task that
// has been swept is dropped without OnHostRemoved.
#include <functional>
#include <memory>
#include <vector>

#include "engine/tasks/task.h"
#include "platform/engine/scene/component.h"

namespace Vimo {

class TaskHostComponent;

class TaskHost {
 public:
  // The device's main host, created on first use (a scene object "TaskHost"
  // that survives scene loads steps it). Every TaskHelper operation given no
  // host uses it.
  static TaskHost& Main();
  static void SetMain(std::shared_ptr<TaskHost> host);
  static std::shared_ptr<TaskHost> MainPtr();

  // A host with its own scene object "TaskHost" and component, surviving
  // scene loads. Use Create() to get it: the component holds a reference.
  static std::shared_ptr<TaskHost> Create();
  ~TaskHost();
  TaskHost(const TaskHost&) = delete;
  TaskHost& operator=(const TaskHost&) = delete;

  // The live list, in start order. During a walk the entries the walk has
  // dropped read as none until the walk ends.
  const std::vector<TaskRef>& Tasks() const { return _tasks; }
  int CurrentFrame() const { return _currentFrame; }
  Eng::Handle<TaskHostComponent> Component() const { return _taskHostComponent; }

  void StartTask(const TaskRef& task);
  // One walk over the list.
  void Update();

  // Stops the Active tasks whose context is this very object.
  void StopAllTasksWithArgument(const TaskContext& endArgument, bool isCancelled);
  template <class T>
  void StopAllTasksWithArgument(const TaskContext& endArgument, bool isCancelled) {
    for (std::size_t i = 0; i < _tasks.size(); ++i) {
      T* t = _tasks[i].As<T>();
      if (t && t->State() == TaskState::Active && t->Context() == endArgument)
        t->Stop(isCancelled);
    }
  }
  // Stops the Active tasks of kind T the predicate accepts.
  template <class T, class C>
  void StopAllTasks(const std::function<bool(T&, const C&)>& predicate, const C& context,
                    bool isCancelled) {
    for (std::size_t i = 0; i < _tasks.size(); ++i) {
      T* t = _tasks[i].As<T>();
      if (t && t->State() == TaskState::Active && predicate(*t, context)) t->Stop(isCancelled);
    }
  }

  // The first task in list order the callback accepts (stopped tasks still
  // in the list included), else none.
  TaskRef FindTask(const std::function<bool(ITask&)>& callback) const;
  template <class C>
  TaskRef FindTask(const C& context, const std::function<bool(ITask&, const C&)>& callback) const {
    for (const auto& entry : _tasks)
      if (ITask* t = entry.Get(); t && callback(*t, context)) return entry;
    return nullptr;
  }
  template <class T, class C>
  T* FindTask(const C& context, const std::function<bool(T&, const C&)>& callback) const {
    for (const auto& entry : _tasks)
      if (T* t = entry.As<T>(); t && callback(*t, context)) return t;
    return nullptr;
  }
  // The first task whose context is this object (State not tested).
  TaskRef GetTaskWithArgument(const TaskContext& endArgument) const;
  // The first Active task of kind T whose context is this object.
  template <class T>
  T* GetTaskWithArgument(const TaskContext& endArgument) const {
    for (const auto& entry : _tasks)
      if (T* t = entry.As<T>();
          t && t->State() == TaskState::Active && t->Context() == endArgument)
        return t;
    return nullptr;
  }

  // Cancels the Active tasks, calls OnHostRemoved on each, empties the list.
  void Clear();

 private:
  TaskHost() = default;
  void Fail(const TaskRef& task, std::exception_ptr error);

  std::vector<TaskRef> _tasks;
  int _currentFrame = 0;
  int _lastAddedFrame = 0;
  int _addedCounter = 0;
  int _walkDepth = 0;
  std::size_t _holes = 0;  // entries dropped by walks, compacted when the walk ends
  Eng::Handle<TaskHostComponent> _taskHostComponent;
};

// Steps its host every frame.
class TaskHostComponent : public Eng::Behaviour {
  SYSTEM_CLASS(TaskHostComponent, "Vimo.TaskHostComponent", Eng::Behaviour)

 public:
  std::shared_ptr<Vimo::TaskHost> TaskHost;

 protected:
  void Update() override;
};

}  // namespace Vimo
