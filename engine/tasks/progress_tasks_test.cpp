/*
 * Drives steps and queues on a fixed-step device and checks the order, frame and content of what
 * they report. Starting a routine runs it at once up to its first wait, so work before that wait
 * belongs to the current frame; StepFrames then advances the rest. A frame lasts 0.02 seconds
 * here, from which the expected durations follow. Log lines tagged with their frame number show
 * when each part ran.
 */
#include "engine/tasks/progress_tasks.h"

#include <gtest/gtest.h>

#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Engine::Tasks {
namespace {

using Eng::Device;
using Eng::Handle;
using Eng::LogType;
using Eng::Routine;
using Lines = std::vector<std::string>;

// A step that reports the given progress values, one frame apart, and
// completes or not.
class ScriptedStep : public ProgressTaskBase {
 public:
  ScriptedStep(std::string name, float weight, std::vector<float> reports, bool completes)
      : ProgressTaskBase(std::move(name), weight),
        _reports(std::move(reports)),
        _completes(completes) {}
  int bodies = 0;

 protected:
  Routine Body() override {
    ++bodies;
    for (float p : _reports) {
      // One wait before each report and one after the last: n reports take n + 1 frames.
      co_await Eng::NextFrame{};
      InvokeProgressChanged(p);
    }
    co_await Eng::NextFrame{};
    SetIsCompleted(_completes);
  }

 private:
  std::vector<float> _reports;
  bool _completes;
};

class ProgressTasksTest : public ::testing::Test {
 protected:
  // Members are built top to bottom and destroyed in reverse: scope needs device, and host is
  // created only once both exist.
  Device device{Eng::Testing::FixedStepOptions()};
  Device::Scope scope{device};
  Handle<Eng::Testing::Tracer> host =
      Eng::SceneObject::Create("Host")->AddComponent<Eng::Testing::Tracer>();

  // Log lines written so far as "<frame>:<message>".
  Lines LogLines() {
    Lines out;
    for (auto& e : device.Log().Entries())
      if (e.type == LogType::Log) out.push_back(std::to_string(e.frame) + ":" + e.message);
    return out;
  }
  void Run(const std::shared_ptr<IRoutineTask>& task, int frames) {
    host->StartRoutine(task->Process());
    device.StepFrames(frames);
  }
};

// The value 0.25 comes twice: step one ends at 1 / 4, then step two starts at (1 + 3 * 0) / 4. The
// closing 1.0 also comes twice, from step two's end and from the queue's own Process. The run ends
// in frame 5, within the 10 stepped.
TEST_F(ProgressTasksTest, QueueProgressIsWeightedByTheStepsWeights) {
  auto queue = std::make_shared<ProgressQueue>("Q", 1.0f);
  queue->Add(std::make_shared<ScriptedStep>("one", 1.0f, std::vector<float>{}, true));
  queue->Add(std::make_shared<ScriptedStep>("two", 3.0f, std::vector<float>{0.5f}, true));
  EXPECT_FLOAT_EQ(queue->QueuedTaskTotalWeight(), 4.0f);
  std::vector<float> reports;
  queue->ProgressChanged().Subscribe([&](float p) { reports.push_back(p); });
  bool completed = false;
  queue->Completed.Subscribe([&] { completed = true; });
  Run(queue, 10);
  // Queue start, step one start and end, step two start, its half-way
  // report, its end, the queue's own end.
  EXPECT_EQ(reports, (std::vector<float>{0.0f, 0.0f, 0.25f, 0.25f, 0.625f, 1.0f, 1.0f}));
  EXPECT_TRUE(completed);
  EXPECT_TRUE(queue->IsCompleted());
}

// A parent starts before its children and finishes after them, so the finished list is the started
// list reversed.
TEST_F(ProgressTasksTest, ReportsThroughNestedQueuesCarryEveryQueuesName) {
  auto outer = std::make_shared<ProgressQueue>("A", 1.0f);
  auto inner = std::make_shared<ProgressQueue>("B", 1.0f);
  auto step = std::make_shared<SimpleActionTask>("S", [] {});
  inner->Add(step);
  outer->Add(inner);
  Lines started, finished;
  outer->Started().Subscribe([&](const ProgressReportPtr& a) { started.push_back(a->FullName); });
  outer->Finished().Subscribe(
      [&](const ProgressReportPtr& a) { finished.push_back(a->FullName); });
  IProgressTask* reported = nullptr;
  // Subscribed on the step itself, so the pointer is taken from the report the step's own Process
  // made.
  step->Started().Subscribe([&](const ProgressReportPtr& a) { reported = a->Task; });
  Run(outer, 10);
  EXPECT_EQ(started, (Lines{"A", "A.B", "A.B.S"}));
  EXPECT_EQ(finished, (Lines{"A.B.S", "A.B", "A"}));
  EXPECT_EQ(reported, step.get());
  EXPECT_TRUE(outer->IsCompleted());
}

// A step costs two frames here, one waited by the queue and one by the step's body: step one runs
// from frame 1 to 2, step two from 3 to 4.
TEST_F(ProgressTasksTest, AStepThatDoesNotCompleteEndsTheQueue) {
  auto queue = std::make_shared<ProgressQueue>("Q", 1.0f);
  int actions = 0;
  queue->Add(std::make_shared<SimpleActionTask>("one", [&] { ++actions; }));
  auto second = std::make_shared<ScriptedStep>("two", 1.0f, std::vector<float>{}, false);
  queue->Add(second);
  queue->Add(std::make_shared<SimpleActionTask>("three", [&] { actions += 10; }));
  bool completed = false, finished = false;
  queue->Completed.Subscribe([&] { completed = true; });
  // Overwritten by each report, Q.one and Q.two included, so it ends true only if the queue's own
  // report comes last.
  queue->Finished().Subscribe([&](const ProgressReportPtr& a) { finished = a->FullName == "Q"; });
  Run(queue, 10);
  EXPECT_EQ(LogLines(), (Lines{"0:ProgressQueue. Start", "1:ProgressQueue. Task",
                               "2:ProgressQueue. Task completed", "3:ProgressQueue. Task",
                               "4:ProgressQueue. Task not completed"}));
  // Step three would have made this 11.
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(second->bodies, 1);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(queue->IsCompleted());
  EXPECT_TRUE(finished);
}

// No frame is stepped: without steps the loop holding the queue's only frame wait is skipped, so
// Process runs to its end inside StartRoutine.
TEST_F(ProgressTasksTest, AnEmptyQueueCompletesInTheFrameItStarts) {
  auto queue = std::make_shared<ProgressQueue>("Q", 1.0f);
  bool completed = false;
  queue->Completed.Subscribe([&] { completed = true; });
  host->StartRoutine(queue->Process());
  EXPECT_EQ(LogLines(), (Lines{"0:ProgressQueue. Start", "0:ProgressQueue. Completed"}));
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(queue->TotalDuration(), 0.0f);
}

TEST_F(ProgressTasksTest, ASimpleActionRunsOneFrameAfterItsStart) {
  auto step = std::make_shared<SimpleActionTask>("load", [] {
    Eng::Debug::Log("action");
  });
  EXPECT_FLOAT_EQ(step->Weight(), 0.1f);
  try {
    (void)step->TotalDuration();
    FAIL() << "no error before the start";
  } catch (const System::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "Task load not started");
  }
  Lines events;
  step->ProgressChanged().Subscribe([&](float p) {
    events.push_back(std::to_string(device.Clock().FrameCount()) + ":progress " +
                     std::to_string(static_cast<int>(p)));
  });
  host->StartRoutine(step->Process());
  device.StepFrames(1);
  EXPECT_EQ(events, (Lines{"0:progress 0", "1:progress 1"}));
  EXPECT_EQ(LogLines(), (Lines{"1:action"}));
  EXPECT_TRUE(step->IsCompleted());
  // Four frames have passed in all; a duration still counting would read 0.08 instead of the one
  // frame the step took.
  device.StepFrames(3);
  EXPECT_FLOAT_EQ(step->TotalDuration(), 0.02f);  // finished: not growing
}

