/*
 * Tests the spawning kit on a simulated device whose frames advance when a test steps them, so
 * destruction and lifetimes can be checked frame by frame. The fixture builds templates, layouts
 * and spawners in code and turns clones into text lines that show name, local position and parent,
 * so one comparison covers all three. Private fields are filled through their described names. A
 * derived fixture adds a camera, an event system and a clickable pad for simulated taps.
 */
#include "engine/behaviours/spawning.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/engine_integration_types.h"
#include "platform/engine/assets/content.h"
#include "platform/engine/scene/create_asset_menu.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/physics_2d.h"
#include "platform/engine/device/screen.h"
#include "platform/runtime/described_fields.h"

namespace Halcyra::Lib::Spawning {
namespace {

using Eng::Device;
using Eng::Handle;
using Eng::SceneObject;
using Eng::Vector3;
using Lines = std::vector<std::string>;

class SpawningTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Quarn::Engine::RegisterEngineIntegrationTypes(); }
  // Declared before scope, so it is built first and outlives the scope that refers to it.
  Device device{Eng::Testing::FixedStepOptions("spawning")};
  Device::Scope scope{device};

  // The template stands at (7, 7, 7), so a clone left at its template's own position would show up
  // as "@7,7" in Describe.
  static Handle<SceneObject> Template(const std::string& name) {
    return Eng::Content::ParseTemplate(
        R"({"template": {"name": ")" + name + R"(", "transform": {"position": [7, 7, 7]}}})",
        "content/Tests/" + name + ".json");
  }
  static Handle<SpawnLayout> Layout(std::vector<Vector3> points) {
    auto layout = Eng::DataAsset::CreateInstance<SpawnLayout>();
    layout->SetName("Row");
    System::DescribedField<std::vector<Vector3>>(*layout, "_points") = std::move(points);
    return layout;
  }
  // The spawner stands at x = 100 so that local and world positions differ: a clone at local x 1
  // is at world x 101, and mixing the two up fails the comparison. Adding the component to an
  // active object runs Awake at once, so the container exists on return.
  static Handle<SpawnSystem> System(const char* name = "Spawner") {
    auto object = SceneObject::Create(name);
    object->TransformPtr()->SetPosition({100, 0, 0});
    return object->AddComponent<SpawnSystem>();
  }
  // Gives "name@x,y in parent" per object, from the local position. The casts cut off fractions
  // and z is left out, so tests use whole numbers; an object without a parent must not be passed,
  // since the parent is dereferenced.
  static Lines Describe(const std::vector<Handle<SceneObject>>& objects) {
    Lines out;
    for (const auto& o : objects) {
      const Vector3 p = o->TransformPtr()->LocalPosition();
      out.push_back(o->Name() + "@" + std::to_string(static_cast<int>(p.x)) + "," +
                    std::to_string(static_cast<int>(p.y)) + " in " + o->TransformPtr()->ParentPtr()->Owner()->Name());
    }
    return out;
  }
  static std::vector<Handle<SceneObject>> Children(const Eng::Transform& t) {
    std::vector<Handle<SceneObject>> out;
    for (auto* child : t.ChildrenRaw()) out.emplace_back(child->Owner());
    return out;
  }
};

const std::vector<Vector3> kFivePoints{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}};

TEST_F(SpawningTest, ALayoutSpawnsAsManyAsItHasPointsAndTemplates) {
  auto spawner = System();
  ASSERT_TRUE(spawner->Container());
  EXPECT_EQ(spawner->Container()->Name(), "SpawnerContainer");
  EXPECT_EQ(spawner->Container()->ParentPtr(), spawner->Owner()->TransformPtr());
  EXPECT_TRUE(spawner->Container()->LocalPosition().Equals(Vector3(0, 0, 0)));

  SpawnInfo info;
  info.Layout = Layout(kFivePoints);
  info.Templates = {Template("A"), Template("B"), Template("C")};
  EXPECT_FALSE(info.ContainsNullTemplates());
  auto spawned = spawner->Load(&info, false);
  EXPECT_EQ(Describe(spawned),
            (Lines{"A@1,0 in SpawnerContainer", "B@2,0 in SpawnerContainer", "C@3,0 in SpawnerContainer"}));

  // More templates than points: the extra templates are ignored.
  info.Layout = Layout({{9, 9, 0}});
  EXPECT_EQ(Describe(spawner->Load(&info, false)), (Lines{"A@9,9 in SpawnerContainer"}));
  EXPECT_EQ(spawner->Container()->ChildCount(), 4) << "without destroyChildren the container keeps what it held";

  spawner->Load(&info, true);
  // Children cleared by the call leave at the end of the frame, so the four old ones are still
  // there until a frame has run.
  device.StepFrame();
  EXPECT_EQ(Describe(Children(*spawner->Container())), (Lines{"A@9,9 in SpawnerContainer"}));
}

