// The permission checkers against the scripted runtime-permission plug-in:
// the request window, the platform's answers, the refusal window.
#include "appservices/services/loading/android_permission_checker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appservices/controllers/window_test_support.h"
#include "platform/engine/device/android_bridge.h"
#include "platform/engine/scene/engine_test_support.h"

namespace WindowTests {
namespace {

using Eng::Android::PermissionAnswer;
using Eng::Android::Permissions;
using Halcyra::Gamelib::Loading::AndroidMicrophonePermissionChecker;
using Halcyra::Gamelib::Loading::AndroidPermissionChecker;
using Halcyra::Gamelib::Loading::AndroidReadWritePermissionChecker;
using Halcyra::Gamelib::UI::ConfirmWindowInformer;

// Plays the permission steps through on a simulated device whose platform answers are scripted per
// permission. A test scripts its answers, starts the checker's routine on a scene object, steps
// frames until the request window is open, and presses confirm. Time then has to pass for the
// screen to be covered and for the answer to arrive. Outcomes are read from the front panel's
// windows, the recorded PermissionRequested values, the list of platform requests and the warning
// log. The last test leaves the checkers out and exercises the scripted platform itself.
constexpr const char* kMicrophone = "android.permission.RECORD_AUDIO";
constexpr const char* kWrite = "android.permission.WRITE_EXTERNAL_STORAGE";
constexpr const char* kRead = "android.permission.READ_EXTERNAL_STORAGE";

class PermissionCheckerTest : public ::testing::Test {
 protected:
  PermissionCheckerTest() {
    // Gives the UI the template for confirm windows, which both the request and the refusal window
    // are built from.
    d.ui->RegisterDefaultInformerSource<ConfirmWindowInformer>("Tests/Windows/ConfirmWindow");
    // The routine needs a component to run on, and this tracer serves only as that host.
    host = Eng::SceneObject::Create("Loading")->AddComponent<Eng::Testing::Tracer>();
  }
  void Start(const std::shared_ptr<AndroidPermissionChecker>& checker) {
    // Subscribed before the routine starts, so that no raise can be missed. An empty `answers`
    // then proves that the event never fired.
    checker->PermissionRequested.Subscribe([this](bool received) { answers.push_back(received); });
    host->StartRoutine(checker->Process());
  }
  // The confirm windows open in the front panel.
  int Windows() { return d.informer->FrontPanel()->ChildCount(); }
  // Takes the last child, which is the newest window. At least one window must be open, since the
  // index is ChildCount() - 1.
  Eng::SceneObject& LastWindow() {
    auto panel = d.informer->FrontPanel();
    return *panel->GetChild(panel->ChildCount() - 1)->Owner();
  }
  bool Shown(const std::string& button) {
    return LastWindow().GetTransform()->Find(button)->Owner()->ActiveSelf();
  }
  void PressConfirm() {
    // Raises the click on the component directly, so it works without a pointer and does not check
    // that the button is shown.
    LastWindow().GetTransform()->Find("Confirm")->Owner()->GetComponent<Eng::Button>()->OnClick().Raise();
  }
  std::vector<std::string> Warnings() { return d.device().Log().Messages(Eng::LogType::Warning); }

