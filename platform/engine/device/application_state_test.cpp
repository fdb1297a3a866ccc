/*
 * Checks engine behaviour that hangs on the current device: the default application answers and
 * focus events, the callbacks UI elements get when sizes or canvas groups change, and the moment a
 * 2D body's move takes effect. Each test builds its own device and enters it through a Scope, so
 * no state carries over between tests. The UI test collects callbacks as text in a trace, and
 * taking the trace empties it for the next check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/device/android_bridge.h"
#include "platform/engine/device/application_state.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/physics/joints_2d.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/ui/ui_behaviour.h"
#include "platform/runtime/exceptions.h"

namespace Eng {
namespace {

TEST(ApplicationStateTest, DesktopAnswersAndFocusChangesRaisedOnlyWhenTheyChange) {
  Device device;
  Device::Scope scope(device);
  EXPECT_TRUE(ApplicationState::IsFocused());
  EXPECT_EQ(ApplicationState::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_STREQ(ToString(NetworkReachability::ReachableViaCarrierDataNetwork),
               "ReachableViaCarrierDataNetwork");
  std::vector<bool> heard;
  auto s = ApplicationState::FocusChanged().Subscribe([&](bool f) { heard.push_back(f); });
  // The device already has the focus, so this call raises nothing. Of the four calls only the
  // second and the last change the value, which gives false, then true.
  ApplicationState::SetFocus(true);
  ApplicationState::SetFocus(false);
  ApplicationState::SetFocus(false);
  ApplicationState::SetFocus(true);
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  ApplicationState::OpenURL("https://example.org");
  EXPECT_EQ(ApplicationState::OpenedUrls(), std::vector<std::string>{"https://example.org"});

  // No package manager was installed on this device, so the bridge reports itself unavailable.
  EXPECT_FALSE(Android::Bridge::Available());
  EXPECT_THROW(Android::Bridge::PackageManager(), System::NotSupportedException);
}

// Records the object's name with the callback it received, so one list shows both who was reached
// and in which order.
class SizeListener : public UIBehaviour {
 protected:
  void OnRectTransformDimensionsChange() override {
    Testing::CurrentTrace().Add(Name() + ".Dimensions");
  }
  void OnCanvasGroupChanged() override { Testing::CurrentTrace().Add(Name() + ".CanvasGroup"); }
};

TEST(UIBehaviourTest, SizeChangesReachEveryResizedElementInPreOrder) {
  Device device;
  Device::Scope scope(device);
  auto root = SceneObject::Create("Root");
  auto rootRect = root->AddComponent<RectTransform>();
  auto stretched = SceneObject::Create("Stretched");
  auto stretchedRect = stretched->AddComponent<RectTransform>();
  stretchedRect->SetParent(rootRect.Get(), false);
  // Anchors on opposite corners tie this element's size to its parent's, so resizing the root
  // resizes it too. Fixed is given no such anchors and keeps its size.
  stretchedRect->SetAnchorMin({0, 0});
  stretchedRect->SetAnchorMax({1, 1});
  auto fixed = SceneObject::Create("Fixed");
  fixed->AddComponent<RectTransform>()->SetParent(rootRect.Get(), false);
  root->AddComponent<SizeListener>();
  stretched->AddComponent<SizeListener>();
  fixed->AddComponent<SizeListener>();
  // Drops whatever the set-up above recorded, so the next check sees only the changes that follow.
  Testing::CurrentTrace().Take();

  rootRect->SetSizeDelta({300, 50});
  // The pivot and position changes add no entries: the expected list holds one round of callbacks,
  // from the size change.
  rootRect->SetPivot({0, 1});
  rootRect->SetAnchoredPosition({10, 10});
  EXPECT_EQ(Testing::CurrentTrace().Take(),
            (std::vector<std::string>{"Root.Dimensions", "Stretched.Dimensions"}));
  // This notice does not depend on size, so Fixed is reached as well.
  UIBehaviour::SendCanvasGroupChanged(*root);
  EXPECT_EQ(Testing::CurrentTrace().Take(),
            (std::vector<std::string>{"Root.CanvasGroup", "Stretched.CanvasGroup", "Fixed.CanvasGroup"}));
}

TEST(Rigidbody2DTest, MovesWaitForThePhysicsPartOfTheNextFixedStep) {
  DeviceOptions options;
  options.frameDelta = 0.01;  // a fixed step (0.02 s) every second frame
  Device device(options);
  Device::Scope scope(device);
  auto object = SceneObject::Create("Body");
  // The last position check expects z to be 7 still, since a 2D move changes only x and y.
  object->GetTransform()->SetPosition(Vector3(0, 0, 7));
  auto body = object->AddComponent<Rigidbody2D>();
  body->MovePosition({2, 3});
  body->MoveRotation(45.0f);
  device.StepFrame();  // 0.01 s: no fixed step yet
  EXPECT_TRUE(body->Position().Equals(Vector2(0, 0)));
  // The second frame brings the time owed to 0.02 s, enough for one fixed step, and the waiting
  // moves are applied.
  device.StepFrame();
  EXPECT_TRUE(object->GetTransform()->Position().Equals(Vector3(2, 3, 7)));
  EXPECT_NEAR(body->Rotation(), 45.0f, 1e-4f);
  device.StepFrames(2);
  EXPECT_TRUE(body->Position().Equals(Vector2(2, 3))) << "a move is applied once";
}

}  // namespace
}  // namespace Eng
