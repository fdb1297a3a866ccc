#pragma once
// The partner activity lesson on every device: one activity of the partner
// course between a teacher's device and at most one pupil's, the pupil's
// device playing when it is there. Three pipes of the lesson pipe service
// (room events, service id 1; pipe ids in this order) keep the devices in
// step:
//
//   0 prepare  int32 activity index, from the playing device to all: every
//              device loads the course context (once per lobby start), the
//              activity's catalogue assets, and reports
//   1 start    int32 seed, from the lesson object's owner (the teacher's
//              device) to all: the engine's generator is seeded with it and
//              the activity's state is created through the level context's
//              state factory
//   2 loaded   signal, from the other device to the owner: its assets of
//              the activity being prepared are loaded
//   3 ended    signal, from the playing device to the others: the course
//              reported its activity completed (a watcher's copy that does
//              not end too within the peer-wait bound cannot follow)
//
// The index is taken only when a level starts (each start packet, on every
// device), as the playing device sends it; one that arrives after it, in
// the middle of the card, is logged once and dropped: the running activity
// stays.
//
// The handshake: the owner sends the seed once its own preparation (context
// and assets) of the current index is done and, when the room held more
// than one player at the preparation, the other device's loaded signal has
// arrived, in either order, once per preparation; a preparation forgets
// what an earlier one left to do.
//
// The activity's controller gets its sync-host hooks from here: IsOnline
// (more than one player), IsSlave (not the playing device) and the hooks of
// the lesson's partner synchroniser, each looking the synchroniser up when
// it is called. When the course reports the activity completed, the device
// shows the victory view, keeps the result and records the controller's
// state digest among its accept digests (classroom/online/accept_digests.h);
// nothing further is prepared.
//
// Nothing waits in silence (lessons/platform/app/peer_wait.h): the owner's
// wait for the loaded signal, the other device's wait for the seed and the
// watcher's wait for the playing device's play are named; the last one is
// bounded from the playing device's ended signal: a watcher whose copy has
// not completed 30 s later ends in the check-connection error.
//
// Peer input: the index only from the playing device, the seed only from
// the room's master client, the loaded signal only on the master client and
// from another device, the ended signal only from the playing device; an
// index outside the level is logged and dropped.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/network/network_pipe.h"
#include "engine/assets/asset_catalog_stage.h"
#include "lessons/games/partner/velmora_lesson.h"
#include "lessons/games/partner/velmora_online_synchronizer.h"
#include "lessons/platform/app/game_states.h"
#include "lessons/platform/app/peer_wait.h"
#include "lessons/platform/states/lesson_state_interfaces.h"
#include "lessons/platform/states/online_game_state_internal.h"
#include "lessons/platform/sync/cantovel_game_state.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"
#include "velmora/core/context/level_velmora_state_context.h"
#include "velmora/core/service/velmora_service.h"

