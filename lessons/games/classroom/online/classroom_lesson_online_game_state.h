#pragma once
// The online classroom lesson: the classroom level runner on the teacher's
// and the pupil's device, kept in lockstep by four pipes of the lesson pipe
// service (room events, service id 1; pipe ids in this order):
//
//   0 prepare   int32 activity index, from the playing device to all
//   1 start     int32 seed, from the master client to all: the engine's
//               generator is seeded with it, then the activity starts
//   2 loaded    signal, from the pupil to the master client: its assets of
//               the activity being prepared are loaded
//   3 accept    signal, from the playing device (handled there within the
//               send) to all: every device checks its own copy
//
// Preparing an activity of another kind (the loaded handshake): every device
// loads the assets; the pupil creates its activity and signals; the master
// creates its activity and sends the seed once both its own load and the
// pupil's signal are done (either order), and only once per preparation.
// An activity of the same kind is shown again at once: the master sends the
// seed on receiving the index.
//
// Roles: the playing device (the lesson object's IsPlayer) drives the
// activity and sends index and accept; a watching device shows the level
// screen in spectator mode and its activity as a slave, and the
// synchroniser mirrors the playing device's components onto it.
//
// Peer input: the index and the accept are obeyed only from the playing
// device, the seed only from the master client, the loaded signal only on
// the master client and from another device; an index outside the level is
// logged and dropped.
//
// What a device waits for from the other is named (PeerWait,
// lessons/platform/app/peer_wait.h): the master the pupil's loaded signal,
// the pupil the seed, a watcher the pupil's answers. None of them is
// bounded here (a load, a child and a teacher take their time); a watcher
// whose copy cannot follow the pupil's is caught by the synchroniser's
// bounded waits (frames held back for a reset it does not make, frames of
// an earlier reset than its own).
#include <cstdint>
#include <functional>
#include <memory>

#include "core/network/network_pipe.h"
#include "lessons/games/classroom/level/classroom_level_game_state.h"
#include "lessons/games/classroom/online/classroom_lesson.h"
#include "lessons/platform/app/peer_wait.h"
#include "lessons/platform/states/lesson_state_interfaces.h"
#include "lessons/platform/states/online_game_state_internal.h"
#include "lessons/platform/sync/cantovel_game_state.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz::Classroom {

