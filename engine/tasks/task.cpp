/*
 * Carries a task through its life: taken from a pool, started, stopped and handed back. Pools are
 * kept per device and per run-time type, and a task finds its own through the _pool link. Stop
 * ends the work and raises End, but does not return the task; that happens later, in
 * OnHostRemoved, which disposes only tasks marked return-after-stop.
 */
#include "engine/tasks/task.h"

#include <unordered_map>

#include "engine/tasks/task_helper.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/runtime/type_registry.h"

namespace Vimo {

namespace {
// The task pools of one device, by task type.
struct TaskPools {
  // Held by pointer so that references given out by PoolOf survive a rehash of the map.
  std::unordered_map<std::type_index, std::unique_ptr<Quarn::Pooling::Pool<Task>>> pools;
};
}  // namespace

Quarn::Pooling::Pool<Task>& Task::PoolOf(std::type_index type,
                                          const PoolConstructor& constructor) {
  auto& pools = Eng::Device::Current().Slot<TaskPools>().pools;
  auto it = pools.find(type);
  // The constructor counts only for the first request of a type; later ones get the existing pool.
  if (it == pools.end()) {
    it = pools.emplace(type, std::make_unique<Quarn::Pooling::Pool<Task>>(constructor, 4, 0))
             .first;
  }
  return *it->second;
}

void Task::Stop(bool isCancelled) {
  if (_state == TaskState::None) return;
  _onStop(isCancelled);
  // Set before End is raised, so a second Stop from a handler returns at once. The context is
  // copied because a handler may replace it.
  _state = TaskState::None;
  TaskContext context = _context;
  _end.Raise(*this, context, isCancelled);
}

void Task::OnHostRemoved() {
  if (_returnAfterStop) Dispose();
}

void Task::Dispose() {
  _returnAfterStop = false;
  _state = TaskState::None;
  _arrayIndex = -1;
  _context = nullptr;
  _end.Clear();
  // Comes last, so the pool gets a task already cleared.
  if (auto* pool = OwningPool()) pool->Return(Eng::Handle<Task>(this));
}

void Task::CopyTo(ITask& target) { (void)target; }

Eng::Handle<Task> Task::Clone() const {
  Eng::Handle<Task> copy = New();
  const_cast<Task*>(this)->CopyTo(*copy);
  return copy;
}

Eng::Handle<Task> Task::New() const { return TaskHelper::New(Eng::Handle<Task>(const_cast<Task*>(this))); }

Eng::Handle<Task> Task::GetPooledClone(bool returnAfterStop) {
  Quarn::Pooling::Pool<Task>* pool = OwningPool();
  if (!pool) {
    const System::TypeInfo& type = System::GetTypeOf(*this);
    pool = &PoolOf(typeid(*this), [typeInfo = &type](Quarn::Pooling::Pool<Task>&) {
      auto made = System::CreateInstanceAs<Task>(*typeInfo);
      if (!made) throw System::InvalidCastException("The registered type is not a task.");
      return Eng::Handle<Task>(static_cast<Task*>(Eng::DataAsset::Adopt(made)));
    });
    _pool = pool->Link();
  }
  Eng::Handle<Task> taken = pool->Get();
  taken->_returnAfterStop = returnAfterStop;
  CopyTo(*taken);
  return taken;
}

Quarn::Pooling::Pool<Task>* Task::OwningPool() const {
  // The cast is unchecked: OnCreated and GetPooledClone link only pools of tasks.
  return static_cast<Quarn::Pooling::Pool<Task>*>(_pool.Get());
}

void Task::OnCreated(Quarn::Pooling::IPool& pool) {
  if (!dynamic_cast<Quarn::Pooling::Pool<Task>*>(&pool))
    throw System::InvalidCastException("A task's pool must be a pool of tasks.");
  _pool = pool.Link();
}

void Task::Destroy() { Eng::Object::Destroy(this); }

void Task::_startChildTask(Task* task) {
  if (Eng::IsAlive(task)) task->_onStart();
}

}  // namespace Vimo
