/*
 * Checks the scaling and following components by placing objects in a simulated device, stepping
 * whole frames and comparing the transforms, active flags and log lines that result. Each test
 * first builds its own ServicesDevice, which registers the app services' types and supplies the
 * frames that drive routines, updates and physics. Private fields are set and read through
 * SetSerialized and GetSerialized, so the name strings must match those in the component's
 * Describe. The number of frames stepped is itself under test: the two components driven by size
 * act on the second end of frame, not the first.
 */
#include "appservices/services/scalers/scalers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appservices/services/services_test_support.h"
#include "platform/engine/device/screen.h"
#include "appservices/testing/serialized_fields.h"

using Quarn::AppServices::Testing::GetSerialized;
using Quarn::AppServices::Testing::SetSerialized;

namespace GameLib::UI::Components {
namespace {

using Quarn::AppServices::Testing::ServicesDevice;
using Eng::Handle;
using Eng::RectTransform;
using Eng::SceneObject;
using Eng::Vector2;
using Eng::Vector3;

// A UI element of the given size, under a parent when one is given.
Handle<RectTransform> Element(const std::string& name, Vector2 size,
                              Handle<RectTransform> parent = {}) {
  // An empty parent handle leaves the element as a root, which is what the case of a scaler
  // without a parent rectangle needs.
  auto object = SceneObject::Create(name);
  auto rect = object->AddComponent<RectTransform>();
  if (parent) rect->SetParent(parent.Get(), false);
  rect->SetSizeDelta(size);
  return rect;
}

Vector3 ScaleOf(const Handle<RectTransform>& rect) { return rect->LocalScale(); }

TEST(ScalerTest, ShrinksToItsParentTwoEndsOfFrameLaterAndNeverEnlarges) {
  ServicesDevice d;
  struct Case {
    Vector2 parent, own;
    float expected;  // 0: unchanged
  };
  // Both shares keep their default of 1, so the expected factor is the smallest of 1, parent width
  // / own width and parent height / own height. For 50x200 over 100x100 that is min(1, 0.5, 2) =
  // 0.5.
  const std::vector<Case> cases = {
      {{200, 200}, {100, 100}, 1.0f},   // a parent twice as large
      {{50, 200}, {100, 100}, 0.5f},    // half the width
      {{200, 25}, {100, 100}, 0.25f},   // a quarter of the height
      {{200, 200}, {0, 100}, 0.0f},     // no width: left alone
      {{200, 200}, {100, 0.5f}, 0.0f},  // less than one unit high: left alone
  };
  for (const auto& c : cases) {
    auto parent = Element("Parent", c.parent);
    auto own = Element("Own", c.own, parent);
    // 0.7 differs from every factor in the table, so an element that was left alone can be told
    // from one that was scaled to 1.
    own->SetLocalScale(Vector3(0.7f, 0.7f, 0.7f));
    own->GetSceneObject()->AddComponent<Scaler>();
    d.device.StepFrame();
    EXPECT_EQ(ScaleOf(own), Vector3(0.7f, 0.7f, 0.7f)) << "one end of frame is not enough";
    d.device.StepFrame();
    // A scaled element gets a z of 1, while a skipped one keeps 0.7 on all three axes.
    const Vector3 expected = c.expected == 0 ? Vector3(0.7f, 0.7f, 0.7f)
                                             : Vector3(c.expected, c.expected, 1.0f);
    EXPECT_TRUE(ScaleOf(own).Equals(expected))
        << c.parent.x << "x" << c.parent.y << " / " << c.own.x << "x" << c.own.y;
  }
}

TEST(ScalerTest, AChangeOfItsSizeScalesAgainAndAnElementWithoutParentRectIsLeftAlone) {
  ServicesDevice d;
  // The element starts at a fit: min(1, 50/50, 200/100) = 1.
  auto parent = Element("Parent", {50, 200});
  auto own = Element("Own", {50, 100}, parent);
  auto scaler = own->GetSceneObject()->AddComponent<Scaler>();
  d.device.StepFrames(2);
  EXPECT_TRUE(ScaleOf(own).Equals(Vector3(1, 1, 1)));
  // The size change alone must start the routine again, as nothing here calls Scale. The new
  // factor is min(1, 50/200, 200/100) = 0.25.
  own->SetSizeDelta({200, 100});
  d.device.StepFrames(2);
  EXPECT_TRUE(ScaleOf(own).Equals(Vector3(0.25f, 0.25f, 1)));

  auto alone = Element("Alone", {400, 400});
  alone->GetSceneObject()->AddComponent<Scaler>();
  d.device.StepFrames(2);
  EXPECT_TRUE(ScaleOf(alone).Equals(Vector3(1, 1, 1)));
  // The test never set this field, so the component must have found its parent rectangle by
  // itself.
  EXPECT_EQ(GetSerialized<Eng::Handle<Eng::RectTransform>>(*scaler, "_parentTransform"), parent);
}

TEST(SceneObjectScaleActivatorTest, ShowsTheFirstItemAboveTheRatio) {
  ServicesDevice d;
  auto narrow = SceneObject::Create("Narrow");
  auto wide = SceneObject::Create("Wide");
  auto host = Element("Host", {160, 100});
  // The host is inactive while the component is added, which holds back its Awake until the items
  // are in place. Otherwise the first choice would be made from an empty list.
  host->GetSceneObject()->SetActive(false);
  auto activator = host->GetSceneObject()->AddComponent<SceneObjectScaleActivator>();
  using Item = SceneObjectScaleActivator::ScaleActivatorItem;
  // The host's ratio is 160 / 100 = 1.6. The limit 1.5 is not above it and 2.0 is, so the second
  // item must be shown.
  SetSerialized(*activator, "_items", std::vector<Item>{{1.5f, narrow}, {2.0f, wide}});
  host->GetSceneObject()->SetActive(true);  // awakes now, with its items
  d.device.StepFrames(2);
  EXPECT_FALSE(narrow->ActiveSelf());
  EXPECT_TRUE(wide->ActiveSelf());

  // The ratio becomes 2.5, above both limits. After one frame the earlier choice still stands, and
  // the second frame hides both objects.
  host->SetSizeDelta({250, 100});
  d.device.StepFrame();
  EXPECT_TRUE(wide->ActiveSelf());
  d.device.StepFrame();
  EXPECT_FALSE(narrow->ActiveSelf());
  EXPECT_FALSE(wide->ActiveSelf()) << "no item is above 2.5";

  // At a ratio of 1.0 both limits qualify, so the order of the list decides and only the first
  // item is shown.
  host->SetSizeDelta({100, 100});
  d.device.StepFrames(2);
  EXPECT_TRUE(narrow->ActiveSelf());
  EXPECT_FALSE(wide->ActiveSelf());
  // One line is expected for each choice, also for the one at 2.50 that showed nothing. A routine
  // that ran twice for one change would add a line and fail here.
  EXPECT_EQ(d.Logs(), (std::vector<std::string>{"160x100=1.60", "250x100=2.50", "100x100=1.00"}));
}

TEST(UIBehaviorEventsHandlerTest, ReRaisesTheLayoutNotifications) {
  ServicesDevice d;
  auto root = Element("Root", {100, 100});
  auto other = Element("Other", {100, 100});
  auto child = Element("Child", {0, 0}, root);
  // With anchors at the parent's opposite corners and a size delta of zero, the child's size
  // equals its parent's. That is how a resize of the root reaches the handler on the child.
  child->SetAnchorMin({0, 0});
  child->SetAnchorMax({1, 1});  // stretches with its parent
  auto handler = child->GetSceneObject()->AddComponent<UIBehaviorEventsHandler>();
  std::vector<std::string> heard;
  std::vector<System::SubscriptionPtr> s;
  s.push_back(handler->RectTransformDimensionsChangeEvent.Subscribe([&] { heard.push_back("Dimensions"); }));
  s.push_back(handler->BeforeTransformParentChangedEvent.Subscribe([&] { heard.push_back("BeforeParent"); }));
  s.push_back(handler->TransformParentChangedEvent.Subscribe([&] { heard.push_back("Parent"); }));
  s.push_back(handler->DidApplyAnimationPropertiesEvent.Subscribe([&] { heard.push_back("Animation"); }));
  s.push_back(handler->CanvasGroupChangedEvent.Subscribe([&] { heard.push_back("CanvasGroup"); }));

  root->SetSizeDelta({300, 100});  // the stretched child's size changes too
  // The bars split the record by step, so the comparison at the end shows which action raised
  // which event. Two bars in a row mean that moving the pivot and the child raised nothing.
  heard.push_back("|");
  root->SetPivot({0, 0});            // no size changes
  child->SetAnchoredPosition({5, 5});
  heard.push_back("|");
  // The root is 300 wide by now and the new parent 100, yet the expected record has only the two
  // parent events for this move, in this order, and no further size event.
  child->SetParent(other.Get(), true);
  Eng::UIBehaviour::SendDidApplyAnimationProperties(*child->GetSceneObject());
  Eng::UIBehaviour::SendCanvasGroupChanged(*other->GetSceneObject());  // reaches the child
  Eng::UIBehaviour::SendCanvasGroupChanged(*root->GetSceneObject());   // no longer below
  EXPECT_EQ(heard, (std::vector<std::string>{"Dimensions", "|", "|", "BeforeParent", "Parent",
                                             "Animation", "CanvasGroup"}));
}

}  // namespace
}  // namespace GameLib::UI::Components

