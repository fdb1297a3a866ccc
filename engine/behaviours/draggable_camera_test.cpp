/*
 * Plays simulated pointer input and fixed frames against the camera components and compares
 * positions worked out by hand. Input calls only queue events; StepFrame and StepFrames deliver
 * them and advance time by 0.02 s a frame, so the frame counts are part of each expectation. The
 * first test needs no more than a device and a buffer. The others share a fixture with one tagged
 * camera, a raycaster and an event system, and add the component under test themselves.
 */
#include "engine/behaviours/draggable_camera.h"

#include <gtest/gtest.h>

#include "engine/engine_integration_types.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/input/input.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/described_fields.h"

namespace Halcyra::Lib::Cameras {
namespace {

using Eng::Device;
using Eng::Handle;
using Eng::SceneObject;
using Eng::SimulatedInput;
using Eng::Vector2;
using Eng::Vector3;

TEST(FloatChangeBufferTest, TheAverageIsTheSumOfTheWindowAndResetEmptiesIt) {
  Device device{Eng::Testing::FixedStepOptions()};
  Device::Scope scope{device};
  Util::FloatChangeBuffer buffer(30);
  device.StepFrames(20);  // time 0.4: the zeros of a new ring lie outside a 0.3 s window
  // All thirty values land at time 0.4 and fill the ring, so the sum is 30 * 0.1 = 3.
  for (int i = 0; i < 30; ++i) buffer.Add(0.1f);
  EXPECT_NEAR(buffer.GetAverage(0.3f), 3.0f, 1e-5f) << "the sum, not the mean";
  // At time 0.6 the old values are 0.2 s old: outside a window of 0.1 s but inside one of 1 s,
  // where 29 * 0.1 + 1 = 3.9 remain.
  device.StepFrames(10);
  buffer.Add(1.0f);  // overwrites the oldest
  EXPECT_NEAR(buffer.GetAverage(0.1f), 1.0f, 1e-6f) << "only what the last 0.1 s recorded";
  EXPECT_NEAR(buffer.GetAverage(1.0f), 3.9f, 1e-5f);
  buffer.Reset();
  EXPECT_EQ(buffer.GetAverage(1000.0f), 0.0f);
}

// A 1000 x 1000 screen, orthographic size 5: a 10 x 10 view, 100 px per unit.
class CameraDragTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Quarn::Engine::RegisterEngineIntegrationTypes(); }
  // The scope is built from the device and must follow it; members are destroyed in reverse, so
  // the scope also ends first.
  Device device{Eng::Testing::FixedStepOptions()};
  Device::Scope scope{device};
  Handle<Eng::Camera> camera;

  void SetUp() override {
    Eng::Screen::SetResolution(1000, 1000);
    Eng::SortingLayer::SetLayers({"Back", "Default"});
    auto cam = SceneObject::Create("Camera");
    cam->SetTag(Eng::Camera::kMainCameraTag);
    cam->GetTransform()->SetPosition({0, 0, -10});
    camera = cam->AddComponent<Eng::Camera>();
    // The raycaster finds the 2-D colliders under a pointer and the event system delivers the
    // events; without both, no simulated press reaches a component.
    cam->AddComponent<Eng::Physics2DRaycaster>();
    SceneObject::Create("EventSystem")->AddComponent<Eng::EventSystem>();
  }
  Vector3 CameraPosition() const { return camera->GetTransform()->Position(); }
};

TEST_F(CameraDragTest, TheCameraBuildsADragColliderThatFillsTheViewBehindEverything) {
  auto drag = camera->Owner()->AddComponent<DraggableCamera>();
  auto collider = camera->GetTransform()->Find("DragCollider");
  ASSERT_TRUE(collider);
  EXPECT_EQ(collider->LocalPosition(), Vector3(0, 0, 999));
  auto box = collider->Owner()->GetComponent<Eng::BoxCollider2D>();
  EXPECT_TRUE(box->IsTrigger());
  EXPECT_EQ(box->Size(), Vector2(10, 10));
  auto sprite = collider->Owner()->GetComponent<Eng::SpriteRenderer>();
  EXPECT_EQ(sprite->SortingLayerName(), "Back");
  EXPECT_EQ(sprite->SortingOrder(), -1000);
  // Nothing else in the scene has a collider, so the one press counted below must have hit the
  // drag collider.
  int downs = 0;
  drag->OnPointerDownHandler.Subscribe([&] { ++downs; });
  SimulatedInput::Tap(100, 900, 0);  // empty space
  device.StepFrames(3);
  EXPECT_EQ(downs, 1);
}

