// Per-frame cost of the headless engine. The typical activity scene: every
// object has a sprite renderer and an updating behaviour, half of them a
// looping tween on their transform, a third a routine that waits a frame.
// It runs at 100, 1,000 and 10,000 objects; "ns/object" is the frame's cost
// per object, and BM_Ratio_PerObject times the three sizes alternately in
// one run and reports the largest per-object cost over the smallest as
// "ratio" (flat is 1). (The per-device budget for a typical activity scene
// is 1% of a 60 fps frame, about 167 us.)
//
// The ratio's visits each begin with one frame that is not timed. Between
// two visits to a scene the other two scenes run, and the first frame of a
// visit finds the scene's memory displaced from the caches by theirs (and
// by whatever else the machine ran meanwhile): a cost of the bench
// switching between three devices, not of the scene's size. Timing that
// frame charged it unevenly, because the frames per visit go down as the
// size goes up (200 frames of the 100-object scene, 2 of the 10,000-object
// one): the 10,000-object scene paid a full refill on one timed frame in
// two, the 100-object scene on one in 200. A device steps its own scene
// frame after frame; the timed frames are the ones after the first, so
// each size is measured as such a device runs it.
//
// Other variants add a transform hierarchy, deferred destruction with
// re-creation every frame, and the activity scene built from a content
// template (components made by type name, as lesson scenes are).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/assets/content.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/scene.h"
#include "platform/tween/tweens.h"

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

// The same behaviour registered, for scenes built from templates, and a
// behaviour that only holds data (no per-frame hook).
class BenchSpinner : public Eng::Behaviour {
  SYSTEM_CLASS(BenchSpinner, "Bench.Spinner", Eng::Behaviour)
  static void Describe(auto& t) { t.Field("speed", &BenchSpinner::speed); }

 public:
  float angle = 0;
  float speed = 1;

 protected:
  void Update() override { angle += speed * Eng::Time::DeltaTime(); }
};

class BenchLabel : public Eng::Behaviour {
  SYSTEM_CLASS(BenchLabel, "Bench.Label", Eng::Behaviour)
  static void Describe(auto& t) { t.Field("text", &BenchLabel::text); }

 public:
  std::string text;
};

SYSTEM_TYPE_REGISTRATION(RegisterBenchTypes, "Bench", module, Eng::RegisterEngineTypes) {
  module.Types<BenchSpinner, BenchLabel>();
}

Eng::Routine TemplateTicker(Eng::Handle<BenchSpinner> spinner) {
  for (;;) {
    spinner->angle += 1.0f;
    co_await Eng::NextFrame{};
  }
}

// The activity scene made of template instances: each object a spinner, a
// sprite renderer and a label, all made by type name; tweens on half and
// routines on a third, as in the activity scene.
struct TemplateScene {
  std::unique_ptr<Eng::Device> device = std::make_unique<Eng::Device>();

  explicit TemplateScene(int count) {
    RegisterBenchTypes();
    Eng::Device::Scope scope(*device);
    auto templ = Eng::Content::ParseTemplate(
        R"({"template": {"name": "Spinner", "components": [
            {"type": "Bench.Spinner", "fields": {"speed": 2}},
            {"type": "Engine.SpriteRenderer"},
            {"type": "Bench.Label", "fields": {"text": "seven"}}]}})",
        "Bench/Spinner");
    for (int i = 0; i < count; ++i) {
      auto object = Eng::Instantiate(*templ);
      auto spinner = object->GetComponent<BenchSpinner>();
      if (i % 2 == 0)
        Tweening::LocalMoveX(object->TransformPtr(), 5.0f, 1.0f + 0.001f * static_cast<float>(i))
            ->SetLoops(-1, Tweening::LoopType::Yoyo);
      if (i % 3 == 0) spinner->StartRoutine(TemplateTicker(spinner));
    }
    device->StepFrame();  // starts everything
    device->StepFrame();
  }
  void Step() { device->StepFrame(); }
};

struct Scene {
  std::unique_ptr<Eng::Device> device = std::make_unique<Eng::Device>();
  std::vector<Eng::Handle<Spinner>> spinners;

