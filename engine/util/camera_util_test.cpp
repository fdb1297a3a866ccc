/*
 * Exercises the camera, input, collider and event helpers, and the mapping of world points onto
 * canvas rectangles. Every test runs inside the fixture's device scope, and those that need a view
 * build it with NewCamera, whose round numbers let the expected values be worked out by hand. On
 * that screen one world unit covers 100 pixels, since 1000 pixels show 10 units of height.
 */
#include "engine/util/camera_util.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine_integration_types.h"
#include "engine/util/transform_util.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/device/screen.h"

namespace Quarn::Engine {
namespace {

using Eng::Camera;
using Eng::Vector2;
using Eng::Vector3;

// The default tolerance takes up the float rounding that projections and matrix round trips bring
// in.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class CameraUtilTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the types are registered before any fixture
  // builds its device.
  static void SetUpTestSuite() { RegisterEngineIntegrationTypes(); }
  // Must stay declared before scope: members are built in order and destroyed in reverse, so the
  // scope ends while its device still exists.
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};

  // An orthographic camera of size 5 at (0, 0, -10) looking along +z, on a
  // 1600 x 1000 screen (aspect 1.6).
  Eng::Handle<Camera> NewCamera(bool main = true) {
    // The pixel and width expectations rest on this resolution: 2 * 5 * 1.6 = 16 units across.
    Eng::Screen::SetResolution(1600, 1000);
    auto object = Eng::SceneObject::Create("Camera");
    // A test that needs a second camera passes false, which leaves the main tag on the first one
    // alone.
    if (main) object->SetTag(Camera::kMainCameraTag);
    object->GetTransform()->SetPosition({0, 0, -10});
    auto camera = object->AddComponent<Camera>();
    camera->SetOrthographicSize(5);
    return camera;
  }
};

TEST_F(CameraUtilTest, OrthographicSizesBoundsAndFraming) {
  auto camera = NewCamera();
  EXPECT_TRUE(CameraUtil::GetOrthographicSize(camera.Get()).Equals(Vector2(16, 10)));
  EXPECT_EQ(CameraUtil::GetOrthographicWidth(*camera), 16.0f);
  auto bounds = CameraUtil::GetOrthographicBounds(camera.Get());
  EXPECT_TRUE(bounds.Center().Equals(Vector3(0, 0, -10)));
  EXPECT_TRUE(bounds.Size().Equals(Vector3(16, 10, 0)));
  // Half of the 16 unit width added to the left edge: -20 + 8 = -12.
  EXPECT_EQ(CameraUtil::GetAlignedPositionXMin(*camera, -20), -12.0f);
  try {
    CameraUtil::GetOrthographicSize(nullptr);
    // Reached only when nothing was thrown, so a missing null check cannot pass unnoticed.
    FAIL();
  } catch (const System::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "camera");
  }
  EXPECT_THROW(CameraUtil::GetOrthographicBounds(nullptr), System::ArgumentNullException);

  // Moves the camera off centre first, so the framing has to write x and y and still leave z at
  // -10.
  camera->GetTransform()->SetPosition({3, 3, -10});
  CameraUtil::SetBounds(*camera, {-8, -5}, {8, 5});
  EXPECT_EQ(camera->OrthographicSize(), 5.0f);
  EXPECT_TRUE(camera->GetTransform()->Position().Equals(Vector3(0, 0, -10)));

  // Viewport x 1 is the right edge, and the camera is back at x 0, so the answer is the half width
  // 8.
  EXPECT_NEAR(CameraUtil::ViewportPointToWorld(*camera, 1, 0.5f, 0), 8, 1e-5f);

  // The screen box of a world box: pixels, depth in z.
  auto screen = CameraUtil::ScreenRectangle(Eng::Bounds(Vector3(0, 0, 0), Vector3(8, 5, 2)), *camera);
  // The box spans x -4 to 4 and y -2.5 to 2.5, which is 400 and 250 pixels either side of the
  // screen centre (800, 500). Its z from -1 to 1 lies 9 to 11 units in front of the camera.
  ExpectNear(screen.Min(), {400, 250, 9});
  ExpectNear(screen.Max(), {1200, 750, 11});
}