// Two reports need three frames, so after two the step still runs and the duration is measured to
// now: 2 * 0.02.
TEST_F(ProgressTasksTest, TotalDurationGrowsWhileTheStepRuns) {
  auto step = std::make_shared<ScriptedStep>("s", 1.0f, std::vector<float>{0.1f, 0.2f}, true);
  host->StartRoutine(step->Process());
  device.StepFrames(2);
  EXPECT_FLOAT_EQ(step->TotalDuration(), 0.04f);
}

// Frame 1 ends the step's own wait, frame 2 the wait inside OnBody; the step completes only when
// that inner routine has ended.
TEST_F(ProgressTasksTest, EnumeratorStepRunsItsRoutineAfterOneFrame) {
  auto step = std::make_shared<SimpleIEnumeratorTask>("e", 2.0f);
  step->OnBody = []() -> Routine {
    Eng::Debug::Log("body 1");
    co_await Eng::NextFrame{};
    Eng::Debug::Log("body 2");
  };
  host->StartRoutine(step->Process());
  device.StepFrames(3);
  EXPECT_EQ(LogLines(), (Lines{"1:body 1", "2:body 2"}));
  EXPECT_TRUE(step->IsCompleted());

  // Without a body the step ends at once, not completed.
  auto empty = std::make_shared<SimpleIEnumeratorTask>("none", 1.0f);
  bool finished = false;
  empty->Finished().Subscribe([&](const ProgressReportPtr&) { finished = true; });
  host->StartRoutine(empty->Process());
  EXPECT_TRUE(finished);
  EXPECT_FALSE(empty->IsCompleted());
}

// Log needs no started step, just the name and the clock: three frames of 0.02 give 0.060.
TEST_F(ProgressTasksTest, LogPrefixesRealTimeAndName) {
  auto step = std::make_shared<SimpleActionTask>("Boot", nullptr);
  step->Log("hello");
  device.StepFrames(3);
  step->Log("later");
  EXPECT_EQ(LogLines(), (Lines{"0:[0.000][Boot] hello", "3:[0.060][Boot] later"}));
}

}  // namespace
}  // namespace Quarn::Engine::Tasks
