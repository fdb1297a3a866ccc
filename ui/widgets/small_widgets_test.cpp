/*
 * Drives the widgets on a simulated device and checks what they produce: ranked hits, follower
 * positions, the opened address, and the tutorial guide's arrow, hand and skip event. The
 * raycaster and tutorial fixtures build their scenes in their constructors, which works because
 * the base fixture has already created the device and its scope. Private fields are filled by name
 * through DescribedField, so those strings must match what the widgets describe. Timed checks
 * advance the device by whole frames, so each expectation belongs to a known moment.
 */
#include "ui/widgets/small_widgets.h"

#include <gtest/gtest.h>

#include "core/numeric/vector2_util.h"
#include "platform/engine/device/application_state.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/render/renderer.h"
#include "platform/runtime/described_fields.h"
#include "ui/widgets/main_menu_tutorial_cat.h"
#include "ui/widgets/physics_2d_raycaster_with_sorting.h"
#include "ui/widgets/widgets_test_support.h"

namespace Quarn::UI::Testing {
namespace {

using namespace Halcyra::App::Components::UI;
using Eng::RaycastResult;

// --- raycaster ------------------------------------------------------------------

class SortingRaycasterTest : public WidgetsTest {
 protected:
  // The raycaster shares the camera's object and so has an event camera. With the camera at z -10,
  // objects at z 0 and z 5 are 10 and 15 away.
  SortingRaycasterTest() {
    auto cameraObject = SceneObject::Create("Camera");
    cameraObject->TransformPtr()->SetPosition(Vector3(0, 0, -10));
    cameraObject->AddComponent<Eng::Camera>();
    raycaster = cameraObject->AddComponent<Physics2DRaycasterWithSorting>();
    system = SceneObject::Create("EventSystem")->AddComponent<Eng::EventSystem>();
  }
  // A 4 x 4 box at (x, 0, z), optionally with a sprite renderer.
  SceneObject* Box(const char* name, float x, float z, const char* layer = nullptr, int order = 0) {
    auto object = SceneObject::Create(name);
    object->TransformPtr()->SetPosition(Vector3(x, 0, z));
    object->AddComponent<Eng::BoxCollider2D>()->SetSize(Vector2(4, 4));
    // A null layer leaves the object without a sprite renderer, and the order argument is then
    // unused.
    if (layer) {
      auto sprite = object->AddComponent<Eng::SpriteRenderer>();
      sprite->SetSortingLayerName(layer);
      sprite->SetSortingOrder(order);
    }
    return object.Get();
  }
  // Asks the event system rather than the raycaster, so the hits come back ranked and not in query
  // order.
  std::vector<RaycastResult> Hits() {
    Eng::PointerEventData data;
    data.SetPosition(Vector2(960, 540));  // the view's centre: world (0, 0)
    std::vector<RaycastResult> results;
    system->RaycastAll(data, results);
    return results;
  }
  Handle<Physics2DRaycasterWithSorting> raycaster;
  Handle<Eng::EventSystem> system;
};

TEST_F(SortingRaycasterTest, AmongEqualSortingTheNearerAlongZComesFirstWhateverTheirXAndY) {
  SceneObject* far = Box("Far", 0.0f, 5.0f, "Default");
  // Four units wide and centred on x 1.5, this box spans -0.5 to 3.5 and still covers the pointer
  // at x 0, so both boxes are hit.
  SceneObject* near = Box("Near", 1.5f, 0.0f, "Default");
  auto hits = Hits();
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].sceneObject.Get(), near);
  EXPECT_EQ(hits[0].distance, 10.0f);
  // The index records the position in the query's output, not the rank: the nearer box came second
  // from the query but ranks first.
  EXPECT_EQ(hits[0].index, 1.0f);
  EXPECT_EQ(hits[1].sceneObject.Get(), far);
  EXPECT_EQ(hits[1].distance, 15.0f);
  EXPECT_EQ(hits[1].index, 0.0f);
  EXPECT_EQ(hits[0].depth, 0);
  EXPECT_EQ(hits[0].module.Get(), raycaster.Get());
  EXPECT_EQ(hits[0].worldPosition.z, 0.0f);
  EXPECT_TRUE(hits[0].screenPosition.Equals(Vector2(960, 540)));
}

TEST_F(SortingRaycasterTest, AHigherSortingLayerOrOrderWinsOverANearerSprite) {
  Eng::SortingLayer::SetLayers({"Default", "Front"});
  // This sprite is 15 away against 10 for the other and has order 0 against 50, so only its layer
  // can put it first: the layer is compared before order and distance.
  SceneObject* front = Box("Front", 0.0f, 5.0f, "Front");
  Box("Near", 0.0f, 0.0f, "Default", 50);
  auto hits = Hits();
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].sceneObject.Get(), front);
  EXPECT_EQ(hits[0].sortingLayer, 1);
  EXPECT_EQ(hits[1].sortingOrder, 50);
}