TEST_F(SpawningTest, RandomizedPointsAreOrderedByOneKeyDrawPerPoint) {
  auto scripted = std::make_shared<Eng::ScriptedRandom>();
  // Keys go to the points in order: x 1 gets 40, 2 gets 10, 3 gets 30, 4 gets 20 and 5 gets 50.
  // Sorted by key the points run 2, 4, 3, 1, 5, and the three templates take the first three.
  for (int key : {40, 10, 30, 20, 50}) scripted->PushInt(key);
  // The recorder is built on the scripted source, so the deleter below captures that source to
  // keep it alive as long as the recorder.
  auto* recorder = new Eng::RecordingRandom(*scripted);
  device.SetRandomSource(
      std::shared_ptr<Eng::IRandomSource>(recorder, [scripted](Eng::IRandomSource* r) { delete r; }));
  const Eng::RecordingRandom& recording = *recorder;
  auto spawner = System();
  SpawnInfo info;
  info.Layout = Layout(kFivePoints);
  info.Templates = {Template("A"), Template("B"), Template("C")};
  EXPECT_EQ(Describe(spawner->Load(&info, true, false)),
            (Lines{"A@2,0 in SpawnerContainer", "B@4,0 in SpawnerContainer", "C@3,0 in SpawnerContainer"}));
  ASSERT_EQ(recording.Calls().size(), 5u);
  for (const auto& call : recording.Calls()) {
    EXPECT_EQ(call.kind, "int");
    EXPECT_EQ(call.a, 0.0);
    EXPECT_EQ(call.b, static_cast<double>(INT_MAX));
  }
  EXPECT_EQ(info.Layout->Points()[0].x, 1.0f) << "the layout itself keeps its order";
}

TEST_F(SpawningTest, BadInfosFailBeforeAnythingIsDestroyedOrMade) {
  auto spawner = System();
  SpawnInfo info;
  info.Layout = Layout(kFivePoints);
  info.Templates = {Template("A")};
  // This clone must survive both failing calls below, which ask for destroyChildren.
  spawner->Load(&info, false);
  try {
    spawner->Load(nullptr, true, true);
    FAIL();
  } catch (const System::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "info");
  }
  SpawnInfo noLayout;
  noLayout.Templates = {Template("B")};
  try {
    spawner->Load(&noLayout, true);
    FAIL();
  } catch (const System::InvalidOperationException& e) {
    EXPECT_EQ(e.Message(), "Layout wasn't selected for provided SpawnInfo");
  }
  // Without this frame a clear done by mistake would not show yet, as destruction waits for the
  // frame's end.
  device.StepFrame();
  EXPECT_EQ(Describe(Children(*spawner->Container())), (Lines{"A@1,0 in SpawnerContainer"}));

  noLayout.Templates.push_back(nullptr);
  EXPECT_TRUE(noLayout.ContainsNullTemplates());
}

TEST_F(SpawningTest, TemplatesWithPositionsAndAGivenContainer) {
  auto holder = SceneObject::Create("Holder");
  auto object = SceneObject::Create("Spawner");
  // Inactive while the component is added, so Awake waits until _container has been assigned.
  object->SetActive(false);
  auto spawner = object->AddComponent<SpawnSystem>();
  System::DescribedField<Handle<Eng::Transform>>(*spawner, "_container") = holder->GetTransform();
  object->SetActive(true);
  EXPECT_EQ(spawner->Container().Get(), holder->TransformPtr());
  EXPECT_EQ(object->TransformPtr()->ChildCount(), 0);

  std::vector<SpawnSystem::TemplateAtPosition> pairs{{Template("B"), {5, 6, 0}}, {Template("A"), {-1, 2, 0}}};
  EXPECT_EQ(Describe(spawner->Load(pairs, false)), (Lines{"B@5,6 in Holder", "A@-1,2 in Holder"}));
  spawner->Load(pairs, true);
  device.StepFrame();
  EXPECT_EQ(holder->TransformPtr()->ChildCount(), 2);
  spawner->ClearContainer();
  device.StepFrame();
  EXPECT_EQ(holder->TransformPtr()->ChildCount(), 0);
}

TEST_F(SpawningTest, TheDataAssetHoldsLayoutsAsChildren) {
  auto data = Eng::DataAsset::CreateInstance<SpawnSystemData>();
  EXPECT_EQ(data->DefaultChildName(), "New Layout");
  data->Children.push_back(Layout(kFivePoints));
  ASSERT_EQ(data->Items().size(), 1u);
  EXPECT_EQ(data->Items()[0]->ToString(), "Row");
  const auto* menu = System::TypeOf<SpawnSystemData>().GetAttribute<Eng::CreateAssetMenuAttribute>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->fileName, "SpawnSystemData");
  EXPECT_EQ(menu->menuName, "Data/Spawn system/Spawn System Data");

  // The JSON names the type as in SYSTEM_CLASS and the field as in Describe, so changing either
  // string breaks this text.
  auto parsed = Eng::Content::ParseDataAsset(
                    R"({"dataAsset": {"type": "Halcyra.Lib.Spawning.SpawnLayout", "name": "Corners",
                        "fields": {"_points": [[0, 0, 0], [1, 2, 3]]}}})",
                    "content/Tests/Corners.json")
                    .As<SpawnLayout>();
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->ToString(), "Corners");
  ASSERT_EQ(parsed->Points().size(), 2u);
  EXPECT_TRUE(parsed->Points()[1].Equals(Vector3(1, 2, 3)));
}

