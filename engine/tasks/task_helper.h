#pragma once
// Starting tasks on a host (the device's main host when none is given), the
// exclusive forms, builders for chained set-up, and curve functions.
//
// The Execute family takes any task reference (Eng::Handle<T> of a plain
// task, std::shared_ptr<T> of a container task, ...) and returns it as given.
#include <functional>
#include <type_traits>

#include "engine/tasks/task.h"
#include "engine/tasks/task_host.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/math/vector3.h"

namespace Vimo {

class ConditionalTaskCancellerTask;

namespace TaskHelper {

namespace detail {
TaskHost& HostOr(TaskHost* host);
void Execute(const TaskRef& task, TaskHost* host, const TaskContext& argument);
void ExecuteExclusiveForArgument(const TaskRef& task, const TaskContext& argument,
                                 TaskHost* host);
void ExecuteTypeExclusive(const TaskRef& task, const TaskContext& argument, TaskHost* host);
}  // namespace detail

// A non-null argument becomes the task's context (none leaves it as it is);
// then the host starts the task.
template <class R>
R Execute(R task, TaskHost* host = nullptr, const TaskContext& argument = {}) {
  detail::Execute(TaskRef(task), host, argument);
  return task;
}
// A non-null argument first stops (cancels) every Active task with that
// context; then the argument becomes the context (also when none).
template <class R>
R ExecuteExclusiveForArgument(R task, const TaskContext& argument, TaskHost* host = nullptr) {
  detail::ExecuteExclusiveForArgument(TaskRef(task), argument, host);
  return task;
}
// ExecuteExclusiveForArgument with the task's target as the argument; the
// task must be an ITargetableTask (else an InvalidCastException).
template <class R>
R ExecuteExclusive(R task, TaskHost* host = nullptr) {
  TaskRef ref(task);
  auto* targetable = ref.As<ITargetableTask>();
  if (!targetable) throw System::InvalidCastException("The task is not targetable.");
  detail::ExecuteExclusiveForArgument(ref, targetable->TaskTarget(), host);
  return task;
}
// Cancels the first listed task of the same run-time type with the same
// target, then starts this one with the argument as its context.
template <class R>
R ExecuteTypeExclusive(R task, const TaskContext& argument, TaskHost* host = nullptr) {
  detail::ExecuteTypeExclusive(TaskRef(task), argument, host);
  return task;
}

using CancelCondition = std::function<bool(ConditionalTaskCancellerTask&, const TaskContext&)>;
using EndHandler = std::function<void(ITask&, const TaskContext&, bool)>;
// Runs a pooled canceller on the main host that cancels `task` once the
// condition holds (the task itself is not started; host and argument are
// not used).
TaskRef CancelIf(const TaskRef& task, CancelCondition callback, const TaskContext& context,
                 TaskHost* host = nullptr, const TaskContext& argument = {},
                 EndHandler onEnd = nullptr);

template <class R>
R With(R task, Eng::Handle<Eng::Transform> transform) {
  TaskRef ref(task);
  auto* t = ref.As<ITransformTask>();
  if (!t) throw System::InvalidCastException("The task is not a transform task.");
  t->SetTransform(std::move(transform));
  return task;
}
template <class R>
R WithArgument(R task, TaskContext argument) {
  TaskRef(task)->SetContext(std::move(argument));
  return task;
}
template <class R>
R WithCallback(R task, EndHandler handler) {
  TaskRef(task)->End().Subscribe(std::move(handler));
  return task;
}
// task.GetPooledClone(returnToPoolAfterStop) as T.
template <class T>
Eng::Handle<T> CopyPooled(const Eng::Handle<T>& task, bool returnToPoolAfterStop) {
  return task->GetPooledClone(returnToPoolAfterStop).template As<T>();
}
// An engine copy of the task (its registered fields; no CopyTo).
template <class T>
Eng::Handle<T> New(const Eng::Handle<T>& task) {
  return Eng::Instantiate(*task).template As<T>();
}

// Curve functions.
int GetLinearValue(int min, int max, float current);
float GetLinearValue(float min, float max, float current);
// x uniform in [-ampValue, ampValue] (one engine random draw); y 0;
// z = ampValue - x when x > 0, else x - ampValue.
Eng::Vector3 GetRandomAplitude(float ampValue);
float GetFrequency(float time, int count);
float GetNormalizedValue(float value, float overall);
float GetJumpAmpInSegmentTime(int count, float time, float overallTime);
float Linear(float a, int count, float time, float overallTime);
float Fluct(float a, float att, float time, float f);
float GetFluctAttenuation(float time);
float FluctSignedMagnitudeNormalized(float time, float f);

}  // namespace TaskHelper
}  // namespace Vimo
