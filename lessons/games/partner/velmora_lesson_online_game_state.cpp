/*
 * Carries one activity through the same steps on each device in the room, from the playing
 * device's index to the course's result. An accepted index starts a numbered preparation that
 * loads the course context if there is none, moves the asset stage on, and then reports to the
 * master or, on the master, waits for that report. The master's seed then makes each device create
 * the activity's state and connect its controller to the lesson's synchroniser. OnLevelStarting
 * must run before the index arrives, because it opens the gate that lets one index through. The
 * asynchronous steps share the preparation number, the stored continuation and the waiting flags,
 * so either device may finish loading first.
 */
#include "lessons/games/partner/velmora_lesson_online_game_state.h"

#include <utility>

#include "core/log_util.h"
#include "core/network/network_sender_util.h"
#include "core/services/service_container.h"
#include "lessons/games/common/lesson_roles.h"
#include "lessons/games/classroom/online/accept_digests.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/catalogue/lesson_descriptor.h"
#include "lessons/platform/network/network_prefab_pool.h"
#include "lessons/platform/ui/ui_controller.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/device/engine_time.h"
#include "platform/room/room_client.h"
#include "velmora/core/resources/resource_pack.h"

namespace Dedoreruz::Velmora {

namespace {

using Quarn::Network::NetworkPipe;
using Quarn::Network::NetworkSenderUtil;
using Quarn::Network::SendTarget;
using OnlineState = VelmoraLessonOnlineGameState;
using Halcyra::Velmora::VelmoraService;

// The template pool all partner lessons of a device share.
struct VelmoraPoolSlot {
  std::shared_ptr<Dedoreruz::Lessons::NetworkPrefabPool> pool;
};

using Dedoreruz::Lessons::Roles::MasterActor;

// Gives 1 when there is no current room, so callers that test for more than one player treat such
// a device as being alone.
std::int32_t RoomPlayerCount() {
  const auto& room = Net::RoomClient::Current().CurrentRoom();
  return room ? room->PlayerCount() : 1;
}

// The entry of the course service's Levels the index names, or none.
const VelmoraService::LevelEntry* EntryAt(std::int32_t index) {
  // The index comes from lesson settings, so both ends of the range are tested before the cast to
  // size_t; -1 would otherwise turn into a huge position. The returned pointer leads into the
  // service's own list and is meant for use at once, not for keeping.
  auto service = VelmoraService::Instance();
  if (!service || index < 0 || index >= static_cast<std::int32_t>(service->Levels().size())) return nullptr;
  return &service->Levels()[static_cast<std::size_t>(index)];
}

}  // namespace

void VelmoraLessonOnlineGameState::VelmoraOnlineGameStateInternal::CreatePrefabPool(
    std::shared_ptr<Dedoreruz::Lessons::NetworkPrefabPool>& pool) {
  // The pool is set up first, because the room client and the Add calls below all use the pointer
  // this call works on.
  Dedoreruz::Lessons::NetworkPrefabPool::SetCustomPool(pool);
  Net::RoomClient::Current().SetPrefabPool(pool);
  auto descriptor = Descriptor();
  auto templateObject = descriptor && descriptor->Lesson() ? descriptor->Lesson()->Asset() : nullptr;
  // Without a descriptor, its lesson or that lesson's asset, the pool stays installed but gets no
  // templates here.
  if (!templateObject) return;
  auto lessonTemplate = templateObject->GetComponent<VelmoraLesson>();
  if (!lessonTemplate) throw System::InvalidCastException("The partner lesson's template is not a VelmoraLesson.");
  pool->Add("Lesson", Eng::Handle<Eng::SceneObject>(lessonTemplate->Owner()));
  // The synchroniser template is optional: when the lesson template names none, only "Lesson" is
  // added.
  if (const auto& sync = lessonTemplate->OnlineSynchronizerPrefab())
    pool->Add(VelmoraLesson::SyncTemplateName, Eng::Handle<Eng::SceneObject>(sync->Owner()));
}

VelmoraLessonOnlineGameState::VelmoraLessonOnlineGameState()
    : _assetCatalogBufferedStage(std::make_shared<Quarn::Assets::AssetCatalogBufferedStage>()) {
  // The playing device does not prepare when it sends the index. It prepares in this handler like
  // the other device, so both follow one path.
  _onPrepareNextActivityPipe = NetworkPipe<>::CreateForValue<OnlineState, std::int32_t>(
      [](OnlineState& state, const std::int32_t& index) { state.OnPrepareNextActivityReceived(index); },
      SendTarget::All);
  _onPrepareNextActivityPipe->SetIsLogging(true);
  // The playing actor is looked up as each message is checked, not when the pipe is built, so the
  // rule follows the roles in force at that moment.
  _onPrepareNextActivityPipe->SetAcceptedSender([this](std::int32_t actor) { return actor == PlayingActor(); });

  _onStartActivityPipe = NetworkPipe<>::CreateForValue<OnlineState, std::int32_t>(
      [](OnlineState& state, const std::int32_t& seed) { state.OnStartActivityReceived(seed); }, SendTarget::All);
  _onStartActivityPipe->SetAcceptedSender([](std::int32_t actor) { return actor == MasterActor(); });

  _onActivityLoadedPipe = NetworkPipe<>::CreateForSignal<OnlineState>(
      [](OnlineState& state) { state.OnOtherPlayerAssetLoaded(); }, SendTarget::Others);
  _onActivityLoadedPipe->SetAcceptedSender(&Dedoreruz::Lessons::Roles::IsOtherDeviceToMaster);

  _onActivityEndedPipe = NetworkPipe<>::CreateForSignal<OnlineState>(
      [](OnlineState& state) { state.OnPlayerActivityEnded(); }, SendTarget::Others);
  _onActivityEndedPipe->SetAcceptedSender([this](std::int32_t actor) { return actor == PlayingActor(); });
}

// Wherever one of these subscriptions is disposed earlier, its member is also reset or replaced,
// so what is found here is still in force.
VelmoraLessonOnlineGameState::~VelmoraLessonOnlineGameState() {
  for (auto* subscription : {&_restartLobbySettings, &_activityCompleted})
    if (*subscription) (*subscription)->Dispose();
}

// ------------------------------------------------------------------ roles

std::int32_t VelmoraLessonOnlineGameState::PlayingActor() const { return Dedoreruz::Lessons::Roles::PlayingActor(); }

// Also false while this device has no lesson object, so callers then take the path of a device
// that is not the master.
bool VelmoraLessonOnlineGameState::IsLessonMaster() const {
  auto lesson = PartnerLesson();
  return lesson && lesson->IsMaster();
}

bool VelmoraLessonOnlineGameState::IsPlayer() const {
  auto lesson = PartnerLesson();
  return lesson && lesson->IsPlayer;
}

Eng::Handle<Dedoreruz::Lessons::Lesson> VelmoraLessonOnlineGameState::Lesson() const {
  return _onlineGameStateInternal.LessonObject();
}

Eng::Handle<OnlineSynchronizer> VelmoraLessonOnlineGameState::Synchronizer() const {
  auto lesson = PartnerLesson();
  return lesson ? Eng::Handle<OnlineSynchronizer>(lesson->SyncBehavior.Get()) : nullptr;
}

void VelmoraLessonOnlineGameState::SetSynchronizer(Eng::Handle<OnlineSynchronizer> value) {
  auto* typed = dynamic_cast<VelmoraOnlineSynchronizer*>(value.Get());
  // An empty handle also gives a null cast but is let through, which clears the lesson's
  // synchroniser. Only a real object of another type throws. Without a lesson object the value is
  // dropped.
  if (value && !typed) throw System::InvalidCastException("Specified cast is not valid.");
  if (auto lesson = PartnerLesson()) lesson->SyncBehavior = Eng::Handle<VelmoraOnlineSynchronizer>(typed);
}

Eng::Handle<VelmoraOnlineSynchronizer> VelmoraLessonOnlineGameState::TypedSynchronizer() const {
  auto lesson = PartnerLesson();
  return lesson ? lesson->SyncBehavior : nullptr;
}

// ------------------------------------------------------------------ settings

std::shared_ptr<VelmoraCreationSettings> VelmoraLessonOnlineGameState::Settings() const {
  auto info = LessonInfo();
  if (!info || !info->Settings) return nullptr;
  auto typed = std::dynamic_pointer_cast<VelmoraCreationSettings>(info->Settings);
  if (!typed) throw System::InvalidCastException();
  return typed;
}

// Tests from the outside in, since each index has a meaning only in the list chosen by the one
// before. If the entry has 3 levels and level 2 has 4 activities, LevelDataIndex 2 with
// ActivityIndex 3 passes and ActivityIndex 4 fails. An empty level or activity handle at a valid
// position fails too.
bool VelmoraLessonOnlineGameState::NamesAnActivity(const VelmoraCreationSettings& settings) {
  const auto* entry = EntryAt(settings.SectionIndex);
  if (!entry || settings.LevelDataIndex < 0 || settings.LevelDataIndex >= static_cast<std::int32_t>(entry->Levels.size()))
    return false;
  const auto& level = entry->Levels[static_cast<std::size_t>(settings.LevelDataIndex)];
  return level && settings.ActivityIndex >= 0 && settings.ActivityIndex < static_cast<std::int32_t>(level->Activities.size()) &&
         level->Activities[static_cast<std::size_t>(settings.ActivityIndex)];
}

// Reads SectionIndex alone, so a result here does not show that the level and activity indexes are
// valid.
Eng::Handle<Halcyra::Velmora::VelmoraDescription> VelmoraLessonOnlineGameState::VelmoraDescription() const {
  auto settings = Settings();
  const auto* entry = settings ? EntryAt(settings->SectionIndex) : nullptr;
  return entry ? entry->Description : nullptr;
}

Halcyra::Velmora::LevelHandle VelmoraLessonOnlineGameState::Level() const {
  auto settings = Settings();
  // Missing settings give a null entry, so the test of the entry below also protects the use of
  // settings after it.
  const auto* entry = settings ? EntryAt(settings->SectionIndex) : nullptr;
  if (!entry || settings->LevelDataIndex < 0 || settings->LevelDataIndex >= static_cast<std::int32_t>(entry->Levels.size()))
    return nullptr;
  return entry->Levels[static_cast<std::size_t>(settings->LevelDataIndex)];
}

VelmoraLessonOnlineGameState::ActivityHandle VelmoraLessonOnlineGameState::Activity(std::int32_t index) const {
  // Once a context exists, its own level is used instead of the one the settings name, so the
  // index is looked up in the level the context was built for.
  auto level = _ctx ? _ctx->LevelDescription() : Level();
  if (!level || index < 0 || index >= static_cast<std::int32_t>(level->Activities.size())) return nullptr;
  return level->Activities[static_cast<std::size_t>(index)];
}

// The state is held through its network interface, so the controller is reached by a cast. A state
// that is not a VelmoraActivityStateCommon gives none, and callers must allow for that.
std::shared_ptr<Halcyra::Velmora::VelmoraActivityControllerBase> VelmoraLessonOnlineGameState::CurrentController() const {
  auto* state = dynamic_cast<Halcyra::Velmora::VelmoraActivityStateCommon*>(_currentActivityState.get());
  return state ? state->Controller() : nullptr;
}

// ------------------------------------------------------------------ lesson state

void VelmoraLessonOnlineGameState::OnBegin() {
  GameStateBase::OnBegin();
  _onlineGameStateInternal.OnBegin(*this);
}

void VelmoraLessonOnlineGameState::OnEnding(bool forced) {
  GameStateBase::OnEnding(forced);
  // This comes before the inner state's OnEnding because the unload still finds the synchroniser
  // through the lesson object held there. It also lets go of the context before the course service
  // itself is unloaded.
  UnloadCurrentContextAndActivity();
  if (auto service = VelmoraService::Instance()) service->Unload();
  if (_restartLobbySettings) _restartLobbySettings->Dispose();
  _restartLobbySettings.reset();
  _onlineGameStateInternal.OnEnding();
}

void VelmoraLessonOnlineGameState::OnLessonCreated(Dedoreruz::Lessons::Lesson& lesson) {
  if (!dynamic_cast<VelmoraLesson*>(&lesson)) throw System::InvalidCastException("The lesson is not a VelmoraLesson.");
  _onlineGameStateInternal.SetLessonObject(lesson);
  // The former lesson object's subscription goes first, so that only the current lesson can lead
  // back to the lobby.
  if (_restartLobbySettings) _restartLobbySettings->Dispose();
  // The callback holds the state weakly: the state owns the subscription, and a strong pointer
  // inside it could keep the state alive through its own member.
  std::weak_ptr<OnlineState> weak = std::dynamic_pointer_cast<OnlineState>(weak_from_this().lock());
  _restartLobbySettings = lesson.RestartLobbySettings.Subscribe([weak] {
    if (auto self = weak.lock()) self->_onlineGameStateInternal.StartLobbyState();
  });
}

void VelmoraLessonOnlineGameState::ReceiveStartLobbyState() {
  // Makes the next UnloadCurrentActivityView list the activity's assets again. The unload below
  // empties the stage, so without this flag the next preparation would go on with no assets
  // listed.
  _isStartingActivity = true;
  UnloadCurrentContextAndActivity();
  _onlineGameStateInternal.ReceiveStartLobbyState();
}

void VelmoraLessonOnlineGameState::CreatePrefabPool() {
  _onlineGameStateInternal.CreatePrefabPool(Eng::Device::Current().Slot<VelmoraPoolSlot>().pool);
}

void VelmoraLessonOnlineGameState::SetLessonInfo(States::LessonInfoPtr info) {
  // The data is read before the info is moved away on the next line; in the opposite order info
  // would already be empty here.
  _onlineGameStateInternal.SetLessonData(info ? info->Data : nullptr);
  _onlineGameStateInternal.SetLessonInfo(std::move(info));
}

void VelmoraLessonOnlineGameState::SetCreationSettingsAndLessonData(States::CreationSettingsPtr creationSettings,
                                                                    States::LessonDataPtr lessonData) {
  _onlineGameStateInternal.SetCreationSettings(std::move(creationSettings));
  _onlineGameStateInternal.SetLessonData(std::move(lessonData));
}

void VelmoraLessonOnlineGameState::UnloadCurrentContextAndActivity() {
  // Every activity asset released, the activity dropped.
  _assetCatalogBufferedStage->AddNextAssetCatalogEntries({});
  _assetCatalogBufferedStage->TransferToNextAssets();
  // The synchroniser is told while the activity's state still exists, and only if there was one.
  if (_currentActivityState)
    if (auto sync = TypedSynchronizer()) sync->OnUnloadActivity(nullptr);
  _currentActivityState.reset();
  _currentActivityData = nullptr;
  // With the continuation gone, a loaded signal that arrives late finds nothing to run in
  // ContinueWhenBothLoaded.
  _onAssetsLoaded = nullptr;
  _isPreparing = false;
  _handshakeWait.End();
  _playWait.End();
  if (_ctx) {
    // Disposed before the context, so a completion raised during the teardown does not reach
    // OnActivityCompleted.
    if (_activityCompleted) _activityCompleted->Dispose();
    _activityCompleted.reset();
    // The member is emptied before Dispose runs, so code called back from there sees no context
    // instead of one half torn down.
    auto ctx = std::move(_ctx);
    _ctx.reset();
    ctx->Dispose();
  }
  _velmoraContext.reset();
  if (auto service = VelmoraService::Instance()) service->UnloadContext();
}

// ------------------------------------------------------------------ preparing

void VelmoraLessonOnlineGameState::OnLevelStarting() {
  _takesIndex = true;
  _midCardIndexLogged = false;
}

void VelmoraLessonOnlineGameState::PlayerStartLevel() {
  if (auto settings = Settings()) PrepareNextActivity(settings->ActivityIndex);
}

void VelmoraLessonOnlineGameState::PrepareNextActivity(std::int32_t index) {
  // Does nothing on a device that does not play, so callers can call it without checking the role
  // first.
  if (IsPlayer()) NetworkSenderUtil::SendValue(_onPrepareNextActivityPipe, index);
}

void VelmoraLessonOnlineGameState::OnPrepareNextActivityReceived(std::int32_t index) {
  auto level = Level();
  const std::int32_t count = level ? static_cast<std::int32_t>(level->Activities.size()) : 0;
  // The range is tested before the gate, so a bad index does not use up the level's turn: with 4
  // activities, index 4 is dropped and a following 2 is still taken. A missing level counts as 0
  // activities, which refuses each index.
  if (index < 0 || index >= count) {
    Quarn::LogUtil::LogError(this, "Activity index " + std::to_string(index) + " is outside the level of " +
                                       std::to_string(count) + "; dropped.");
    return;
  }
  // One index per level start: another, mid-card, would drop the running
  // activity on this device alone.
  if (!_takesIndex) {
    // exchange returns the former value: false the first time, which logs, and true from then on,
    // which keeps repeated indexes from filling the log.
    if (!std::exchange(_midCardIndexLogged, true))
      Quarn::LogUtil::LogError(this, "Activity index " + std::to_string(index) +
                                         " arrived in the middle of the card; the running activity is kept and the "
                                         "index dropped.");
    return;
  }
  // The turn is used up here, before any loading. If a later step fails, another index is taken
  // only after OnLevelStarting has run again.
  _takesIndex = false;
  _completedHere = false;
  _currentActivityIndex = index;
  // Raised before loading starts, because the other device may finish first. Raised after the
  // load, it would wipe out a signal that had already come and leave the owner waiting.
  _isWaitingForOtherPlayer = RoomPlayerCount() > 1;
  // A new preparation: whatever an earlier one left to do is forgotten.
  const std::int32_t preparation = ++_preparation;
  _onAssetsLoaded = nullptr;
  _isPreparing = true;
  // A context left from an earlier start is used again, so a restart that does not pass through
  // the lobby skips the context load.
  if (_ctx) {
    ContinueWithContext(preparation);
    return;
  }
  auto loading = ::Lessons::UI::UIController::StartShowLoadingProgress(ContextAssetsText);
  auto description = VelmoraDescription();
  auto service = VelmoraService::Instance();
  if (!service || !description) {
    ::Lessons::AppController::ToCheckConnectionErrorState(std::string("The partner course is not loaded."));
    return;
  }
  std::weak_ptr<OnlineState> weak = std::dynamic_pointer_cast<OnlineState>(weak_from_this().lock());
  service->LoadDescriptionContext(loading, description, [weak, preparation] {
    auto self = weak.lock();
    // The answer may come too late in three ways: the state is gone, a newer preparation has begun
    // (the answer carries 1 while the member is 2), or the state is no longer active. This is
    // tested first because everything below changes the state.
    if (!self || preparation != self->_preparation || !self->IsRunning()) return;
    auto provider = Quarn::Service::ServiceContainer::GetService<Halcyra::Velmora::VelmoraContextProvider>(
        Halcyra::Velmora::VelmoraConstants::VelmoraLayer);
    if (!provider) {
      ::Lessons::AppController::ToCheckConnectionErrorState(std::string("The partner course context did not load."));
      return;
    }
    self->_velmoraContext = provider;
    // The resource pack is given this state's own asset stage, so both work on one set of loaded
    // assets. From here on, a non-null _ctx tells later preparations that the context is loaded.
    self->_ctx = std::make_shared<Halcyra::Velmora::LevelVelmoraStateContext>(
        provider, self->Level(), std::make_shared<Halcyra::Velmora::ResourcePack>(self->_assetCatalogBufferedStage));
    std::weak_ptr<OnlineState> inner = self;
    // Lives exactly as long as the context: UnloadCurrentContextAndActivity disposes both. Only
    // the result is passed on, since one activity runs at a time.
    self->_activityCompleted = provider->Signals()->ActivityCompleted.Subscribe(
        [inner](const Halcyra::Velmora::SectionHandle&, const Halcyra::Velmora::LevelHandle&, const ActivityHandle&,
                const ResultPtr& result) {
          if (auto state = inner.lock()) state->OnActivityCompleted(result);
        });
    self->ContinueWithContext(preparation);
  });
}

void VelmoraLessonOnlineGameState::ContinueWithContext(std::int32_t preparation) {
  _currentActivityData = Activity(_currentActivityIndex);
  // Must come before LoadActivityAssets, which checks and loads whatever the stage holds after
  // this call.
  UnloadCurrentActivityView(_currentActivityData);
  std::weak_ptr<OnlineState> weak = std::dynamic_pointer_cast<OnlineState>(weak_from_this().lock());
  LoadActivityAssets(preparation, [weak] {
    if (auto self = weak.lock()) self->StartActivity();
  });
}

void VelmoraLessonOnlineGameState::UnloadCurrentActivityView(const ActivityHandle& next) {
  // The flag is used up here, so the asset list is built once for each pass through
  // ReceiveStartLobbyState. A missing next activity gives an empty list, and empty asset entries
  // are left out.
  if (_isStartingActivity) {
    _isStartingActivity = false;
    Quarn::Assets::AssetInfoList entries;
    if (next)
      for (const auto& info : next->GetCatalogAssets())
        if (info) entries.push_back(info);
    _assetCatalogBufferedStage->AddNextAssetCatalogEntries(entries);
  }
  if (_currentActivityState)
    if (auto sync = TypedSynchronizer()) sync->OnUnloadActivity(nullptr);
  // The old state is dropped before the stage moves on, so it no longer exists when its assets may
  // be released.
  _currentActivityState.reset();
  _assetCatalogBufferedStage->TransferToNextAssets();
}

void VelmoraLessonOnlineGameState::LoadActivityAssets(std::int32_t preparation, Action onLoaded) {
  // Stored before the check below, because OnAssetsLoaded may run within this same call and needs
  // the continuation in place.
  _onAssetsLoaded = std::move(onLoaded);
  if (_assetCatalogBufferedStage->AreAssetsLoaded() && _ctx) {
    OnAssetsLoaded(preparation);
    return;
  }
  _isLoadingAssets = true;
  auto loading = ::Lessons::UI::UIController::StartShowLoadingProgress(ActivityAssetsText);
  Quarn::LogUtil::Log(this, "Load activity assets");
  std::weak_ptr<OnlineState> weak = std::dynamic_pointer_cast<OnlineState>(weak_from_this().lock());
  // A failed load is not tried again; it ends in the check-connection error with the text the
  // stage supplies.
  _assetCatalogBufferedStage->LoadAssets(
      [weak, preparation] {
        auto self = weak.lock();
        if (!self || preparation != self->_preparation) return;
        self->_isLoadingAssets = false;
        if (self->IsRunning()) self->OnAssetsLoaded(preparation);
      },
      [](const std::optional<std::string>& error) { ::Lessons::AppController::ToCheckConnectionErrorState(error); },
      [loading](float progress) {
        if (loading) loading->SetProgress(progress);
      });
}

void VelmoraLessonOnlineGameState::OnAssetsLoaded(std::int32_t preparation) {
  if (preparation != _preparation) return;
  _isPreparing = false;
  auto ui = UI();
  auto loading = ui ? ui->ShowLoading() : nullptr;
  // The roles part here. The other device reports and then waits for the seed, while the master
  // waits for that report or goes straight on.
  if (!IsLessonMaster()) {
    if (loading) loading->Data->SetValue(std::string(WaitingText));
    NetworkSenderUtil::SendSignal(_onActivityLoadedPipe);
    _handshakeWait.Open("the teacher's seed of the activity");
    // The continuation sends the seed only on the owner: nothing here.
    _onAssetsLoaded = nullptr;
    return;
  }
  // Already false when the other device's signal came first or this device was alone at the start
  // of the preparation; then no wait is opened and the seed goes out at once.
  if (_isWaitingForOtherPlayer) {
    if (loading) loading->Data->SetValue(std::string(WaitingText));
    Quarn::LogUtil::Log(this, WaitingText);
    _handshakeWait.Open("the pupil's loaded signal");
    return;
  }
  ContinueWhenBothLoaded();
}

void VelmoraLessonOnlineGameState::OnOtherPlayerAssetLoaded() {
  _handshakeWait.End();
  // Cleared even if this device is still loading. That is how an early signal is remembered until
  // OnAssetsLoaded reads the flag.
  _isWaitingForOtherPlayer = false;
  // Its own preparation still runs: its end sends the seed.
  if (_isPreparing || _isLoadingAssets) return;
  ContinueWhenBothLoaded();
}

void VelmoraLessonOnlineGameState::ContinueWhenBothLoaded() {
  // Reached from both sides of the handshake; whichever call finds both devices ready takes the
  // continuation. Because it is moved out before it runs, a repeated signal finds it empty and
  // sends no second seed.
  if (_isPreparing || _isWaitingForOtherPlayer || !_onAssetsLoaded) return;
  auto next = std::exchange(_onAssetsLoaded, nullptr);
  next();
}

void VelmoraLessonOnlineGameState::StartActivity() {
  if (!IsLessonMaster()) return;
  const auto ticks = static_cast<std::uint64_t>(Eng::Device::Current().Clock().LocalNowTicks());
  // Keeps the low 32 bits of the clock, so the seed may be negative: ticks of 0x180000000 leave
  // 0x80000000, which becomes -2147483648. The value itself does not matter, only that each device
  // receives the same one.
  const auto seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks & 0xFFFFFFFFu));
  NetworkSenderUtil::SendValue(_onStartActivityPipe, seed);
}

