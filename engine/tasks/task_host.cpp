/*
 * Keeps a list of started tasks and steps it in walks. StartTask appends and starts a task, Update
 * steps the running ones and empties the entries of stopped ones, and the outermost walk compacts
 * the list at its end. Task code may start or stop tasks on the same host meanwhile, so the loops
 * that step or stop tasks go by index. A task's _hostEntries must match its list entries, because
 * StartTask relies on it to avoid duplicates.
 */
#include "engine/tasks/task_host.h"

#include "core/log_util.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/scene_object.h"

namespace Vimo {

namespace {
struct MainHostSlot {
  std::shared_ptr<TaskHost> host;
};
constexpr int kMaxAddedPerInterval = 1000;  // the 1000th start is dropped
}  // namespace

TaskHost& TaskHost::Main() { return *MainPtr(); }

std::shared_ptr<TaskHost> TaskHost::MainPtr() {
  auto& slot = Eng::Device::Current().Slot<MainHostSlot>();
  if (!slot.host) slot.host = Create();
  return slot.host;
}

void TaskHost::SetMain(std::shared_ptr<TaskHost> host) {
  Eng::Device::Current().Slot<MainHostSlot>().host = std::move(host);
}

std::shared_ptr<TaskHost> TaskHost::Create() {
  std::shared_ptr<TaskHost> host(new TaskHost());
  auto object = Eng::SceneObject::Create("TaskHost");
  auto component = object->AddComponent<TaskHostComponent>();
  // This shared reference keeps the host alive after the caller lets go of the returned pointer.
  component->TaskHost = host;
  host->_taskHostComponent = component;
  Eng::Object::DontDestroyOnLoad(object.Get());
  return host;
}

TaskHost::~TaskHost() {
  for (auto& entry : _tasks)
    if (ITask* t = entry.Get()) --t->_hostEntries;
}

void TaskHost::StartTask(const TaskRef& task) {
  ITask* t = task.Get();
  if (!t) throw System::ArgumentNullException("task");
  if (t->State() == TaskState::None) {
    if (_currentFrame == _lastAddedFrame) {
      // Starts 1 to 999 of an interval pass; the next returns before OnStart, so that task stays
      // None.
      if (++_addedCounter >= kMaxAddedPerInterval) return;
    } else {
      _lastAddedFrame = _currentFrame;
      _addedCounter = 1;
    }
    bool listed = false;
    // A count above 0 may stem from another host, so this list is searched to be sure.
    if (t->_hostEntries > 0) {
      for (const auto& entry : _tasks)
        if (entry.Is(t)) {
          listed = true;
          break;
        }
    }
    if (!listed) {
      _tasks.push_back(task);
      ++t->_hostEntries;
    }
  }
  t->OnStart();
}

void TaskHost::Update() {
  ++_walkDepth;
  for (std::size_t i = 0; i < _tasks.size(); ++i) {
    ITask* t = _tasks[i].Get();
    if (t && t->State() != TaskState::None) {
      try {
        t->Update();
      } catch (...) {
        Fail(_tasks[i], std::current_exception());
      }
      continue;
    }
    // An unset entry is a hole; a set one whose Get gives null is a swept task and still has to be
    // dropped.
    if (!_tasks[i].IsSet()) continue;  // dropped earlier in this walk
    // Dropped in place (the list is compacted once the walk ends), so the
    // indices of the later entries stay as they are.
    TaskRef removed = std::move(_tasks[i]);
    _tasks[i] = TaskRef();
    ++_holes;
    if (t) {
      // Lowered before OnHostRemoved, which can put the task back in its pool, ready to be started
      // again.
      --t->_hostEntries;
      try {
        t->OnHostRemoved();
      } catch (...) {
        Fail(removed, std::current_exception());
      }
    }
  }
  // A nested walk must not compact, as that would shift the entries under the outer walk's index.
  if (--_walkDepth == 0 && _holes > 0) {
    std::erase_if(_tasks, [](const TaskRef& entry) { return !entry.IsSet(); });
    _holes = 0;
  }
  ++_currentFrame;
}

void TaskHost::Fail(const TaskRef& task, std::exception_ptr error) {
  const Eng::Object* context = task.EngineObject();
  Eng::Device::Current().Log().WriteException(error, context,
                                               Quarn::LogUtil::ToFullStackTrace(error, 50));
  // A task that had already stopped when its end handler threw is None here and is only logged.
  if (ITask* t = task.Get(); t && t->State() == TaskState::Active)
    Eng::Debug::Guard([&] { t->Stop(true); }, context);
}

void TaskHost::StopAllTasksWithArgument(const TaskContext& endArgument, bool isCancelled) {
  for (std::size_t i = 0; i < _tasks.size(); ++i) {
    ITask* t = _tasks[i].Get();
    if (t && t->State() == TaskState::Active && t->Context() == endArgument)
      t->Stop(isCancelled);
  }
}

TaskRef TaskHost::FindTask(const std::function<bool(ITask&)>& callback) const {
  for (const auto& entry : _tasks)
    if (ITask* t = entry.Get(); t && callback(*t)) return entry;
  return nullptr;
}

TaskRef TaskHost::GetTaskWithArgument(const TaskContext& endArgument) const {
  return FindTask([&endArgument](ITask& t) { return t.Context() == endArgument; });
}

void TaskHost::Clear() {
  for (std::size_t i = 0; i < _tasks.size(); ++i) {
    // A copy, because handlers run by Stop may append and reallocate the list.
    TaskRef entry = _tasks[i];
    ITask* t = entry.Get();
    if (!t) continue;
    if (t->State() == TaskState::Active) t->Stop(true);
    t->OnHostRemoved();
  }
  for (auto& entry : _tasks)
    if (ITask* t = entry.Get()) --t->_hostEntries;
  _tasks.clear();
  _holes = 0;
}

void TaskHostComponent::Update() {
  if (TaskHost) TaskHost->Update();
}

}  // namespace Vimo
