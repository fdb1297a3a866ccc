// The task host's cost per walk over 1,000 running tasks: plain steps, timed
// tasks, pairs (two children each), churn (every task starts, stops and goes
// back to its pool each walk), and the whole device frame around the host.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/engine_integration_types.h"
#include "engine/tasks/composite_tasks.h"
#include "engine/tasks/task_helper.h"
#include "engine/tasks/task_host.h"
#include "platform/engine/scene/world.h"

namespace {

using Eng::Handle;

constexpr int kTasks = 1000;

// A task whose step only counts.
class Counter : public Vimo::Task {
 public:
  long steps = 0;
  void Update() override { ++steps; }
};
// Stops itself in its first step.
class OneStep : public Vimo::Task {
 public:
  void Update() override { Stop(false); }
};

struct Fixture {
  Eng::Device device;
  Eng::Device::Scope scope{device};
  Vimo::TaskHost& host = Vimo::TaskHost::Main();
  Fixture() { Quarn::Engine::RegisterEngineIntegrationTypes(); }
};

void BM_WalkPlainTasks(benchmark::State& state) {
  Fixture f;
  std::vector<Handle<Counter>> tasks;
  for (int i = 0; i < kTasks; ++i) {
    tasks.push_back(Eng::DataAsset::CreateInstance<Counter>());
    f.host.StartTask(tasks.back());
  }
  for (auto _ : state) f.host.Update();
  benchmark::DoNotOptimize(tasks[0]->steps);
  state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_WalkPlainTasks);

void BM_WalkWaitTasks(benchmark::State& state) {
  Fixture f;
  for (int i = 0; i < kTasks; ++i) {
    auto wait = Vimo::Task::New<Vimo::WaitTask>(false);
    wait->SetDuration(1e9f);
    f.host.StartTask(wait);
  }
  for (auto _ : state) f.host.Update();
  state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_WalkWaitTasks);

void BM_WalkPairTasks(benchmark::State& state) {
  Fixture f;
  for (int i = 0; i < kTasks; ++i) {
    auto pair = Eng::DataAsset::CreateInstance<Vimo::PairTask>();
    pair->WithTasks(Eng::DataAsset::CreateInstance<Counter>(),
                    Eng::DataAsset::CreateInstance<Counter>());
    f.host.StartTask(pair);
  }
  for (auto _ : state) f.host.Update();
  state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_WalkPairTasks);

// Each iteration: 999 pooled tasks started (the limit of one interval), one
// walk in which they stop, one walk that drops them back into their pool.
void BM_StartStopReturnChurn(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    for (int i = 0; i < 999; ++i) f.host.StartTask(Vimo::Task::New<OneStep>(true));
    f.host.Update();
    f.host.Update();
  }
  state.SetItemsProcessed(state.iterations() * 999);
}
BENCHMARK(BM_StartStopReturnChurn);

// The whole device frame, with and without 1,000 running tasks on the host.
void BM_DeviceFrame(benchmark::State& state) {
  Fixture f;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) f.host.StartTask(Eng::DataAsset::CreateInstance<Counter>());
  for (auto _ : state) f.device.StepFrame();
  state.SetItemsProcessed(state.iterations() * (count > 0 ? count : 1));
}
BENCHMARK(BM_DeviceFrame)->Arg(0)->Arg(kTasks);

}  // namespace