TEST_F(CameraDragTest, TheSceneFollowsTheFingerAndGlidesOnHorizontallyOnly) {
  auto drag = camera->Owner()->AddComponent<DraggableCamera>();
  drag->AllowYAxisDrag = false;
  // The press takes one frame and each of the three moves another, so after four frames the finger
  // is still down at (800, 800).
  SimulatedInput::Drag({{500, 500}, {800, 800}}, 3, 0);  // 1 unit right and up per frame
  device.StepFrames(4);
  EXPECT_EQ(CameraPosition(), Vector3(-3, 0, -10)) << "the camera moves against the finger";
  device.StepFrame();  // release: 3 units within the window -> 3 / 0.3 * 0.3 = 3 more
  ASSERT_TRUE(drag->InertiaTween());
  device.StepFrames(99);  // the glide started in the release frame and lasts 2 s
  EXPECT_TRUE(drag->InertiaTween()->IsActive());
  device.StepFrame();
  EXPECT_FALSE(drag->InertiaTween()->IsActive());
  EXPECT_EQ(CameraPosition(), Vector3(-6, 0, -10));
}

TEST_F(CameraDragTest, AReleaseAfterHoldingStillGlidesNowhere) {
  auto drag = camera->Owner()->AddComponent<DraggableCamera>();
  SimulatedInput::PointerDown(500, 500, 0);
  SimulatedInput::PointerMove(600, 500, 0);
  SimulatedInput::PointerMove(700, 500, 0);
  device.StepFrames(3);
  EXPECT_EQ(CameraPosition(), Vector3(-2, 0, -10));
  // Longer than the 0.3 s of AverageOffsetMeasureTime: both moves have left the window, so the
  // release speed is zero.
  device.StepFrames(20);  // 0.4 s without movement
  SimulatedInput::PointerUp(0);
  device.StepFrames(120);
  EXPECT_EQ(CameraPosition(), Vector3(-2, 0, -10));
}

TEST_F(CameraDragTest, ASecondFingerNeitherDragsNorStopsTheGlideButItsPressDoes) {
  auto drag = camera->Owner()->AddComponent<DraggableCamera>();
  SimulatedInput::Drag({{500, 500}, {700, 500}}, 2, 0);
  // Finger 1 goes down before the glide exists, so the frames that follow test its movement and
  // not its press.
  SimulatedInput::PointerDown(200, 200, 1);
  device.StepFrames(4);  // finger 0 released in frame 4: the glide starts
  auto glide = drag->InertiaTween();
  ASSERT_TRUE(glide && glide->IsActive());
  SimulatedInput::PointerMove(400, 200, 1);
  SimulatedInput::PointerMove(600, 200, 1);
  device.StepFrames(2);
  EXPECT_TRUE(glide->IsActive()) << "finger 1's drag is ignored";
  SimulatedInput::PointerUp(1);
  device.StepFrame();
  // Taken before the press is delivered, so the comparison at the end also demands that the glide
  // no longer moves in the press frame itself.
  const Vector3 before = CameraPosition();
  SimulatedInput::PointerDown(200, 200, 1);
  device.StepFrame();
  EXPECT_FALSE(glide->IsActive()) << "any pointer down stops the glide";
  device.StepFrames(5);
  EXPECT_EQ(CameraPosition(), before) << "the glide stopped where it was";
}

TEST_F(CameraDragTest, ALockedCameraIgnoresDrags) {
  auto drag = camera->Owner()->AddComponent<DraggableCamera>();
  drag->LockCamera();
  SimulatedInput::Drag({{500, 500}, {700, 500}}, 2, 0);
  device.StepFrames(10);
  EXPECT_EQ(CameraPosition(), Vector3(0, 0, -10));
  drag->UnlockCamera();
  SimulatedInput::Drag({{500, 500}, {600, 500}}, 1, 0);
  device.StepFrames(2);
  EXPECT_EQ(CameraPosition(), Vector3(-1, 0, -10));
}

