// The UI controller and the window pair: opening by registered or custom
// path, parenting by show mode (and its order among siblings), fades and
// input blocking, and the window's single close.
#include "appservices/controllers/ui_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appservices/controllers/confirm_window.h"
#include "appservices/controllers/ui_orientation_service.h"
#include "appservices/controllers/window_test_support.h"
#include "platform/engine/device/engine_time.h"
#include "platform/runtime/exceptions.h"

namespace WindowTests {
namespace {

using Halcyra::Gamelib::UI::FormShowMode;
using Halcyra::Gamelib::UI::FormShowParams;
using Halcyra::Gamelib::UI::UiOrientationService;

// GoogleTest builds a new fixture object for each test, so every TEST_F starts with its own
// WindowDevice. The tests rely on that: exact child counts and the "no path registered" case would
// fail if windows or registrations carried over from another test.
class UIControllerTest : public ::testing::Test {
 protected:
  WindowDevice d;
};

// Opens two windows in one panel and one in each of the others, then moves one across. Child order
// is compared as a whole list, so a window in the wrong panel fails as surely as one in the wrong
// place.
TEST_F(UIControllerTest, WindowsStackUnderThePanelOfTheirShowModeInOpeningOrder) {
  auto* first = d.OpenPanel(FormShowMode::Usual, "Tests/Windows/Panel", "First");
  auto* second = d.OpenPanel(FormShowMode::Usual, "Tests/Windows/Panel", "Second");
  auto* dialog = d.OpenPanel(FormShowMode::Foreground, "Tests/Windows/Panel", "Dialog");
  auto* banner = d.OpenPanel(FormShowMode::Front, "Tests/Windows/Panel", "Banner");
  ASSERT_TRUE(first && second && dialog && banner);

  // The later window of a panel is drawn in front of the earlier one.
  EXPECT_EQ(WindowDevice::ChildNames(*d.informer->HUDPanel()), (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(WindowDevice::ChildNames(*d.informer->ForegroundPanel()), (std::vector<std::string>{"Dialog"}));
  EXPECT_EQ(WindowDevice::ChildNames(*d.informer->FrontPanel()), (std::vector<std::string>{"Banner"}));

  // A window moved to another panel keeps its local placement and goes last.
  d.ui->ChangeShowMode(*banner->Owner(), FormShowParams{FormShowMode::Usual});
  // The banner was opened last but the rule doesn't depend on that: re-parenting puts a window
  // after the children already there, so it now lies in front of "First" and "Second".
  EXPECT_EQ(WindowDevice::ChildNames(*d.informer->HUDPanel()),
            (std::vector<std::string>{"First", "Second", "Banner"}));
  // Position and scale are checked after the move, because re-parenting that preserved world
  // placement could rewrite these local values. Nothing in this test sets them; they come with the
  // opened panel.
  EXPECT_TRUE(banner->Transform()->LocalPosition().Equals(Eng::Vector3(10, 20, 0)));
  EXPECT_TRUE(banner->Transform()->LocalScale().Equals(Eng::Vector3(2, 2, 1)));

  // The valid modes are 0, 1 and 2, so 3 is the first value past the range and must throw instead
  // of falling back to some panel.
  EXPECT_THROW(d.ui->ChangeShowMode(*banner->Owner(), FormShowParams{static_cast<FormShowMode>(3)}),
               System::ArgumentOutOfRangeException);
}

// No frame is advanced between the call and the check of the flag, so a callback deferred to a
// later frame would fail here.
TEST_F(UIControllerTest, TheCallbackGetsTheInformerBeforeBeginCreateFormReturns) {
  bool called = false;
  d.ui->BeginCreateForm<PanelInformer>(
      [&](PanelInformer* informer) {
        called = true;
        // Inside a lambda, ASSERT_NE returns from the lambda only. It protects the dereference
        // below, while the test body carries on after BeginCreateForm.
        ASSERT_NE(informer, nullptr);
        // The parent is read within the callback, which pins the order: the clone is placed under
        // its panel first and handed out afterwards.
        EXPECT_EQ(informer->Transform()->Parent().Get(), d.informer->HUDPanel().Get());
      },
      FormShowParams{FormShowMode::Usual}, "Tests/Windows/Panel");
  EXPECT_TRUE(called);

  // A template without the informer type gives none; the clone stays.
  bool gotNone = false;
  // The panel template has no ConfirmWindowInformer, so the typed wrapper passes on a null
  // pointer. The flag starts false, so a callback that never ran would fail as well.
  d.ui->BeginCreateForm<Halcyra::Gamelib::UI::ConfirmWindowInformer>(
      [&](Halcyra::Gamelib::UI::ConfirmWindowInformer* informer) { gotNone = informer == nullptr; },
      FormShowParams{FormShowMode::Front}, "Tests/Windows/Panel");
  EXPECT_TRUE(gotNone);
  EXPECT_EQ(d.informer->FrontPanel()->ChildCount(), 1);
}

TEST_F(UIControllerTest, RegisteredPathsFollowTheOrientationServiceAndCustomPathsSkipTheRegistry) {
  // Unregistered and no custom path; a custom path that holds nothing.
  try {
    // With nullopt there is no custom path, so the lookup by informer type runs and finds nothing
    // registered.
    d.OpenPanel(FormShowMode::Usual, std::nullopt);
    FAIL() << "expected NotSupportedException";
  } catch (const System::NotSupportedException& e) {
    EXPECT_EQ(e.Message(), "Не зарегистрирован путь до хранилища окна");
  }
  try {
    d.OpenPanel(FormShowMode::Usual, "Tests/Windows/Missing");
    FAIL() << "expected NotSupportedException";
  } catch (const System::NotSupportedException& e) {
    // The message carries the type's short name, without its namespace, followed by the custom
    // path that was tried.
    EXPECT_EQ(e.Message(), "Не загружен префаб для PanelInformer путь Tests/Windows/Missing");
  }
  // Both failures come before the template is cloned, so neither attempt may leave a child behind.
  EXPECT_EQ(d.informer->HUDPanel()->ChildCount(), 0);

  // A custom path never needs the registry nor an orientation service.
  EXPECT_NE(d.OpenPanel(FormShowMode::Usual), nullptr);

  d.ui->RegisterDefaultInformerSource<PanelInformer>("Tests/Windows/Panel", "Tests/Windows/PanelPortrait");
  // No orientation service registered: the landscape template.
  EXPECT_EQ(d.OpenPanel(FormShowMode::Usual, std::nullopt)->Owner()->Name(), "Panel");

  // The service has to be in the permanent layer, because that is where the path choice looks for
  // it. The clone's object name then shows which of the two templates was loaded.
  auto orientation = std::make_shared<UiOrientationService>();
  Quarn::Service::ServiceContainer::Add<UiOrientationService>(
      Quarn::Service::ServiceContainer::PermanentLayerId, orientation);
  Quarn::Service::ServiceContainer::InitializeLayer(Quarn::Service::ServiceContainer::PermanentLayerId);
  EXPECT_EQ(orientation->CurrentOrientation(), UiOrientationService::Orientation::Landscape);
  EXPECT_EQ(d.OpenPanel(FormShowMode::Usual, std::nullopt)->Owner()->Name(), "Panel");
  // Orientation is read at each request, not at registration, so the switch affects the next
  // window opened without registering the paths again.
  orientation->SwitchOrientation(UiOrientationService::Orientation::Portrait);
  EXPECT_EQ(d.OpenPanel(FormShowMode::Usual, std::nullopt)->Owner()->Name(), "PanelPortrait");

  // Without a portrait path the landscape template serves both orientations.
  d.ui->RegisterDefaultInformerSource<PanelInformer>("Tests/Windows/Panel");
  EXPECT_EQ(d.OpenPanel(FormShowMode::Usual, std::nullopt)->Owner()->Name(), "Panel");
}

// The time steps fit the default fade of 0.5 seconds: 0.25 lands in mid-tween, and 0.25 + 0.3 =
// 0.55 is just past the end. Changing that duration in the test's UI root means changing these
// steps too.
TEST_F(UIControllerTest, TheFadeImageBlocksInputUntilAFadeOutCompletes) {
  auto image = d.informer->FadeoutImage();
  // The controller's construction: transparent black, blocking.
  EXPECT_TRUE(image->Color().Equals(Eng::Color(0, 0, 0, 0)));
  EXPECT_TRUE(image->RaycastTarget());

  std::vector<std::string> calls;
  d.ui->FadeInAll([&] { calls.push_back("in"); }, true);
  d.device().Advance(0.25);
  EXPECT_GT(image->Color().a, 0.0f);
  EXPECT_LT(image->Color().a, 1.0f);
  EXPECT_TRUE(calls.empty());
  d.device().Advance(0.3);
  EXPECT_EQ(calls, (std::vector<std::string>{"in"}));
  EXPECT_EQ(image->Color().a, 1.0f);
  EXPECT_TRUE(image->RaycastTarget());

  d.ui->FadeOutAll([&] {
    calls.push_back("out");
    // Checked inside the callback, since a check after Advance could not tell whether the blocking
    // was released before or after the callback ran.
    EXPECT_FALSE(d.informer->FadeoutImage()->RaycastTarget()) << "released before the callback";
  }, true);
  d.device().Advance(0.3);
  // At 0.3 of 0.5 seconds the image is partly transparent but still blocks; the release belongs to
  // the end of the tween, not its start.
  EXPECT_TRUE(image->RaycastTarget());
  d.device().Advance(0.25);
  EXPECT_EQ(calls, (std::vector<std::string>{"in", "out"}));
  EXPECT_EQ(image->Color().a, 0.0f);

  // Without a callback the input is still released; fading in blocks again.
  d.ui->FadeInAll();
  // No time has passed since the call, so this shows that blocking starts at once and not when the
  // image becomes opaque.
  EXPECT_TRUE(image->RaycastTarget());
  d.device().Advance(0.6);
  d.ui->FadeOutAll();
  d.device().Advance(0.6);
  EXPECT_FALSE(image->RaycastTarget());
}

// With a time scale of 0, scaled time stands still while unscaled time runs on. The first fade
// uses unscaled time and finishes; the second uses scaled time and has to wait.
TEST_F(UIControllerTest, AnIndependentFadeRunsWhileTheGameIsPaused) {
  Eng::Time::SetTimeScale(0.0f);
  bool independent = false;
  bool scaled = false;
  d.ui->FadeInAll([&] { independent = true; }, true);
  d.device().Advance(0.6);
  EXPECT_TRUE(independent);
  d.ui->FadeOutAll([&] { scaled = true; }, false);
  d.device().Advance(1.0);
  EXPECT_FALSE(scaled);
  // After a full second of device time the scaled tween has advanced 1.0 x 0 = 0 seconds, so alpha
  // is still exactly 1. Restoring the scale lets the same tween finish.
  EXPECT_EQ(d.informer->FadeoutImage()->Color().a, 1.0f);
  Eng::Time::SetTimeScale(1.0f);
  d.device().Advance(0.6);
  EXPECT_TRUE(scaled);
}

TEST_F(UIControllerTest, AWindowClosesOnceAndItsObjectGoesAtTheFrameSweep) {
  std::vector<std::string> calls;
  auto* informer = d.OpenPanel(FormShowMode::Usual);
  informer->calls = &calls;
  auto controller = ControllerFactory::Create<PanelController>(informer);
  controller->Initialize();
  EXPECT_EQ(controller->initialized, 1);
  // The flag was recorded during OnInitialized. Code there can't reach its controller through the
  // informer yet; the link exists once Initialize has returned, as the next check shows.
  EXPECT_FALSE(controller->informerKnewControllerAtInitialize) << "OnInitialized runs before the hand-over";
  EXPECT_EQ(informer->Controller(), controller);

  int closed = 0;
  controller->Closed().Subscribe([&](Halcyra::Gamelib::Controllers::IWindowController* window) {
    EXPECT_EQ(window, controller.get());
    // A subscriber already sees the window as closed, so a handler that calls Close again meets
    // the closed state.
    EXPECT_TRUE(window->IsClosed());
    ++closed;
  });
  // The handle is taken while the object is alive, so it can be asked about the object's life
  // after the sweep, when the raw informer pointer must no longer be used.
  Eng::Handle<Eng::SceneObject> object(informer->Owner());
  controller->Close();
  controller->Close();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"OnClose"}));
  EXPECT_EQ(controller->destroyed, 1);
  // Closing hides the object immediately, but it still exists until the next frame, which is why
  // it can be read here.
  EXPECT_FALSE(object->ActiveSelf());
  EXPECT_TRUE(controller->Closed().Empty());
  // Calling Close directly doesn't set the commanded flag; the flag records a request made through
  // CommandClose.
  EXPECT_FALSE(controller->IsCloseСommanded());