TEST_F(SortingRaycasterTest, AnObjectWithoutASpriteRendererIsOnLayerZeroOrderZero) {
  Eng::SortingLayer::SetLayers({"Back", "Default"});  // "Default" is not the first layer
  Box("Bare", 0.0f, 0.0f);
  auto hits = Hits();
  ASSERT_EQ(hits.size(), 1u);
  // The raycaster writes no sorting keys for an object without a sprite renderer, so these zeros
  // are the result's initial values.
  EXPECT_EQ(hits[0].sortingLayer, 0);
  EXPECT_EQ(hits[0].sortingOrder, 0);
}

TEST_F(SortingRaycasterTest, WithoutAnEventCameraThereAreNoHits) {
  auto object = SceneObject::Create("NoCamera");
  auto bare = object->AddComponent<Physics2DRaycasterWithSorting>();
  Box("Box", 0.0f, 0.0f);
  Eng::PointerEventData data;
  std::vector<RaycastResult> results;
  // Called directly, because going through the event system would also reach the fixture's
  // raycaster, which does have a camera.
  bare->Raycast(data, results);
  EXPECT_TRUE(results.empty());
}

// --- follower and opener -------------------------------------------------------------

TEST_F(WidgetsTest, TheFollowerCopiesTheTargetsXAndYAndKeepsItsOwnZ) {
  auto target = SceneObject::Create("Target");
  target->TransformPtr()->SetPosition(Vector3(3, 4, 9));
  auto follower = SceneObject::Create("Listener");
  follower->TransformPtr()->SetPosition(Vector3(0, 0, -7));
  auto component = follower->AddComponent<Object2DFollower>();
  component->SetTarget(target->TransformPtr());  // at once
  EXPECT_TRUE(follower->TransformPtr()->Position().Equals(Vector3(3, 4, -7)));
  // The target moves without another SetTarget, so only the late update of the next frame can
  // bring the follower along.
  target->TransformPtr()->SetPosition(Vector3(-1, 2, 5));
  device.StepFrames(1);  // late update
  EXPECT_TRUE(follower->TransformPtr()->Position().Equals(Vector3(-1, 2, -7)));
}

TEST_F(WidgetsTest, TheOpenerHandsItsAddressToThePlatform) {
  auto opener = SceneObject::Create("Link")->AddComponent<URLOpener>();
  System::DescribedField<std::string>(*opener, "_url") = "https://example.org/privacy";
  opener->OpenURL();
  // Stops the test on an empty list, since calling back() on one is undefined.
  ASSERT_FALSE(Eng::ApplicationState::OpenedUrls().empty());
  EXPECT_EQ(Eng::ApplicationState::OpenedUrls().back(), "https://example.org/privacy");
}

// --- tutorial guide -----------------------------------------------------------------

class TutorialCatTest : public WidgetsTest {
 protected:
  // Frames of 0.25 s are exact in binary, and the advances of 1.0, 3.25 and 2.5 s used below are
  // 4, 13 and 10 whole frames.
  TutorialCatTest() : WidgetsTest(0.25) {
    auto cat = SceneObject::Create("Cat");
    cat->TransformPtr()->SetPosition(Vector3(1, 1, 0));
    guide = SceneObject::Create("Guide")->AddComponent<MainMenuTutorialCat>();
    System::DescribedField<Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour>>(*guide, "_draggableCat") = cat->AddComponent<Halcyra::Lib::Util::SimpleDraggableBehaviour>();
    // The key repeats the spelling under which the widget describes the field; it is matched as
    // text, so the compiler does not notice a mismatch.
    System::DescribedField<float>(*guide, "_arrowHeadLenght") = 2.0f;
    System::DescribedField<Eng::Handle<Eng::LineRenderer>>(*guide, "_arrowLineRenderer") = SceneObject::Create("Shaft")->AddComponent<Eng::LineRenderer>();
    arrow = SceneObject::Create("Arrow");
    // Starts inactive so that finding it active later proves the guide switched it on.
    arrow->SetActive(false);
    System::DescribedField<Eng::Handle<Eng::SceneObject>>(*guide, "_arrow") = arrow;
    System::DescribedField<Eng::Handle<Eng::Transform>>(*guide, "_arrowEnd") = SceneObject::Create("Head")->GetTransform();
    hand = SceneObject::Create("Hand");
    System::DescribedField<Eng::Handle<Eng::SceneObject>>(*guide, "_tutorialHand") = hand;
    auto skip = SceneObject::Create("Skip");
    System::DescribedField<Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour>>(*guide, "_skipTutorialButton") = skip->AddComponent<Halcyra::Lib::Util::SimpleDraggableBehaviour>();
    // Stepped only after the fields are filled, so whatever the guide does in its first frame
    // finds them set.
    device.StepFrames(1);
  }
  Handle<MainMenuTutorialCat> guide;
  Handle<SceneObject> arrow, hand;
};

