#pragma once
// The states of the connect flow: the connect state that brings the device
// onto the room service, the pupil's waiting state while the teacher is
// back in the catalogue, and the teacher's lesson selection.
#include <cstdint>
#include <memory>

#include "lessons/platform/app/game_states.h"
#include "platform/engine/scene/object.h"
#include "platform/room/room_types.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz::UI {
class PupilWaitingTeacherViewInformer;
class ActivitySelectionViewInformer;
class ActivitySelectionViewItem;
}  // namespace Dedoreruz::UI

namespace Dedoreruz::States {

// Holds the next-state lock while it connects. A teacher's attempt succeeds
// when the lobby is joined, a pupil's when the first room list has arrived;
// every retry waits for the same notification as the first attempt. Four
// attempts in all; then the check-connection error without detail.
class ConnectGameState : public ::Lessons::States::GameStateBase {
  SYSTEM_CLASS(ConnectGameState, "Dedoreruz.States.ConnectGameState", ::Lessons::States::GameStateBase)

 public:
  float reconnectDelay = 0.75f;
  std::int32_t maxReconnectCount = 4;
  std::int32_t CurrentReconnectCount() const { return _currReconnectCount; }

  static void Describe(auto& t) {
    t.Field("reconnectDelay", &ConnectGameState::reconnectDelay)
        .Field("maxReconnectCount", &ConnectGameState::maxReconnectCount)
        .Field("_currReconnectCount", &ConnectGameState::_currReconnectCount,
               {.access = System::MemberAccess::Private});
  }

 protected:
  void OnBegin() override;

 private:
  void Connect();
  void Attempt();
  void OnConnect();
  void OnConnectFail();

  std::int32_t _currReconnectCount = 0;
};

// The pupil's view while the teacher chooses the next lesson.
class WaitingForTeacherGameState : public ::Lessons::States::GameStateBase {
  SYSTEM_CLASS(WaitingForTeacherGameState, "Dedoreruz.States.WaitingForTeacherGameState",
               ::Lessons::States::GameStateBase)

 public:
  static constexpr const char* ViewPath = "UI/Views/PupilWaitingTeacherView";
  const Eng::Handle<UI::PupilWaitingTeacherViewInformer>& View() const { return _waitingForTeacherView; }

 protected:
  void OnBegin() override;
  void OnEnding(bool forced) override;

 private:
  void OnMasterSwitched(const Net::PlayerPtr& player);

  Eng::Handle<UI::PupilWaitingTeacherViewInformer> _waitingForTeacherView;
  System::SubscriptionPtr _masterSwitched;
};

// The teacher's catalogue: tells the pupils to wait, closes every listed
// view and shows the activity selection view filled with the catalogue; a
// picked card becomes the creation settings of a new lesson.
class LessonSelectionGameState : public ::Lessons::States::GameStateBase {
  SYSTEM_CLASS(LessonSelectionGameState, "Dedoreruz.States.LessonSelectionGameState",
               ::Lessons::States::GameStateBase)

 public:
  static constexpr const char* ViewPath = "UI/Views/ActivitySelectionView";
  // The open selection view (none once it closed).
  const Eng::Handle<UI::ActivitySelectionViewInformer>& Window() const { return _window; }

 protected:
  void OnBegin() override;
  void OnEnded(bool forced) override;

 private:
  void ShowView();
  void OnActivityClicked(const std::shared_ptr<UI::ActivitySelectionViewItem>& item);

  Eng::Handle<UI::ActivitySelectionViewInformer> _window;
};

}  // namespace Dedoreruz::States
