/*
 * Checks the camera conversions, rays and main-camera look-up against numbers worked out by hand.
 * Each test gets its own device, made current by the fixture, so the screen size and camera list
 * start fresh. The conversion tests set the resolution before they build a camera, and the last
 * test steps a frame to carry out a deferred destruction.
 */
#include <gtest/gtest.h>

#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/scene/world.h"

namespace Eng {
namespace {

class CameraTest : public ::testing::Test {
 protected:
  Device device{Testing::FixedStepOptions()};
  // Declared after the device so that it is built later and torn down first, while the device
  // still exists.
  Device::Scope scope{device};

  Handle<Camera> MakeCamera(Vector3 position, const char* tag = Camera::kMainCameraTag) {
    auto o = SceneObject::Create("Camera");
    o->SetTag(tag);
    o->GetTransform()->SetPosition(position);
    // The new object is active, so OnEnable runs inside AddComponent and the camera is listed
    // before it is returned.
    return o->AddComponent<Camera>();
  }
};

void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(CameraTest, OrthographicConversionsFollowTheScreenAndTheOrthographicSize) {
  Screen::SetResolution(1920, 1080);
  auto cam = MakeCamera({1, 2, -10});
  EXPECT_FLOAT_EQ(cam->Aspect(), 1920.0f / 1080.0f);
  // The screen centre at depth 10 lies 10 units in front of the camera.
  ExpectNear(cam->ScreenToWorldPoint({960, 540, 10}), {1, 2, 0});
  // About 8.89 units, so the left edge lies near x = -7.89.
  const float halfWidth = 5.0f * (1920.0f / 1080.0f);
  ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {1 - halfWidth, 2 - 5, 0});
  ExpectNear(cam->ScreenToWorldPoint({1920, 1080, 0}), {1 + halfWidth, 2 + 5, -10});
  // Depth leaves x and y unchanged for an orthographic camera.
  ExpectNear(cam->ScreenToWorldPoint({480, 270, 3}), {1 - halfWidth / 2, 2 - 2.5f, -7});
  // World z = 4 is 14 units in front of a camera at z = -10.
  ExpectNear(cam->WorldToScreenPoint({1 - halfWidth / 2, 2 - 2.5f, 4}), {480, 270, 14});
  // y = 7 is 5 above the camera, exactly the orthographic size, hence the top edge at 1.
  ExpectNear(cam->WorldToViewportPoint({1, 7, 0}), {0.5f, 1.0f, 10});
  ExpectNear(cam->ViewportToWorldPoint({1, 0.5f, 10}), {1 + halfWidth, 2, 0});
  ExpectNear(cam->ScreenToViewportPoint({960, 270, 1}), {0.5f, 0.25f, 1});

  const Ray ray = cam->ScreenPointToRay({960, 540, 0});
  ExpectNear(ray.Origin(), {1, 2, -10 + 0.3f});
  ExpectNear(ray.Direction(), {0, 0, 1});
}

TEST_F(CameraTest, AViewportRectAndARotationChangeTheMapping) {
  Screen::SetResolution(1000, 500);
  auto cam = MakeCamera({0, 0, -10});
  cam->SetRect(Rect(0.5f, 0.0f, 0.5f, 1.0f));  // the right half: 500 x 500 pixels
  EXPECT_EQ(cam->PixelRect(), Rect(500, 0, 500, 500));
  EXPECT_FLOAT_EQ(cam->Aspect(), 1.0f);
  // Pixel 750 is the middle of a rect that starts at 500 and is 500 wide, so it maps to viewport x
  // = 0.5.
  ExpectNear(cam->ScreenToWorldPoint({750, 250, 10}), {0, 0, 0});
  ExpectNear(cam->ScreenToWorldPoint({1000, 250, 10}), {5, 0, 0});

  cam->GetTransform()->SetRotation(Quaternion::Euler(0, 0, 90));  // rolled a quarter turn
  // The right edge is (5, 0) in camera space; the quarter turn carries it to (0, 5).
  ExpectNear(cam->ScreenToWorldPoint({1000, 250, 10}), {0, 5, 0});
  ExpectNear(cam->WorldToScreenPoint({0, 5, 0}), {1000, 250, 10});

  // A set aspect wins over the square pixel rect, so the half width becomes 5 * 2 = 10.
  cam->SetAspect(2.0f);
  cam->GetTransform()->SetRotation(Quaternion::Identity());
  ExpectNear(cam->ScreenToWorldPoint({1000, 250, 10}), {10, 0, 0});
  cam->ResetAspect();
  EXPECT_FLOAT_EQ(cam->Aspect(), 1.0f);
}

TEST_F(CameraTest, PerspectiveConversionsScaleWithDepth) {
  Screen::SetResolution(800, 800);
  auto cam = MakeCamera({0, 0, 0});
  cam->SetOrthographic(false);
  cam->SetFieldOfView(90.0f);  // half height = depth
  ExpectNear(cam->ViewportToWorldPoint({1, 0.5f, 2}), {2, 0, 2});
  ExpectNear(cam->ViewportToWorldPoint({0.5f, 0, 4}), {0, -4, 4});
  ExpectNear(cam->WorldToViewportPoint({3, 3, 3}), {1, 1, 3});
  const Ray ray = cam->ScreenPointToRay({800, 400, 0});
  // At the near depth of 0.3 the half width is also 0.3, and pixel 800 is the right edge.
  ExpectNear(ray.Origin(), {0.3f, 0, 0.3f});
  const float d = 1.0f / std::sqrt(2.0f);
  ExpectNear(ray.Direction(), {d, 0, d});
}

TEST_F(CameraTest, TheMainCameraIsTheFirstEnabledTaggedOne) {
  EXPECT_EQ(Camera::Main(), nullptr);
  auto plain = MakeCamera({}, "Untagged");
  EXPECT_EQ(Camera::Main(), nullptr);
  auto first = MakeCamera({});
  auto second = MakeCamera({});
  EXPECT_EQ(Camera::Main(), first.Get());
  first->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), second.Get());
  second->GetSceneObject()->SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  first->SetEnabled(true);
  EXPECT_EQ(Camera::Main(), first.Get());
  // The second camera is enabled but its object is inactive, so it is left out. The first was
  // listed again behind the untagged one when it was re-enabled.
  EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{plain.Get(), first.Get()}));
  Object::Destroy(first->Owner());
  // Destroy is deferred, so the camera goes only with this step. The others are untagged or
  // inactive, which leaves no main camera.
  device.StepFrame();
  EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
}  // namespace Eng
