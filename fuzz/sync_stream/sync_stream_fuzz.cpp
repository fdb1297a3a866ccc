// The synchroniser's per-tick stream as a hostile playing device sends it:
// the values of one tick, read by a watching device's classroom
// synchroniser whose activity holds one component of every item kind (a
// button, a scroll, a slider, a number, a tracing layer, an abacus row, a
// drag-and-drop logic with its pieces, a loose draggable piece, a choice set
// and a fill painter registered by hand) and a creation function, then
// applied as the watcher's frame applies it.
//
// Input: byte 0 says which reset session the tick claims (0: the next one,
// 1: the one before, anything else: the watcher's own); the rest is read as
// the room service's tagged values, one after another, as far as they read.
//
// Properties:
// - nothing escapes the reading or the applying of a tick (a bad tick stops
//   with a log line);
// - a tick never renumbers or reorders the items: those left are the ones
//   from before but the ones it named gone, followed by the ones it created;
// - a tick of a later session waits (held back, at most the bound) and is
//   read after the next reset; one of an earlier session is dropped.
//
// One lesson (two devices, a room, the synchroniser): what an input applies
// to the components' values (a scroll's place, a bead's, a fill) stays for
// the next; after an input that created or dropped items or held a tick
// back, the activity's components are made anew and collected again under
// the first ids, and every thousandth input gets a fresh lesson, so every
// input meets the same items under the same ids. Run with
// -detect_leaks=0: remaking the scene changes the heap's size between
// inputs, which makes libFuzzer scan for leaks after nearly every input
// (most of the run's time); the corpus replayed under the sanitizer build
// checks for leaks at the end instead.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz.h"
#include "lessons/games/sync/classroom_online_synchronizer.h"
#include "lessons/games/sync/classroom_sync_test_support.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/transform.h"
#include "platform/room/wire.h"
#include "platform/runtime/described_fields.h"

namespace Fuzz::Sync {

using Dedoreruz::Classroom::ClassroomOnlineSynchronizer;
using Halcyra::Lib::Util::DraggableObject;
using DragAndDropLogic = ClassroomOnlineSynchronizer::DragAndDropLogic;
using ChoiceSet = ClassroomOnlineSynchronizer::ChoiceSet;
using FillPainter = ClassroomOnlineSynchronizer::FillPainter;
using Layer = ClassroomOnlineSynchronizer::MathDrawingNumberLayerComponent;
using Vec = Eng::Vector3;
using V = Net::Value;
constexpr std::size_t kWatcher = 0;

using Lessons::Games::Testing::TestNumber;
using namespace Lessons::Games::Testing::SyncScene;

// The lesson and its scene, the same on both devices.
struct Lesson {
  Lessons::Games::Testing::ClassroomSyncRig c;
  std::vector<std::shared_ptr<ChoiceSet>> sets{2};
  std::vector<std::shared_ptr<FillPainter>> painters{2};
  std::vector<std::int32_t> creation{-1, -1};
  // What each device's scene holds outside the activity's root.
  std::vector<std::vector<Eng::Handle<Eng::SceneObject>>> outside{2};
  std::size_t items = 0;

  Lesson() {
    Lessons::Games::Testing::RegisterClassroomSyncTestTypes();
    Fuzz::Require(c.Start(), "the lesson starts");
    c.Build([&](std::size_t i, Eng::SceneObject& root) { Build(i, root); });
    c.ResetAll();
    items = c.S(kWatcher).SyncedObjects().size();
  }
  ~Lesson() {
    c.rig.OnEach([&](std::size_t i) {
      if (painters[i]) painters[i]->Dispose();
      painters[i].reset();
      sets[i].reset();
    });
  }

  // The lesson as it was made, without making the room again: on both
  // devices the activity is unloaded (held-back ticks dropped, items
  // cleared), its components destroyed and made anew (the painter, the
  // choice set and their picture stay: a tick never destroys them), the
  // object ids counted from 1 again, then the reset that collects them.
  void Restore() {
    c.rig.OnEach([&](std::size_t i) {
      auto& sync = c.S(i);
      sync.OnUnloadActivity(Eng::Handle<Eng::Object>(c.activities[i]));
      auto& root = *c.A(i).Owner();
      for (const auto& child : root.GetTransform()->GetChildren())
        if (child) Eng::Object::DestroyImmediate(child->Owner());
      for (auto& object : outside[i])
        if (object) Eng::Object::DestroyImmediate(object.Get());
      outside[i].clear();
      System::DescribedField<std::int32_t>(sync, "_syncObjectId") = 1;
      BuildComponents(i, root);
    });
    c.ResetAll();
  }

  // The components under the activity's root and the pieces beside it.
  void BuildComponents(std::size_t i, Eng::SceneObject& root) {
    AddButton(root, "Button");
    AddScroll(root, 3);
    AddSlider(root);
    Child(root, "Number").AddComponent<TestNumber>();
    Child(root, "Tracing").AddComponent<Layer>();
    AddAbacus(root, 3);

    auto logic = Child(root, "Logic").AddComponent<DragAndDropLogic>();
    const auto pieces = AddOutsidePieces(outside[i]);
    logic->Initialization(pieces, {Eng::Vector2(0, 2), Eng::Vector2(4, 2)}, nullptr, nullptr, nullptr, nullptr,
                          false);

    auto& loose = Child(root, "Loose", Vec(3, 3, 0));
    loose.AddComponent<Eng::BoxCollider2D>();
    loose.AddComponent<DraggableObject>();
  }

