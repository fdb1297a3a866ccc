/*
 * Checks the host's walk, start limit, look-ups and failure handling, then task pooling, the
 * TaskHelper operations and the curve functions. Recorder tasks write lines such as "a.update" to
 * a log that Take returns and empties, so a bare Take discards the lines of the set-up before the
 * step under test. Time moves in two ways: host.Update is a single walk, while device.StepFrame
 * runs a whole frame, including the sweep of destroyed objects.
 */
#include "engine/tasks/task_host.h"

#include <gtest/gtest.h>

#include "engine/tasks/task_test_support.h"
#include "platform/engine/scene/scene.h"
#include "platform/runtime/exceptions.h"

namespace Vimo {
namespace {

using Eng::Handle;
using Lines = std::vector<std::string>;
using Testing::Recorder;

class TaskHostTest : public Testing::TaskFixture {
 protected:
  // The base fixture is constructed before this member, so the device is in place when Main
  // creates the host.
  TaskHost& host = TaskHost::Main();
  // Looks at the list itself, since State cannot tell: a stopped task keeps its entry until the
  // next walk.
  bool Listed(const ITask* task) const {
    for (const auto& entry : host.Tasks())
      if (entry.Is(task)) return true;
    return false;
  }
};

TEST_F(TaskHostTest, TheMainHostIsASurvivingSceneObjectSteppedEachFrame) {
  auto object = Eng::SceneObject::Find("TaskHost");
  ASSERT_TRUE(object);
  auto component = object->GetComponent<TaskHostComponent>();
  ASSERT_TRUE(component);
  EXPECT_EQ(component->TaskHost.get(), &host);
  EXPECT_EQ(object->GetScene().Name(), "DontDestroyOnLoad");
  auto task = NewRecorder("a");
  TaskHelper::Execute(task);
  Take();
  // No direct call to the host here: the two updates can only come from the component on the scene
  // object.
  device.StepFrames(2);
  EXPECT_EQ(Take(), (Lines{"a.update", "a.update"}));
  EXPECT_EQ(host.CurrentFrame(), 2);
  EXPECT_EQ(&TaskHost::Main(), &host);
}

// The counter goes up before it is compared, so starts 1 to 999 pass and the 1000th returns
// without OnStart; hence starts is 0 and the task is not listed.
TEST_F(TaskHostTest, AtMost999TasksAreAddedBetweenTwoWalks) {
  std::vector<Handle<Recorder>> tasks;
  for (int i = 0; i < 1000; ++i) tasks.push_back(NewRecorder("t"));
  for (auto& t : tasks) host.StartTask(t);
  EXPECT_EQ(host.Tasks().size(), 999u);
  for (int i = 0; i < 999; ++i) EXPECT_EQ(tasks[i]->State(), TaskState::Active);
  EXPECT_EQ(tasks[999]->State(), TaskState::None);
  EXPECT_EQ(tasks[999]->starts, 0);
  EXPECT_FALSE(Listed(tasks[999].Get()));

  // Starting again an Active task in the same interval counts nothing new.
  host.Update();
  // The limit applies to an interval, not to the length of the list, so after a walk the refused
  // task fits as entry 1000.
  host.StartTask(tasks[999]);
  EXPECT_EQ(tasks[999]->State(), TaskState::Active);
  EXPECT_EQ(host.Tasks().size(), 1000u);
  // The count restarted at 1: 998 more fit in this interval, not 999.
  std::vector<Handle<Recorder>> more;
  for (int i = 0; i < 999; ++i) more.push_back(NewRecorder("m"));
  for (auto& t : more) host.StartTask(t);
  // tasks[999] took count 1, so more[0] is start 2, more[997] is start 999 and more[998] is start
  // 1000, which is refused.
  EXPECT_EQ(more[997]->State(), TaskState::Active);
  EXPECT_EQ(more[998]->State(), TaskState::None);
}

TEST_F(TaskHostTest, StartingAnActiveTaskStartsItOverWithOneEntry) {
  auto task = NewRecorder("a");
  host.StartTask(task);
  host.Update();
  // The task is Active, so StartTask skips the list and the counter and only calls OnStart, which
  // sets the recorder's updates back to 0.
  host.StartTask(task);
  EXPECT_EQ(task->starts, 2);
  EXPECT_EQ(task->updates, 0);
  EXPECT_EQ(host.Tasks().size(), 1u);
}

TEST_F(TaskHostTest, ATaskStartedInAStepIsSteppedInTheSameWalk) {
  auto second = NewRecorder("b");
  auto first = NewRecorder("a");
  first->onUpdate = [&](Recorder& self) {
    // Limited to the first step, as every further Execute would start the second task over.
    if (self.updates == 1) TaskHelper::Execute(second);
  };
  host.StartTask(first);
  Take();
  host.Update();
  // The walk compares its index with the live size, so it reaches the entry appended during a's
  // step.
  EXPECT_EQ(Take(), (Lines{"a.update", "b.start", "b.update"}));
}

TEST_F(TaskHostTest, ATaskThatStopsInItsStepLeavesAtTheNextWalkAndGoesBackToItsPool) {
  // With 1 as the second argument the recorder stops itself in its first step.
  auto task = NewRecorder("a", 1, /*pooled=*/true);
  Testing::TaskFixture::EndLog ends;
  ends.Watch(*task, "a");
  host.StartTask(task);
  Take();
  host.Update();
  EXPECT_EQ(Take(), (Lines{"a.update", "a.stop false"}));
  EXPECT_EQ(ends.lines, (Lines{"a ended"}));
  // Stopping does not touch the list: the entry and the empty pool stay as they are until the next
  // walk sees State None.
  EXPECT_TRUE(Listed(task.Get()));
  task->Stop(true);  // not Active: nothing
  EXPECT_EQ(ends.lines.size(), 1u);
  auto* pool = task->OwningPool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->Count(), 0);
  host.Update();
  EXPECT_EQ(Take(), (Lines{"a.removed"}));
  EXPECT_FALSE(Listed(task.Get()));
  // The removal is what returns the task. Its handlers and its return flag are cleared as well, so
  // the next user of the pooled object does not inherit them.
  EXPECT_EQ(pool->Count(), 1);
  EXPECT_FALSE(task->ReturnAfterStop());
  EXPECT_TRUE(task->End().Empty());
}

TEST_F(TaskHostTest, ContextsAreMatchedByIdentity) {
  auto x = std::make_shared<std::string>("key");
  // Same text but another object: a comparison by value would stop b as well.
  auto equal = std::make_shared<std::string>("key");
  auto a = NewRecorder("a"), b = NewRecorder("b"), c = NewRecorder("c");
  TaskHelper::Execute(a, nullptr, x);
  TaskHelper::Execute(b, nullptr, equal);
  TaskHelper::Execute(c, nullptr, x);
  // Stopped by hand first, so that c has the right context but is not Active and must yield no
  // second stop line.
  c->Stop(false);
  Take();
  host.StopAllTasksWithArgument(x, true);
  EXPECT_EQ(Take(), (Lines{"a.stop true"}));
  EXPECT_EQ(b->State(), TaskState::Active);

  // The untyped look-up finds a stopped task still in the list; the typed
  // one wants an Active task.
  EXPECT_TRUE(host.GetTaskWithArgument(x).Is(a.Get()));
  // Both tasks with context x, a and c, are None by now, so the typed form has nothing to return.
  EXPECT_EQ(host.GetTaskWithArgument<Recorder>(x), nullptr);
  EXPECT_EQ(host.GetTaskWithArgument<Recorder>(equal), b.Get());
  // The context matches b, but b is not a Probe.
  EXPECT_EQ(host.GetTaskWithArgument<Testing::Probe>(equal), nullptr);
}

TEST_F(TaskHostTest, ExecuteFormsAndTheirArguments) {
  auto x = std::make_shared<int>(1);
  auto task = NewRecorder("a");
  task->SetContext(x);
  // A null argument leaves the context x set above in place.
  TaskHelper::Execute(task, nullptr, nullptr);
  EXPECT_TRUE(task->Context() == TaskContext(x));

  auto other = NewRecorder("b");
  TaskHelper::Execute(other, &host, x);
  // Here null does replace the context, and it stops nothing: other keeps running although it has
  // context x.
  TaskHelper::ExecuteExclusiveForArgument(task, nullptr, &host);
  EXPECT_TRUE(task->Context().IsNull());
  EXPECT_EQ(other->State(), TaskState::Active);

  TaskHelper::ExecuteExclusiveForArgument(task, x, &host);
  // other shared the argument and was cancelled; task had no context at that moment, so it was not
  // matched and simply started over.
  EXPECT_EQ(other->State(), TaskState::None);
  EXPECT_TRUE(task->Context() == TaskContext(x));
  EXPECT_EQ(task->State(), TaskState::Active);

  int ended = 0;
  // Both builders return the task they were given, which is what lets them nest.
  TaskHelper::WithCallback(TaskHelper::WithArgument(other, nullptr),
                           [&](ITask&, const TaskContext&, bool) { ++ended; });
  // other is None but still listed, so this start reuses its entry.
  TaskHelper::Execute(other);
  other->Stop(false);
  EXPECT_EQ(ended, 1);
}

TEST_F(TaskHostTest, NewTakesFromThePoolOfItsType) {
  auto first = Task::New<Recorder>(true);
  auto second = Task::New<Recorder>(true);
  EXPECT_NE(first.Get(), second.Get());
  // The reset happens on every New, not only on reuse: one here, two after the object has come out
  // of the pool again.
  EXPECT_EQ(first->resets, 1);
  EXPECT_EQ(first->OwningPool(), second->OwningPool());
  first->label = "again";
  // Puts the object back by hand, so the next New of this type must hand out the same one.
  first->Dispose();
  auto third = Task::New<Recorder>(false);
  EXPECT_EQ(third.Get(), first.Get());
  EXPECT_EQ(third->resets, 2);
  // The flag follows the argument of the latest New, not the true given when the object was first
  // taken.
  EXPECT_FALSE(third->ReturnAfterStop());
  EXPECT_EQ(third->ArrayIndex(), -1);
  // Another type has a pool of its own.
  auto probe = Task::New<Testing::Probe>(true);
  // The two pools have unrelated static types; the cast to their common interface makes the
  // pointers comparable.
  EXPECT_NE(static_cast<Quarn::Pooling::IPool*>(probe->OwningPool()),
            static_cast<Quarn::Pooling::IPool*>(first->OwningPool()));
}

TEST_F(TaskHostTest, PooledClonesCopyClonesAndEngineCopies) {
  // Not taken from a pool, so the pool checked below can only have been attached by
  // GetPooledClone.
  auto templ = NewRecorder("tpl", 3);
  auto clone = templ->GetPooledClone(true);
  auto* r = dynamic_cast<Recorder*>(clone.Get());
  ASSERT_NE(r, nullptr);
  EXPECT_NE(clone.Get(), templ.Get());
  EXPECT_EQ(r->label, "tpl");
  EXPECT_EQ(r->copied, 1);
  EXPECT_EQ(r->resets, 0);  // not reset on this path
  EXPECT_TRUE(r->ReturnAfterStop());
  ASSERT_NE(templ->OwningPool(), nullptr);  // cached on the template
  EXPECT_EQ(templ->OwningPool(), r->OwningPool());
  clone->Dispose();
  // The disposed clone is the one object waiting in the pool, so it is handed out again.
  EXPECT_EQ(templ->GetPooledClone(false).Get(), clone.Get());
  // The pool is empty now, so this clone must be a different object.
  EXPECT_EQ(TaskHelper::CopyPooled(templ, true).Get() == clone.Get(), false);

  auto copy = templ->Clone();
  auto* c = dynamic_cast<Recorder*>(copy.Get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->copied, 1);
  // Clone copies through CopyTo as the pooled path does, but its result belongs to no pool.
  EXPECT_EQ(c->OwningPool(), nullptr);
  auto plain = TaskHelper::New(templ);
  EXPECT_NE(plain.Get(), templ.Get());
  EXPECT_EQ(plain->copied, 0);  // an engine copy: no CopyTo
  // CopyTo needs a target of a matching type; a Probe is not a Recorder.
  EXPECT_THROW(templ->CopyTo(*Eng::DataAsset::CreateInstance<Testing::Probe>()),
               System::InvalidCastException);
}

TEST_F(TaskHostTest, AThrowingTaskIsLoggedAndCancelledAndTheHostGoesOn) {
  // Started before good, so the throw happens while good still waits for its step in the same
  // walk.
  auto bad = NewRecorder("bad");
  bad->onUpdate = [](Recorder&) { throw System::InvalidOperationException("broken step"); };
  auto good = NewRecorder("good");
  Testing::TaskFixture::EndLog ends;
  ends.Watch(*bad, "bad");
  TaskHelper::Execute(bad);
  TaskHelper::Execute(good);
  Take();
  host.Update();
  EXPECT_EQ(Take(), (Lines{"bad.update", "bad.stop true", "good.update"}));
  EXPECT_EQ(ends.lines, (Lines{"bad cancelled"}));
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Exception),
            (Lines{"System.InvalidOperationException: broken step"}));
  // The frame number moves on after a failing walk too; the start limit depends on that, as a new
  // number opens a new interval.
  EXPECT_EQ(host.CurrentFrame(), 1);
  host.Update();
  EXPECT_EQ(Take(), (Lines{"bad.removed", "good.update"}));

  // A throwing end handler inside a step is handled the same way.
  auto loud = NewRecorder("loud", 1);
  // The handler throws from inside the task's own Stop, when State is already None, so the host
  // logs the error and does not cancel again.
  loud->End().Subscribe([](ITask&, const TaskContext&, bool) {
    throw System::ArgumentException("handler failed");
  });
  TaskHelper::Execute(loud);
  host.Update();
  EXPECT_EQ(loud->State(), TaskState::None);
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Exception).size(), 2u);
  EXPECT_EQ(host.CurrentFrame(), 3);
  // Starting is still possible after every failing walk.
  for (int i = 0; i < 5; ++i) {
    auto t = NewRecorder("n");
    host.StartTask(t);
    EXPECT_EQ(t->State(), TaskState::Active);
    host.Update();
  }
}

