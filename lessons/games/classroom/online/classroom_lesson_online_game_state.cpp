/*
 * Keeps the devices of a classroom lesson on the same activity by sending the steps of a level
 * through pipes: a local call sends a message, and its handler runs the base's step on the
 * devices. The playing device sends the index to prepare, the devices load the assets, the pupil's
 * device reports that it has loaded, and the master sends a random seed that starts the activity;
 * the playing device later sends the accept. Two flags and a stored continuation hold the master
 * back until both sides have loaded. The two wait members mark the times when this device depends
 * on the other.
 */
#include "lessons/games/classroom/online/classroom_lesson_online_game_state.h"

#include "lessons/games/classroom/online/accept_digests.h"

#include "classroom/framework/dragdrop/drag_and_drop_logic.h"
#include "core/log_util.h"
#include "core/network/network_sender_util.h"
#include "engine/engine_util.h"
#include "lessons/games/classroom/lobby/classroom_lobby.h"
#include "lessons/games/common/lesson_roles.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/catalogue/lesson_descriptor.h"
#include "lessons/platform/network/network_prefab_pool.h"
#include "lessons/platform/ui/ui_controller.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/device/engine_random.h"
#include "platform/room/room_client.h"

namespace Dedoreruz::Classroom {

namespace {

using Quarn::Network::NetworkPipe;
using Quarn::Network::NetworkSenderUtil;
using Quarn::Network::SendTarget;
using OnlineState = ClassroomLessonOnlineGameState;

// The template pool all classroom lessons of a device share.
struct ClassroomPoolSlot {
  std::shared_ptr<Dedoreruz::Lessons::NetworkPrefabPool> pool;
};

using Dedoreruz::Lessons::Roles::MasterActor;

}  // namespace

void ClassroomLessonOnlineGameState::ClassroomOnlineGameStateInternal::CreatePrefabPool(
    std::shared_ptr<Dedoreruz::Lessons::NetworkPrefabPool>& pool) {
  // The pool is passed by reference and used through the same variable below, so this call has to
  // come before the templates are added.
  Dedoreruz::Lessons::NetworkPrefabPool::SetCustomPool(pool);
  Net::RoomClient::Current().SetPrefabPool(pool);
  auto descriptor = Descriptor();
  auto templateObject = descriptor && descriptor->Lesson() ? descriptor->Lesson()->Asset() : nullptr;
  auto lessonTemplate = templateObject ? templateObject->GetComponent<LessonType>() : nullptr;
  // Without a descriptor or a lesson template the pool stays registered, but nothing is added to
  // it here.
  if (!lessonTemplate) return;
  pool->Add("Lesson", Eng::Handle<Eng::SceneObject>(lessonTemplate->Owner()));
  // The synchroniser is optional on the template. PlayerStart creates it under this same name, so
  // the two uses must stay equal.
  if (const auto& sync = lessonTemplate->OnlineSynchronizerPrefab())
    pool->Add(LessonType::SyncTemplateName, Eng::Handle<Eng::SceneObject>(sync->Owner()));
}

ClassroomLessonOnlineGameState::ClassroomLessonOnlineGameState() {
  _onPrepareNextActivityPipe = NetworkPipe<>::CreateForValue<OnlineState, std::int32_t>(
      [](OnlineState& state, const std::int32_t& index) { state.OnPrepareNextActivityViewReceived(index); },
      SendTarget::All);
  _onPrepareNextActivityPipe->SetIsLogging(true);
  // The playing actor is looked up when a message arrives, not when the pipe is made, so the check
  // follows the roles of the moment.
  _onPrepareNextActivityPipe->SetAcceptedSender([this](std::int32_t actor) { return actor == PlayingActor(); });

  _onStartActivityPipe = NetworkPipe<>::CreateForValue<OnlineState, std::int32_t>(
      [](OnlineState& state, const std::int32_t& seed) {
        // The generator is seeded before the activity starts, so the draws made from there on
        // follow the same sequence on all devices. Seeding after the start would let the copies
        // drift apart.
        state._handshakeWait.End();
        Eng::Random::InitState(seed);
        state.OnStartActivityViewReceived();
      },
      SendTarget::All);
  _onStartActivityPipe->SetAcceptedSender([](std::int32_t actor) { return actor == MasterActor(); });

  // Goes to the others alone, because a device notes its own loading in _isLocalLoaded.
  _onActivityLoadedPipe = NetworkPipe<>::CreateForSignal<OnlineState>(
      [](OnlineState& state) { state.OnOtherPlayerAssetLoaded(); }, SendTarget::Others);
  _onActivityLoadedPipe->SetAcceptedSender(&Dedoreruz::Lessons::Roles::IsOtherDeviceToMaster);

  // The accept carries no data: each device judges its own copy of the activity when the signal
  // arrives.
  _onеTryAcceptActivityPipe = NetworkPipe<>::CreateForSignal<OnlineState>(
      [](OnlineState& state) { state.OnTryAcceptActivityReceived(); }, SendTarget::All | SendTarget::ImmediateToMe);
  _onеTryAcceptActivityPipe->SetIsLogging(true);
  _onеTryAcceptActivityPipe->SetAcceptedSender([this](std::int32_t actor) { return actor == PlayingActor(); });
}

ClassroomLessonOnlineGameState::~ClassroomLessonOnlineGameState() {
  if (_restartLobbySettings) _restartLobbySettings->Dispose();
}

// ------------------------------------------------------------------ roles

std::int32_t ClassroomLessonOnlineGameState::PlayingActor() const { return Dedoreruz::Lessons::Roles::PlayingActor(); }

bool ClassroomLessonOnlineGameState::IsLessonMaster() const {
  auto lesson = ClassroomLesson();
  // False as long as there is no lesson object, and IsPlayer below answers the same way, so
  // nothing is sent or seeded before the lesson exists.
  return lesson && lesson->IsMaster();
}

bool ClassroomLessonOnlineGameState::IsPlayer() const {
  auto lesson = ClassroomLesson();
  return lesson && lesson->IsPlayer;
}

Eng::Handle<Dedoreruz::Lessons::Lesson> ClassroomLessonOnlineGameState::Lesson() const {
  return _onlineGameStateInternal.LessonObject();
}

Eng::Handle<OnlineSynchronizer> ClassroomLessonOnlineGameState::Synchronizer() const {
  auto lesson = ClassroomLesson();
  return lesson ? Eng::Handle<OnlineSynchronizer>(lesson->SyncBehavior.Get()) : nullptr;
}

void ClassroomLessonOnlineGameState::SetSynchronizer(Eng::Handle<OnlineSynchronizer> value) {
  // A null handle passes and clears the synchroniser, while an object of another kind throws
  // before the lesson is touched. Without a lesson nothing is stored.
  auto* typed = dynamic_cast<Dedoreruz::Lessons::Classroom::LessonSynchronizer*>(value.Get());
  if (value && !typed) throw System::InvalidCastException("Specified cast is not valid.");
  if (auto lesson = ClassroomLesson()) lesson->SyncBehavior = Eng::Handle<Dedoreruz::Lessons::Classroom::LessonSynchronizer>(typed);
}

// ------------------------------------------------------------------ lesson state

void ClassroomLessonOnlineGameState::OnBegin() {
  ClassroomLevelGameStateBase::OnBegin();
  _onlineGameStateInternal.OnBegin(*this);
}

void ClassroomLessonOnlineGameState::OnEnding(bool forced) {
  // Both waits end before the teardown, so neither stays open after the state has ended.
  _handshakeWait.End();
  _playWait.End();
  ClassroomLevelGameStateBase::OnEnding(forced);
  if (_restartLobbySettings) _restartLobbySettings->Dispose();
  _restartLobbySettings.reset();
  _onlineGameStateInternal.OnEnding();
}

void ClassroomLessonOnlineGameState::OnLessonCreated(Dedoreruz::Lessons::Lesson& lesson) {
  _onlineGameStateInternal.SetLessonObject(lesson);
  // A new lesson object replaces the subscription to the previous one.
  if (_restartLobbySettings) _restartLobbySettings->Dispose();
  std::weak_ptr<OnlineState> weak = std::dynamic_pointer_cast<OnlineState>(weak_from_this().lock());
  _restartLobbySettings = lesson.RestartLobbySettings.Subscribe([weak] {
    if (auto self = weak.lock()) self->LessonOnRestartLobbySettings();
  });
  // Missing settings, or settings of another kind, leave the index as it is; StartLesson sets it
  // again when the start packet arrives.
  if (auto settings = std::dynamic_pointer_cast<ClassroomLessonSettings>(lesson.Settings()))
    CurrentActivityIndex = settings->StartActivityIndex;
}

void ClassroomLessonOnlineGameState::ReceiveStartLobbyState() {
  _handshakeWait.End();
  _playWait.End();
  // Unloading asks the lesson for its synchroniser, so it comes before the change to the lobby.
  // Null means that no activity follows.
  UnloadCurrentActivityView(nullptr);
  _onlineGameStateInternal.ReceiveStartLobbyState();
}

void ClassroomLessonOnlineGameState::CreatePrefabPool() {
  // The pool lives in the device's slot and not in this state, so a later classroom state finds
  // the same one.
  _onlineGameStateInternal.CreatePrefabPool(Eng::Device::Current().Slot<ClassroomPoolSlot>().pool);
}

void ClassroomLessonOnlineGameState::SetLessonInfo(States::LessonInfoPtr info) {
  // The data is read before the info is moved away in the next line; in the other order the moved
  // pointer would be null and the data lost.
  _onlineGameStateInternal.SetLessonData(info ? info->Data : nullptr);
  _onlineGameStateInternal.SetLessonInfo(std::move(info));
}

void ClassroomLessonOnlineGameState::SetCreationSettingsAndLessonData(States::CreationSettingsPtr creationSettings,
                                                                      States::LessonDataPtr lessonData) {
  _onlineGameStateInternal.SetCreationSettings(std::move(creationSettings));
  _onlineGameStateInternal.SetLessonData(std::move(lessonData));
}

// ------------------------------------------------------------------ preparing

void ClassroomLessonOnlineGameState::PrepareNextActivity(std::int32_t index) {
  // Nothing is prepared here. The playing device's message comes back to its own handler as well,
  // so all devices take the same path, and a call on a watching device has no effect.
  if (IsPlayer()) NetworkSenderUtil::SendValue(_onPrepareNextActivityPipe, index);
}

void ClassroomLessonOnlineGameState::OnPrepareNextActivityViewReceived(std::int32_t index) {
  // Without a level the count is 0 and any index is dropped. With 3 activities, 0 to 2 pass and 3
  // is logged and dropped, leaving the current activity in place.
  const std::int32_t count = Level() ? Level()->ActivityCount() : 0;
  if (index < 0 || index >= count) {
    Quarn::LogUtil::LogError(this, "Activity index " + std::to_string(index) + " is outside the level of " +
                                       std::to_string(count) + "; dropped.");
    return;
  }
  const auto& room = Net::RoomClient::Current().CurrentRoom();
  // Two players in the room make the master wait for the loaded signal; a teacher alone has nobody
  // to wait for.
  _isWaitingForOtherPlayer = room && room->PlayerCount() > 1;
  // Forgetting the old continuation and the loaded flag keeps a signal that comes before the new
  // load from carrying on with the previous activity. This is done before the base's step, because
  // the loading reads these members.
  _onAssetsLoaded = nullptr;
  _isLocalLoaded = false;
  ClassroomLevelGameStateBase::PrepareNextActivity(index);
}

void ClassroomLessonOnlineGameState::UnloadCurrentActivityView(const ActivityDataPtr& next) {
  // The synchroniser is told while the view still exists; the base unloads it afterwards.
  if (_currentActivityView)
    if (auto sync = Synchronizer()) sync->OnUnloadActivity(Eng::Handle<Eng::Object>(_currentActivityView.Get()));
  ClassroomLevelGameStateBase::UnloadCurrentActivityView(next);
}

void ClassroomLessonOnlineGameState::LoadActivityAssets(Action onLoaded) {
  // Kept in a member because either of two events may have to run it: the end of the local load or
  // the other device's signal, whichever comes last.
  _onAssetsLoaded = std::move(onLoaded);
  _isLocalLoaded = false;
  std::weak_ptr<OnlineState> weak = std::dynamic_pointer_cast<OnlineState>(weak_from_this().lock());
  auto loaded = [weak] {
    auto self = weak.lock();
    if (!self) return;
    auto ui = self->UI();
    auto loading = ui ? ui->ShowLoading(std::string("ZJQ_Loading")) : nullptr;
    // The pupil's device reports and goes on without waiting for the teacher. Its StartActivity
    // does nothing, so the activity starts there when the seed arrives.
    if (!self->IsLessonMaster()) {
      if (loading) loading->Data->SetValue(std::string(WaitingText));
      NetworkSenderUtil::SendSignal(self->_onActivityLoadedPipe);
      self->_handshakeWait.Open("the teacher's seed of the activity");
      auto next = std::exchange(self->_onAssetsLoaded, nullptr);
      if (next) next();
      return;
    }
    // Set before the wait is looked at, so that a signal arriving later finds this side finished.
    // If the signal came first, the waiting flag is already false and the master continues
    // straight away.
    self->_isLocalLoaded = true;
    if (self->_isWaitingForOtherPlayer) {
      if (loading) loading->Data->SetValue(std::string(WaitingText));
      Quarn::LogUtil::Log(self.get(), WaitingText);
      self->_handshakeWait.Open("the pupil's loaded signal");
      return;
    }
    self->ContinueWhenBothLoaded();
  };
  // With the assets already there, the same steps run within this call, and the level view is not
  // hidden.
  if (_assetCatalogBufferedStage->AreAssetsLoaded()) {
    loaded();
    return;
  }
  SetLevelViewShown(false);
  auto ui = UI();
  auto loading = ui ? ui->ShowLoading(std::string("ZJQ_Loading")) : nullptr;
  // Raised before the load is asked for, so a callback that runs within LoadAssets can clear it
  // and the clearing is not overwritten.
  _isLoadingAssets = true;
  _assetCatalogBufferedStage->LoadAssets(
      [weak, loaded] {
        auto self = weak.lock();
        if (!self) return;
        self->_isLoadingAssets = false;
        // A state that has stopped running sends no signal and opens no wait.
        if (self->IsRunning()) loaded();
      },
      [](const std::optional<std::string>& error) { ::Lessons::AppController::ToCheckConnectionErrorState(error); },
      [loading](float progress) {
        if (loading) loading->SetProgress(progress);
      });
}

void ClassroomLessonOnlineGameState::OnOtherPlayerAssetLoaded() {
  _handshakeWait.End();
  _isWaitingForOtherPlayer = false;
  // While this device is still loading, just the waiting flag is cleared; the loaded callback
  // carries on from there.
  if (_isLoadingAssets) return;
  ContinueWhenBothLoaded();
}

void ClassroomLessonOnlineGameState::ContinueWhenBothLoaded() {
  // Passes when this side has loaded, the other side is not awaited and a continuation is stored.
  // The two events may come in either order, and the first one returns here.
  if (!_isLocalLoaded || _isWaitingForOtherPlayer || !_onAssetsLoaded) return;
  // The member is emptied before the call, so a repeated signal cannot run the step twice, and the
  // step itself may store a new continuation.
  auto next = std::exchange(_onAssetsLoaded, nullptr);
  next();
}

// ------------------------------------------------------------------ the activity

void ClassroomLessonOnlineGameState::CreateActivityFromPrefab(const Eng::Handle<Activity>& activityTemplate) {
  // Here the flag means that this device plays, not that it is the room's master: with a pupil in
  // the room it is false on the teacher's device. CreateViewController reads it to choose the
  // spectator mode.
  _isMaster = IsPlayer();
  // The copy stays inactive while its hooks are set, so it does not run before they are in place.
  _currentActivityView = Quarn::Engine::EngineUtil::CloneAsNotActive(*activityTemplate);
  // The flags and the eight hooks, onto the lesson's synchroniser.
  FillOnlineHooks(*_currentActivityView,
                  std::dynamic_pointer_cast<States::IsCantovelGameState>(weak_from_this().lock()));
  // The activity's own pipes obey the actor this state obeys.
  std::weak_ptr<ClassroomLessonOnlineGameState> weak =
      std::dynamic_pointer_cast<ClassroomLessonOnlineGameState>(weak_from_this().lock());
  // Holds the state weakly, so the activity does not keep it alive; once the state is gone, no
  // actor is accepted.
  _currentActivityView->NetworkIsPlayingActor = [weak](std::int32_t actor) {
    auto self = weak.lock();
    return self && actor == self->PlayingActor();
  };
  if (!Synchronizer()) Quarn::LogUtil::LogError(this, "The lesson has no synchroniser: the activity is not mirrored.");
}

void ClassroomLessonOnlineGameState::StartActivity() {
  // One device has to choose the seed, so the others leave here and wait for it.
  if (!IsLessonMaster()) return;
  const auto ticks = static_cast<std::uint64_t>(Eng::Device::Current().Clock().LocalNowTicks());
  // Takes the low 32 bits of the clock as a signed number, so a seed may be negative: ticks of
  // 0x1FFFFFFFF give 0xFFFFFFFF, which is -1.
  const auto seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks & 0xFFFFFFFFu));
  NetworkSenderUtil::SendValue(_onStartActivityPipe, seed);
}