  // A close commanded afterwards is recorded and does nothing else.
  controller->CommandClose();
  EXPECT_TRUE(controller->IsCloseСommanded());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(controller->destroyed, 1);

  d.device().StepFrame();
  EXPECT_FALSE(object.IsAlive());
}

// Covers ownership: once the opener's shared pointer is gone, the window itself keeps the
// controller alive until its object is swept.
TEST_F(UIControllerTest, TheCloseButtonCommandsTheCloseAndTheWindowOutlivesItsOpener) {
  auto* informer = d.OpenPanel(FormShowMode::Foreground);
  std::weak_ptr<PanelController> weak;
  {
    auto controller = ControllerFactory::Create<PanelController>(informer);
    controller->Initialize();
    weak = controller;
  }
  // Nobody but the window holds the controller now.
  ASSERT_FALSE(weak.expired());
  informer->OnCloseButtonClicked();
  auto controller = weak.lock();
  // Closing doesn't release the controller at once, so the weak pointer can still be locked before
  // the next frame.
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(controller->IsClosed());
  EXPECT_TRUE(controller->IsCloseСommanded());
  // This local strong reference has to go first, otherwise it would keep the controller alive and
  // the final check would fail after the sweep.
  controller.reset();
  d.device().StepFrame();
  EXPECT_TRUE(weak.expired());
}

TEST_F(UIControllerTest, TheServiceFacesOfTheController) {
  EXPECT_EQ(d.ui->LogName(), "UIController");
  EXPECT_TRUE(d.ui->LogColor()->Equals(Eng::Color(0.0f, 0.9f, 0.6f, 1.0f)));
  EXPECT_EQ(d.ui->UICamera().Get(), d.informer->UICamera().Get());
  EXPECT_EQ(d.ui->CanvasScaler().Get(), d.informer->CanvasScaler().Get());
  auto layer = Quarn::Service::ServiceContainer::PermanentServices();
  // The container finds the controller by its interface and must return the same instance, not a
  // wrapper or a second controller.
  EXPECT_EQ(layer->GetService<Halcyra::Gamelib::UI::IUIController>(), d.ui);
  Quarn::Service::ServiceContainer::InitializeLayer(Quarn::Service::ServiceContainer::PermanentLayerId);
  EXPECT_EQ(d.ui->initialized, 1) << "the service's Initialize is the controller's";
  EXPECT_EQ(*d.ui->Layer(), "Permanent");

  // The HUD panel stretches over the root, which the scaler sizes to the
  // screen: 1920 x 1080 at a factor of 1.
  const Eng::Bounds bounds = d.ui->GetWorldBounds();
  EXPECT_FLOAT_EQ(bounds.Size().x, 1920.0f);
  EXPECT_FLOAT_EQ(bounds.Size().y, 1080.0f);
}

// Uses plain TEST because it needs two devices. Each Scope selects the device that the engine
// calls inside its block work on.
TEST(UIControllerDevicesTest, EachDeviceOpensItsOwnWindowsAndKeepsItsOwnWindowLogPrefix) {
  WindowDevice first("teacher");
  {
    Eng::Device::Scope scope(first.device());
    first.OpenPanel(FormShowMode::Usual);
    EXPECT_EQ(PanelInformer::LogPrefix(), "<color=blue>[Window:PanelInformer] </color>");
  }
  WindowDevice second("pupil");
  {
    Eng::Device::Scope scope(second.device());
    EXPECT_EQ(second.informer->HUDPanel()->ChildCount(), 0);
    // Checked before the second device opens a window: the prefix already set on the first device
    // must not show up here.
    EXPECT_EQ(PanelInformer::LogPrefix(), "");
    second.OpenPanel(FormShowMode::Front);
  }
  Eng::Device::Scope scope(first.device());
  EXPECT_EQ(first.informer->HUDPanel()->ChildCount(), 1);
  // The second device opened its window in the Front panel, so a count of 0 here shows that it did
  // not land in the first device's root.
  EXPECT_EQ(first.informer->FrontPanel()->ChildCount(), 0);
}

}  // namespace
}  // namespace WindowTests