namespace Halcyra::Gamelib::Components {
namespace {

using Quarn::AppServices::Testing::ServicesDevice;
using Eng::Vector3;

TEST(SceneObjectScreenRatioScalerTest, ScalesByScreenRatioAgainstTheReference) {
  ServicesDevice d;
  struct Case {
    int width, height;
    float match;
    Vector3 expected;
  };
  // The reference ratio is 1024 / 768 and each object starts at scale 2. A 2048x768 screen has
  // twice that ratio: match 0 multiplies by 2 and gives 4, match 1 multiplies by 0.5 and gives 1.
  // At the reference size the factor is 1 for any match value.
  const std::vector<Case> cases = {
      {1024, 768, 0.0f, {2, 2, 2}},  {1024, 768, 1.0f, {2, 2, 2}}, {1024, 768, 0.5f, {2, 2, 2}},
      {2048, 768, 0.0f, {4, 4, 4}},  {2048, 768, 1.0f, {1, 1, 1}}, {512, 768, 0.0f, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    auto object = Eng::SceneObject::Create("Scaled");
    object->GetTransform()->SetLocalScale(Vector3(2, 2, 2));
    auto scaler = object->AddComponent<SceneObjectScreenRatioScaler>();
    SetSerialized(*scaler, "_matchWidthOrHeight", c.match);
    // Match and resolution are both set before the object's first frame, so the single step below
    // already works with them.
    Eng::Screen::SetResolution(c.width, c.height);
    d.device.StepFrame();
    EXPECT_TRUE(object->GetTransform()->LocalScale().Equals(c.expected))
        << c.width << "x" << c.height << " m=" << c.match;
    // The saved scale must stay at the starting value. Each frame multiplies from it, so the
    // factor does not build up from frame to frame.
    EXPECT_TRUE(GetSerialized<Vector3>(*scaler, "_savedScale").Equals(Vector3(2, 2, 2)));
    // Removes the object so that its scaler does not go on running under the next case's
    // resolution.
    Eng::Object::DestroyImmediate(object.Get());
  }
  // The ratio depends on the component's own field alone, so an instance without a scene object or
  // a frame is enough. A width of 0 must give 1, not 0.
  SceneObjectScreenRatioScaler plain;
  EXPECT_FLOAT_EQ(plain.ReferenceRatio(), 1024.0f / 768.0f);
  SetSerialized(plain, "_referenceResolution", Eng::Vector2Int{0, 768});
  EXPECT_EQ(plain.ReferenceRatio(), 1.0f);
}

TEST(TransformFollowerTest, FollowsLateInTheFrameWhileStartedAndStopsOnce) {
  ServicesDevice d;
  auto proxy = d.AddProxy();
  // AddProxy puts the proxy in the layer without initialising it, so the layer is initialised here
  // before the test relies on the proxy's frame events.
  Quarn::Service::ServiceContainer::InitializeLayer(Quarn::Service::ServiceContainer::PermanentLayerId);
  auto master = Eng::SceneObject::Create("Master")->GetTransform();
  auto slave = Eng::SceneObject::Create("Slave")->GetTransform();
  master->SetPosition(Vector3(1, 2, 3));
  master->SetLocalScale(Vector3(2, 2, 2));
  master->SetEulerAngles(Vector3(0, 0, 90));
  TransformFollower follower(slave, master, proxy);
  EXPECT_FALSE(follower.State().Started);
  // Counts are compared with this starting value, so the test holds whether or not something else
  // already listens to the event.
  const auto before = proxy->LateUpdated.Count();
  follower.StartFollow();
  follower.StartFollow();
  EXPECT_EQ(proxy->LateUpdated.Count(), before + 1) << "subscribed once";
  // No frame has been stepped yet, so these values can only come from the copy made by StartFollow
  // itself.
  EXPECT_TRUE(slave->Position().Equals(Vector3(1, 2, 3))) << "followed at once";
  // The follower copies the master's lossy scale. The master has no parent, so that equals the
  // local scale of 2 set above.
  EXPECT_TRUE(slave->LocalScale().Equals(Vector3(2, 2, 2)));
  EXPECT_EQ(slave->Rotation(), master->Rotation());

  // A late update sees what the frame's updates did.
  std::vector<System::SubscriptionPtr> s;
  s.push_back(proxy->Updated.Subscribe([&] { master->SetPosition(Vector3(4, 5, 6)); }));
  d.device.StepFrame();
  EXPECT_TRUE(slave->Position().Equals(Vector3(4, 5, 6)));

  // Disposing without StopFollow must also end the following: Started turns false and the
  // subscription count returns to its starting value. The second call must change nothing more.
  follower.Dispose();
  follower.Dispose();
  EXPECT_TRUE(follower.State().Disposed);
  EXPECT_FALSE(follower.State().Started);
  EXPECT_EQ(proxy->LateUpdated.Count(), before);
  master->SetPosition(Vector3(7, 7, 7));
  d.device.StepFrame();
  EXPECT_TRUE(slave->Position().Equals(Vector3(4, 5, 6)));
}

}  // namespace
}  // namespace Halcyra::Gamelib::Components

namespace Halcyra::Velmora {
namespace {

using Quarn::AppServices::Testing::ServicesDevice;
using Eng::Vector2;
using Eng::Vector3;

TEST(RigidBody2DFollowerTest, TheBodyReachesTheTargetInThePhysicsStep) {
  ServicesDevice d;
  auto target = Eng::SceneObject::Create("Target")->GetTransform();
  // The target's z of 9 differs from the body's 5, so the check below can tell a kept z from a
  // copied one.
  target->SetPosition(Vector3(3, 4, 9));
  target->SetEulerAngles(Vector3(0, 0, 30));
  auto bodyObject = Eng::SceneObject::Create("Glass");
  bodyObject->GetTransform()->SetPosition(Vector3(0, 0, 5));
  auto body = bodyObject->AddComponent<Eng::Rigidbody2D>();
  auto follower = bodyObject->AddComponent<RigidBody2DFollower>();
  SetSerialized(*follower, "_target", target);
  SetSerialized(*follower, "_follower", body);

  follower->Follow();  // called directly: applied at the next physics step
  // Follow only asks for the move, so the body still reports its old position until physics has
  // run.
  EXPECT_TRUE(body->Position().Equals(Vector2(0, 0)));
  d.device.StepFrame();
  EXPECT_TRUE(bodyObject->GetTransform()->Position().Equals(Vector3(3, 4, 5))) << "z is kept";
  EXPECT_NEAR(body->Rotation(), 30.0f, 1e-4f);

  // Follow is not called directly this time, so the component's own FixedUpdate has to pick up the
  // new target, within one frame.
  target->SetPosition(Vector3(-1, 2, 0));
  d.device.StepFrame();  // the fixed update follows, the physics step moves
  EXPECT_TRUE(body->Position().Equals(Vector2(-1, 2)));
}

}  // namespace
}  // namespace Halcyra::Velmora