void ClassroomLessonOnlineGameState::OnStartActivityViewReceived() {
  const auto& room = Net::RoomClient::Current().CurrentRoom();
  // Opened just on a device that watches somebody; the playing device and a teacher alone wait for
  // no answers.
  if (!IsPlayer() && room && room->PlayerCount() > 1) _playWait.Open("the pupil's answers (an accept or the next activity)");
  // The base's step is named on purpose: this class's own StartActivity would send another seed.
  ClassroomLevelGameStateBase::StartActivity();
}

std::shared_ptr<ClassroomLevelGameStateBase::ViewController> ClassroomLessonOnlineGameState::CreateViewController(
    ViewInformer* viewInformer) {
  auto controller = ClassroomLevelGameStateBase::CreateViewController(viewInformer);
  if (!_isMaster && viewInformer) {
    viewInformer->SetIsSpectatorMode(true);
    viewInformer->SetMusicToggleAlwaysDisabled(true);
  }
  return controller;
}

void ClassroomLessonOnlineGameState::TryToAcceptActivity() {
  // A watching device does not judge on its own account; its copy is judged when the playing
  // device's signal arrives.
  if (!IsPlayer()) return;
  // What the pupil's screen shows at the accept travels with it: a drum
  // still turning onto the tapped number stands on the watching devices
  // where it stands here, not where the last regular tick left it.
  Net::RoomClient::Current().SerializeNow();
  NetworkSenderUtil::SendSignal(_onеTryAcceptActivityPipe);
}

