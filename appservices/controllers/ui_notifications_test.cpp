// The notification service: toasts one at a time with their timings, the
// single top notification, the visual parameters per orientation, and the
// service's disposal.
#include "appservices/controllers/ui_notifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appservices/controllers/window_test_support.h"
#include "platform/engine/device/screen.h"

namespace WindowTests {
namespace {

using namespace Halcyra::Gamelib::UiNotifications;
using Halcyra::Gamelib::UI::UiOrientationService;

// Registers both services in the permanent layer but leaves them uninitialized, so that a test
// decides what happens before the window opens.
class UiNotificationServiceTest : public ::testing::Test {
 protected:
  UiNotificationServiceTest() {
    orientation = std::make_shared<UiOrientationService>();
    service = std::make_shared<UiNotificationService>("Tests/Windows/Notifications");
    Quarn::Service::ServiceContainer::Add<UiOrientationService>(
        Quarn::Service::ServiceContainer::PermanentLayerId, orientation);
    Quarn::Service::ServiceContainer::Add<UiNotificationService>(
        Quarn::Service::ServiceContainer::PermanentLayerId, service);
  }
  void Initialize() {
    Quarn::Service::ServiceContainer::InitializeLayer(Quarn::Service::ServiceContainer::PermanentLayerId);
  }
  // Usable only after Initialize, since it dereferences the window controller.
  UiNotificationWindowInformer& Window() { return *service->WindowController()->Informer(); }
  // The toasts on screen: the template's clones that are alive and active.
  std::vector<std::string> ToastTexts() {
    std::vector<std::string> texts;
    auto parent = Window().ToastPrefab->GetTransform()->ParentPtr();
    for (int i = 0; i < parent->ChildCount(); ++i) {
      auto child = parent->GetChild(i)->Owner();
      // Clones are siblings of the template, so the template itself has to be skipped along with
      // inactive children.
      if (child == Window().ToastPrefab.Get() || !child->ActiveSelf()) continue;
      // Siblings without the toast component are passed over, so the parent may hold other objects
      // too.
      if (auto toast = child->GetComponent<ToastNotificationHierarchy>()) texts.push_back(toast->Text->Text());
    }
    return texts;
  }
  // Walks the children from the last to the first and takes the first active one that is not the
  // template; the handle is empty when there is none.
  Eng::Handle<ToastNotificationHierarchy> FindToast() {
    auto parent = Window().ToastPrefab->GetTransform()->ParentPtr();
    for (int i = parent->ChildCount() - 1; i >= 0; --i) {
      auto child = parent->GetChild(i)->Owner();
      if (child != Window().ToastPrefab.Get() && child->ActiveSelf())
        return child->GetComponent<ToastNotificationHierarchy>();
    }
    return nullptr;
  }