TEST_F(TutorialCatTest, TheArrowRunsFromTheCatTowardTheTargetLessItsHead) {
  const Vector3 target(4, 5, 0);  // D = (3, 4), |D| = 5
  guide->RedrawArrow(target, 1.0f);  // shaft 5 - 2 = 3
  const auto& points = System::DescribedField<Eng::Handle<Eng::LineRenderer>>(*guide, "_arrowLineRenderer")->Positions();
  ASSERT_EQ(points.size(), 20u);
  // The direction is (0.6, 0.8). Point 0 lies on the cat and point 19 at the full shaft length of
  // 3, which is (2.8, 3.4); dividing by 19 spreads 20 points over 19 equal gaps.
  const Vector3 u = Vector3(3, 4, 0).Normalized();
  for (int i = 0; i < 20; ++i)
    EXPECT_TRUE(points[static_cast<std::size_t>(i)].Equals(Vector3(1, 1, 0) + u * 3.0f * static_cast<float>(i) / 19.0f))
        << i;
  // The head is placed by the fraction of the whole distance, without subtracting its length: at
  // 1.0 it sits on the target, (4, 5).
  EXPECT_TRUE(System::DescribedField<Eng::Handle<Eng::Transform>>(*guide, "_arrowEnd")->Position().Equals(Vector3(1, 1, 0) + Vector3(3, 4, 0) * 1.0f));
  const float angle = Quarn::Vector2Util::SignedAngleDeg(Vector2(3, 4), Vector2(1, 0));
  // The direction (3, 4) lies about 53.13 degrees above the x axis, so this bound also pins the
  // sign that the argument order gives.
  EXPECT_GT(angle, 53.0f);
  EXPECT_TRUE(System::DescribedField<Eng::Handle<Eng::Transform>>(*guide, "_arrowEnd")->LocalRotation() == Eng::Quaternion::Euler(0, 0, angle));

  // A fraction that leaves the shaft shorter than the head: all 20 points at the cat.
  guide->RedrawArrow(target, 0.2f);
  // The fraction 0.2 covers 1 of the 5 units, less than the head's 2, so the shaft collapses to
  // zero length instead of pointing backwards. The check relies on points still referring to the
  // renderer's current list.
  ASSERT_EQ(points.size(), 20u);
  for (const Vector3& p : points) EXPECT_TRUE(p.Equals(Vector3(1, 1, 0)));
  EXPECT_TRUE(System::DescribedField<Eng::Handle<Eng::Transform>>(*guide, "_arrowEnd")->Position().Equals(Vector3(1, 1, 0) + Vector3(3, 4, 0) * 0.2f));
}

TEST_F(TutorialCatTest, TheHandMovesFromTheCatToTheTargetAgainAndAgainUntilStopped) {
  const Vector3 target(4, 5, 0);
  guide->ShowAndMoveFinger(target);
  EXPECT_TRUE(hand->ActiveInHierarchy());
  EXPECT_TRUE(hand->TransformPtr()->Position().Equals(Vector3(1, 1, 0)));
  device.Advance(1.0);  // the arrow grows first (2 s); the hand waits at the cat
  EXPECT_TRUE(arrow->ActiveInHierarchy());
  EXPECT_TRUE(hand->TransformPtr()->Position().Equals(Vector3(1, 1, 0)));
  device.Advance(3.25);  // 2 s of arrow, 2 s of move: at the target, in the 1 s pause
  EXPECT_TRUE(hand->TransformPtr()->Position().Equals(target));
  // 5.25 s in total: the second round began at 5 s, so the hand is 0.25 s into its move.
  device.Advance(1.0);  // the pause ended: the next round starts at the cat
  EXPECT_FALSE(hand->TransformPtr()->Position().Equals(target));
  // 7.75 s in total: the second move ended at 7 s and the pause lasts until 8 s.
  device.Advance(2.5);  // no arrow this time: 2 s of move
  EXPECT_TRUE(hand->TransformPtr()->Position().Equals(target));
  // Shows that a sequence exists, so that the null after stopping means something.
  ASSERT_NE(guide->TutorialHandSequence(), nullptr);

  guide->StopMoveFinger();
  EXPECT_EQ(guide->TutorialHandSequence(), nullptr);
  EXPECT_FALSE(arrow->ActiveInHierarchy());
  EXPECT_FALSE(hand->ActiveInHierarchy());
  // A sequence still running would be at 12.75 s, 1.75 s into the 2 s move begun at 11 s, and the
  // hand would be short of the target.
  device.Advance(5.0);
  EXPECT_TRUE(hand->TransformPtr()->Position().Equals(target));
}

TEST_F(TutorialCatTest, TheSkipButtonsClickIsReported) {
  int skips = 0;
  auto subscription = guide->SkipTutorialClicked.Subscribe([&] { ++skips; });
  // Raises the button's own event, so no pointer hit is needed to reach the guide's subscription.
  System::DescribedField<Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour>>(*guide, "_skipTutorialButton")->PointerClick.Raise(std::make_shared<Eng::PointerEventData>());
  EXPECT_EQ(skips, 1);
}

}  // namespace
}  // namespace Quarn::UI::Testing