  // activity: sprites, behaviours, tweens on half, routines on a third.
  Scene(int count, bool activity, bool hierarchy, bool routines) {
    Eng::Device::Scope scope(*device);
    Eng::Handle<Eng::SceneObject> parent;
    for (int i = 0; i < count; ++i) {
      auto object = Eng::SceneObject::Create("Spinner");
      if (hierarchy && parent && i % 10 != 0)
        object->GetTransform()->SetParent(parent->GetTransform(), false);
      if (i % 10 == 0) parent = object;
      auto spinner = object->AddComponent<Spinner>();
      if (activity) {
        object->AddComponent<Eng::SpriteRenderer>();
        if (i % 2 == 0)
          Tweening::LocalMoveX(object->TransformPtr(), 5.0f, 1.0f + 0.001f * static_cast<float>(i))
              ->SetLoops(-1, Tweening::LoopType::Yoyo);
      }
      if (routines || (activity && i % 3 == 0)) spinner->StartRoutine(Ticker(spinner));
      spinners.push_back(spinner);
    }
    device->StepFrame();  // starts everything
    device->StepFrame();
  }
  void Step() { device->StepFrame(); }
};

void BM_ActivityFrame(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  Scene scene(count, true, false, false);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) scene.Step();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["objects"] = count;
  state.counters["ns/object"] = seconds / static_cast<double>(state.iterations()) / count * 1e9;
}
BENCHMARK(BM_ActivityFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TemplateActivityFrame(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  TemplateScene scene(count);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) scene.Step();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["objects"] = count;
  state.counters["ns/object"] = seconds / static_cast<double>(state.iterations()) / count * 1e9;
}
BENCHMARK(BM_TemplateActivityFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The three sizes, each stepped for about the same number of objects per
// round, alternately; per-object cost of each and the largest over the
// smallest. Each visit's first frame is not timed (see the head comment).
void BM_Ratio_PerObject(benchmark::State& state) {
  const int sizes[3] = {100, 1000, 10000};
  std::vector<std::unique_ptr<Scene>> scenes;
  for (int n : sizes) scenes.push_back(std::make_unique<Scene>(n, true, false, false));
  double seconds[3] = {0, 0, 0};
  double objects[3] = {0, 0, 0};
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) {
      const int frames = std::max(1, 20000 / sizes[k]);
      scenes[k]->Step();  // brings the scene back after the other two ran
      const auto start = std::chrono::steady_clock::now();
      for (int f = 0; f < frames; ++f) scenes[k]->Step();
      seconds[k] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      objects[k] += static_cast<double>(frames) * sizes[k];
    }
  }
  double lo = 1e30, hi = 0;
  for (int k = 0; k < 3; ++k) {
    const double perObject = seconds[k] / objects[k] * 1e9;
    state.counters["ns/object@" + std::to_string(sizes[k])] = perObject;
    lo = std::min(lo, perObject);
    hi = std::max(hi, perObject);
  }
  state.counters["ratio"] = hi / lo;
}
BENCHMARK(BM_Ratio_PerObject)->Unit(benchmark::kMillisecond);

void BM_FrameWithUpdatingObjects(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), false, false, false);
  for (auto _ : state) scene.Step();
  state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(1000)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_FrameWithHierarchyAndRoutines(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), false, true, true);
  for (auto _ : state) scene.Step();
}
BENCHMARK(BM_FrameWithHierarchyAndRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Ten objects with routines destroyed and ten made every frame in a scene
// of 1,000.
void BM_FrameWithChurn(benchmark::State& state) {
  Scene scene(1000, false, false, true);
  Eng::Device::Scope scope(*scene.device);
  std::size_t next = 0;
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) {
      auto& slot = scene.spinners[next++ % scene.spinners.size()];
      Eng::Object::Destroy(slot->Owner());
      slot = Eng::SceneObject::Create("Spinner")->AddComponent<Spinner>();
      slot->StartRoutine(Ticker(slot));
    }
    scene.Step();
  }
}
BENCHMARK(BM_FrameWithChurn)->Unit(benchmark::kMicrosecond);

}  // namespace
