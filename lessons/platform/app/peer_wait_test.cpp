// The bound on waiting for a peer: untimed until the peer has moved on, then
// 30 s of the device's own clock without progress end the lesson in the
// check-connection error (raised from the device's frame, logged once, one
// error for every wait due), never replacing an error already shown.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/services/service_container.h"
#include "engine/storage/storage_service.h"
#include "lessons/platform/app/account.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/app/error_game_state.h"
#include "lessons/platform/app/peer_wait.h"
#include "lessons/platform/lessons_platform_types.h"
#include "platform/engine/device/device.h"

namespace Lessons {
namespace {

using States::ErrorGameState;

class PlainState : public States::GameStateBase {};

// A device with the application controller, in a plain state, on the fixed
// 1/60 s step: 1800 frames are 30 s.
struct WaitDevice {
  // Goes through the same order as the application needs here: types, services, Initialize, and
  // only then the first state, so that the state finds its services when it begins.
  WaitDevice() {
    Dedoreruz::RegisterLessonsPlatformTypes();
    auto layer = Quarn::Service::ServiceContainer::PermanentServices();
    layer->Add(std::make_shared<Quarn::Storage::StorageService>());
    layer->Add(std::make_shared<AppController>());
    layer->Add(std::make_shared<Account>());
    layer->Initialize();
    AppController::Schedule(std::make_shared<PlainState>());
    device.StepFrame();
  }
  std::shared_ptr<ErrorGameState> Error() {
    // Null while the current state is anything but an error, so the tests use it both as a
    // yes-or-no check and to compare which error is shown.
    return std::dynamic_pointer_cast<ErrorGameState>(AppController::SMachine().State());
  }
  int Lines(const std::string& text) {
    int count = 0;
    for (const auto& entry : device.Log().Entries())
      if (entry.message.find(text) != std::string::npos) ++count;
    return count;
  }
  Eng::Device device;
  Eng::Device::Scope scope{device};
};

constexpr int kBoundFrames = 1800;

TEST(PeerWaitTest, AWaitIsUntimedUntilThePeerHasMovedOnThenEndsInTheCheckConnectionErrorAfterThirtySeconds) {
  WaitDevice d;
  PeerWait wait;
  wait.Open("the pupil's loaded signal");
  // 7200 frames are 120 s, four times the bound, yet the wait is untimed and Check passes over it.
  d.device.StepFrames(kBoundFrames * 4);
  EXPECT_FALSE(d.Error()) << "a slow peer is waited for without a bound";
  EXPECT_EQ(PeerWait::Describe(), "the pupil's loaded signal");

  // Renames the wait already open and starts its bound at the current clock; the 120 s before this
  // do not count.
  wait.PeerMovedOn("its copy of the activity to end: the pupil's has ended");
  // 1799 frames at 1/60 s are about 29.98 s, one frame short of the bound; the single step below
  // completes it.
  d.device.StepFrames(kBoundFrames - 1);
  EXPECT_FALSE(d.Error()) << "29.98 s";
  EXPECT_EQ(PeerWait::Describe(), "its copy of the activity to end: the pupil's has ended (the peer has moved on)");
  d.device.StepFrame();
  auto error = d.Error();
  ASSERT_TRUE(error) << "30 s after the peer moved on";
  EXPECT_EQ(error->TitleKey, "ZJQ_CheckConnection_Title");
  EXPECT_EQ(error->MessageKey, "ZJQ_CheckConnection_Description");
  EXPECT_EQ(error->MessageInfo,
            std::optional<std::string>("Waited 30 s for its copy of the activity to end: the pupil's has ended"));
  // Another 60 s with the wait still open and overdue: only the fired mark keeps Check from
  // logging and raising the error again on each frame.
  d.device.StepFrames(kBoundFrames * 2);
  EXPECT_EQ(d.Lines("[PeerWait] Waited 30 s for its copy"), 1) << "logged once, not once a frame";
  EXPECT_EQ(d.Error(), error) << "one error";
}

TEST(PeerWaitTest, ProgressStartsTheBoundAgainAndAnEndedWaitNeverFails) {
  WaitDevice d;
  PeerWait wait;
  wait.PeerMovedOn("turns to play out");
  // Evaluated from the left: 1800 * 2 is 3600, and a third of that is 1200 frames.
  d.device.StepFrames(kBoundFrames * 2 / 3);  // 20 s
  wait.Progress();
  // 2999 frames have now passed since the peer moved on, well over the bound, but only 1799 since
  // Progress, and that is what counts.
  d.device.StepFrames(kBoundFrames - 1);  // 20 s + 29.98 s
  EXPECT_FALSE(d.Error());
  d.device.StepFrame();
  ASSERT_TRUE(d.Error()) << "30 s after the last progress";

  // The second device's scope is the innermost from here on, so the waits below are opened in its
  // slot and run on its clock.
  WaitDevice e;
  PeerWait ended;
  ended.PeerMovedOn("frames of a later reset");
  e.device.StepFrames(kBoundFrames - 10);
  ended.End();
  EXPECT_EQ(PeerWait::Describe(), "");
  e.device.StepFrames(kBoundFrames * 2);
  EXPECT_FALSE(e.Error());
  {
    // Leaving the block runs the destructor, which ends the wait without an explicit End; its
    // entry expires and is purged from the list on a later check.
    PeerWait scoped;
    scoped.PeerMovedOn("a wait whose owner goes");
  }
  e.device.StepFrames(kBoundFrames * 2);
  EXPECT_FALSE(e.Error()) << "a wait ends with its owner";
}

TEST(PeerWaitTest, WaitsDueTogetherAreOneErrorAndAnErrorAlreadyShownIsKept) {
  WaitDevice d;
  PeerWait first, second;
  first.PeerMovedOn("the first");
  second.PeerMovedOn("the second");
  // The five frames past the bound would bring out a second line or error if the second wait had
  // been left unmarked.
  d.device.StepFrames(kBoundFrames + 5);
  ASSERT_TRUE(d.Error());
  // Both waits fall due on the same frame, and the detail comes from the one opened first.
  EXPECT_EQ(d.Error()->MessageInfo, std::optional<std::string>("Waited 30 s for the first"));
  EXPECT_EQ(d.Lines("[PeerWait]"), 1);

  WaitDevice e;
  PeerWait wait;
  wait.PeerMovedOn("the pupil's frames");
  // This error comes up while the bound is still running, so when the wait falls due Check finds
  // an error state and leaves it alone.
  AppController::ToErrorState("ZJQ_TeacherDisconnect_Title", "ZJQ_AllStudentsLeft", std::nullopt, nullptr);
  const auto shown = e.Error();
  e.device.StepFrames(kBoundFrames + 5);
  EXPECT_EQ(e.Error(), shown) << "the error shown stays";
  EXPECT_EQ(e.Error()->MessageKey, "ZJQ_AllStudentsLeft");
}

TEST(PeerWaitTest, AFailureEndsTheLessonAtTheDevicesNextCheckWithItsReason) {
  WaitDevice d;
  PeerWait wait;
  // No wait is open yet, so Fail opens one named after the reason, and the reason stays with it
  // until the next check.
  wait.Fail("Frames of the playing device had to be dropped");
  EXPECT_FALSE(d.Error()) << "not within the call that noticed it";
  d.device.StepFrame();
  ASSERT_TRUE(d.Error());
  EXPECT_EQ(d.Error()->MessageInfo, std::optional<std::string>("Frames of the playing device had to be dropped"));
}

}  // namespace
}  // namespace Lessons
