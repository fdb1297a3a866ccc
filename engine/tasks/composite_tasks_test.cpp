/*
 * Steps timed, composite, conditional, container and smoothing tasks through a simulated device
 * frame by frame and compares what they did with expected lines. Recorder children log their
 * starts, updates, stops and removals, and each Take() without arguments hands over the lines
 * logged since the last one. End handlers write to a separate list, which tells a natural end from
 * a cancelled one. Most tests use frames of 0.2 s, so the expected lines depend on how many walks
 * ran and on the order in which tasks were executed.
 */
#include "engine/tasks/composite_tasks.h"

#include <gtest/gtest.h>

#include "engine/tasks/container_task.h"
#include "engine/tasks/task_test_support.h"
#include "engine/tasks/transform_smooth_task.h"
#include "platform/runtime/exceptions.h"

namespace Vimo {
namespace {

using Eng::Handle;
using Lines = std::vector<std::string>;
using Testing::Probe;
using Testing::Recorder;

class CompositeTasksTest : public Testing::TaskFixture {
 protected:
  TaskHost& host = TaskHost::Main();
  // These lines pile up for the whole test, unlike the recorder lines read by Take(), so later
  // expectations repeat the earlier ends.
  EndLog ends;
  // One walk (one frame at 0.2 s).
  void Walk(int count = 1) { device.StepFrames(count); }
};

TEST_F(CompositeTasksTest, WaitTaskStepsWhileTimeRemainsAndStopsInTheNextWalk) {
  auto probe = Eng::DataAsset::CreateInstance<Probe>();
  probe->WithDuration(0.5f);
  ends.Watch(*probe, "wait");
  TaskHelper::Execute(probe);
  // With a duration of 0.5 the elapsed time is 0.2 and then 0.4. The third walk still steps
  // because 0.1 s remained when it began, so its step sees 0.6.
  Walk(3);
  EXPECT_EQ(probe->State(), TaskState::Active);
  ASSERT_EQ(probe->seen.size(), 3u);
  EXPECT_FLOAT_EQ(probe->seen[0], 0.2f);
  EXPECT_FLOAT_EQ(probe->seen[1], 0.4f);
  EXPECT_FLOAT_EQ(probe->seen[2], 0.6f);
  // The fourth walk finds the time used up and stops the task without a step, so the list of seen
  // times keeps three entries.
  Walk();
  EXPECT_EQ(probe->State(), TaskState::None);
  EXPECT_EQ(probe->seen.size(), 3u);
  // Further walks must not raise the end a second time.
  Walk(2);
  EXPECT_EQ(ends.lines, (Lines{"wait ended"}));
  // The last step saw 0.6 of 0.5 s, a ratio of 1.2; the stop brings the ratio back to exactly 1.
  EXPECT_FLOAT_EQ(probe->DurationNormalized(), 1.0f);

  // A plain wait behaves alike.
  auto wait = Task::New<WaitTask>(true)->WithDuration<WaitTask>(0.5f);
  TaskHelper::Execute(wait);
  Walk(3);
  EXPECT_EQ(wait->State(), TaskState::Active);
  Walk();
  EXPECT_EQ(wait->State(), TaskState::None);
}

TEST_F(CompositeTasksTest, DurationZeroStopsInTheFirstWalkAndCancellingReadsNormalizedOne) {
  auto zero = Eng::DataAsset::CreateInstance<Probe>();
  TaskHelper::Execute(zero);
  // No duration was set, so it is still 0 and the task ends before it could step once.
  Walk();
  EXPECT_EQ(zero->State(), TaskState::None);
  EXPECT_TRUE(zero->seen.empty());

  auto probe = Eng::DataAsset::CreateInstance<Probe>();
  probe->SetDuration(2.0f);
  ends.Watch(*probe, "p");
  TaskHelper::Execute(probe);
  Walk();
  // One walk of 0.2 s out of 2 s gives 0.1.
  EXPECT_FLOAT_EQ(probe->DurationNormalized(), 0.1f);
  probe->Cancel();
  EXPECT_EQ(ends.lines, (Lines{"p cancelled"}));
  // A cancel after a tenth of the time reads 1 as well, so this value cannot tell a finished task
  // from a cancelled one; the end handler can.
  EXPECT_FLOAT_EQ(probe->DurationNormalized(), 1.0f);
  // Setting the ratio moves the elapsed time and leaves the duration alone: 2 * 0.25 = 0.5.
  probe->SetDurationNormalized(0.25f);
  EXPECT_FLOAT_EQ(probe->Elapsed(), 0.5f);
}

TEST_F(CompositeTasksTest, PairStopsWhenTheLaterChildIsFoundStopped) {
  // The number is the count of updates after which a recorder stops by itself; without one it
  // keeps running.
  auto one = NewRecorder("one", 1);
  auto two = NewRecorder("two", 3);
  auto pair = Eng::DataAsset::CreateInstance<PairTask>()->WithTasks(one, two);
  ends.Watch(*pair, "pair");
  TaskHelper::Execute(pair);
  // Both children start during Execute, before any walk has run.
  EXPECT_EQ(Take(), (Lines{"one.start", "two.start"}));
  Walk();
  EXPECT_EQ(Take(), (Lines{"one.update", "one.stop false", "two.update"}));
  Walk(2);
  // The stopped child gets no more updates while the pair waits for the other one, and the pair
  // ends in the same walk as its later child.
  EXPECT_EQ(Take(), (Lines{"two.update", "two.update", "two.stop false"}));
  EXPECT_EQ(ends.lines, (Lines{"pair ended"}));
  EXPECT_EQ(pair->TaskCount(), 2);
  // The children have to be read before the next walk, because the removal from the host clears
  // both fields.
  EXPECT_TRUE(pair->GetTask(0).Is(one.Get()));
  // Every index other than 0 yields the second child, even one beyond TaskCount.
  EXPECT_TRUE(pair->GetTask(5).Is(two.Get()));
  // When the host drops the pair, it tells both children and forgets them.
  Walk();
  EXPECT_EQ(Take(), (Lines{"one.removed", "two.removed"}));
  EXPECT_FALSE(pair->One().IsAssigned());
}

TEST_F(CompositeTasksTest, SequencePairStartsTheSecondOneWalkAfterTheFirstStopped) {
  auto one = NewRecorder("one", 2);
  auto two = NewRecorder("two", 1);
  auto pair = SequenceTask::New(one, two);
  EXPECT_TRUE(pair->ReturnAfterStop());
  ends.Watch(*pair, "seq");
  TaskHelper::Execute(pair);
  EXPECT_EQ(Take(), (Lines{"one.start"}));
  Walk(2);
  // The second child starts in the walk in which the first one stops, but its first update waits
  // for the next walk, so there is no two.update yet.
  EXPECT_EQ(Take(), (Lines{"one.update", "one.update", "one.stop false", "two.start"}));
  Walk();
  EXPECT_EQ(Take(), (Lines{"two.update", "two.stop false"}));
  EXPECT_EQ(ends.lines, (Lines{"seq ended"}));
  // The pair has ended but is dropped by the host in a later walk, so its pool is looked at one
  // walk after the end.
  Walk();
  EXPECT_EQ(pair->OwningPool()->Count(), 1);
}

TEST_F(CompositeTasksTest, SequenceCancelledWhileTheSecondRunsReturnsAllChildren) {
  // With -1 the recorder b has no update at which it stops, so only the cancel below can end it.
  auto a = NewRecorder("a", 1, true), b = NewRecorder("b", -1, true),
       c = NewRecorder("c", 1, true);
  ends.Watch(*b, "b");
  auto sequence = Task::New<SequenceTask>(true)->WithTasks(a, b, c);
  ends.Watch(*sequence, "sequence");
  TaskHelper::Execute(sequence);
  // The first walk updates and stops a and starts b; the other two update b. The index counts from
  // 0, so it stands at 1.
  Walk(3);
  EXPECT_EQ(Take(), (Lines{"a.start", "a.update", "a.stop false", "b.start", "b.update",
                           "b.update"}));
  EXPECT_EQ(sequence->CurrentTaskIndex, 1);
  sequence->Cancel();
  EXPECT_EQ(Take(), (Lines{"b.stop true"}));
  // The running child is cancelled before the sequence raises its own end, so a handler on the
  // sequence finds the child already stopped.
  EXPECT_EQ(ends.lines, (Lines{"b cancelled", "sequence cancelled"}));
  EXPECT_EQ(c->starts, 0);
  // The count of 3 includes c, which never started: a stop returns the waiting elements too, not
  // just those that ran.
  EXPECT_EQ(a->OwningPool()->Count(), 3);  // one pool for the three recorders
  EXPECT_EQ(sequence->TaskCount(), 0);
  Walk();
  EXPECT_EQ(sequence->OwningPool()->Count(), 1);
}

TEST_F(CompositeTasksTest, SequenceRunsItsElementsInOrderAndAnEmptyOneEnds) {
  auto sequence = Eng::DataAsset::CreateInstance<SequenceTask>();
  sequence->WithTasks(NewRecorder("a", 1, true), NewRecorder("b", 2, true));
  ends.Watch(*sequence, "s");
  TaskHelper::Execute(sequence);
  // The one update of a and the two of b take three walks. The lines are read after a fourth, so
  // they do not fix the walk in which the sequence itself ends.
  Walk(4);
  EXPECT_EQ(Take(), (Lines{"a.start", "a.update", "a.stop false", "b.start", "b.update",
                           "b.update", "b.stop false"}));
  EXPECT_EQ(ends.lines, (Lines{"s ended"}));

  auto empty = Eng::DataAsset::CreateInstance<SequenceTask>();
  ends.Watch(*empty, "empty");
  TaskHelper::Execute(empty);
  Walk();
  EXPECT_EQ(empty->State(), TaskState::None);
  // Having nothing to run counts as a natural end, not as a cancel.
  EXPECT_EQ(ends.lines, (Lines{"s ended", "empty ended"}));
  // The builders replace what was there.
  sequence->WithTask(NewRecorder("x", 1, true));
  EXPECT_EQ(sequence->Items().Count, 1);
}

TEST_F(CompositeTasksTest, ACancellerWhoseTaskEndsByItselfCancelsItself) {
  auto watched = NewRecorder("w", 1);
  auto canceller = Eng::DataAsset::CreateInstance<ConditionalTaskCancellerTask>();
  canceller->Task = watched;
  int asked = 0;
  canceller->Condition = [&](ConditionalTaskCancellerTask&, const TaskContext&) {
    ++asked;
    return false;
  };
  ends.Watch(*watched, "watched");
  ends.Watch(*canceller, "canceller");
  // The order of these two calls matters. The canceller is stepped first, so in the first walk it
  // still finds the watched task running and asks its condition. Executed the other way round, it
  // would find the task already stopped and never ask.
  TaskHelper::Execute(canceller);
  TaskHelper::Execute(watched);
  Walk();  // the canceller asks, then watched stops in its step
  EXPECT_EQ(ends.lines, (Lines{"watched ended"}));
  Walk();
  EXPECT_EQ(ends.lines, (Lines{"watched ended", "canceller cancelled"}));
  // In the second walk the stopped task is noticed before the condition is asked, so the count
  // stays at 1.
  EXPECT_EQ(asked, 1);
}

TEST_F(CompositeTasksTest, ASwitcherCancelsOneTaskAndStartsTheOther) {
  auto stop = NewRecorder("stop");
  auto start = NewRecorder("start");
  auto switcher = Eng::DataAsset::CreateInstance<TaskSwitcherTask>();
  switcher->TaskToStop = stop;
  switcher->TaskToSTart = start;
  bool flip = false;
  // The condition reads flip by reference, which lets the test change the answer between two
  // walks.
  switcher->Condition = [&](TaskSwitcherTask&) { return flip; };
  ends.Watch(*stop, "stop");
  ends.Watch(*switcher, "switcher");
  TaskHelper::Execute(stop);
  TaskHelper::Execute(switcher);
  Walk();
  flip = true;
  // Throws away the lines of the starts and the first walk, so that the next expectation holds
  // just the walk of the switch.
  Take();
  Walk();
  // The old task was executed before the switcher, so it gets one more update before it is
  // cancelled. The new one joins the host behind the switcher and is updated in the same walk.
  EXPECT_EQ(Take(), (Lines{"stop.update", "stop.stop true", "start.start", "start.update"}));
  EXPECT_EQ(ends.lines, (Lines{"stop cancelled", "switcher ended"}));
  EXPECT_EQ(start->State(), TaskState::Active);

  // With the task to stop already stopped, the switcher cancels itself.
  auto idle = Eng::DataAsset::CreateInstance<TaskSwitcherTask>();
  // This recorder is never executed, and a task that has not started counts as stopped. The
  // switcher has no condition here, and calling an empty std::function throws, so the check for
  // the stopped task has to come first.
  idle->TaskToStop = NewRecorder("never");
  ends.Watch(*idle, "idle");
  TaskHelper::Execute(idle);
  Walk();
  EXPECT_EQ(ends.lines.back(), "idle cancelled");
}

TEST_F(CompositeTasksTest, CopiesOfCompositesCloneTheirChildren) {
  auto one = NewRecorder("one", 4), two = NewRecorder("two", 5);
  auto pair = Eng::DataAsset::CreateInstance<PairTask>()->WithTasks(one, two);
  auto copy = pair->Clone();
  auto* p = dynamic_cast<PairTask*>(copy.Get());
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->One());
  EXPECT_NE(p->One().Get(), one.Get());
  // A different pointer alone would not show a copy; the step count and the label show that the
  // fields came along.
  EXPECT_EQ(dynamic_cast<Recorder*>(p->One().Get())->steps, 4);
  EXPECT_EQ(dynamic_cast<Recorder*>(p->Two().Get())->label, "two");
  // A copy needs a target of the same kind. The sequence pair also holds two children, but it is
  // an unrelated type.
  EXPECT_THROW(pair->CopyTo(*Eng::DataAsset::CreateInstance<SequencePairTask>()),
               System::InvalidCastException);