TEST_F(CameraUtilTest, SettingsRecordAndPerspectiveFormulas) {
  auto camera = NewCamera();
  camera->SetFieldOfView(40);
  camera->GetTransform()->SetRotation(Eng::Quaternion::Euler(0, 30, 0));
  CameraMatrixData data = CameraUtil::GetSettings(*camera);
  EXPECT_EQ(data.Fov, 40.0f);
  auto other = NewCamera(false);
  // The source camera has scale 1, so a scale copied by mistake would show up in the last check on
  // this transform.
  other->GetTransform()->SetLocalScale({2, 2, 2});
  CameraUtil::SetSettings(*other, data);
  ExpectNear(other->GetTransform()->Position(), {0, 0, -10});
  EXPECT_TRUE(other->GetTransform()->Rotation() == camera->GetTransform()->Rotation());
  EXPECT_EQ(other->FieldOfView(), 40.0f);
  ExpectNear(other->GetTransform()->LocalScale(), {2, 2, 2});  // scale ignored

  // Repeats the arithmetic of HalfTan with the same order and roundings, which is why the checks
  // below can ask for exact equality.
  const float t = static_cast<float>(std::tan(static_cast<double>(60.0f * 0.5f * 0.017453292f)));
  EXPECT_EQ(CameraUtil::CalculateOrthoSize(60, 10), t * 10);
  EXPECT_EQ(CameraUtil::CalculateViewHalfWidthSize(60, 10), t * 10 * 1.6f);
  EXPECT_EQ(CameraUtil::CalculateFrustrumWidth(60, 10), 2 * (t * 10 * 1.6f));
  EXPECT_EQ(CameraUtil::CalculateZDistanceForOrtho(60, 5), 5 / t);
  EXPECT_EQ(CameraUtil::CalculateZDistanceForHalfWidth(60, 16), (1000.0f / 1600.0f) * 16 * 0.5f / t);
  // A round trip through both formulas: multiplying and then dividing by the tangent may round,
  // hence a tolerance here.
  EXPECT_NEAR(CameraUtil::CalculateZDistanceForOrtho(60, CameraUtil::CalculateOrthoSize(60, 7)), 7, 1e-5f);

  EXPECT_TRUE(InputUtil::ScreenToViewPosition({800, 250}).Equals(Vector2(0.5f, 0.25f)));
}

TEST_F(CameraUtilTest, PointInsideABoxColliderFacesIncluded) {
  auto object = Eng::SceneObject::Create("Box");
  object->GetTransform()->SetPosition({10, 0, 0});
  auto box = object->AddComponent<Eng::BoxCollider>();
  box->SetSize({2, 2, 2});
  box->SetCenter({1, 0, 0});
  // The object at x 10 and the local centre at x 1 put the box centre at 11, so it covers x 10 to
  // 12 and -1 to 1 on y and z.
  EXPECT_TRUE(ColliderUtil::IsInsideBounds(*box, {11, 0, 0}));
  EXPECT_TRUE(ColliderUtil::IsInsideBounds(*box, {12, 1, -1}));  // on a corner
  EXPECT_FALSE(ColliderUtil::IsInsideBounds(*box, {12.01f, 0, 0}));
  EXPECT_FALSE(ColliderUtil::IsInsideBounds(*box, {11, 0, 1.5f}));
}

