#pragma once
// The shared body of every lesson state. It owns the lesson's lobby, which
// runs on a second state machine (LobbySM, one per lesson object type and
// device), the network object pool that lets the room service build the
// networked lesson object ("Lesson") from the kind's template, the lesson
// pipe service, and the networked lesson object itself.
//
//   begin     pool; lesson pipe service; master-switched and player-left
//             handlers (for the whole state); the lobby scheduled on LobbySM
//   lobby     the lobby state; the lesson object, once it exists, IsInLobby
//   start     the lobby raises StartGameReceived on every device: the lobby
//             ends, and at the first start the master client creates the
//             lesson object as a room object; at every later start (after
//             play again) the lesson object restarts
//   end       the default pool back, the lobby ended, the lesson and lobby
//             pipe services gone, the kind's assets released, the music
//             stopped, the lesson object destroyed on every device (when
//             this device made it), the handlers removed
#include <memory>
#include <string>

#include "core/states/state_machine.h"
#include "lessons/platform/app/game_states.h"
#include "lessons/platform/lessons/lesson.h"
#include "lessons/platform/network/network_prefab_pool.h"
#include "lessons/platform/states/lesson_state_interfaces.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/room/network_view.h"
#include "platform/runtime/event.h"

namespace Dedoreruz::States {

class LessonLobbyGameState;

// What OnlineGameStateInternal<T> does apart from the lesson object's type.
class OnlineGameStateInternalBase {
 public:
  using StateMachine = ::Lessons::States::GameStateMachine;

  virtual ~OnlineGameStateInternalBase();

  const LessonDataPtr& LessonData() const { return _lessonData; }
  const LessonInfoPtr& LessonInfo() const { return _lessonInfo; }
  const CreationSettingsPtr& CreationSettings() const { return _creationSettings; }
  void SetLessonData(LessonDataPtr data) { _lessonData = std::move(data); }
  void SetLessonInfo(LessonInfoPtr info) { _lessonInfo = std::move(info); }
  void SetCreationSettings(CreationSettingsPtr settings) { _creationSettings = std::move(settings); }
  // The lesson kind's descriptor (from the lesson data).
  Eng::Handle<Lessons::LessonDescriptor> Descriptor() const;
  // The lesson object once it exists on this device.
  const Eng::Handle<Lessons::Lesson>& LessonObject() const { return _lesson; }
  void SetLessonObject(Lessons::Lesson& lesson) { _lesson = Eng::Handle<Lessons::Lesson>(&lesson); }
  const std::shared_ptr<LessonLobbyGameState>& LobbyGameState() const { return _lobbyGameState; }
  const std::shared_ptr<Lessons::NetworkPrefabPool>& NetworkPrefabPool() const { return _networkPrefabPool; }
  // The lobby's machine of this body's lesson object type.
  virtual StateMachine& LobbySM() const = 0;

  // The pool of this lesson (the given slot's, which it may replace).
  virtual void CreatePrefabPool(std::shared_ptr<Lessons::NetworkPrefabPool>& pool);
  void OnBegin(ILessonGameState& gameState);
  void StartLobbyState();
  void ReceiveStartLobbyState();
  void StartGame();
  void OnPlayerLeftRoom(const Net::PlayerPtr& player);
  void OnMasterSwitched(const Net::PlayerPtr& player);
  void OnLessonStartMaster();
  void OnEnding();

 private:
  void OnStartGameReceived(const LessonInfoPtr& info);

  LessonDataPtr _lessonData;
  LessonInfoPtr _lessonInfo;
  CreationSettingsPtr _creationSettings;
  Eng::Handle<Lessons::Lesson> _lesson;
  ILessonGameState* _gameState = nullptr;
  std::shared_ptr<LessonLobbyGameState> _lobbyGameState;
  std::shared_ptr<Lessons::NetworkPrefabPool> _networkPrefabPool;
  bool _isNotFirstStart = false;
  Eng::Handle<Eng::SceneObject> _lessonSceneObject;
  Net::NetworkObjectPtr _lessonNetworkObject;
  System::SubscriptionPtr _masterSwitched;
  System::SubscriptionPtr _playerLeft;
  System::SubscriptionPtr _startGameReceived;
};

template <class T>
class OnlineGameStateInternal : public OnlineGameStateInternalBase {
 public:
  // The lesson object as T (none while there is none or it is another kind).
  Eng::Handle<T> Lesson() const {
    const auto& lesson = LessonObject();
    return Eng::Handle<T>(dynamic_cast<T*>(lesson.Get()));
  }
  // Made on first use on the device, logging Basic.
  StateMachine& LobbySM() const override {
    auto& slot = Eng::Device::Current().Slot<LobbyMachineSlot>();
    if (!slot.machine) {
      slot.machine = std::make_unique<StateMachine>();
      slot.machine->SetLoggingLevel(Quarn::States::LoggingLevel::Basic);
    }
    return *slot.machine;
  }

 private:
  struct LobbyMachineSlot {
    std::unique_ptr<StateMachine> machine;
  };
};

}  // namespace Dedoreruz::States