void ClassroomLessonOnlineGameState::OnTryAcceptActivityReceived() {
  // A watcher runs behind the playing device, which restarted its failed try
  // and was answered again before it sent this accept: the watcher's copy
  // restarts the same try first (the same reset, the same draws, its failure
  // count cleared alike), then replays at once the pupil's input read so far,
  // and only then judges.
  RestartEndingTry();
  // The playing device's copy already holds its own input, so there is nothing to apply there.
  if (!IsPlayer())
    if (auto sync = Synchronizer()) sync->ApplyReceived();
  // Pieces replayed just now and still on their way (a drop waiting for the
  // end of the frame, a glide onto its target) arrive first, on every
  // device: a lagging watcher reads the last release and the accept in one
  // frame, and a child may accept while a piece still glides.
  if (auto activity = CurrentActivityView())
    for (const auto& logic :
         activity->Owner()->GetComponentsInChildren<Halcyra::App::Classroom::Activities::DragAndDropLogic>(true))
      if (logic) logic->CompleteRunning();
  // What this device judges, for the comparison of the devices' copies.
  if (auto activity = CurrentActivityView())
    AcceptDigests::Record({System::TypeNameOf(*activity), Eng::Time::FrameCount(), activity->Digest()});
  // Calls the base directly, because the override above would send the accept again instead of
  // judging it.
  ClassroomLevelGameStateBase::TryToAcceptActivity();
}

void ClassroomLessonOnlineGameState::ShowResultView(float) {
  // The level is over and no more answers are expected. The delay argument is not used: the
  // victory view is asked for at once, and without a lesson nothing is shown.
  _playWait.End();
  if (auto lesson = ClassroomLesson()) lesson->ShowVictoryView(nullptr);
}

}  // namespace Dedoreruz::Classroom
