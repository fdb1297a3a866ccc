/*
 * Checks the parallax layers and the vertical wrap by moving cameras or objects by hand, stepping
 * the device and comparing world positions. A layer works with differences between frames, so the
 * order of move and step matters in these tests: a move counts once the next frame has run, and a
 * move made before the layer takes its starting position does not count.
 */
#include "engine/behaviours/parallax.h"

#include <gtest/gtest.h>

#include "engine/engine_integration_types.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/scene.h"

namespace Halcyra::Lib::Util {
namespace {

using Eng::Device;
using Eng::Handle;
using Eng::SceneObject;
using Eng::Vector3;

class ParallaxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Quarn::Engine::RegisterEngineIntegrationTypes(); }
  Device device{Eng::Testing::FixedStepOptions("parallax")};
  Device::Scope scope{device};

  static Handle<Eng::Camera> MakeCamera(const char* name, bool main) {
    auto object = SceneObject::Create(name);
    // The tag is what makes this the camera that Camera::Main() returns; one created without it
    // can only be followed through Init.
    if (main) object->SetTag(Eng::Camera::kMainCameraTag);
    object->TransformPtr()->SetPosition({0, 0, -10});
    return object->AddComponent<Eng::Camera>();
  }
  static void Move(const Handle<Eng::Camera>& camera, Vector3 d) {
    auto* t = camera->Owner()->TransformPtr();
    const Vector3 p = t->Position();
    t->SetPosition({p.x + d.x, p.y + d.y, p.z + d.z});
  }
  static Vector3 At(const Eng::Component& c) { return c.Owner()->TransformPtr()->Position(); }
};

TEST_F(ParallaxTest, ALayerFollowsTheMainCameraByItsFactors) {
  auto camera = MakeCamera("Main", true);
  struct Case {
    float fx, fy;
    Vector3 expected;  // after the camera moved (2, 4, 1) twice
  };
  // The camera moves (4, 8, 2) in total and the layers start at (1, 1, 5). Factors 0.5 and 0 give
  // x 1 + 2 = 3, y 1 and z 5 + 2 = 7.
  const Case cases[] = {
      {0.5f, 0.0f, {3, 1, 7}},  // half as far in x, not in y, fully in z
      {1.0f, 1.0f, {5, 9, 7}},  // with the camera: fixed on screen
      {0.0f, 0.25f, {1, 3, 7}},
  };
  std::vector<Handle<ParallaxLayer>> layers;
  for (const Case& c : cases) {
    auto object = SceneObject::Create("Layer");
    object->TransformPtr()->SetPosition({1, 1, 5});
    auto layer = object->AddComponent<ParallaxLayer>();
    layer->ParallaxFactorX = c.fx;
    layer->ParallaxFactorY = c.fy;
    layers.push_back(layer);
  }
  // Steps one frame with the camera still at its start, so the layers hold that position before
  // the first move.
  device.StepFrame();
  for (int i = 0; i < 2; ++i) {
    Move(camera, {2, 4, 1});
    device.StepFrame();
  }
  for (std::size_t i = 0; i < layers.size(); ++i)
    EXPECT_TRUE(At(*layers[i]).Equals(cases[i].expected)) << i;

  // Re-enabling remembers the camera again: movement while disabled is lost.
  layers[0]->SetEnabled(false);
  // If this move counted, it would add 5 to the layer's x and give 8 instead of 3.
  Move(camera, {10, 0, 0});
  device.StepFrame();
  layers[0]->SetEnabled(true);
  device.StepFrame();
  EXPECT_TRUE(At(*layers[0]).Equals(Vector3(3, 1, 7)));
}

TEST_F(ParallaxTest, WithoutAMainCameraNothingMoves) {
  auto object = SceneObject::Create("Layer");
  auto layer = object->AddComponent<ParallaxLayer>();
  layer->ParallaxFactorX = 0.5f;
  device.StepFrames(3);
  EXPECT_TRUE(At(*layer).Equals(Vector3(0, 0, 0)));
  EXPECT_TRUE(device.Log().Messages().empty());
}

TEST_F(ParallaxTest, TheComponentFollowsTheCameraGivenToInit) {
  auto main = MakeCamera("Main", true);
  auto other = MakeCamera("Other", false);
  auto layer = SceneObject::Create("Layer")->AddComponent<Halcyra::Calypto::Components::ParallaxLayerComponent>();
  layer->ParallaxFactorX = 0.5f;
  layer->ParallaxFactorY = 0.5f;
  Move(main, {4, 4, 0});
  device.StepFrame();
  EXPECT_TRUE(At(*layer).Equals(Vector3(0, 0, 0))) << "no camera yet";

  Move(other, {6, 0, 0});
  layer->Init(other.Get());
  device.StepFrame();
  EXPECT_TRUE(At(*layer).Equals(Vector3(0, 0, 0))) << "Init remembers the position";
  Move(other, {2, -2, 3});
  // Following the main camera would add 50 to x, so the expected 1 shows that only the camera from
  // Init counts.
  Move(main, {100, 0, 0});
  device.StepFrame();
  EXPECT_TRUE(At(*layer).Equals(Vector3(1, -1, 3)));
}

TEST_F(ParallaxTest, AnObjectWrapsThroughTheAreaWithItsOvershoot) {
  auto areaObject = SceneObject::Create("Area");
  auto area = areaObject->AddComponent<Eng::RectTransform>();
  area->SetSizeDelta({4, 10});  // y from -5 to 5
  struct Case {
    float y, expected;
  };
  // The edges at 5 and -5 count as inside and stay. 6.5 is 1.5 too high and lands 1.5 above the
  // lower edge, at -3.5.
  const Case cases[] = {{5.0f, 5.0f}, {-5.0f, -5.0f}, {6.5f, -3.5f}, {-7.0f, 3.0f}, {0.25f, 0.25f}};
  for (const Case& c : cases) {
    auto object = SceneObject::Create("Mover");
    // x 9 lies outside the area's width of 4, yet the object wraps: y alone decides.
    object->TransformPtr()->SetPosition({9, c.y, 2});
    auto wrap = object->AddComponent<EndlessVerticalMoveArea>();
    wrap->Area = area;
    device.StepFrame();
    EXPECT_TRUE(At(*wrap).Equals(Vector3(9, c.expected, 2))) << c.y;
    Eng::Object::Destroy(object.Get());
  }
  auto loose = SceneObject::Create("Loose");
  loose->TransformPtr()->SetPosition({0, 50, 0});
  // Area is left unset, so even y 50 must stay as it is.
  loose->AddComponent<EndlessVerticalMoveArea>();
  device.StepFrame();
  EXPECT_EQ(loose->TransformPtr()->Position().y, 50.0f);
}

}  // namespace
}  // namespace Halcyra::Lib::Util