TEST_F(TaskHostTest, AStoppedTaskStartedAgainBeforeTheWalkKeepsOneEntry) {
  auto task = NewRecorder("a", -1, /*pooled=*/true);
  host.StartTask(task);
  task->Stop(false);
  host.StartTask(task);  // None again: would be appended a second time
  EXPECT_EQ(host.Tasks().size(), 1u);
  host.Update();
  EXPECT_EQ(task->updates, 1);
  // Stop, start and stop between two walks: with two entries the task would be removed, and
  // returned to its pool, twice.
  task->Stop(false);
  host.StartTask(task);
  task->Stop(false);
  host.Update();
  // A further walk, to show that nothing is left to drop.
  host.Update();
  EXPECT_EQ(host.Tasks().size(), 0u);
  EXPECT_EQ(task->OwningPool()->Count(), 1);  // returned once
  EXPECT_TRUE(device.Log().Messages(Eng::LogType::Error).empty());
}

TEST_F(TaskHostTest, ASweptTaskIsDroppedWithoutOnHostRemoved) {
  auto task = NewRecorder("a");
  host.StartTask(task);
  // Destroy does not take effect at once: the task still steps in the coming frame and is swept at
  // its end.
  Eng::Object::Destroy(task.Get());
  device.StepFrame();  // stepped in the update, swept at the end of the frame
  Take();
  // The handle reads as empty after the sweep while the host still has an entry for it, which the
  // next walk drops silently.
  EXPECT_FALSE(task);
  host.Update();
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(host.Tasks().empty());
}