namespace Dedoreruz::Velmora {

using Dedoreruz::Lessons::Velmora::VelmoraLesson;

class VelmoraLessonOnlineGameState final : public ::Lessons::States::GameStateBase,
                                           public virtual States::ILessonGameState,
                                           public virtual States::IsCantovelGameState,
                                           public Quarn::Network::NetworkPipeOwner {
  SYSTEM_CLASS(VelmoraLessonOnlineGameState, "Dedoreruz.Velmora.VelmoraLessonOnlineGameState",
               ::Lessons::States::GameStateBase, States::ILessonGameState, States::IsCantovelGameState)

 public:
  SYSTEM_TYPE_OVERRIDE()
  using Action = std::function<void()>;
  using ActivityHandle = Halcyra::Velmora::ActivityHandle;
  using ResultPtr = std::shared_ptr<Halcyra::Velmora::VelmoraActivityCompleteResult>;

  // The partner share of the lesson's common body: its template pool.
  class VelmoraOnlineGameStateInternal final : public States::OnlineGameStateInternal<VelmoraLesson> {
   public:
    // The pool made once per device (falling back on the room client's
    // pool), installed, with "Lesson" and "OnlineSync" from the lesson
    // template (another lesson template is an InvalidCastException).
    void CreatePrefabPool(std::shared_ptr<Dedoreruz::Lessons::NetworkPrefabPool>& pool) override;
  };

  static constexpr const char* WaitingText = "Waiting for other player loading";
  static constexpr const char* ContextAssetsText = "Context assets";
  static constexpr const char* ActivityAssetsText = "Activity assets";

  VelmoraLessonOnlineGameState();
  ~VelmoraLessonOnlineGameState() override;

  // --- ILessonGameState ---
  bool IsTeacher() const override { return _isTeacher; }
  void SetIsTeacher(bool value) override { _isTeacher = value; }
  Eng::Handle<Dedoreruz::Lessons::Lesson> Lesson() const override;
  // The lesson must be a VelmoraLesson (InvalidCastException otherwise).
  void OnLessonCreated(Dedoreruz::Lessons::Lesson& lesson) override;
  // The next preparation takes the activity's assets anew; the context and
  // the activity unloaded; then the lobby.
  void ReceiveStartLobbyState() override;
  void CreatePrefabPool() override;
  States::LessonInfoPtr LessonInfo() const override { return _onlineGameStateInternal.LessonInfo(); }
  Eng::Handle<Dedoreruz::Lessons::LessonDescriptor> Descriptor() const override {
    return _onlineGameStateInternal.Descriptor();
  }
  void SetLessonInfo(States::LessonInfoPtr info) override;
  void SetCreationSettingsAndLessonData(States::CreationSettingsPtr creationSettings,
                                        States::LessonDataPtr lessonData) override;

  // --- IsCantovelGameState: both the lesson object's IsPlayer ---
  bool IsMaster() const override { return IsPlayer(); }
  bool IsPlayer() const override;
  Eng::Handle<OnlineSynchronizer> Synchronizer() const override;
  // A synchroniser of another kind is an InvalidCastException.
  void SetSynchronizer(Eng::Handle<OnlineSynchronizer> value) override;

  // The lesson object (none before it exists here).
  Eng::Handle<VelmoraLesson> PartnerLesson() const { return _onlineGameStateInternal.Lesson(); }
  VelmoraOnlineGameStateInternal& Internal() { return _onlineGameStateInternal; }
  // The lesson info's settings (none stays none; another type is an
  // InvalidCastException).
  std::shared_ptr<VelmoraCreationSettings> Settings() const;
  // The course, level and activity the settings name; none when an index
  // is outside the course service's lists (or nothing is loaded).
  Eng::Handle<Halcyra::Velmora::VelmoraDescription> VelmoraDescription() const;
  Halcyra::Velmora::LevelHandle Level() const;
  ActivityHandle Activity(std::int32_t index) const;
  // Whether the settings name an activity of the loaded course.
  static bool NamesAnActivity(const VelmoraCreationSettings& settings);

  const std::shared_ptr<Halcyra::Velmora::VelmoraContextProvider>& VelmoraContext() const { return _velmoraContext; }
  const std::shared_ptr<Halcyra::Velmora::LevelVelmoraStateContext>& LevelContext() const { return _ctx; }
  std::int32_t CurrentActivityIndex() const { return _currentActivityIndex; }
  const ActivityHandle& CurrentActivityData() const { return _currentActivityData; }
  // The running activity's state and its controller (none between
  // activities).
  const std::shared_ptr<Halcyra::Velmora::INetworkStateBase>& CurrentActivityState() const {
    return _currentActivityState;
  }
  std::shared_ptr<Halcyra::Velmora::VelmoraActivityControllerBase> CurrentController() const;
  bool IsWaitingForOtherPlayer() const { return _isWaitingForOtherPlayer; }
  bool IsLoadingAssets() const { return _isLoadingAssets; }
  // The state is active (not beginning, ending or ended).
  bool IsRunning() const { return Status() == Quarn::States::StateStatus::Active; }
  // What the course reported for the activities completed here, in order.
  const std::vector<ResultPtr>& Results() const { return _results; }

  // A level starts (the start packet, on every device): the next index
  // from the playing device is taken.
  void OnLevelStarting();
  // The playing device sends the settings' activity index.
  void PlayerStartLevel();
  // The playing device sends the index on the prepare pipe.
  void PrepareNextActivity(std::int32_t index);

  // --- pipe handlers ---
  void OnPrepareNextActivityReceived(std::int32_t index);
  void OnStartActivityReceived(std::int32_t seed);
  void OnOtherPlayerAssetLoaded();
  // On a watcher: the playing device's copy has completed.
  void OnPlayerActivityEnded();

  static void Describe(auto& t) { t.AddAttribute(System::MakeAttribute<States::LessonStateKindAttribute>()); }

  QUARN_PIPES(Quarn::Network::NetworkPipeOwner, _onPrepareNextActivityPipe, _onStartActivityPipe,
              _onActivityLoadedPipe, _onActivityEndedPipe)

 protected:
  void OnBegin() override;
  void OnEnding(bool forced) override;

 private:
  // The actor whose index this device obeys: the master client alone in
  // the room, else the first other active player.
  std::int32_t PlayingActor() const;
  bool IsLessonMaster() const;
  void ContinueWithContext(std::int32_t preparation);
  void UnloadCurrentActivityView(const ActivityHandle& next);
  void LoadActivityAssets(std::int32_t preparation, Action onLoaded);
  void OnAssetsLoaded(std::int32_t preparation);
  // The seed, on the owner, once both sides are ready.
  void ContinueWhenBothLoaded();
  void StartActivity();
  void CreateActivityState(const ActivityHandle& description);
  void FillNetworkHooks(Halcyra::Velmora::INetworkSyncHost& host);
  void UnloadCurrentContextAndActivity();
  void OnActivityCompleted(const ResultPtr& result);
  Eng::Handle<VelmoraOnlineSynchronizer> TypedSynchronizer() const;

  bool _isTeacher = false;
  VelmoraOnlineGameStateInternal _onlineGameStateInternal;
  std::shared_ptr<Halcyra::Velmora::VelmoraContextProvider> _velmoraContext;
  std::shared_ptr<Halcyra::Velmora::LevelVelmoraStateContext> _ctx;
  std::shared_ptr<Quarn::Assets::AssetCatalogBufferedStage> _assetCatalogBufferedStage;
  std::int32_t _currentActivityIndex = -1;
  ActivityHandle _currentActivityData;
  std::shared_ptr<Halcyra::Velmora::INetworkStateBase> _currentActivityState;
  bool _isStartingActivity = false;
  bool _isWaitingForOtherPlayer = false;
  bool _isLoadingAssets = false;
  // Set from a preparation's start until its own assets are loaded.
  bool _isPreparing = false;
  // Counts preparations; a late answer of an earlier one is dropped.
  std::int32_t _preparation = 0;
  Action _onAssetsLoaded;
  // An index is taken (a level has started and none has come since); an
  // index dropped mid-card has been logged.
  bool _takesIndex = false;
  bool _midCardIndexLogged = false;
  // The running activity has completed on this device.
  bool _completedHere = false;
  // What this device waits for from the other: the loaded signal or the
  // seed (the handshake), and the playing device's play of the activity.
  ::Lessons::PeerWait _handshakeWait;
  ::Lessons::PeerWait _playWait;
  // The running activity handed its controller to the sync host (a kind the
  // lesson does not mirror never does).
  bool _activityMirrored = false;
  std::vector<ResultPtr> _results;
  std::shared_ptr<Quarn::Network::ValuePipe<VelmoraLessonOnlineGameState, std::int32_t>> _onPrepareNextActivityPipe;
  std::shared_ptr<Quarn::Network::ValuePipe<VelmoraLessonOnlineGameState, std::int32_t>> _onStartActivityPipe;
  std::shared_ptr<Quarn::Network::SignalPipe<VelmoraLessonOnlineGameState>> _onActivityLoadedPipe;
  std::shared_ptr<Quarn::Network::SignalPipe<VelmoraLessonOnlineGameState>> _onActivityEndedPipe;
  System::SubscriptionPtr _restartLobbySettings;
  System::SubscriptionPtr _activityCompleted;
};

}  // namespace Dedoreruz::Velmora
