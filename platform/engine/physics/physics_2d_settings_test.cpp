// A scene's 2-D physics settings: the gravity they give the device's world
// while enabled, the gravity put back when they go, and a body falling by
// it. Fixed steps of 0.02 s, one per frame.
#include <gtest/gtest.h>

#include "platform/engine/assets/content.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/physics/physics_2d.h"
#include "platform/engine/physics/rigidbody_2d.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"

namespace Eng {
namespace {

class Physics2DSettingsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEngineTypes(); }
  // A scene template holding the settings, as authored.
  static Handle<SceneObject> Scene(const char* gravity) {
    return Content::ParseTemplate(std::string(R"({"template": {"name": "Kitchen", "components": [
        {"type": "Engine.Physics2DSettings", "fields": {"_gravity": )") +
                                      gravity + "}}]}}",
                                  "Tests/Kitchen");
  }
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};
};

TEST_F(Physics2DSettingsTest, TheSettingsPullWhileEnabledAndPutTheFormerGravityBack) {
  EXPECT_EQ(Physics2D::Gravity(), Vector2(0, 0)) << "no gravity until a scene sets it";
  Physics2D::SetGravity({1, 2});
  auto scene = Instantiate(*Scene("[0, -9.81]"));
  auto settings = scene->GetComponent<Physics2DSettings>();
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->Gravity(), Vector2(0, -9.81f));
  EXPECT_EQ(Physics2D::Gravity(), Vector2(0, -9.81f));
  settings->SetEnabled(false);
  EXPECT_EQ(Physics2D::Gravity(), Vector2(1, 2)) << "the gravity the world had before";
  settings->SetEnabled(true);
  EXPECT_EQ(Physics2D::Gravity(), Vector2(0, -9.81f));
  scene->SetActive(false);
  EXPECT_EQ(Physics2D::Gravity(), Vector2(1, 2));
  scene->SetActive(true);
  Object::DestroyImmediate(scene.Get());
  EXPECT_EQ(Physics2D::Gravity(), Vector2(1, 2)) << "destroyed with its scene";
}

TEST_F(Physics2DSettingsTest, ABodyFallsByTheScenesGravity) {
  auto scene = Instantiate(*Scene("[0, -10]"));
  auto berry = SceneObject::Create("Berry");
  berry->AddComponent<CircleCollider2D>()->SetRadius(0.1f);
  auto body = berry->AddComponent<Rigidbody2D>();
  device.StepFrames(10);
  // v += g dt, y += v dt: 0.02 x 0.2 x (1 + 2 + ... + 10) = 0.22 down.
  EXPECT_NEAR(body->Position().y, -0.22f, 1e-5f);
  EXPECT_EQ(body->Position().x, 0.0f);
}

}  // namespace
}  // namespace Eng
