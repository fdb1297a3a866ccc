/*
 * Starts tasks and computes motion curves. Each start function picks the host, settles the task's
 * context, stops rivals where the form asks for it, and calls StartTask last, since that runs
 * OnStart at once. CancelIf builds a watcher task and starts it through the same path. The curve
 * functions are stateless apart from one draw from the engine's random source.
 */
#include "engine/tasks/task_helper.h"

#include <typeinfo>

#include "engine/tasks/composite_tasks.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/math/engine_math.h"

namespace Vimo::TaskHelper {

using Eng::EngineMath;

namespace detail {

TaskHost& HostOr(TaskHost* host) { return host ? *host : TaskHost::Main(); }

void Execute(const TaskRef& task, TaskHost* host, const TaskContext& argument) {
  TaskHost& h = HostOr(host);
  if (!argument.IsNull()) task->SetContext(argument);
  h.StartTask(task);
}

void ExecuteExclusiveForArgument(const TaskRef& task, const TaskContext& argument,
                                 TaskHost* host) {
  TaskHost& h = HostOr(host);
  // The stop comes before the new context is set; the task itself is cancelled too if it is Active
  // with this argument, and then starts over.
  if (!argument.IsNull()) h.StopAllTasksWithArgument(argument, true);
  task->SetContext(argument);
  h.StartTask(task);
}

void ExecuteTypeExclusive(const TaskRef& task, const TaskContext& argument, TaskHost* host) {
  TaskHost& h = HostOr(host);
  auto* targetable = task.As<ITargetableTask>();
  if (!targetable) throw System::InvalidCastException("The task is not targetable.");
  const TaskContext target = targetable->TaskTarget();
  // typeid on a reference to a polymorphic object gives its run-time type, so a task of a derived
  // type does not match.
  const ITask& self = *task;
  const std::type_info& type = typeid(self);
  TaskRef found = h.FindTask([&](ITask& other) {
    if (typeid(other) != type) return false;
    auto* otherTargetable = dynamic_cast<ITargetableTask*>(&other);
    if (!otherTargetable) throw System::InvalidCastException("The task is not targetable.");
    return otherTargetable->TaskTarget() == target;
  });
  if (found) found->Stop(true);
  task->SetContext(argument);
  h.StartTask(task);
}

}  // namespace detail

TaskRef CancelIf(const TaskRef& task, CancelCondition callback, const TaskContext& context,
                 TaskHost* host, const TaskContext& argument, EndHandler onEnd) {
  (void)host;
  (void)argument;
  auto canceller = Task::New<ConditionalTaskCancellerTask>(true);
  canceller->SetContext(context);
  canceller->Condition = std::move(callback);
  canceller->Task = task;
  Execute(canceller);
  if (onEnd) canceller->End().Subscribe(std::move(onEnd));
  return TaskRef(canceller);
}

int GetLinearValue(int min, int max, float current) {
  return EngineMath::RoundToInt(static_cast<float>(min) +
                                static_cast<float>(max - min) * current);
}

float GetLinearValue(float min, float max, float current) { return min + (max - min) * current; }

Eng::Vector3 GetRandomAplitude(float ampValue) {
  const float x = Eng::Random::Range(-ampValue, ampValue);
  return Eng::Vector3(x, 0.0f, x > 0 ? ampValue - x : x - ampValue);
}

float GetFrequency(float time, int count) { return static_cast<float>(count) / time; }

float GetNormalizedValue(float value, float overall) {
  return EngineMath::Clamp01(value / overall);
}

namespace {
struct Segment {
  float t, s, e;
};
// Splits overallTime into count equal segments and returns the clamped progress with the start and
// end time of the current one: count 4, time 0.375 of 1 gives t * n = 1.5, so s = 0.25 and e =
// 0.5.
Segment SegmentOf(int count, float time, float overallTime) {
  const float n = static_cast<float>(count);
  const float t = EngineMath::Clamp01(time / overallTime);
  return {t, EngineMath::Floor(t * n) / n * overallTime, EngineMath::Ceil(t * n) / n * overallTime};
}
}  // namespace

float GetJumpAmpInSegmentTime(int count, float time, float overallTime) {
  const Segment g = SegmentOf(count, time, overallTime);
  return (EngineMath::Clamp01((time - g.s) / (g.e - g.s)) - 0.5f) * 2.0f;
}

// Zigzag whose envelope falls linearly from a to 0: even segments run from -from to +to, odd ones
// from +from to -to, so neighbours meet. With a = 1, count 4, time 0.375 of 1: k = 1, u = 0.5,
// from = 0.75, to = 0.5, result 0.125.
float Linear(float a, int count, float time, float overallTime) {
  const Segment g = SegmentOf(count, time, overallTime);
  if (g.t <= 0) return 0.0f;
  const int k = EngineMath::FloorToInt(g.t * static_cast<float>(count));
  const float u = EngineMath::Clamp01((time - g.s) / (g.e - g.s));
  const float from = EngineMath::Lerp(a, 0.0f, g.s / overallTime);
  const float to = EngineMath::Lerp(a, 0.0f, g.e / overallTime);
  if (k % 2 != 0) return EngineMath::Lerp(from, -to, u);
  return EngineMath::Lerp(-from, to, u);
}

float Fluct(float a, float att, float time, float f) {
  return EngineMath::Exp(-att * time) * a * EngineMath::Cos(time * f * EngineMath::PI);
}

// Solves exp(-att * time) = 1/100, so the envelope of Fluct with this attenuation has shrunk to 1%
// of a at the given time.
float GetFluctAttenuation(float time) {
  constexpr float kLn100 = 4.60517025f;  // the float nearest to ln 100
  return kLn100 / time;
}

float FluctSignedMagnitudeNormalized(float time, float f) {
  return EngineMath::Cos(time * f * EngineMath::PI);
}

}  // namespace Vimo::TaskHelper