TEST_F(TaskHostTest, ClearCancelsAndRemovesEveryTask) {
  auto a = NewRecorder("a"), b = NewRecorder("b", 1);
  host.StartTask(a);
  host.StartTask(b);
  // b stops itself in this walk but stays listed, so Clear finds one Active and one stopped task.
  host.Update();
  Take();
  host.Clear();
  // Stop goes to a alone, OnHostRemoved to both.
  EXPECT_EQ(Take(), (Lines{"a.stop true", "a.removed", "b.removed"}));
  EXPECT_TRUE(host.Tasks().empty());
  host.StartTask(a);
  // Clear also lowered the task's entry count, so this start appends a afresh.
  EXPECT_EQ(host.Tasks().size(), 1u);
}

TEST_F(TaskHostTest, FindAndStopByPredicate) {
  auto a = NewRecorder("a"), b = NewRecorder("b");
  host.StartTask(a);
  host.StartTask(b);
  b->Stop(false);
  // The callback sees stopped tasks too, as long as they are listed.
  EXPECT_TRUE(host.FindTask([](ITask& t) { return t.State() == TaskState::None; }).Is(b.Get()));
  std::string wanted = "b";
  EXPECT_EQ((host.FindTask<Recorder, std::string>(
                wanted, [](Recorder& r, const std::string& w) { return r.label == w; })),
            b.Get());
  // This overload passes the plain ITask, so identity is compared on ITask pointers.
  EXPECT_TRUE((host.FindTask<std::string>(wanted, [&a](ITask& t, const std::string&) {
                    return &t == static_cast<ITask*>(a.Get());
                  }))
                  .Is(a.Get()));
  host.StopAllTasks<Recorder, std::string>(
      [](Recorder& r, const std::string&) { return r.label == "a"; }, wanted, true);
  EXPECT_EQ(a->State(), TaskState::None);
}