TEST_F(CameraUtilTest, ExclusiveCallbackKeepsConfiguredListeners) {
  Eng::EngineEvent<int> event;
  std::vector<std::string> calls;
  auto target = Eng::SceneObject::Create("Target");
  // This listener names a method but records nothing in calls, so its survival is checked through
  // the persistent count.
  event.AddConfiguredListener(Eng::Handle<Eng::Object>(target.Get()), "Missing");
  event.AddListener([&](int v) { calls.push_back("old " + std::to_string(v)); });
  EngineEventUtil::SetExclusiveCallback(event, [&](int v) { calls.push_back("new " + std::to_string(v)); });
  event.Invoke(3);
  // One entry proves both halves: the old run-time listener is gone and the new one ran once.
  EXPECT_EQ(calls, std::vector<std::string>{"new 3"});
  EXPECT_EQ(event.GetPersistentEventCount(), 1);
  EXPECT_EQ(event.RuntimeListenerCount(), 1u);
}

TEST_F(CameraUtilTest, WorldPointsOntoCanvasRectangles) {
  auto camera = NewCamera();
  // An overlay canvas: its rect's plane is the screen, 1 unit per pixel.
  auto canvasObject = Eng::SceneObject::Create("Canvas");
  auto canvasRect = canvasObject->AddComponent<Eng::RectTransform>();
  canvasRect->SetSizeDelta({1600, 1000});
  // Centring the 1600 x 1000 rect here makes it cover 0 to 1600 and 0 to 1000, so world units on
  // it equal pixels.
  canvasRect->SetPosition({800, 500, 0});
  auto canvas = canvasObject->AddComponent<Eng::Canvas>();
  auto panelObject = Eng::SceneObject::Create("Panel");
  auto panel = panelObject->AddComponent<Eng::RectTransform>();
  panel->SetParent(canvasRect.Get(), false);
  // Puts the panel's centre at x 900, so the screen centre lies at local x -100.
  panel->SetAnchoredPosition({100, 0});

  // The world origin is the screen centre (800, 500).
  ExpectNear(RectTransformUtil::WorldToLocalRectPos(*canvas, *panel, {0, 0, 0}), {-100, 0, 0});
  // Four units to the right are 400 pixels, added to the -100 of the origin.
  ExpectNear(RectTransformUtil::WorldToLocalRectPos(*canvas, *panel, {4, 0, 0}, camera.Get()), {-100 + 400, 0, 0});
  // 2.5 units up are 250 pixels, so y is 500 + 250.
  ExpectNear(RectTransformUtil::WorldToUISpace(*canvas, {0, 2.5f, 0}), {800, 750, 0});
  Vector2 local = RectTransformUtil::WorldPointToCanvasLocalRectTransformPoint({0, 0, 0}, camera.Get(), *canvas, *panel);
  EXPECT_TRUE(local.Equals(Vector2(-100, 0)));

  // A screen-space-camera canvas 10 units in front of its camera: the
  // screen point is taken through the camera onto the canvas plane.
  auto worldObject = Eng::SceneObject::Create("CameraCanvas");
  auto worldRect = worldObject->AddComponent<Eng::RectTransform>();
  worldRect->SetPosition({0, 0, 0});
  auto cameraCanvas = worldObject->AddComponent<Eng::Canvas>();
  cameraCanvas->SetRenderMode(Eng::RenderMode::ScreenSpaceCamera);
  cameraCanvas->SetWorldCamera(camera);
  local = RectTransformUtil::WorldPointToCanvasLocalRectTransformPoint({2, 1, 0}, camera.Get(), *cameraCanvas, *worldRect);
  EXPECT_NEAR(local.x, 2, 1e-4f);
  EXPECT_NEAR(local.y, 1, 1e-4f);
  // The view is orthographic, so a point at z 5 keeps its x and y and lands on the canvas plane at
  // z 0.
  ExpectNear(RectTransformUtil::WorldToUISpace(*cameraCanvas, {2, 1, 5}), {2, 1, 0});

  // A plane the ray cannot reach gives zero.
  worldRect->SetRotation(Eng::Quaternion::Euler(0, 90, 0));
  // Turned by 90 degrees about y, the plane runs along the camera's forward direction, so the ray
  // is parallel to it.
  ExpectNear(RectTransformUtil::WorldToLocalRectPos(*cameraCanvas, *worldRect, {2, 1, 0}), {0, 0, 0});
}

}  // namespace
}  // namespace Quarn::Engine
