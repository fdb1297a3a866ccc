// The activity state synchroniser's cost per tick for a classroom scene of
// 50 registered items (20 draggables, 10 buttons, 5 scrolls of 4 cells,
// 5 sliders, 5 numbers, 5 abacus rows of 5 beads), against the 60 fps frame
// budget of 16.7 ms.
//
// Write: the playing device's items record a drag of every draggable and a
// click of every button, then the frame is written. Read and apply: a
// watching device reads such a frame and runs one frame of its items'
// replay. "frame_budget_%" is the part of one 60 fps frame that one tick
// takes, in percent.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "appservices/numbers/simple_numbers.h"
#include "lessons/games/sync/classroom_sync_test_support.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/described_fields.h"

namespace {

using Dedoreruz::Classroom::ClassroomOnlineSynchronizer;
using Halcyra::Lib::Util::DraggableObject;
using Vec = Eng::Vector3;

constexpr std::size_t kWatcher = 0, kPlayer = 1;

Eng::SceneObject& Child(Eng::SceneObject& parent, const std::string& name, Vec at = {}) {
  auto object = Eng::SceneObject::Create(name);
  object->GetTransform()->SetParent(parent.GetTransform(), false);
  object->GetTransform()->SetPosition(at);
  return *object;
}

void BuildScene(Eng::SceneObject& root) {
  for (int i = 0; i < 20; ++i) Child(root, "Piece", Vec(0.1f * i, 0, 0)).AddComponent<DraggableObject>();
  for (int i = 0; i < 10; ++i) {
    auto& button = Child(root, "Button");
    button.AddComponent<Eng::BoxCollider2D>();
    button.AddComponent<ClassroomOnlineSynchronizer::Button2D>();
  }
  for (int i = 0; i < 5; ++i) {
    auto& object = Child(root, "Scroll");
    auto& content = Child(object, "Content");
    for (int k = 0; k < 4; ++k) Child(content, "Cell", Vec(static_cast<float>(k), 0, 0));
    auto scroll = object.AddComponent<ClassroomOnlineSynchronizer::Scroll2D>();
    System::DescribedField<Eng::Handle<Eng::Transform>>(*scroll, "_content") = content.GetTransform();
    System::DescribedField<bool>(*scroll, "_horizontal") = true;
  }
  for (int i = 0; i < 5; ++i) {
    auto& object = Child(root, "Slider");
    object.AddComponent<Eng::BoxCollider2D>();
    auto& handle = Child(object, "Handle");
    auto slider = object.AddComponent<ClassroomOnlineSynchronizer::HorizontalSlider2D>();
    System::DescribedField<Eng::Handle<Eng::Transform>>(*slider, "_handle") = handle.GetTransform();
  }
  for (int i = 0; i < 5; ++i) Child(root, "Number").AddComponent<Halcyra::Gamelib::Numbers::TextNumber>();
  auto& bead = Child(root, "Bead");
  auto collider = bead.AddComponent<Eng::BoxCollider2D>();
  bead.SetActive(false);
  for (int i = 0; i < 5; ++i) Child(root, "Row").AddComponent<ClassroomOnlineSynchronizer::AbacusRow>()->SetItems({collider}, 5, 0);
}

struct Scene {
  Lessons::Games::Testing::ClassroomSyncRig c;
  std::vector<Eng::Handle<DraggableObject>> pieces;
  std::vector<Eng::Handle<ClassroomOnlineSynchronizer::Button2D>> buttons;

  Scene() {
    Lessons::Games::Testing::RegisterClassroomSyncTestTypes();
    if (!c.Start()) throw std::runtime_error("the rig did not start");
    c.Build([](std::size_t, Eng::SceneObject& root) { BuildScene(root); });
    c.ResetAll();
    if (c.S(kPlayer).SyncedObjects().size() != 50) throw std::runtime_error("not 50 items");
    c.rig.On(kPlayer, [&] {
      pieces = c.A(kPlayer).Owner()->GetComponentsInChildren<DraggableObject>(true);
      buttons = c.A(kPlayer).Owner()->GetComponentsInChildren<ClassroomOnlineSynchronizer::Button2D>(true);
    });
  }
  // What the playing device's user did since the last tick.
  void Record(int step) {
    for (auto& piece : pieces) {
      piece->GetTransform()->SetPosition(Vec(0.01f * static_cast<float>(step % 100), 0, 0));
      piece->SendDrag();
    }
    for (auto& button : buttons) button->CallClicked();
  }
  Net::ValueArray WriteFrame(int step) {
    return c.rig.On(kPlayer, [&] {
      Record(step);
      Net::SerializationStream stream;
      c.S(kPlayer).OnRoomSerializeView(stream, {});
      return stream.TakeValues();
    });
  }
};

Scene& SharedScene() {
  static Scene scene;
  return scene;
}

// The share of a 60 fps frame one iteration takes, in percent.
class FrameBudget {
 public:
  FrameBudget() : _start(std::chrono::steady_clock::now()) {}
  void Report(benchmark::State& state) const {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - _start;
    const double perTick = elapsed.count() / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["frame_budget_%"] = perTick / (1.0 / 60.0) * 100.0;
  }

 private:
  std::chrono::steady_clock::time_point _start;
};

void BM_SyncWriteTick(benchmark::State& state) {
  auto& scene = SharedScene();
  int step = 0;
  std::size_t values = 0;
  FrameBudget budget;
  for (auto _ : state) {
    auto frame = scene.WriteFrame(++step);
    values = frame.size();
    benchmark::DoNotOptimize(frame);
  }
  budget.Report(state);
  state.counters["values"] = static_cast<double>(values);
}
BENCHMARK(BM_SyncWriteTick);

void BM_SyncReadAndApplyTick(benchmark::State& state) {
  auto& scene = SharedScene();
  const auto frame = scene.WriteFrame(1);
  auto& sync = scene.c.S(kWatcher);
  Eng::Device::Scope scope(scene.c.rig.D(kWatcher));
  FrameBudget budget;
  for (auto _ : state) {
    auto stream = Net::SerializationStream::ForReading(frame);
    sync.OnRoomSerializeView(stream, {});
    for (const auto& item : sync.SyncedObjects()) item->UpdateOnSlave();
  }
  budget.Report(state);
}
BENCHMARK(BM_SyncReadAndApplyTick);

}  // namespace