// --- short-lived clones ------------------------------------------------------------

TEST_F(SpawningTest, HelperClonesLiveOneLifetimeOfUnscaledTimeEach) {
  // Scaled time stands still, so only a delay in unscaled time can end the clones.
  Eng::Time::SetTimeScale(0.0f);
  auto helperObject = SceneObject::Create("Helper");
  helperObject->TransformPtr()->SetPosition({3, 4, 5});
  auto helper = helperObject->AddComponent<Halcyra::Lib::Util::SpawnHelper>();
  System::DescribedField<Handle<SceneObject>>(*helper, "_template") = Template("Puff");
  helper->Spawn();
  auto first = Children(*helperObject->TransformPtr()).back();
  EXPECT_TRUE(first->TransformPtr()->Position().Equals(Vector3(3, 4, 5)));
  device.StepFrames(10);
  helper->Spawn();
  auto second = Children(*helperObject->TransformPtr()).back();
  ASSERT_NE(first.Get(), second.Get());

  // A delayed call starts in the next frame; one second is 50 frames.
  device.StepFrames(40);
  // 10 + 40 = 50 frames have passed since the first spawn; with the starting frame its life ends
  // on frame 51.
  EXPECT_TRUE(first);
  EXPECT_TRUE(first->ActiveSelf());
  device.StepFrame();
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  // The second clone came 10 frames later, so it ends on frame 61: 51 + 9 = 60 still finds it, one
  // more does not.
  device.StepFrames(9);
  EXPECT_TRUE(second);
  device.StepFrame();
  EXPECT_FALSE(second);

  // A clone destroyed early is left alone.
  helper->Spawn();
  Eng::Object::Destroy(Children(*helperObject->TransformPtr()).back().Get());
  // 60 frames run past the moment the delayed call fires (51), which must then pass over the dead
  // handle without logging.
  device.StepFrames(60);
  EXPECT_TRUE(device.Log().Messages().empty());
}

class SpawnOnClickTest : public SpawningTest {
 protected:
  void SetUp() override {
    // 1000 x 1000 pixels, 100 per world unit, the centre on the origin.
    Eng::Screen::SetResolution(1000, 1000);
    auto cam = SceneObject::Create("Camera");
    cam->TransformPtr()->SetPosition({0, 0, -10});
    cam->AddComponent<Eng::Camera>();
    cam->AddComponent<Eng::Physics2DRaycaster>();
    SceneObject::Create("EventSystem")->AddComponent<Eng::EventSystem>();
    auto object = SceneObject::Create("Pad");
    object->TransformPtr()->SetPosition({0, 0, 3});
    // The 8 x 8 collider spans -4 to 4 world units, which is pixels 100 to 900 on both axes, so
    // the taps of the tests hit it.
    object->AddComponent<Eng::BoxCollider2D>()->SetSize({8, 8});
    pad = object->AddComponent<Halcyra::Lib::Util::SpawnOnClick>();
    System::DescribedField<Handle<SceneObject>>(*pad, "_template") = Template("Star");
    // Half a second is 25 frames, so a clone outlives the 4 frames after a tap and is gone after
    // 30 more.
    System::DescribedField<float>(*pad, "_spawnObjectLifeTime") = 0.5f;
    sub = pad->_onClick.AddListener([this] { ++clicks; });
  }
  Handle<Halcyra::Lib::Util::SpawnOnClick> pad;
  System::SubscriptionPtr sub;
  int clicks = 0;
};

TEST_F(SpawnOnClickTest, AClickDropsAShortLivedCloneAtThePointer) {
  // Pixel (700, 300) is (700 - 500) / 100 = 2 and (300 - 500) / 100 = -2 in world units; the z of
  // 3 is the pad's.
  Eng::SimulatedInput::Tap(700, 300, 0);
  device.StepFrames(4);
  ASSERT_EQ(clicks, 1);
  auto children = Children(*pad->Owner()->TransformPtr());
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0]->Name(), "Star");
  const Vector3 at = children[0]->TransformPtr()->Position();
  EXPECT_TRUE(at == Vector3(2, -2, 3)) << at.x << "," << at.y;  // the camera's conversion rounds
  EXPECT_EQ(at.z, 3.0f);
  device.StepFrames(30);
  EXPECT_FALSE(children[0]);

  Eng::SimulatedInput::Tap(400, 600);  // the mouse
  device.StepFrames(4);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(pad->Owner()->TransformPtr()->ChildCount(), 1);
}

TEST_F(SpawnOnClickTest, ASecondFingerSpawnsNothing) {
  // The same spot spawns a clone with pointer id 0; only the id differs here.
  Eng::SimulatedInput::Tap(700, 300, 1);
  device.StepFrames(4);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(pad->Owner()->TransformPtr()->ChildCount(), 0);
}

}  // namespace
}  // namespace Halcyra::Lib::Spawning