  void Build(std::size_t i, Eng::SceneObject& root) {
    BuildComponents(i, root);
    auto camera = Eng::SceneObject::Create("Camera");
    camera->GetTransform()->SetPosition({0, 0, -10});
    auto outline = Eng::SceneObject::Create("Outline")->AddComponent<Eng::SpriteRenderer>();
    outline->SetSprite("Tests/Classroom/Painting/Zones");
    outline->SetSize({11, 6});
    painters[i] = std::make_shared<FillPainter>(*outline, nullptr, nullptr, std::vector<Eng::Vector2Int>{{0, 0}},
                                                camera->AddComponent<Eng::Camera>());
    sets[i] = std::make_shared<ChoiceSet>();
    sets[i]->IsSlave = i == kWatcher;

    Eng::Handle<Lessons::Games::Testing::SyncTestClassroomActivity> self(&c.A(i));
    c.A(i).onReset = [this, i, self](auto& activity) {
      activity.NetworkAddToSync(std::any(sets[i]));
      activity.NetworkAddToSync(std::any(std::static_pointer_cast<ClassroomOnlineSynchronizer::PainterBase>(painters[i])));
      if (creation[i] < 0)
        creation[i] = activity.NetworkRegisterInstantiate([this, i, self] {
          auto& made = Child(*self->Owner(), "Made");
          made.AddComponent<DraggableObject>();
          Eng::Handle<Eng::SceneObject> handle(&made);
          self->NetworkInstantiateObject(creation[i], handle);
          return handle;
        });
    };
  }
};

Net::ValueArray ReadValues(const std::uint8_t* data, std::size_t size) {
  Net::ValueArray values;
  Net::ByteReader reader(data, size);
  try {
    while (!reader.AtEnd() && values.size() < 4096) values.push_back(reader.Val());
  } catch (const Net::WireError&) {
    // what read so far is the tick
  }
  return values;
}

void WriteValue(Fuzz::Bytes& out, const V& value) {
  Net::ByteWriter w;
  w.Val(value);
  auto bytes = w.Take();
  out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace Fuzz::Sync

using namespace Fuzz::Sync;

std::vector<Fuzz::Bytes> FuzzSeeds() {
  // What the playing device writes: its own ticks, taken from a lesson.
  std::vector<Fuzz::Bytes> seeds;
  Lesson lesson;
  auto& player = lesson.c.S(1);
  lesson.c.rig.On(1, [&] {
    Net::SerializationStream stream;
    player.OnRoomSerializeView(stream, {});
    Fuzz::Bytes seed{2};
    bool first = true;
    for (const auto& v : stream.Values()) {
      if (first) {  // the session: the watcher's own
        first = false;
        continue;
      }
      WriteValue(seed, v);
    }
    seeds.push_back(seed);
  });
  // Hand-made: a creation, a click, a later session, an end message.
  auto make = [](std::uint8_t session, const Net::ValueArray& values) {
    Fuzz::Bytes seed{session};
    for (const auto& v : values) WriteValue(seed, v);
    return seed;
  };
  seeds.push_back(make(2, {V(1), V(0), V(100), V(0), V(0)}));
  seeds.push_back(make(2, {V(0), V(1), V(true), V(3), V(1), V(1), V(0)}));
  seeds.push_back(make(0, {V(0), V(0), V(0)}));
  seeds.push_back(make(2, {V(0), V(0), V(1), V(5), V(Net::Bytes{1, 2, 3})}));
  return seeds;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("TMPDIR", Fuzz::ScratchFolder().c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<Lesson> lesson;
  static int inputs = 0;
  if (!lesson || ++inputs % 1000 == 0) lesson = std::make_unique<Lesson>();
  if (size == 0) return 0;
  auto& sync = lesson->c.S(kWatcher);
  const std::int32_t session = sync.ResetSessionIndex() + (data[0] == 0 ? 1 : data[0] == 1 ? -1 : 0);
  Net::ValueArray frame{V(session)};
  for (auto& v : ReadValues(data + 1, size - 1)) frame.push_back(std::move(v));

  const auto before = sync.SyncedObjects();
  std::vector<std::int32_t> ids;
  for (const auto& item : before) ids.push_back(item->ID);
  lesson->c.rig.On(kWatcher, [&] {
    lesson->c.rig.D(kWatcher).Log().SetLimit(64);
    auto stream = Net::SerializationStream::ForReading(frame);
    sync.OnRoomSerializeView(stream, {});
    sync.ApplyReceived();
  });
  // The items left are those from before (in their order, under their ids)
  // but the ones the tick named gone, then any it created.
  const auto& after = sync.SyncedObjects();
  std::size_t kept = 0, at = 0;
  for (const auto& item : after) {
    while (at < before.size() && before[at] != item) ++at;
    if (at == before.size()) break;
    Fuzz::Require(item->ID == ids[at], "a tick keeps the items' ids");
    ++kept;
    ++at;
  }
  const bool changed = kept != before.size() || after.size() != before.size();
  const std::size_t held = sync.HeldBackFrameCount();
  Fuzz::Require(held <= Dedoreruz::Classroom::OnlineSynchronizer::kMaxHeldBackFrames, "held-back ticks are bounded");
  if (data[0] == 0) Fuzz::Require(held == 1, "a tick of the next session waits for it");
  if (held > 0) {
    // Read after the next reset, on both devices alike.
    lesson->c.ResetAll();
    Fuzz::Require(sync.HeldBackFrameCount() == 0, "a held-back tick is read after the next reset");
  }
  if (changed || held > 0) {
    lesson->Restore();
    Fuzz::Require(sync.SyncedObjects().size() == lesson->items && sync.SyncedObjects().front()->ID == 1,
                  "the lesson's items are collected again under the first ids");
  }
  return 0;
}