void VelmoraLessonOnlineGameState::OnStartActivityReceived(std::int32_t seed) {
  // A seed can arrive after the activity and its context were unloaded, and then there is nothing
  // to create a state from.
  if (!_currentActivityData || !_ctx) {
    Quarn::LogUtil::LogError(this, "An activity seed arrived with no activity prepared; dropped.");
    return;
  }
  _handshakeWait.End();
  // Seeding comes right before the state is created, so the devices' copies begin with the same
  // random sequence. A draw added between the two on one device alone would make the copies
  // differ.
  Eng::Random::InitState(seed);
  CreateActivityState(_currentActivityData);
}

// ------------------------------------------------------------------ the activity

void VelmoraLessonOnlineGameState::CreateActivityState(const ActivityHandle& description) {
  if (auto ui = UI()) ui->HideLoading();
  auto state = _ctx->ActivityStateFactory().CreateState(description);
  auto network = std::dynamic_pointer_cast<Halcyra::Velmora::INetworkStateBase>(state);
  // Tested before any member changes, so a state of the wrong kind does not replace the current
  // one.
  if (!network) throw System::InvalidCastException("The activity's state is not an INetworkStateBase.");
  _currentActivityState = network;
  _completedHere = false;
  _activityMirrored = false;
  _playWait.End();
  // Only a watcher in a shared room waits for the play; the playing device, or a device that is
  // alone, has nobody to follow.
  if (!IsPlayer() && RoomPlayerCount() > 1) _playWait.Open("the playing device's play of the activity");
  std::weak_ptr<OnlineState> weak = std::dynamic_pointer_cast<OnlineState>(weak_from_this().lock());
  // Set before ChangeState, so that a sync root created while the state is being entered is not
  // missed. The mirrored flag was cleared above, so when it is true it belongs to this activity.
  network->SetNetworkOnSyncRootCreated([weak](Halcyra::Velmora::INetworkSyncHost& host) {
    if (auto self = weak.lock()) {
      self->_activityMirrored = true;
      self->FillNetworkHooks(host);
    }
  });
  _ctx->StateMachine().ChangeState(state);
  // Raised after the state change, so listeners find the new activity already in place.
  _ctx->Signals()->InvokeActivityStarted();
}