TEST_F(CameraDragTest, ABoundedObjectFollowsTheFingerAndKeepsCoveringTheView) {
  auto map = SceneObject::Create("Map");
  map->AddComponent<Eng::BoxCollider2D>()->SetSize({30, 30});
  auto bounded = map->AddComponent<BoundedDraggableObject>();
  bounded->ObjectBorderBounds = Eng::Bounds(Vector3(), Vector3(30, 30, 0));
  bounded->ConstraintCamera = camera;
  SimulatedInput::Drag({{500, 500}, {600, 450}}, 1, 0);
  device.StepFrames(2);
  EXPECT_EQ(map->GetTransform()->Position(), Vector3(1, -0.5f, 0));
  // The border reaches 15 to each side and the view 5. Unclamped, the object would pass x 10 and
  // uncover the left; at 10 its left border is at 10 - 15 = -5, the view's edge.
  SimulatedInput::Drag({{500, 500}, {2500, 500}}, 1, 0);  // 20 units right
  device.StepFrames(4);
  EXPECT_EQ(map->GetTransform()->Position().x, 10.0f) << "its left border stays on the view's left edge";
  device.StepFrames(150);
  EXPECT_EQ(map->GetTransform()->Position().x, 10.0f) << "the glide is clamped each late frame";

  // A border narrower than the view: from the second clamp on, the right
  // rule decides and keeps deciding (no flip between the two edges).
  bounded->ObjectBorderBounds = Eng::Bounds(Vector3(), Vector3(6, 30, 0));
  // At x 10 the narrower border spans 7 to 13. Its left edge on -5 gives x = -5 + 3 = -2;
  // afterwards its right edge on 5 gives x = 2.
  device.StepFrame();
  EXPECT_EQ(map->GetTransform()->Position().x, -2.0f) << "first the left rule alone";
  for (int i = 0; i < 3; ++i) {
    device.StepFrame();
    EXPECT_EQ(map->GetTransform()->Position().x + 3.0f, 5.0f) << "its right edge on the view's";
  }

  bounded->LockObjectDragging();
  // At x 0 the border spans -3 to 3 and misses both edges of the view, so a clamp would have to
  // move the object.
  map->GetTransform()->SetPosition({0, 0, 0});
  device.StepFrame();
  EXPECT_EQ(map->GetTransform()->Position().x, 0.0f) << "a locked object is not clamped";
}

TEST_F(CameraDragTest, MoveToGlidesAndCallsBack) {
  auto map = SceneObject::Create("Map");
  auto bounded = map->AddComponent<BoundedDraggableObject>();
  bounded->IntertiaFalloff = 0.5f;
  bounded->IntertiaEasing = Tweening::Ease::Linear;
  int done = 0;
  bounded->LockObjectDragging();
  bounded->MoveTo({4, 0, 0}, [&] { ++done; });
  // The expected 1.92 is 4 * 0.24 / 0.5, or twelve steps of 0.02 s: the first of the thirteen
  // frames adds no movement. Thirteen more frames pass the end at 0.5 s, and the callback has run
  // once.
  device.StepFrames(13);
  EXPECT_NEAR(map->GetTransform()->Position().x, 1.92f, 1e-5f);
  device.StepFrames(13);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(map->GetTransform()->Position().x, 4.0f);
}

// The box spans x -4 to 4 and the view reaches 5 to each side. The left rule would ask for -4 + 5
// = 1 and the right rule for 4 - 5 = -1; repeating the frame shows that the result does not
// alternate.
TEST_F(CameraDragTest, ABoundedCameraWiderThanItsBoxEndsOnTheRightRule) {
  auto bounded = camera->Owner()->AddComponent<BoundedCamera>();
  bounded->CameraBounds = Eng::Bounds(Vector3(0, 0, 0), Vector3(8, 100, 0));
  for (int i = 0; i < 3; ++i) {
    device.StepFrame();
    EXPECT_EQ(CameraPosition().x, -1.0f) << "B.max.x - extents, and it stays there";
  }
  bounded->CameraBounds = Eng::Bounds(Vector3(0, 0, 0), Vector3(40, 20, 0));
  // Outside on two sides: x is held at 20 - 5 = 15 and y at -10 + 5 = -5, while z stays.
  camera->GetTransform()->SetPosition({18, -9, -10});
  bounded->InvokeLateUpdate();
  EXPECT_EQ(CameraPosition(), Vector3(15, -5, -10));
}