class ClassroomLessonOnlineGameState final : public ClassroomLevelGameStateBase,
                                             public virtual States::ILessonGameState,
                                             public virtual States::IsCantovelGameState,
                                             public Quarn::Network::NetworkPipeOwner {
  SYSTEM_CLASS(ClassroomLessonOnlineGameState, "Dedoreruz.Classroom.ClassroomLessonOnlineGameState",
               ClassroomLevelGameStateBase, States::ILessonGameState, States::IsCantovelGameState)

 public:
  SYSTEM_TYPE_OVERRIDE()
  using LessonType = Dedoreruz::Lessons::Classroom::ClassroomLesson;

  // The classroom share of the lesson's common body: its template pool.
  class ClassroomOnlineGameStateInternal final : public States::OnlineGameStateInternal<LessonType> {
   public:
    // The pool made once per device (falling back on the room client's
    // pool), installed, with "Lesson" and "OnlineSync" from the lesson
    // template.
    void CreatePrefabPool(std::shared_ptr<Dedoreruz::Lessons::NetworkPrefabPool>& pool) override;
  };

  static constexpr const char* WaitingText = "Waiting for other player loading";

  ClassroomLessonOnlineGameState();
  ~ClassroomLessonOnlineGameState() override;

  // --- ILessonGameState ---
  bool IsTeacher() const override { return _isTeacher; }
  void SetIsTeacher(bool value) override { _isTeacher = value; }
  Eng::Handle<Dedoreruz::Lessons::Lesson> Lesson() const override;
  void OnLessonCreated(Dedoreruz::Lessons::Lesson& lesson) override;
  // The current activity unloaded (the synchroniser told), then the lobby.
  void ReceiveStartLobbyState() override;
  void CreatePrefabPool() override;
  States::LessonInfoPtr LessonInfo() const override { return _onlineGameStateInternal.LessonInfo(); }
  Eng::Handle<Dedoreruz::Lessons::LessonDescriptor> Descriptor() const override {
    return _onlineGameStateInternal.Descriptor();
  }
  void SetLessonInfo(States::LessonInfoPtr info) override;
  void SetCreationSettingsAndLessonData(States::CreationSettingsPtr creationSettings,
                                        States::LessonDataPtr lessonData) override;

  // --- IsCantovelGameState ---
  // This device plays (copied from the lesson object when an activity is made).
  bool IsMaster() const override { return _isMaster; }
  void SetIsMaster(bool value) { _isMaster = value; }
  bool IsPlayer() const override;
  Eng::Handle<OnlineSynchronizer> Synchronizer() const override;
  // A synchroniser of another kind is an InvalidCastException.
  void SetSynchronizer(Eng::Handle<OnlineSynchronizer> value) override;

  // The lesson object (none before it exists here).
  Eng::Handle<LessonType> ClassroomLesson() const { return _onlineGameStateInternal.Lesson(); }
  ClassroomOnlineGameStateInternal& Internal() { return _onlineGameStateInternal; }
  bool IsWaitingForOtherPlayer() const { return _isWaitingForOtherPlayer; }
  bool IsLoadingAssets() const { return _isLoadingAssets; }

  // --- pipe handlers ---
  void OnPrepareNextActivityViewReceived(std::int32_t index);
  void OnStartActivityViewReceived();
  void OnOtherPlayerAssetLoaded();
  void OnTryAcceptActivityReceived();

  // --- the runner's operations moved onto the pipes ---
  void ShowResultView(float starsPercent) override;
  void UnloadCurrentActivityView(const ActivityDataPtr& nextActivityData) override;
  void LoadActivityAssets(Action onLoaded) override;
  void CreateActivityFromPrefab(const Eng::Handle<Activity>& activityTemplate) override;
  void PrepareNextActivity(std::int32_t newActivityViewIndex) override;
  std::shared_ptr<ViewController> CreateViewController(ViewInformer* viewInformer) override;
  void StartActivity() override;
  void TryToAcceptActivity() override;

  static void Describe(auto& t) { t.AddAttribute(System::MakeAttribute<States::LessonStateKindAttribute>()); }

  QUARN_PIPES(Quarn::Network::NetworkPipeOwner, _onPrepareNextActivityPipe, _onStartActivityPipe,
              _onActivityLoadedPipe, _onеTryAcceptActivityPipe)

 protected:
  void OnBegin() override;
  void OnEnding(bool forced) override;

 private:
  // The actor whose index and accept this device obeys: the master client
  // alone in the room, else the first other active player.
  std::int32_t PlayingActor() const;
  // The lesson object is the master's (this device made it).
  bool IsLessonMaster() const;
  // The activity is made once both the local load and the peer's signal
  // are done.
  void ContinueWhenBothLoaded();
  void LessonOnRestartLobbySettings() { _onlineGameStateInternal.StartLobbyState(); }

  bool _isTeacher = false;
  bool _isMaster = false;
  ClassroomOnlineGameStateInternal _onlineGameStateInternal;
  Action _onAssetsLoaded;
  bool _isLoadingAssets = false;
  bool _isLocalLoaded = false;
  bool _isWaitingForOtherPlayer = false;
  // The handshake's wait (the loaded signal or the seed) and a watcher's
  // wait for the pupil's answers.
  ::Lessons::PeerWait _handshakeWait;
  ::Lessons::PeerWait _playWait;
  std::shared_ptr<Quarn::Network::ValuePipe<ClassroomLessonOnlineGameState, std::int32_t>> _onPrepareNextActivityPipe;
  std::shared_ptr<Quarn::Network::ValuePipe<ClassroomLessonOnlineGameState, std::int32_t>> _onStartActivityPipe;
  std::shared_ptr<Quarn::Network::SignalPipe<ClassroomLessonOnlineGameState>> _onActivityLoadedPipe;
  // The letter after "_on" is the Cyrillic U+0435 (the field's name).
  std::shared_ptr<Quarn::Network::SignalPipe<ClassroomLessonOnlineGameState>> _onеTryAcceptActivityPipe;
  System::SubscriptionPtr _restartLobbySettings;
};

}  // namespace Dedoreruz::Classroom