void VelmoraLessonOnlineGameState::FillNetworkHooks(Halcyra::Velmora::INetworkSyncHost& host) {
  using Host = Halcyra::Velmora::INetworkSyncHost;
  // The wider interface is needed for SetAddSceneObjectRoot at the end; the other hooks are set
  // through the plain host.
  auto* velmoraHost = dynamic_cast<Halcyra::Velmora::IVelmoraNetworkSyncHost*>(&host);
  if (!velmoraHost) throw System::InvalidCastException("The activity's controller is not an IVelmoraNetworkSyncHost.");
  // In a room of two, the teacher's device gets online true and slave true, the pupil's online
  // true and slave false. A teacher alone gets false for both. The values are taken once, here,
  // and do not change if a player leaves later.
  host.SetIsOnline(RoomPlayerCount() > 1);
  host.SetIsSlave(!IsPlayer());
  std::weak_ptr<OnlineState> weak = std::dynamic_pointer_cast<OnlineState>(weak_from_this().lock());
  // Each hook looks the lesson's synchroniser up when it is called and does
  // nothing without one.
  auto sync = [weak]() -> std::pair<std::shared_ptr<OnlineState>, Eng::Handle<VelmoraOnlineSynchronizer>> {
    // The state is returned along with the synchroniser because OnBeforeActivityReset takes it as
    // an argument; the other hooks use only the synchroniser.
    auto self = weak.lock();
    return {self, self ? self->TypedSynchronizer() : nullptr};
  };
  host.SetNetworkBeforeReset([sync] {
    auto [self, synchronizer] = sync();
    if (synchronizer) synchronizer->OnBeforeActivityReset(self, nullptr);
  });
  host.SetNetworkAfterReset([sync] {
    if (auto synchronizer = sync().second) synchronizer->OnAfterActivityReset();
  });
  host.SetNetworkRegisterInstantiate([sync](Host::CreateFunction create) -> std::int32_t {
    auto synchronizer = sync().second;
    // Without a synchroniser nothing is registered, and -1 is returned in place of an index.
    return synchronizer ? synchronizer->OnRegisterInstantiateRPC(std::move(create)) : -1;
  });
  host.SetNetworkInstantiateRPC([sync](std::int32_t index, Eng::Handle<Eng::SceneObject> object) {
    if (auto synchronizer = sync().second) synchronizer->OnInstantiateRPC(index, std::move(object));
  });
  host.SetNetworkIgnoreSync([sync](Eng::Handle<Eng::Object> object) {
    if (auto synchronizer = sync().second) synchronizer->OnIgnoreNetworkSync(std::move(object));
  });
  host.SetNetworkSetSyncEnabled([sync](Eng::Handle<Eng::Object> object, bool on) {
    if (auto synchronizer = sync().second) synchronizer->OnSetSyncEnabled(std::move(object), on);
  });
  host.SetNetworkIncrementObjectId([sync] {
    if (auto synchronizer = sync().second) synchronizer->OnIncrementObjectId();
  });
  host.SetNetworkAddToSync([sync](std::any object) {
    if (auto synchronizer = sync().second) synchronizer->AddToSync(object);
  });
  host.SetNetworkAddToEndMessage([sync](std::int32_t key, Host::Packet packet) {
    if (auto synchronizer = sync().second) synchronizer->AddToEndMessage(key, std::move(packet));
  });
  host.SetNetworkSetCallbackToEndMessage([sync](Host::EndMessageCallback callback) {
    if (auto synchronizer = sync().second) synchronizer->SetCallbackToEndMessage(std::move(callback));
  });
  velmoraHost->SetAddSceneObjectRoot([sync](Eng::Handle<Eng::SceneObject> root) {
    if (auto synchronizer = sync().second) synchronizer->AddSceneObjectRoot(std::move(root));
  });
}