TEST_F(TaskHostTest, StopAndNullTaskField) {
  Handle<Recorder> field = NewRecorder("a");
  TaskHelper::Execute(field);
  Take();
  Task::StopAndNullTaskField(field, true);
  EXPECT_EQ(Take(), (Lines{"a.stop true"}));
  // The field itself is cleared, not merely pointing at a stopped task.
  EXPECT_FALSE(field.IsAssigned());
  Task::StopAndNullTaskField(field, true);  // none: nothing
}

TEST_F(TaskHostTest, CancelIfCancelsTheWatchedTaskOnceTheConditionHolds) {
  auto watched = NewRecorder("w");
  TaskHelper::Execute(watched);
  bool ready = false;
  // Checked by identity in the condition, so the canceller acts only if it passes on this very
  // context.
  auto marker = std::make_shared<int>(7);
  Lines ends;
  TaskRef canceller = TaskHelper::CancelIf(
      watched,
      [&](ConditionalTaskCancellerTask&, const TaskContext& context) {
        return ready && context == TaskContext(marker);
      },
      marker, nullptr, {},
      [&](ITask&, const TaskContext&, bool cancelled) {
        ends.push_back(cancelled ? "cancelled" : "ended");
      });
  // The condition runs but gives false, so the watched task must live through both frames.
  device.StepFrames(2);
  EXPECT_EQ(watched->State(), TaskState::Active);
  ready = true;
  device.StepFrame();
  EXPECT_EQ(watched->State(), TaskState::None);
  // The watched task is cancelled, but the canceller has done its work and ends normally, so its
  // handler gets false.
  EXPECT_EQ(ends, (Lines{"ended"}));
  device.StepFrame();
  // The canceller went back to its pool when the host dropped it.
  EXPECT_EQ(canceller.As<Task>()->OwningPool()->Count(), 1);
}