  auto wait = Eng::DataAsset::CreateInstance<WaitTask>();
  wait->SetDuration(1.5f);
  auto waitCopy = wait->GetPooledClone(true);
  EXPECT_FLOAT_EQ(dynamic_cast<WaitTask*>(waitCopy.Get())->Duration(), 1.5f);
}

// --- container tasks -----------------------------------------------------------

class ContainerTasksTest : public CompositeTasksTest {
 protected:
  Quarn::Pooling::Pool<DurationContainerTask> pool{
      [](Quarn::Pooling::Pool<DurationContainerTask>&) {
        return std::make_shared<DurationContainerTask>();
      },
      2, 0};
  // Hides the Take() of the fixture that reads recorder lines: in these tests the name takes a
  // container from the pool.
  std::shared_ptr<DurationContainerTask> Take(const std::string& name) {
    auto task = pool.Get();
    auto object = Eng::SceneObject::Create(name);
    // Starts out inactive, so an active object after Execute is the work of the task's start.
    object->SetActive(false);
    task->SetSceneObject(object);
    return task;
  }
};

TEST_F(ContainerTasksTest, StoppingReturnsTheContainerRightAfterItsEndHandlers) {
  auto task = Take("sound");
  // Far longer than the single walk below, so the end comes from the explicit Stop and not from
  // the time.
  task->Duration = 10;
  auto context = std::make_shared<int>(3);
  task->SetContext(context);
  Lines seen;
  task->End().Subscribe([&](ITask& t, const TaskContext& c, bool cancelled) {
    seen.push_back(std::string(cancelled ? "cancelled" : "ended") +
                   (c == TaskContext(context) ? " with context" : "") +
                   (t.State() == TaskState::None ? " none" : ""));
    // Runs inside Stop, which raises End before it gives the container back; the count is
    // therefore still 0 here and 1 once Stop has returned.
    seen.push_back(pool.Count() == 0 ? "not yet returned" : "returned");
  });
  TaskHelper::Execute(task);
  EXPECT_TRUE(task->SceneObject()->ActiveSelf());
  Walk();
  EXPECT_FLOAT_EQ(task->ElapsedTime(), 0.2f);
  task->Stop(true);
  EXPECT_EQ(seen, (Lines{"cancelled with context none", "not yet returned"}));
  EXPECT_EQ(pool.Count(), 1);
  EXPECT_FALSE(task->SceneObject()->ActiveSelf());
  // The pool hands the same object to its next user, as the last line shows. A handler left behind
  // would run at that user's end, with references to locals of an earlier one.
  EXPECT_TRUE(task->End().Empty());
  EXPECT_TRUE(task->Context().IsNull());
  task->Stop(true);  // not Active: nothing
  EXPECT_EQ(seen.size(), 2u);
  Walk();  // the host drops it, nothing more happens
  EXPECT_TRUE(host.Tasks().empty());
  EXPECT_EQ(pool.Count(), 1);
  EXPECT_EQ(pool.Get().get(), task.get());
}

TEST_F(ContainerTasksTest, ADurationContainerStopsItselfAndCannotBeCopied) {
  auto task = Take("zero");
  int ended = 0;
  task->End().Subscribe([&](ITask&, const TaskContext&, bool cancelled) {
    EXPECT_FALSE(cancelled);
    ++ended;
  });
  TaskHelper::Execute(task.get());  // a pooled container by pointer
  // The duration is 0, so the first 0.2 s already reach it.
  Walk();
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(pool.Count(), 1);
  EXPECT_THROW(task->Clone(), System::NotImplementedException);
  EXPECT_THROW(task->New(), System::NotImplementedException);
  EXPECT_THROW(task->CopyTo(*task), System::NotImplementedException);

  // A container from no pool is deactivated and cleared, returned nowhere.
  auto loose = std::make_shared<DurationContainerTask>();
  loose->SetSceneObject(Eng::SceneObject::Create("loose"));
  loose->Duration = 0.3f;
  TaskHelper::Execute(loose);
  // The elapsed time is 0.2 and then 0.4, which passes 0.3. A container stops in the walk that
  // reaches its duration, while a DurationTask needs one walk more.
  Walk(2);
  EXPECT_EQ(loose->State(), TaskState::None);
  EXPECT_FALSE(loose->SceneObject()->ActiveSelf());
  // The 1 is the container returned earlier; the loose one has not been added.
  EXPECT_EQ(pool.Count(), 1);
}

// --- transform smoothing ----------------------------------------------------------

class SmoothTest : public Testing::TaskFixture {
 protected:
  // Frames of a sixtieth of a second give the smoothing many small steps to check.
  SmoothTest() : Testing::TaskFixture(1.0 / 60.0) {}
  Handle<Eng::SceneObject> object = Eng::SceneObject::Create("mover");
  // Each call aims at the same object, so two tasks made here compete for one transform.
  Handle<TransformSmoothTask> NewSmooth(float smoothTime) {
    auto task = Task::New<TransformSmoothTask>(true)->With(object->GetTransform());
    task->SetSmoothTime(smoothTime);
    return task;
  }
};

TEST_F(SmoothTest, AWorldMoveFollowsTheLineSlowingDownAndLandsExactly) {
  auto parent = Eng::SceneObject::Create("parent");
  parent->GetTransform()->SetPosition({1, 1, 0});
  object->GetTransform()->SetParent(parent->GetTransform(), true);
  // With the parent at (1, 1, 0), the world origin is the local position (-1, -1, 0). Mixing up
  // the two spaces would miss the line and the target.
  object->GetTransform()->SetPosition({0, 0, 0});
  auto task = NewSmooth(0.1f);
  const Eng::Vector3 target(3, 6, 0);
  task->SetTargetPosition(target);
  task->SetApplyPosition(true);
  bool ended = false;
  task->End().Subscribe([&](ITask&, const TaskContext&, bool c) { ended = !c; });
  TaskHelper::ExecuteTypeExclusive(task, nullptr);
  std::vector<Eng::Vector3> path;
  // The limit of 600 frames, 10 s, keeps a task that never lands from hanging the test; the check
  // of ended then fails.
  for (int i = 0; i < 600 && task->State() == TaskState::Active; ++i) {
    device.StepFrame();
    path.push_back(object->GetTransform()->Position());
  }
  ASSERT_TRUE(ended);
  ASSERT_GT(path.size(), 10u);
  EXPECT_TRUE(path.back().Equals(target));  // exactly on the target
  float lastStep = 1e9f;
  // Leaves out the last entry, because the final step sets the exact target and need not fit the
  // slowing pattern.
  for (std::size_t i = 1; i + 1 < path.size(); ++i) {
    // The way from (0, 0, 0) to (3, 6, 0) has y = 2x at every point.
    EXPECT_NEAR(path[i].y, path[i].x * 2.0f, 1e-4f) << i;  // on the straight line
    const float step = (path[i] - path[i - 1]).Magnitude();
    // The first few steps are not compared, which leaves room for the motion to gain speed.
    if (i > 3) {
      EXPECT_LE(step, lastStep + 1e-6f) << i;  // slowing down
    }
    lastStep = step;
  }
  EXPECT_LT(task->Velocity(), TransformSmoothTask::kLandingVelocity);
  EXPECT_TRUE(object->GetTransform()->LocalRotation() == Eng::Quaternion::Identity());
}

TEST_F(SmoothTest, TheHelperSetsTheTransformThroughTheTaskInterface) {
  auto task = Task::New<TransformSmoothTask>(true);
  task->SetSmoothTime(0.05f);
  task->SetApplyPosition(true);
  task->SetTargetPosition({2, 0, 0});
  EXPECT_EQ(TaskHelper::With(task, object->GetTransform()), task);
  EXPECT_EQ(task->Transform(), object->GetTransform());
  // The transform also serves as the task's target, the value by which tasks moving the same
  // object are recognised.
  EXPECT_TRUE(task->TaskTarget() == TaskContext(object->GetTransform()));
  TaskHelper::Execute(task);
  device.RunUntil([&] { return task->State() == TaskState::None; }, 600);
  EXPECT_TRUE(object->GetTransform()->Position().Equals({2, 0, 0}));

  // Through the interface another transform replaces the first.
  auto other = Eng::SceneObject::Create("other");
  auto again = TaskHelper::With(Task::New<TransformSmoothTask>(true), object->GetTransform());
  TaskHelper::With(again, other->GetTransform());
  EXPECT_EQ(again->Transform(), other->GetTransform());
  // A task that moves no transform is refused.
  EXPECT_THROW(TaskHelper::With(Task::New<WaitTask>(true), object->GetTransform()),
               System::InvalidCastException);
}

TEST_F(SmoothTest, LocalRotationAndScaleLandExactly) {
  auto task = NewSmooth(0.05f);
  task->SetIsLocal(true);
  task->SetApplyRotation(true);
  task->SetApplyScale(true);
  const auto rotation = Eng::Quaternion::Euler(0, 0, 90);
  task->SetTargetRotation(rotation);
  task->SetTargetScale({2, 2, 2});
  TaskHelper::ExecuteTypeExclusive(task, nullptr);
  device.StepFrame();
  // After one frame the scale must have left 1 without having jumped to 2.
  const float mid = object->GetTransform()->LocalScale().x;
  EXPECT_GT(mid, 1.0f);
  EXPECT_LT(mid, 2.0f);
  device.RunUntil([&] { return task->State() == TaskState::None; }, 600);
  auto t = object->GetTransform();
  EXPECT_TRUE(t->LocalScale().Equals({2, 2, 2}));
  EXPECT_TRUE(t->LocalRotation().Equals(rotation));
  EXPECT_TRUE(t->LocalPosition().Equals({0, 0, 0}));  // position not applied
}

TEST_F(SmoothTest, ANewSmoothingOfTheSameTransformCancelsTheRunningOne) {
  auto first = NewSmooth(0.5f);
  first->SetApplyPosition(true);
  first->SetTargetPosition({5, 0, 0});
  auto other = Eng::SceneObject::Create("other");
  // Same type but another transform, so it has to survive the start of the second task.
  auto elsewhere = Task::New<TransformSmoothTask>(true)->With(other->GetTransform());
  elsewhere->SetSmoothTime(0.5f);
  Lines ends;
  first->End().Subscribe([&](ITask&, const TaskContext&, bool c) {
    ends.push_back(c ? "first cancelled" : "first ended");
  });
  TaskHelper::ExecuteTypeExclusive(first, nullptr);
  TaskHelper::ExecuteTypeExclusive(elsewhere, nullptr);
  device.StepFrames(3);
  auto second = NewSmooth(0.5f);
  second->SetApplyPosition(true);
  second->SetTargetPosition({-5, 0, 0});
  TaskHelper::ExecuteTypeExclusive(second, nullptr);
  // The running task is cancelled within the call itself; no frame has passed since.
  EXPECT_EQ(ends, (Lines{"first cancelled"}));
  EXPECT_EQ(elsewhere->State(), TaskState::Active);
  // ExecuteExclusive keys on the target as the context.
  TaskHelper::ExecuteExclusive(NewSmooth(0.5f));
  EXPECT_EQ(second->State(), TaskState::Active);  // its context is none
  // The target does match the transform, so the task was spared because its context was compared
  // and not its target.
  EXPECT_TRUE(second->TaskTarget() == TaskContext(object->GetTransform()));
}

}  // namespace
}  // namespace Vimo