// Works in either order of events. If this copy ended first, the signal is ignored; if not, the
// bounded wait starts here and OnActivityCompleted ends it.
void VelmoraLessonOnlineGameState::OnPlayerActivityEnded() {
  // A kind the lesson does not mirror is played on each device from its own
  // input: this copy need not follow the playing device's.
  if (_completedHere || IsPlayer() || !_activityMirrored) return;
  // The playing device has moved on: this copy must end too.
  _playWait.PeerMovedOn("its copy of the activity to end (the playing device's has ended)");
}

void VelmoraLessonOnlineGameState::OnActivityCompleted(const ResultPtr& result) {
  // Set before anything else, so that an ended signal handled from now on does not start the
  // bounded wait.
  _completedHere = true;
  _playWait.End();
  // The signal is sent only by the playing device and only when someone else is in the room to
  // follow it.
  if (IsPlayer() && RoomPlayerCount() > 1) NetworkSenderUtil::SendSignal(_onActivityEndedPipe);
  // A completion without a result is not stored, so Results can hold fewer entries than activities
  // completed here.
  if (result) _results.push_back(result);
  // What this device ended with, for the comparison of the devices' copies
  // (a partner activity's completion is its accept).
  if (auto controller = CurrentController())
    Dedoreruz::Classroom::AcceptDigests::Record({System::TypeNameOf(*controller), Eng::Time::FrameCount(), controller->Digest()});
  if (auto lesson = PartnerLesson()) lesson->ShowVictoryView(nullptr);
}

}  // namespace Dedoreruz::Velmora