// One row of the curve table; value is computed while the table is built, and name tells which row
// failed.
struct CurveCase {
  const char* name;
  float value;
  float expected;
};

// The integer rows fix the rounding: 2.5 goes to 2 and 3.5 to 4, the even neighbour each time. In
// the jump row, time 0.3 lies in the segment 0.25 to 0.5, so its position is 0.2 and the result
// (0.2 - 0.5) * 2 = -0.6.
TEST(TaskHelperCurves, Values) {
  using namespace TaskHelper;
  const CurveCase cases[] = {
      {"linear int 0..10 at 0.25 (2.5 rounds to even)", static_cast<float>(GetLinearValue(0, 10, 0.25f)), 2.0f},
      {"linear int 0..10 at 0.35", static_cast<float>(GetLinearValue(0, 10, 0.35f)), 4.0f},
      {"linear float", GetLinearValue(1.0f, 3.0f, 0.25f), 1.5f},
      {"frequency", GetFrequency(2.0f, 5), 2.5f},
      {"normalized clamps", GetNormalizedValue(3.0f, 2.0f), 1.0f},
      {"normalized", GetNormalizedValue(1.0f, 4.0f), 0.25f},
      {"jump at segment start", GetJumpAmpInSegmentTime(4, 0.3f, 1.0f), -0.6f},
      {"linear at 0", Linear(1.0f, 4, 0.0f, 1.0f), 0.0f},
      {"linear segment 1 half way", Linear(1.0f, 4, 0.375f, 1.0f), 0.125f},
      {"linear segment 0 half way", Linear(1.0f, 4, 0.125f, 1.0f), -0.125f},
      {"fluct at 0", Fluct(2.0f, 1.0f, 0.0f, 1.0f), 2.0f},
      {"fluct half period", Fluct(1.0f, 0.0f, 1.0f, 1.0f), -1.0f},
      {"attenuation", GetFluctAttenuation(2.0f), 2.30258512f},
      {"signed magnitude", FluctSignedMagnitudeNormalized(0.5f, 2.0f), -1.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.value, c.expected, 1e-5f) << c.name;
}

TEST_F(TaskHostTest, RandomAmplitudeTakesOneDraw) {
  auto scripted = std::make_shared<Eng::ScriptedRandom>();
  // One positive and one negative draw, to reach both branches for z.
  scripted->PushFloat(0.75f);
  scripted->PushFloat(-0.5f);
  device.SetRandomSource(scripted);
  Eng::Vector3 v = TaskHelper::GetRandomAplitude(2.0f);
  // z follows from x: 2 - 0.75 = 1.25 here, and -0.5 - 2 = -2.5 for the negative draw.
  EXPECT_EQ(v, Eng::Vector3(0.75f, 0.0f, 1.25f));
  EXPECT_EQ(TaskHelper::GetRandomAplitude(2.0f), Eng::Vector3(-0.5f, 0.0f, -2.5f));
  // Two calls, two draws: a second draw for z would shift every later value of a scripted
  // sequence.
  EXPECT_EQ(scripted->DrawCount(), 2u);
}

}  // namespace
}  // namespace Vimo
