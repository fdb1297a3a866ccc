#pragma once
// Test kinds and a fixture for the task runner: tasks that record what
// happens to them in the device's trace, on a fixed time step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine_integration_types.h"
#include "engine/tasks/composite_tasks.h"
#include "engine/tasks/task_helper.h"
#include "engine/tasks/task_host.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/world.h"

namespace Vimo::Testing {

inline void Note(const std::string& line) { Eng::Testing::CurrentTrace().Add(line); }

// Records "<label>.start", "<label>.update", "<label>.stop <flag>" and
// "<label>.removed"; stops itself after `steps` updates (never when < 0);
// runs `onUpdate` inside each step.
class Recorder : public Task {
 public:
  std::string label = "t";
  int steps = -1;
  int updates = 0;
  int starts = 0;
  int resets = 0;
  std::function<void(Recorder&)> onUpdate;
  int copied = 0;  // set only by CopyTo

  void Update() override {
    ++updates;
    Note(label + ".update");
    if (onUpdate) onUpdate(*this);
    if (steps >= 0 && updates >= steps && State() == TaskState::Active) Stop(false);
  }
  void OnHostRemoved() override {
    Note(label + ".removed");
    Task::OnHostRemoved();
  }
  void CopyTo(ITask& target) override {
    auto& r = CopyTarget<Recorder>(target);
    r.label = label;
    r.steps = steps;
    r.copied = 1;
  }

 protected:
  void _onStart() override {
    Task::_onStart();
    ++starts;
    updates = 0;
    Note(label + ".start");
  }
  void _onStop(bool isCancelled) override {
    Note(label + ".stop " + (isCancelled ? "true" : "false"));
  }
  void _reset() override { ++resets; }
};

// A duration task that records the elapsed time seen by each step.
class Probe : public DurationTask {
 public:
  std::vector<float> seen;
  float Elapsed() const { return _elapsedTime; }

 protected:
  void _updateStep() override { seen.push_back(_elapsedTime); }
};

void RegisterTaskTestTypes();

// A device on a fixed step (0.2 s by default), its scene, and helpers.
class TaskFixture : public ::testing::Test {
 protected:
  explicit TaskFixture(double frameDelta = 0.2) : device(Options(frameDelta)), scope(device) {
    RegisterTaskTestTypes();
  }
  static Eng::DeviceOptions Options(double frameDelta) {
    auto options = Eng::Testing::FixedStepOptions("tasks");
    options.frameDelta = frameDelta;
    return options;
  }
  std::vector<std::string> Take() { return Eng::Testing::CurrentTrace().Take(); }
  Eng::Handle<Recorder> NewRecorder(const std::string& label, int steps = -1,
                                       bool pooled = false) {
    auto task = pooled ? Task::New<Recorder>(true) : Eng::DataAsset::CreateInstance<Recorder>();
    task->label = label;
    task->steps = steps;
    return task;
  }
  // (label, flag) of every End raised by the task.
  struct EndLog {
    std::vector<std::string> lines;
    void Watch(ITask& task, const std::string& label) {
      task.End().Subscribe([this, label](ITask&, const TaskContext&, bool cancelled) {
        lines.push_back(label + (cancelled ? " cancelled" : " ended"));
      });
    }
  };

  Eng::Device device;
  Eng::Device::Scope scope;
};

}  // namespace Vimo::Testing