  WindowDevice d;
  std::shared_ptr<UiOrientationService> orientation;
  std::shared_ptr<UiNotificationService> service;
};

TEST_F(UiNotificationServiceTest, TheWindowOpensInTheFrontPanelWithItsTemplatePartsHidden) {
  Initialize();
  ASSERT_NE(service->WindowController(), nullptr);
  EXPECT_EQ(d.informer->FrontPanel()->ChildCount(), 1);
  EXPECT_FALSE(Window().ToastPrefab->ActiveSelf());
  EXPECT_FALSE(Window().TopNotificationHierarchy->GetSceneObject()->ActiveSelf());
  EXPECT_TRUE(Window().Canvas->Enabled());
  // Landscape parameters from the start.
  EXPECT_EQ(Window().TopNotificationHierarchy->MessageText->FontSize(), 40.0f);
  EXPECT_EQ(Window().TopNotificationHierarchy->VerticalLayoutGroup->Padding().top, 20);
}

TEST_F(UiNotificationServiceTest, AToastOfTwoSecondsStaysFullyVisibleForOnePointTwoAndLastsTwoPointThree) {
  service->ScheduleToastNotification("Saved!", 2.0f);  // before the window exists: waits
  Initialize();
  auto toast = FindToast();
  ASSERT_TRUE(toast);
  EXPECT_EQ(toast->Text->Text(), "Saved!");
  // No tween step has run yet, so these are the starting values that Show sets by hand.
  EXPECT_EQ(toast->PanelCanvasGroup->Alpha(), 0.0f);
  EXPECT_TRUE(toast->GetTransform()->LocalScale().Equals(Eng::Vector3(0, 0, 0)));

  d.device().StepFrame();  // the animation starts at the frame's tween step
  // Ends the fade in; the scaling takes the next 0.3 s.
  d.device().Advance(0.3);
  EXPECT_FLOAT_EQ(toast->PanelCanvasGroup->Alpha(), 1.0f);
  d.device().Advance(0.3);
  EXPECT_TRUE(toast->GetTransform()->LocalScale().Equals(Eng::Vector3(1, 1, 1)));
  // 0.6 + 1.18 = 1.78 s, just before the 1.2 s hold ends at 1.8 s.
  d.device().Advance(1.18);
  EXPECT_FLOAT_EQ(toast->PanelCanvasGroup->Alpha(), 1.0f) << "still fully visible at 1.78 s";
  // 1.82 s, which is 0.02 s into the fade out.
  d.device().Advance(0.04);
  EXPECT_LT(toast->PanelCanvasGroup->Alpha(), 1.0f) << "fading out from 1.8 s";
  d.device().Advance(0.46);
  EXPECT_NE(service->CurrentToast(), nullptr) << "2.28 s: not gone yet";
  // 2.32 s, past the end at 2.3 s, so the closing callback has disposed the toast and the service
  // has let go of it.
  d.device().Advance(0.04);
  EXPECT_EQ(service->CurrentToast(), nullptr);
  // The object is checked after one more frame, while the service's pointer is already clear
  // before it.
  d.device().StepFrame();
  EXPECT_FALSE(toast.IsAlive()) << "its object is destroyed";
}

TEST_F(UiNotificationServiceTest, ToastsShowOneAtATimeInQueueOrder) {
  Initialize();
  service->ScheduleToastNotification("first", 1.0f);
  service->ScheduleToastNotification("second", 1.0f);
  EXPECT_EQ(ToastTexts(), (std::vector<std::string>{"first"}));
  // A duration of 1 leaves a hold of 0.2 s, and 0.3 + 0.3 + 0.2 + 0.5 = 1.3 s. No frame was
  // stepped beforehand, so the animation starts within this advance and is not quite over after
  // it.
  d.device().Advance(1.3);
  EXPECT_EQ(ToastTexts(), (std::vector<std::string>{"first"})) << "the first lasts 1.3 s from its start";
  // The first toast's disposal starts the second one from its Disposed handler, with no further
  // call from the test.
  d.device().Advance(0.04);
  EXPECT_EQ(ToastTexts(), (std::vector<std::string>{"second"}));
  // Longer than the 1.3 s the second toast needs, so the queue runs dry.
  d.device().Advance(1.6);
  EXPECT_TRUE(ToastTexts().empty());
  EXPECT_EQ(service->CurrentToast(), nullptr);
}

TEST_F(UiNotificationServiceTest, AToastShorterThanItsFadesNeverWaitsANegativeTime) {
  Initialize();
  // 0.2 - 0.8 would make a hold of -0.6 s, which is raised to 0, giving 1.1 s in total. The checks
  // at 1.08 s and 1.12 s lie on either side of that.
  service->ScheduleToastNotification("quick", 0.2f);
  d.device().StepFrame();
  d.device().Advance(1.08);
  EXPECT_NE(service->CurrentToast(), nullptr);
  d.device().Advance(0.04);
  EXPECT_EQ(service->CurrentToast(), nullptr) << "0.3 + 0.3 + 0 + 0.5 s";
}

TEST_F(UiNotificationServiceTest, OneTopNotificationAtATime) {
  Initialize();
  auto& top = *Window().TopNotificationHierarchy;
  auto first = service->CreateTopNotification("Title");
  EXPECT_TRUE(top.GetSceneObject()->ActiveSelf());
  EXPECT_EQ(top.Message->Key(), "Title");
  std::vector<std::string> events;
  // Records the panel's state at the moment of the event, which shows the order of hiding and
  // showing that the end state alone could not.
  first->Disposed().Subscribe([&](Quarn::Disposable::IObservableDisposable&) {
    events.push_back(std::string("first disposed, panel ") + (top.GetSceneObject()->ActiveSelf() ? "on" : "off"));
  });
  auto second = service->CreateTopNotification("Question");
  EXPECT_EQ(events, (std::vector<std::string>{"first disposed, panel off"}));
  EXPECT_TRUE(top.GetSceneObject()->ActiveSelf()) << "the new one is shown after";
  EXPECT_EQ(top.Message->Key(), "Question");

  // Its close button disposes it.
  bool closed = false;
  second->Disposed().Subscribe([&](Quarn::Disposable::IObservableDisposable&) { closed = true; });
  // Raising the click directly stands for a press and runs the controller's own subscription.
  top.CloseButton->OnClick().Raise();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(top.GetSceneObject()->ActiveSelf());
  top.CloseButton->OnClick().Raise();  // unsubscribed: nothing more
}

TEST_F(UiNotificationServiceTest, OrientationChangesSwitchTheVisualParameters) {
  Initialize();
  auto& top = *Window().TopNotificationHierarchy;
  // Set before the switch, because the tablet test reads the screen while the change event is
  // handled. 1920 / 1080 is about 1.778, above the limit of 1.6777778.
  Eng::Screen::SetResolution(1080, 1920);  // a phone
  orientation->SwitchOrientation(UiOrientationService::Orientation::Portrait);
  EXPECT_EQ(top.MessageText->FontSize(), 56.0f);
  EXPECT_EQ(top.VerticalLayoutGroup->Padding().bottom, 40);
  // Going back to landscape is needed, since a switch to the orientation already in force is
  // ignored.
  orientation->SwitchOrientation(UiOrientationService::Orientation::Landscape);
  // 2048 / 1536 is about 1.333, below the limit, so the tablet set applies.
  Eng::Screen::SetResolution(1536, 2048);  // a tablet
  orientation->SwitchOrientation(UiOrientationService::Orientation::Portrait);
  EXPECT_EQ(top.MessageText->FontSize(), 48.0f);
  EXPECT_EQ(top.VerticalLayoutGroup->Padding().top, 30);
}

TEST_F(UiNotificationServiceTest, DisposingTheServiceTakesEverythingAway) {
  Initialize();
  service->ScheduleToastNotification("toast", 5.0f);
  service->CreateTopNotification("Title");
  // Both handles are taken before the disposal so that the objects' end can be observed
  // afterwards.
  Eng::Handle<Eng::SceneObject> window(Window().Owner());
  auto toast = FindToast();
  // The toast has run for no time at all, so its end can come only from the service's disposal and
  // not from its own sequence.
  service->Dispose();
  EXPECT_TRUE(service->WindowController()->IsClosed());
  orientation->SwitchOrientation(UiOrientationService::Orientation::Portrait);  // no longer heard
  // Both objects are checked for destruction only after a frame has passed.
  d.device().StepFrame();
  EXPECT_FALSE(window.IsAlive());
  EXPECT_FALSE(toast.IsAlive());
}

}  // namespace
}  // namespace WindowTests
