/*
 * Checks the warm-up helpers on a loader device whose frames are stepped by hand. Routines run on
 * a component, and a shared trace shows which step each asset reached in which frame. The camera
 * tests compare positions with the camera's own viewport conversion, and the cube is followed
 * through its handles from creation over reuse to its destruction and replacement.
 */
#include "engine/assets/precacher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_test_support.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/render/mesh.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/scene/transform.h"
#include "platform/engine/scene/world.h"

namespace Quarn {
namespace {

// Warms itself over two frames, tracing its steps.
class Glow : public PrecachableDataAsset {
 public:
  // Not owned: the test's vector has to outlive the last step of the routine.
  std::vector<std::string>* trace = nullptr;
  std::string name;

 protected:
  // Hands the members to a static coroutine as arguments, so the steps work on their own copies
  // and do not reach back into the asset after a wait.
  Eng::Routine _precache() override { return Steps(trace, name); }

 private:
  static Eng::Routine Steps(std::vector<std::string>* trace, std::string name) {
    trace->push_back(name + " 1");
    co_await Eng::NextFrame{};
    trace->push_back(name + " 2");
  }
};

// Implements the interface directly, so the empty answer is tested without the once-only flag of
// the data asset class.
class Nothing : public IPrecachable {
 public:
  Eng::Routine Precache() override { return Eng::Routine(); }
};

TEST(PrecacherTest, DataAssetsWarmOnceAndInOrder) {
  Assets::Testing::LoaderDevice d;
  std::vector<std::string> trace;
  auto a = Eng::DataAsset::CreateInstance<Glow>();
  auto b = Eng::DataAsset::CreateInstance<Glow>();
  a->trace = b->trace = &trace;
  a->name = "a";
  b->name = "b";
  // The null handle in the middle must be passed over without a wait or a crash.
  std::vector<Eng::Handle<Glow>> items{a, nullptr, b};
  auto runner = Eng::SceneObject::Create("Runner")->AddComponent<Assets::AssetCatalogLoaderInformer>();
  auto all = runner->StartRoutine(Precacher::Precache(items));
  // StartRoutine runs up to the first wait at once, so a's first step is there before a frame has
  // passed.
  EXPECT_EQ(trace, (std::vector<std::string>{"a 1"}));
  d.device.StepFrame();
  // One frame resumes a, which ends, and the sequence goes on to b within the same frame. Two
  // assets of two steps each thus need two frames in all.
  EXPECT_EQ(trace, (std::vector<std::string>{"a 1", "a 2", "b 1"}));
  d.device.StepFrame();
  EXPECT_TRUE(all.IsFinished());
  EXPECT_FALSE(a->Precache().IsValid()) << "warmed once per load";

  // Empty routines are skipped without a wait, so the sequence reaches its end inside
  // StartRoutine.
  std::vector<std::shared_ptr<IPrecachable>> nothing{std::make_shared<Nothing>(), std::make_shared<Nothing>()};
  EXPECT_TRUE(runner->StartRoutine(Precacher::Precache(nothing)).IsFinished()) << "ends in its first step";
  EXPECT_TRUE(runner->StartRoutine(Precacher::Precache(std::vector<std::shared_ptr<IPrecachable>>{})).IsFinished());

  // The base warm-up ends at once.
  auto base = Eng::DataAsset::CreateInstance<PrecachableDataAsset>();
  auto routine = base->Precache();
  ASSERT_TRUE(routine.IsValid());
  // Step gives false once the routine has ended, which the base's routine does in its first step.
  EXPECT_FALSE(routine.Step());
  EXPECT_FALSE(base->Precache().IsValid());
}

TEST(PrecacherTest, AnObjectIsPutInFrontOfTheMainCamera) {
  Assets::Testing::LoaderDevice d;
  auto camera = Eng::SceneObject::Create("Main Camera");
  // The tag makes this the camera that Camera::Main() returns.
  camera->SetTag(Eng::Camera::kMainCameraTag);
  auto component = camera->AddComponent<Eng::Camera>();
  camera->TransformPtr()->SetPosition(Eng::Vector3(1, 2, -10));
  auto effect = Eng::SceneObject::Create("Effect");
  Precacher::PrecacheThisFrame(effect.Get());
  const auto expected = component->ViewportToWorldPoint(Eng::Vector3(0.5f, 0.5f, 0.01f));
  EXPECT_TRUE(effect->TransformPtr()->Position().Equals(expected));
  // The camera stands at z = -10 and looks along +z, so 0.01 in front of it is -10 + 0.01 = -9.99.
  EXPECT_NEAR(effect->TransformPtr()->Position().z, -9.99f, 1e-4);
}

TEST(PrecacherTest, MaterialsAreShownOnOneCubeUntilTheWarmUpEnds) {
  Assets::Testing::LoaderDevice d;
  auto red = Eng::Material::Create("Red");
  auto blue = Eng::Material::Create("Blue");
  // Counted before the first call, so the equality below shows that a call without a camera adds
  // no object.
  const auto objects = Eng::World::Current().ObjectCount();
  Precacher::PrecacheThisFrame(red);
  EXPECT_FALSE(Precacher::WarmUpRenderer()) << "no main camera: nothing";
  EXPECT_EQ(Eng::World::Current().ObjectCount(), objects);

  auto camera = Eng::SceneObject::Create("Main Camera");
  camera->SetTag(Eng::Camera::kMainCameraTag);
  auto component = camera->AddComponent<Eng::Camera>();
  camera->TransformPtr()->SetPosition(Eng::Vector3(1, 2, -10));
  const auto expected = component->ViewportToWorldPoint(Eng::Vector3(0.5f, 0.5f, 0.01f));

  Precacher::PrecacheThisFrame(red);
  auto renderer = Precacher::WarmUpRenderer();
  ASSERT_TRUE(renderer);
  // A handle to the scene object itself, kept to see later that more than the renderer is
  // destroyed.
  Eng::Handle<Eng::SceneObject> cube(renderer->Owner());
  EXPECT_EQ(cube->Name(), Eng::SceneObject::kDefaultName);
  EXPECT_TRUE(cube->ActiveSelf());
  EXPECT_TRUE(cube->TransformPtr()->Position().Equals(expected));
  EXPECT_EQ(renderer->SharedMaterials(), (std::vector<Eng::Handle<Eng::Material>>{red}));
  // A mesh filter first, then the renderer; the mesh is the cube of size 1.
  ASSERT_EQ(cube->Components().size(), 3u);
  auto filter = cube->GetComponent<Eng::MeshFilter>();
  ASSERT_TRUE(filter);
  EXPECT_EQ(cube->Components()[1].get(), filter.Get());
  EXPECT_EQ(cube->Components()[2].get(), renderer.Get());
  auto mesh = filter->SharedMesh();
  ASSERT_TRUE(mesh);
  // Eight corners shared between the faces; 6 faces of 2 triangles with 3 indices each make 36.
  EXPECT_EQ(mesh->VertexCount(), 8);
  EXPECT_EQ(mesh->Triangles().size(), 36u);
  // The argument of CreateCube works as half an edge: 1 gives edges of length 2.
  EXPECT_TRUE(mesh->Bounds().Size().Equals(Eng::Vector3(2, 2, 2)));

  // A second warm-up reuses the cube, moved and with the other material.
  camera->TransformPtr()->SetPosition(Eng::Vector3(-3, 0, -5));
  Precacher::PrecacheThisFrame(blue);
  EXPECT_EQ(Precacher::WarmUpRenderer(), renderer);
  EXPECT_EQ(renderer->SharedMaterial(), blue);
  EXPECT_EQ(renderer->SharedMaterials().size(), 1u);
  EXPECT_TRUE(cube->TransformPtr()->Position().Equals(
      component->ViewportToWorldPoint(Eng::Vector3(0.5f, 0.5f, 0.01f))));

  Precacher::EndPrecache();
  // The step lets the destruction go through before the handles are tested.
  d.device.StepFrame();
  EXPECT_FALSE(cube) << "the whole scene object goes";
  EXPECT_FALSE(Precacher::WarmUpRenderer());
  Precacher::EndPrecache();  // nothing left to end

  Precacher::PrecacheThisFrame(red);
  ASSERT_TRUE(Precacher::WarmUpRenderer());
  EXPECT_NE(Precacher::WarmUpRenderer(), renderer) << "a new cube";
  EXPECT_EQ(Precacher::WarmUpRenderer()->SharedMaterial(), red);
}

TEST(PrecacherTest, EachDeviceHasItsOwnCube) {
  Assets::Testing::LoaderDevice a;
  auto camera = Eng::SceneObject::Create("Main Camera");
  camera->SetTag(Eng::Camera::kMainCameraTag);
  camera->AddComponent<Eng::Camera>();
  Precacher::PrecacheThisFrame(Eng::Material::Create());
  ASSERT_TRUE(Precacher::WarmUpRenderer());
  {
    // While b is the current device its own slot is looked up, which is empty although a's cube
    // still exists.
    Assets::Testing::LoaderDevice b;
    EXPECT_FALSE(Precacher::WarmUpRenderer());
  }
}

}  // namespace
}  // namespace Quarn
