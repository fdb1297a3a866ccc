// Per-frame cost of the headless engine: one device frame over a scene of
// 1,000 objects with one updating component each (the per-device budget for
// a typical activity scene is 1% of a 60 fps frame, about 167 us). Variants
// add a transform hierarchy, a running routine per object, and deferred
// destruction with re-creation every frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/device/device.h"
#include "platform/engine/scene/scene.h"

namespace {

class Spinner : public Eng::Behaviour {
 public:
  float angle = 0;

 protected:
  void Update() override { angle += Eng::Time::DeltaTime(); }
};

Eng::Routine Ticker(Eng::Handle<Spinner> spinner) {
  for (;;) {
    spinner->angle += 1.0f;
    co_await Eng::NextFrame{};
  }
}

struct Scene {
  Eng::Device device;
  Eng::Device::Scope scope{device};
  std::vector<Eng::Handle<Spinner>> spinners;

  Scene(int count, bool hierarchy, bool routines) {
    Eng::Handle<Eng::SceneObject> parent;
    for (int i = 0; i < count; ++i) {
      auto object = Eng::SceneObject::Create("Spinner");
      if (hierarchy && parent && i % 10 != 0)
        object->GetTransform()->SetParent(parent->GetTransform(), false);
      if (i % 10 == 0) parent = object;
      auto spinner = object->AddComponent<Spinner>();
      if (routines) spinner->StartRoutine(Ticker(spinner));
      spinners.push_back(spinner);
    }
    device.StepFrame();  // starts everything
  }
};

void BM_FrameWithUpdatingObjects(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), false, false);
  for (auto _ : state) scene.device.StepFrame();
  state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(1000)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_FrameWithHierarchyAndRoutines(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), true, true);
  for (auto _ : state) scene.device.StepFrame();
}
BENCHMARK(BM_FrameWithHierarchyAndRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Ten objects destroyed and ten made every frame in a scene of 1,000.
void BM_FrameWithChurn(benchmark::State& state) {
  Scene scene(1000, false, false);
  std::size_t next = 0;
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) {
      auto& slot = scene.spinners[next++ % scene.spinners.size()];
      Eng::Object::Destroy(slot->Owner());
      slot = Eng::SceneObject::Create("Spinner")->AddComponent<Spinner>();
    }
    scene.device.StepFrame();
  }
}
BENCHMARK(BM_FrameWithChurn)->Unit(benchmark::kMicrosecond);

}  // namespace
