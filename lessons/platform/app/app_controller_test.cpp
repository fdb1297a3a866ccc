// The application machine and its moves: scheduling replaces the current
// state at once, an error releases the next-state lock so it shows at once,
// a second error replaces the first, and the controller's accessors.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/services/service_container.h"
#include "core/states/state_util.h"
#include "engine/storage/storage_service.h"
#include "lessons/platform/app/account.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/app/error_game_state.h"
#include "lessons/platform/lessons_platform_types.h"
#include "platform/engine/device/device.h"

namespace Lessons {
namespace {

using States::ErrorGameState;
using States::GameStateBase;

// A state that holds the next-state lock while it "connects".
class ConnectingState : public GameStateBase {
 protected:
  void OnBegin() override {
    GameStateBase::OnBegin();
    // The lock is taken after the base hook, so once this state has begun, an ordinary move has to
    // wait until something releases it.
    Quarn::States::StateUtil::LockNext(*this);
  }
};
// Keeps the base hooks and takes no lock, so the next move can replace it within the same call.
class PlainState : public GameStateBase {};

// The device and its scope are members, so both exist before the constructor body registers
// anything and are destroyed after the controller and account pointers. Types are registered
// first, then the three services are added, and Initialize runs once the layer holds them all.
struct ControllerDevice {
  ControllerDevice() {
    Dedoreruz::RegisterLessonsPlatformTypes();
    auto layer = Quarn::Service::ServiceContainer::PermanentServices();
    layer->Add(std::make_shared<Quarn::Storage::StorageService>());
    controller = layer->Add(std::make_shared<AppController>());
    account = layer->Add(std::make_shared<Account>());
    layer->Initialize();
  }
  Eng::Device device;
  Eng::Device::Scope scope{device};
  std::shared_ptr<AppController> controller;
  std::shared_ptr<Account> account;
};

TEST(AppControllerTest, AMoveReplacesTheCurrentStateWithinTheCall) {
  ControllerDevice d;
  EXPECT_EQ(AppController::Instance(), d.controller);
  EXPECT_EQ(AppController::State(), nullptr);
  auto first = std::make_shared<PlainState>();
  AppController::Schedule(first);
  EXPECT_EQ(AppController::State(), first);
  EXPECT_EQ(first->Status(), Quarn::States::StateStatus::Active);
  auto second = std::make_shared<PlainState>();
  AppController::Schedule(second);
  EXPECT_EQ(AppController::State(), second);
  EXPECT_EQ(first->Status(), Quarn::States::StateStatus::None) << "ended and retired";
  // Controller and Account look the services up in the permanent layer on each call and keep
  // nothing in the state, so even a retired state still finds them.
  EXPECT_EQ(first->Controller(), d.controller);
  EXPECT_EQ(first->Account(), d.account);
}

TEST(AppControllerTest, AnErrorShowsAtOnceWhileTheCurrentStateHoldsTheNextStateLock) {
  ControllerDevice d;
  int presses = 0;
  // The lambda holds presses by reference, so it may run only while this test body is alive.
  AppController::OnCheckConnectionPress() = [&] { ++presses; };
  auto connecting = std::make_shared<ConnectingState>();
  AppController::Schedule(connecting);
  // Stops here if the lock was not taken, because the waiting and the release checked below would
  // then prove nothing.
  ASSERT_TRUE(AppController::SMachine().IsNextStateLocked());

  // An ordinary move ends the locked state but waits.
  AppController::Schedule(std::make_shared<PlainState>());
  EXPECT_EQ(AppController::State(), connecting);

  AppController::ToCheckConnectionErrorState(std::string("DisconnectCause: Timeout"));
  auto error = std::dynamic_pointer_cast<ErrorGameState>(AppController::State());
  ASSERT_TRUE(error);
  // Nothing in the test releases the lock, so the move to the error must have done it; otherwise
  // the error would be waiting just as the plain state did.
  EXPECT_FALSE(AppController::SMachine().IsNextStateLocked());
  EXPECT_EQ(error->TitleKey, "ZJQ_CheckConnection_Title");
  EXPECT_EQ(error->MessageKey, "ZJQ_CheckConnection_Description");
  EXPECT_EQ(error->MessageInfo, std::optional<std::string>("DisconnectCause: Timeout"));
  ASSERT_TRUE(error->OnConfirm);
  error->OnConfirm();
  EXPECT_EQ(presses, 1);
}

TEST(AppControllerTest, ASecondErrorReplacesTheFirstAndAnErrorWithoutActionHasNoButton) {
  ControllerDevice d;
  AppController::ToErrorState("ZJQ_RoomNotFound_Title", "ZJQ_RoomNotFound_Description", std::nullopt, nullptr);
  auto first = std::dynamic_pointer_cast<ErrorGameState>(AppController::State());
  ASSERT_TRUE(first);
  // The nullptr action becomes an empty std::function, which is how the error state knows to show
  // no button.
  EXPECT_FALSE(first->OnConfirm);
  AppController::ToErrorState("ZJQ_RoomIsClosed_Title", "ZJQ_RoomRoomIsClosed_Description", std::nullopt,
                              nullptr);
  auto second = std::dynamic_pointer_cast<ErrorGameState>(AppController::State());
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  EXPECT_EQ(second->MessageKey, "ZJQ_RoomRoomIsClosed_Description");
  EXPECT_EQ(first->Status(), Quarn::States::StateStatus::None);
  const auto lines = d.device.Log().Messages();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("Changing state ErrorGameState > ErrorGameState"), std::string::npos)
      << lines.back();
}

TEST(AppControllerTest, TheAccountKeepsTheMusicSwitchUnderItsKeyAndHasNoIdentity) {
  ControllerDevice d;
  EXPECT_TRUE(d.account->IsMusicEnabled().Value());
  d.account->IsMusicEnabled().SetValue(false);
  d.account->IsMusicEnabled().Save();
  {
    // This Account is built afresh, so reading false instead of the initial true shows that the
    // value came back from storage and not from the first object.
    Account again;
    EXPECT_FALSE(again.IsMusicEnabled().Value());
  }
  EXPECT_EQ(d.account->UserId(), 0);
  EXPECT_FALSE(d.account->Country());
  EXPECT_FALSE(d.account->Tags());
  d.account->AddTag("classroom_tester");
  d.account->AddTag("internal_tester");
  EXPECT_EQ(d.account->Tags(), (std::vector<std::string>{"classroom_tester", "internal_tester"}));
  // The 7 passed along is not what comes back: the property was never set and the result is 0, so
  // a caller cannot count on that argument as a fallback.
  EXPECT_EQ(d.account->GetUserPropertyIntValue("anything", 7), 0);
}

}  // namespace
}  // namespace Lessons