TEST_F(CameraDragTest, TheGlintSweepsHidesAndSweepsAgainWithOneRoutine) {
  auto mover = SceneObject::Create("Mover");
  mover->GetTransform()->SetPosition({10, 0, 0});
  auto blick = SceneObject::Create("Blick");
  blick->SetActive(false);
  auto m = mover->AddComponent<BoundedBlickMover>();
  // The fields are private and are reached by the names given in Describe, so renaming one there
  // breaks this test.
  System::DescribedField<Eng::Bounds>(*m, "_moveBounds") =
      Eng::Bounds(Vector3(0.5f, 0, 0), Vector3(1, 1, 0));  // x 0..1
  System::DescribedField<Handle<SceneObject>>(*m, "_blick") = blick;
  System::DescribedField<float>(*m, "_speedX") = 5.0f;  // 0.2 s a sweep
  System::DescribedField<float>(*m, "_hideDuration") = 0.1f;
  m->Enable();
  // The second call finds the sweep running and must not add another routine.
  m->Enable();
  EXPECT_EQ(m->RunningRoutineCount(), 1);
  device.StepFrame();  // placed at the start, then moved at the end of the frame
  EXPECT_TRUE(blick->ActiveSelf());
  // The range 0 to 1 counts from the mover's x of 10, and one frame adds 5 * 0.02 = 0.1.
  EXPECT_NEAR(blick->GetTransform()->Position().x, 10.1f, 1e-5f);
  std::vector<bool> shown;
  for (int i = 0; i < 16; ++i) {
    device.StepFrame();
    shown.push_back(blick->ActiveSelf());
  }
  // Ten more visible frames finish the sweep, five hidden ones make up the 0.1 s of _hideDuration,
  // and the last frame belongs to the next sweep.
  EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, true, true, true, true, true, true,
                                      false, false, false, false, false, true}));
  m->Disable();
  EXPECT_FALSE(blick->ActiveSelf());
  EXPECT_EQ(m->RunningRoutineCount(), 0);
}

TEST_F(CameraDragTest, AnchorsSizeSettersAndCameraFacing) {
  camera->GetTransform()->SetPosition({1, 2, -10});
  auto pinned = SceneObject::Create("Pinned");
  pinned->GetTransform()->SetPosition({0, 0, 7});
  auto anchor = pinned->AddComponent<Anchor2Camera>();
  anchor->SetAnchoredCamera(camera.Get());
  anchor->SetLeft(true);
  System::DescribedField<bool>(*anchor, "_top") = true;
  anchor->SetOffset({0.5f, -0.5f, 99});
  EXPECT_EQ(anchor->Offset(), Vector3(0.5f, -0.5f, 0));
  device.StepFrame();
  // The view around (1, 2) has its left edge at -4 and its top at 7; with the offset that gives
  // -3.5 and 6.5. The object's own z of 7 is kept, and the 99 passed as offset is dropped.
  EXPECT_EQ(pinned->GetTransform()->Position(), Vector3(-3.5f, 6.5f, 7));
  System::DescribedField<bool>(*anchor, "_constraintVertical") = false;
  anchor->SetLeft(false);
  anchor->InvokeUpdate();
  // The right edge is 1 + 5 = 6, and the offset is added with the same sign as on the left: 6.5.
  EXPECT_EQ(pinned->GetTransform()->Position(), Vector3(6.5f, 6.5f, 7));

  auto backdrop = SceneObject::Create("Backdrop");
  backdrop->GetTransform()->SetLocalScale({2, 1, 1});
  auto sprite = backdrop->AddComponent<Eng::SpriteRenderer>();
  sprite->SetSize({4, 1});
  auto setter = camera->Owner()->AddComponent<Quarn::Components::CameraOrthographicSizeSetter>();
  // Set before the next frame because the size is computed in Start. The world width is 4 * 2 = 8,
  // and half of it is the expected size of 4.
  System::DescribedField<Handle<Eng::Renderer>>(*setter, "_renderer") = sprite;
  System::DescribedField<float>(*setter, "_coef") = 0.5f;
  device.StepFrame();  // on start
  EXPECT_EQ(camera->OrthographicSize(), 4.0f);

  auto face = SceneObject::Create("Face");
  face->AddComponent<Quarn::Components::LookAtCamera>();
  // LookAtCamera is given no camera; it finds this one through the main camera tag set in SetUp.
  camera->GetTransform()->SetRotation(Eng::Quaternion::Euler(0, 30, 0));
  device.StepFrame();
  EXPECT_TRUE(face->GetTransform()->Forward() == camera->GetTransform()->Forward());
}

}  // namespace
}  // namespace Halcyra::Lib::Cameras