  WindowDevice d;
  Eng::Handle<Eng::Testing::Tracer> host;
  std::vector<bool> answers;
};

// Nothing is scripted here, and an unscripted device holds every permission, so the step takes its
// short way out.
TEST_F(PermissionCheckerTest, AHeldPermissionOpensNoWindowAndRaisesNothing) {
  auto checker = std::make_shared<AndroidMicrophonePermissionChecker>();
  // The name is a plain concatenation, with no separator between the prefix and the permission.
  EXPECT_EQ(checker->Name, "AndroidPermissionCheckerandroid.permission.RECORD_AUDIO");
  EXPECT_EQ(checker->Weight(), 1.0f);
  Start(checker);
  d.device().StepFrames(3);
  EXPECT_TRUE(checker->IsCompleted());
  EXPECT_EQ(Windows(), 0);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(Permissions::Requests().empty());
}

TEST_F(PermissionCheckerTest, TheRequestWindowConfirmsCoversTheScreenThenAsksThePlatform) {
  Permissions::Script(kMicrophone, PermissionAnswer::Granted);
  auto checker = std::make_shared<AndroidMicrophonePermissionChecker>();
  Start(checker);
  // The routine gives up one frame before it looks at the permission, so the window cannot be
  // expected without stepping.
  d.device().StepFrames(2);
  ASSERT_EQ(Windows(), 1);
  EXPECT_TRUE(Shown("Confirm"));
  EXPECT_FALSE(Shown("Ok"));
  EXPECT_FALSE(Shown("Cancel"));
  EXPECT_FALSE(Shown("Caption")) << "the microphone request has no title";
  EXPECT_TRUE(Shown("IconPanel"));

  // Waiting alone must not trigger the platform request; only the confirm press does.
  d.device().StepFrames(30);
  EXPECT_TRUE(Permissions::Requests().empty()) << "nothing is asked before the confirm";
  PressConfirm();
  EXPECT_TRUE(LastWindow().ActiveSelf() == false) << "the window closes";
  // Two steps bracket the fade: after 0.3 seconds it is still running, and by 0.6 seconds it has
  // ended and the request has been made.
  d.device().Advance(0.3);
  EXPECT_TRUE(Permissions::Requests().empty()) << "the screen is still being covered";
  d.device().Advance(0.3);
  ASSERT_EQ(Permissions::Requests().size(), 1u);
  EXPECT_EQ(Permissions::Requests()[0], (std::vector<std::string>{kMicrophone}));
  // The platform answers with the next frame and the routine notices by polling, so the result is
  // not there as soon as the request is.
  d.device().StepFrames(2);
  EXPECT_EQ(answers, (std::vector<bool>{true}));
  EXPECT_TRUE(checker->IsCompleted());
  EXPECT_EQ(Warnings(), (std::vector<std::string>{"mmm ProcessRequestPermissions",
                                                  "mmm Permission result android.permission.RECORD_AUDIO granted"}));
}

TEST_F(PermissionCheckerTest, ARefusedRequiredPermissionStopsOnAWindowWithoutButtons) {
  Permissions::Script(kMicrophone, PermissionAnswer::DeniedForGood);
  auto checker = std::make_shared<AndroidMicrophonePermissionChecker>();
  Start(checker);
  d.device().StepFrames(2);
  PressConfirm();
  // One second covers the fade, the platform's answer and the routine's poll together.
  d.device().Advance(1.0);
  EXPECT_EQ(answers, (std::vector<bool>{false}));
  // An answer did arrive, as `answers` shows, but a required permission that was refused leaves
  // the step unfinished.
  EXPECT_FALSE(checker->IsCompleted());
  EXPECT_EQ(Permissions::DialogsShown(), 0) << "denied for good: no platform dialog";
  // The request window went at its close; the refusal window stays.
  d.device().StepFrame();
  ASSERT_EQ(Windows(), 1);
  for (const char* button : {"Confirm", "Cancel", "Ok", "Close", "CustomConfirm"}) EXPECT_FALSE(Shown(button));
  EXPECT_TRUE(Warnings().back() == "mmm No permission start form android.permission.RECORD_AUDIO");
}

// Write is granted and read denied. The grant sets the received flag and the denial does not clear
// it, so a single `true` is raised and the required step completes.
TEST_F(PermissionCheckerTest, OneGrantedStoragePermissionOfTwoCompletesTheStep) {
  Permissions::Script(kWrite, PermissionAnswer::Granted);
  Permissions::Script(kRead, PermissionAnswer::Denied);
  auto checker = std::make_shared<AndroidReadWritePermissionChecker>(true);
  Start(checker);
  d.device().StepFrames(2);
  EXPECT_TRUE(Shown("Caption"));
  PressConfirm();
  d.device().Advance(1.0);
  EXPECT_EQ(answers, (std::vector<bool>{true}));
  EXPECT_TRUE(checker->IsCompleted());
  // Both permissions travel in one request, in the order the checker lists them, and the platform
  // shows one dialog for the pair.
  EXPECT_EQ(Permissions::Requests()[0], (std::vector<std::string>{kWrite, kRead}));
  EXPECT_EQ(Permissions::DialogsShown(), 1);
}

TEST_F(PermissionCheckerTest, ARefusedOptionalPermissionCompletesAndLateAnswersChangeNothing) {
  Permissions::Script(kWrite, PermissionAnswer::Denied);
  Permissions::Script(kRead, PermissionAnswer::Denied);
  // With `required` false the same refusal skips the no-permission window, and the step completes
  // although the raised answer is false.
  auto checker = std::make_shared<AndroidReadWritePermissionChecker>(false);
  Start(checker);
  d.device().StepFrames(2);
  PressConfirm();
  d.device().Advance(1.0);
  EXPECT_EQ(answers, (std::vector<bool>{false}));
  EXPECT_TRUE(checker->IsCompleted()) << "not required";
  EXPECT_FALSE(checker->PermissionReceived());

  // A grant arriving after the step ended.
  Permissions::Script(kWrite, PermissionAnswer::Granted);
  Permissions::RequestPermission({kWrite}, nullptr, nullptr);
  d.device().StepFrames(2);
  EXPECT_FALSE(checker->PermissionReceived());
  EXPECT_EQ(answers.size(), 1u);
}

TEST(PermissionBridgeTest, ADesktopDeviceHoldsEveryPermissionAndEachDeviceScriptsItsOwn) {
  Eng::Device teacher(Eng::Testing::FixedStepOptions("teacher"));
  Eng::Device pupil(Eng::Testing::FixedStepOptions("pupil"));
  {
    // The static Permissions calls act on the device whose scope is current. The braces end the
    // teacher's scope, so its denial must not show on the pupil.
    Eng::Device::Scope scope(teacher);
    Permissions::Script(kMicrophone, PermissionAnswer::Denied);
    EXPECT_FALSE(Permissions::IsPermissionGranted(kMicrophone));
  }
  Eng::Device::Scope scope(pupil);
  EXPECT_TRUE(Permissions::IsPermissionGranted(kMicrophone));
  std::vector<std::string> granted;
  // Read was never scripted on this device, and microphone only on the other one, so both are
  // granted, in request order.
  Permissions::RequestPermission({kMicrophone, kRead}, [&](const std::string& p) { granted.push_back(p); },
                                 nullptr);
  EXPECT_TRUE(granted.empty()) << "answers come with the next frame";
  pupil.StepFrame();
  EXPECT_EQ(granted, (std::vector<std::string>{kMicrophone, kRead}));
}

}  // namespace
}  // namespace WindowTests
