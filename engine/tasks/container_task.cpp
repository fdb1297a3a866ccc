/*
 * Starts, times and ends container tasks: a start activates the scene object, a timed one adds up
 * frame time until it stops itself, and a stop raises End before the container is returned and
 * cleared.
 */
#include "engine/tasks/container_task.h"

#include "platform/engine/device/engine_time.h"

namespace Vimo {

void ContainerTask::CopyTo(ITask& target) {
  (void)target;
  throw System::NotImplementedException("Container tasks cannot be copied.");
}
TaskRef ContainerTask::Clone() {
  throw System::NotImplementedException("Container tasks cannot be cloned.");
}
TaskRef ContainerTask::New() {
  throw System::NotImplementedException("Container tasks cannot be cloned.");
}

void ContainerTask::OnStart() {
  _state = TaskState::Active;
  if (auto object = SceneObject()) object->SetActive(true);
}

void ContainerTask::Stop(bool isCancelled) {
  if (_state != TaskState::Active) return;
  // Keeps the container alive until its stop is over, whoever held it.
  auto self = weak_from_this().lock();
  // Set before End is raised, so a handler that calls Stop again leaves at the check above.
  _state = TaskState::None;
  TaskContext context = _context;
  _end.Raise(*this, context, isCancelled);
  if (OwningPool()) {
    Dispose();  // back to the pool, then the object is deactivated
  } else {
    OnDisposed();
  }
  _end.Clear();
  _context = nullptr;
  _state = TaskState::None;
}

void DurationContainerTask::OnStart() {
  // A pooled container starts again with the time of its last run.
  _elapsedTime = 0;
  ContainerTask::OnStart();
}

void DurationContainerTask::Update() {
  _elapsedTime += Eng::Time::DeltaTime();
  if (Duration <= _elapsedTime) Stop(false);
}

}  // namespace Vimo
