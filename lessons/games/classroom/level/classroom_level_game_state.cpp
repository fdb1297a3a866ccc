/*
 * Runs one classroom level: it takes the activities in order, loads their assets, shows each in a
 * shared level screen, evaluates the answer and then restarts or moves on. PrepareNextActivity
 * leads to StartActivity, by way of LoadActivityAssets and CreateActivityObjectAndShowUI when a
 * new view is needed. An accept ends in OnAcceptUpdated, from which GoToTheNextActivity returns to
 * PrepareNextActivity or calls CompleteLevel. Assets are buffered in two steps: the next
 * activity's load while the current one plays, and a transfer makes them current. Init has to run
 * before the state begins, and _acceptSerial tells a live accept from one that was abandoned.
 */
#include "lessons/games/classroom/level/classroom_level_game_state.h"

#include <algorithm>

#include "appservices/controllers/controller_factory.h"
#include "core/log_util.h"
#include "engine/assets/asset_catalog_loader.h"
#include "engine/assets/asset_reference_info.h"
#include "engine/engine_util.h"
#include "engine/sound/sound_player.h"
#include "lessons/games/classroom/content/classroom_service.h"
#include "lessons/platform/app/account.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/ui/ui_controller.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/value_text.h"
#include "platform/tween/tweens.h"

namespace Dedoreruz::Classroom {

namespace {

using Halcyra::App::Classroom::ClassroomService;
using Halcyra::App::Classroom::Level::UI::ClassroomLevelViewMode;
using Quarn::Assets::AssetKey;

// The weak pointer lets the slot outlive the runner without keeping it alive; Instance() gives
// null once the runner is destroyed.
struct RunnerSlot {
  std::weak_ptr<ClassroomLevelGameStateBase> instance;
};

System::DateTime UtcNow() {
  return System::DateTime(Eng::Device::Current().Clock().UtcNowTicks(), System::DateTimeKind::Utc);
}

std::int64_t WholeSeconds(const System::DateTime& from, const System::DateTime& to) {
  // Integer division drops the fraction towards zero, so 2.9 seconds count as 2.
  return (to - from).Ticks / System::TimeSpan::TicksPerSecond;
}

std::shared_ptr<ClassroomService> Service() { return ClassroomService::Instance(); }

}  // namespace

ClassroomLevelGameStateBase::ClassroomLevelGameStateBase()
    : _assetCatalogBufferedStage(std::make_shared<Quarn::Assets::AssetCatalogBufferedStage>()) {}

// Covers a runner that is dropped without passing through OnEnding, so no delayed call stays
// pending.
ClassroomLevelGameStateBase::~ClassroomLevelGameStateBase() { KillAcceptPoll(); }

std::shared_ptr<ClassroomLevelGameStateBase> ClassroomLevelGameStateBase::Instance() {
  return Eng::Device::Current().Slot<RunnerSlot>().instance.lock();
}

void ClassroomLevelGameStateBase::Init(std::shared_ptr<LevelData> levelData) {
  // Arms the one-time step in UnloadCurrentActivityView that queues the first activity's assets.
  // CurrentActivityIndex is left alone, so a start index set by the caller survives.
  _isStartingActivity = true;
  _results.clear();
  _levelData = std::move(levelData);
  FillAvailableActivities();
}

void ClassroomLevelGameStateBase::FillAvailableActivities() {
  _availableActivities.clear();
  const std::int32_t count = _levelData ? _levelData->ActivityCount() : 0;
  for (std::int32_t i = 0; i < count; ++i) _availableActivities.push_back(i);
}

bool ClassroomLevelGameStateBase::IsRunning() const { return Status() == Quarn::States::StateStatus::Active; }

Eng::Handle<Halcyra::App::Classroom::Config::ClassroomActivityConfig> ClassroomLevelGameStateBase::Config() const {
  auto service = Service();
  return service ? service->ActivityConfig() : nullptr;
}

Eng::Handle<Quarn::Sound::AudioClipSound> ClassroomLevelGameStateBase::Music() const {
  auto config = Config();
  return config ? config->LevelMusic() : nullptr;
}

ClassroomLevelGameStateBase::ActivityDataPtr ClassroomLevelGameStateBase::NextActivityData() const {
  // Looks at the directly following index, while GetNextActivityIndex goes by
  // _availableActivities. The two agree as long as that list holds every index, as
  // FillAvailableActivities leaves it; otherwise the wrong assets would be preloaded.
  const std::int32_t next = CurrentActivityIndex + 1;
  if (!_levelData || next < 0 || next >= _levelData->ActivityCount()) return nullptr;
  return (*_levelData->Activities)[static_cast<std::size_t>(next)];
}

ClassroomLevelGameStateBase::AssetInfoList ClassroomLevelGameStateBase::GetAssetCatalogEntriesForActivity(
    const ActivityDataPtr& data) const {
  AssetInfoList entries;
  auto config = Config();
  auto descriptor = config && data ? config->GetActivityDescriptor(data->Config.value_or(std::string())) : nullptr;
  // An unknown Config gives an empty list, not an error.
  if (!descriptor) return entries;
  const std::string view = descriptor->View() ? descriptor->View()->Path() : std::string();
  entries.push_back(std::make_shared<Quarn::Assets::AssetReferenceInfo<Activity>>(view));
  const std::string language = Service() ? Service()->CapitalizedLanguageName() : std::string();
  for (const auto& name : descriptor->LocalizationFiles())
    entries.push_back(std::make_shared<Quarn::Assets::AssetReferenceInfo<Eng::Object>>(name + "_" + language));
  return entries;
}

// ------------------------------------------------------------------ lifecycle

void ClassroomLevelGameStateBase::OnBegin() {
  // Registered ahead of the base begin, so Instance() already finds this runner while the base
  // code runs.
  Eng::Device::Current().Slot<RunnerSlot>().instance =
      std::dynamic_pointer_cast<ClassroomLevelGameStateBase>(weak_from_this().lock());
  GameStateBase::OnBegin();
  // The stage has to be handed over before StartLevel, because an activity may ask for voices from
  // it as soon as it is shown.
  if (auto service = Service()) service->SetAssetCatalogStage(_assetCatalogBufferedStage);
}

void ClassroomLevelGameStateBase::OnEnding(bool forced) {
  KillAcceptPoll();
  Activity::StopPlayingAllPhrases();
  // CompleteLevel may have closed and dropped the controller already, hence both checks.
  if (_viewController) {
    if (!_viewController->IsClosed()) _viewController->Close();
    _viewController.reset();
  }
  _assetCatalogBufferedStage->UnloadAssetCatalogEntries();
  Quarn::Assets::AssetCatalogLoader::StopLoadingRoutine();
  if (auto service = Service()) {
    service->StopMusic();
    // This releases the configuration and the window template too, so the service must be loaded
    // again before another level can run.
    service->Unload();
  }
  // Null means that no activity follows: nothing new is queued, but the view is still destroyed
  // and the descriptor dropped.
  UnloadCurrentActivityView(nullptr);
  GameStateBase::OnEnding(forced);
}

void ClassroomLevelGameStateBase::StartLevel() {
  PrepareNextActivity(CurrentActivityIndex);
  if (auto ui = UI()) ui->FadeOutAll(nullptr, true);
}

void ClassroomLevelGameState::OnBegin() {
  ClassroomLevelGameStateBase::OnBegin();
  // The base OnBegin only registers the runner and its stage; starting the first activity is left
  // to the concrete runner, which here does it at once.
  StartLevel();
}

// ------------------------------------------------------------------ preparing

void ClassroomLevelGameStateBase::PrepareNextActivity(std::int32_t index) {
  // Taken before any loading, so the measured activity time includes the wait for its assets.
  _activityStartTime = UtcNow();
  // Kept before _currentActivityData is overwritten, since the comparison below needs both.
  const auto previous = _currentActivityData;
  CurrentActivityIndex = index;
  if (!_levelData || index < 0 || index >= _levelData->ActivityCount()) {
    Quarn::LogUtil::LogError(this, "No activity " + std::to_string(index) + " in the level.");
    return;
  }
  _currentActivityData = (*_levelData->Activities)[static_cast<std::size_t>(index)];
  // Activities of equal Config share one view object. For Configs A, A, B the second activity goes
  // straight to StartActivity with A's view, and the third destroys it and loads B.
  const bool sameKind = previous && _currentActivityData && previous->Config == _currentActivityData->Config;
  if (!_currentActivityView || !sameKind) {
    UnloadCurrentActivityView(_currentActivityData);
    Quarn::LogUtil::Log(this, "LoadCurrentActivityView");
    std::weak_ptr<ClassroomLevelGameStateBase> weak =
        std::dynamic_pointer_cast<ClassroomLevelGameStateBase>(weak_from_this().lock());
    LoadActivityAssets([weak] {
      if (auto self = weak.lock()) self->CreateActivityObjectAndShowUI(self->_currentActivityData);
    });
    return;
  }
  StartActivity();
}

void ClassroomLevelGameStateBase::UnloadCurrentActivityView(const ActivityDataPtr& next) {
  // No earlier activity has preloaded the first one, so its assets are queued here. Later ones
  // were queued by StartActivity while their predecessor played, and the cleared flag keeps them
  // from being queued twice.
  if (next && _isStartingActivity) {
    _isStartingActivity = false;
    _assetCatalogBufferedStage->AddNextAssetCatalogEntries(GetAssetCatalogEntriesForActivity(next));
  }
  // Comes before the early return because the first activity has no descriptor yet but still needs
  // its queued entries made current. LoadActivityAssets then asks the stage about these entries.
  _assetCatalogBufferedStage->TransferToNextAssets();
  if (!_currentActivityDescriptor) return;
  // The poll calls CheckResult on the view, so it is stopped before the view is destroyed.
  KillAcceptPoll();
  if (_currentActivityView) _currentActivityView->CloseAndDestroy();
  _currentActivityView = nullptr;
  _currentActivityDescriptor = nullptr;
}

void ClassroomLevelGameStateBase::LoadActivityAssets(Action onLoaded) {
  // If preloading finished while the previous activity played, the switch happens at once and no
  // progress view appears.
  if (_assetCatalogBufferedStage->AreAssetsLoaded()) {
    if (onLoaded) onLoaded();
    return;
  }
  // StartActivity shows the level screen again once the new activity is ready.
  SetLevelViewShown(false);
  auto loading = ::Lessons::UI::UIController::StartShowLoadingProgress("assets");
  std::weak_ptr<ClassroomLevelGameStateBase> weak =
      std::dynamic_pointer_cast<ClassroomLevelGameStateBase>(weak_from_this().lock());
  _assetCatalogBufferedStage->LoadAssets(
      [weak, loading, onLoaded] {
        auto self = weak.lock();
        // The level may have ended while the assets loaded; creating an activity then would leave
        // an object that OnEnding no longer cleans up.
        if (!self || !self->IsRunning()) return;
        if (loading) loading->SetProgress(1.0f);
        if (onLoaded) onLoaded();
      },
      [](const std::optional<std::string>& error) { ::Lessons::AppController::ToCheckConnectionErrorState(error); },
      [loading](float progress) {
        if (loading) loading->SetProgress(progress);
      });
}

void ClassroomLevelGameStateBase::CreateActivityObjectAndShowUI(const ActivityDataPtr& data) {
  auto config = Config();
  _currentActivityDescriptor =
      config && data ? config->GetActivityDescriptor(data->Config.value_or(std::string())) : nullptr;
  const std::string path = _currentActivityDescriptor && _currentActivityDescriptor->View()
                               ? _currentActivityDescriptor->View()->Path()
                               : std::string();
  // The path must be the same one that GetAssetCatalogEntriesForActivity put in the stage, or the
  // template is not found.
  auto activityTemplate =
      Quarn::Assets::AssetCatalogStageUtil::GetAsset<Activity>(*_assetCatalogBufferedStage, AssetKey(path));
  if (!activityTemplate) {
    // Without an activity object the level cannot go on.
    Quarn::LogUtil::LogError(this, "Can not find activity with path: " + path);
    ::Lessons::AppController::ToCheckConnectionErrorState("Can not find activity with path: " + path);
    return;
  }
  CreateActivityFromPrefab(activityTemplate);
  StartActivity();
}

void ClassroomLevelGameStateBase::CreateActivityFromPrefab(const Eng::Handle<Activity>& activityTemplate) {
  // Working on a copy leaves the loaded template as it was, and CloseAndDestroy then ends only the
  // copy.
  _currentActivityView = Quarn::Engine::EngineUtil::Clone(*activityTemplate);
}

// ------------------------------------------------------------------ starting

void ClassroomLevelGameStateBase::StartActivity() {
  if (!_currentActivityView || !_currentActivityData) return;
  // A next activity of the same Config reuses this view and needs no assets. With Configs A, A, B
  // nothing is queued during the first activity, and B is queued during the second.
  if (auto next = NextActivityData(); next && next->Config != _currentActivityData->Config) {
    const std::string name = next->Config.value_or(std::string());
    Quarn::LogUtil::Log(this, "Next activity " + name + " assets are starting to load.");
    _assetCatalogBufferedStage->AddNextAssetCatalogEntries(GetAssetCatalogEntriesForActivity(next));
    std::weak_ptr<ClassroomLevelGameStateBase> weak =
        std::dynamic_pointer_cast<ClassroomLevelGameStateBase>(weak_from_this().lock());
    // A failed preload is only logged and play goes on. When that activity's turn comes,
    // LoadActivityAssets loads in the foreground whatever is not ready.
    _assetCatalogBufferedStage->LoadNextAssets(
        [weak, name] {
          if (auto self = weak.lock()) Quarn::LogUtil::Log(self.get(), "Next activity " + name + " assets are loaded.");
        },
        [weak](const std::optional<std::string>& error) {
          if (auto self = weak.lock())
            Quarn::LogUtil::LogError(self.get(), "Next activity assets loading error: " + error.value_or(""));
        });
  }
  auto ui = UI();
  if (ui) ui->HideLoading();
  // The level screen is created with the first activity and kept for the following ones, so music
  // start, level start time and control setup happen once per window.
  if (_viewController) {
    SetLevelViewShown(true);
  } else if (auto service = Service(); service && service->LevelView() && ui) {
    // The callback captures this directly and sets _viewController, which is tested right after
    // the call. Both rely on the callback running before BeginCreateForm returns.
    ui->BeginCreateForm<ViewInformer>(
        [this, service](ViewInformer* window) {
          service->PlayMusic(Music());
          _levelStartTime = UtcNow();
          _viewController = CreateViewController(window);
          auto account = Account();
          // Music is on when there is no account to ask.
          SetMusicEnabled(account ? account->IsMusicEnabled().Value() : true);
          SetRestartToDefault();
        },
        Halcyra::Gamelib::UI::FormShowParams{Halcyra::Gamelib::UI::FormShowMode::Foreground},
        *service->LevelView()->Owner());
  }
  if (!_viewController) {
    Quarn::LogUtil::LogError(this, "The level screen could not be created.");
    return;
  }
  _viewController->SetMode(ClassroomLevelViewMode::Normal);
  SetRestartToDefault();
  // A new showing: nothing of an earlier accept is left to end.
  ++_acceptSerial;
  _isTryEnding = false;
  // Given before Show, so the earlier results are already in place when the activity appears.
  _currentActivityView->SetPreviousActivitiesResults(_results);
  _currentActivityView->Show(_viewController, _currentActivityDescriptor, _currentActivityData);
  _viewController->ChangeItemState(CurrentActivityIndex, LevelState::Current);
  std::vector<ViewInformer::NameValuePair> parameters;
  // Property values are turned into text for the FAQ; an activity without properties passes an
  // empty list.
  if (_currentActivityData->Properties)
    for (const auto& [name, value] : *_currentActivityData->Properties)
      parameters.push_back({name, System::ValueText(value)});
  _viewController->InitFAQ(_currentActivityDescriptor ? _currentActivityDescriptor->FaqTitle() : std::string(),
                           _currentActivityDescriptor ? _currentActivityDescriptor->FaqText() : std::string(),
                           parameters);
  // Undoes the hiding done by an accept or a pass in the previous activity.
  _viewController->SetControlHidden(false, nullptr);
  RestartAcceptBtnGlowing();
}

std::shared_ptr<ClassroomLevelGameStateBase::ViewController> ClassroomLevelGameStateBase::CreateViewController(
    ViewInformer* viewInformer) {
  auto controller = Halcyra::Gamelib::Controllers::ControllerFactory::Create<ViewController>(viewInformer);
  controller->Initialize();
  controller->Init(_levelData ? _levelData->ActivityCount() : 0, false, false);
  std::weak_ptr<ClassroomLevelGameStateBase> weak =
      std::dynamic_pointer_cast<ClassroomLevelGameStateBase>(weak_from_this().lock());
  // Wraps a member function in a callback that does nothing once the runner is gone. The runner
  // owns the controller, so a strong pointer here would form a cycle and neither would be freed.
  auto bind = [weak](void (ClassroomLevelGameStateBase::*step)()) {
    return [weak, step] {
      if (auto self = weak.lock()) ((*self).*step)();
    };
  };
  controller->OnCloseClickedAction = [weak] {
    // OnBackAction is read at the click, so it may be set or replaced after the window was
    // created.
    if (auto self = weak.lock(); self && self->OnBackAction) self->OnBackAction();
  };
  controller->OnFAQClickedAction = bind(&ClassroomLevelGameStateBase::ShowFAQ);
  controller->OnAcceptClickedAction = bind(&ClassroomLevelGameStateBase::TryToAcceptActivity);
  controller->OnPassClickedAction = bind(&ClassroomLevelGameStateBase::PassActivity);
  controller->OnFAQPopupClickedAction = bind(&ClassroomLevelGameStateBase::HideFAQ);
  controller->OnMusicToggledAction = [weak](bool on) {
    if (auto self = weak.lock()) self->SetMusicEnabled(on);
  };
  controller->SetPassButtonAlwaysDisabled(true);
  controller->SetExitButtonAlwaysDisabled(true);
  controller->SetMusicToggleAlwaysDisabled(false);
  return controller;
}

void ClassroomLevelGameStateBase::SetLevelViewShown(bool shown) {
  if (!_viewController) return;
  auto* informer = _viewController->Informer();
  // Only the window's object is switched off; the controller and its item states stay as they are.
  if (informer && informer->Owner()) informer->Owner()->SetActive(shown);
}

void ClassroomLevelGameStateBase::SetRestartToDefault() {
  if (!_viewController) return;
  std::weak_ptr<ClassroomLevelGameStateBase> weak =
      std::dynamic_pointer_cast<ClassroomLevelGameStateBase>(weak_from_this().lock());
  // StartActivity sets this again for each activity, so a restart handler swapped in during one
  // does not carry over to the next.
  _viewController->OnRestartClickedAction = [weak] {
    if (auto self = weak.lock()) self->RestartActivity();
  };
}

// ------------------------------------------------------------------ the accept glow

void ClassroomLevelGameStateBase::KillAcceptPoll() {
  if (_completeLevelChecker && _completeLevelChecker->IsActive()) _completeLevelChecker->Kill();
  _completeLevelChecker = nullptr;
}

void ClassroomLevelGameStateBase::RestartAcceptBtnGlowing() {
  KillAcceptPoll();
  if (_viewController) _viewController->EnableAcceptBtnGlow(false);
  // Video activities get no completion poll, so their accept button stays without the glow.
  if (_currentActivityData && _currentActivityData->IsVideo()) return;
  auto config = Config();
  std::weak_ptr<ClassroomLevelGameStateBase> weak =
      std::dynamic_pointer_cast<ClassroomLevelGameStateBase>(weak_from_this().lock());
  // The first check waits for the configured timeout, and CheckActivityCompleted then repeats
  // every second. With a timeout of 5 the checks come about 5, 6, 7 seconds after the start, until
  // the result is Completed.
  _completeLevelChecker = Tweening::DelayedCall(config ? config->ActivityResultCheckTimeout() : 0.0f, [weak] {
    if (auto self = weak.lock()) self->CheckActivityCompleted();
  });
}

void ClassroomLevelGameStateBase::CheckActivityCompleted() {
  if (_currentActivityView && _currentActivityView->CheckResult() == ResultType::Completed) {
    if (_viewController) _viewController->EnableAcceptBtnGlow(true);
    // Polling ends with the first Completed result. The glow is switched off again only by
    // RestartAcceptBtnGlowing, at a restart or the next activity.
    _completeLevelChecker = nullptr;
    return;
  }
  std::weak_ptr<ClassroomLevelGameStateBase> weak =
      std::dynamic_pointer_cast<ClassroomLevelGameStateBase>(weak_from_this().lock());
  _completeLevelChecker = Tweening::DelayedCall(1.0f, [weak] {
    if (auto self = weak.lock()) self->CheckActivityCompleted();
  });
}

// ------------------------------------------------------------------ accept, restart, pass

void ClassroomLevelGameStateBase::RestartEndingTry() {
  // Applies when accept is pressed while an earlier accept is still playing its animation or
  // goodbye; in the normal case it does nothing.
  if (!_isTryEnding || !_currentActivityView) return;
  ++_acceptSerial;  // its animation's and its goodbye's ends are dropped
  RestartActivity();
}

void ClassroomLevelGameStateBase::TryToAcceptActivity() {
  if (!_currentActivityView) return;
  RestartEndingTry();
  // The number identifies this accept to its late callbacks. If StartActivity left 1, the first
  // accept is 2; pressing again during its ending raises the serial to 3 for the restart and 4 for
  // the new accept, so the end of 2 no longer matches.
  const std::uint32_t accept = ++_acceptSerial;
  _isTryEnding = true;
  if (_viewController) _viewController->SetControlHidden(true, nullptr);
  Activity::StopPlayingAllPhrases();
  _currentActivityView->ApplyDescriptors();
  // This early result only chooses the phrase. The result that counts is read from the view in
  // OnAcceptUpdated, after UpdateResult has finished.
  const ResultType result = _currentActivityView->CheckResult();
  _currentActivityView->PlayResultPhrase(result);
  _currentActivityView->OnBeforeUpdateResult();
  std::weak_ptr<ClassroomLevelGameStateBase> weak =
      std::dynamic_pointer_cast<ClassroomLevelGameStateBase>(weak_from_this().lock());
  _currentActivityView->UpdateResult([weak, accept] {
    if (auto self = weak.lock()) self->OnAcceptUpdated(accept);
  });
}

void ClassroomLevelGameStateBase::OnAcceptUpdated(std::uint32_t accept) {
  // Drops the end of an accept that was replaced by a newer one or by another showing, which would
  // otherwise move the level on twice.
  if (!_currentActivityView || accept != _acceptSerial) return;
  const auto& result = _currentActivityView->Result();
  SendActivityResult(result);
  // A missing result is treated as Passed, which is not Completed: the activity restarts, or is
  // marked Failed if it may end without success.
  const ResultType type = result ? result->Result : ResultType::Passed;
  if (!_currentActivityView->CanBeFailedComplete() && type != ResultType::Completed) {
    std::weak_ptr<ClassroomLevelGameStateBase> weak =
        std::dynamic_pointer_cast<ClassroomLevelGameStateBase>(weak_from_this().lock());
    // _isTryEnding stays true while the goodbye plays, so another accept in that time cancels this
    // pending restart through the serial.
    _currentActivityView->PlayGoodbyePhrase([weak, accept] {
      auto self = weak.lock();
      if (self && accept == self->_acceptSerial) self->RestartActivity();
    });
    return;
  }
  _isTryEnding = false;
  // Stored only when the activity really ends. Tries that lead to a restart were sent above but do
  // not enter _results, so they do not lower the final share.
  AddActivityResult();
  GoToTheNextActivity(type == ResultType::Completed ? LevelState::Completed : LevelState::Failed, nullptr);
}

void ClassroomLevelGameStateBase::RestartActivity() {
  _isTryEnding = false;
  Activity::StopPlayingAllPhrases();
  if (_viewController) {
    std::weak_ptr<ViewController> view = _viewController;
    // The controls are shown again only after hiding has finished. The weak pointer covers a level
    // screen that is closed during that animation.
    _viewController->SetControlHidden(true, [view] {
      if (auto controller = view.lock()) {
        controller->SetMode(ClassroomLevelViewMode::Normal);
        controller->SetControlHidden(false, nullptr);
      }
    });
  }
  if (_currentActivityView) _currentActivityView->ResetState(ResultType::Passed);
  // The reset answer needs a fresh poll, and the old glow has to go.
  RestartAcceptBtnGlowing();
}

void ClassroomLevelGameStateBase::PassActivity() {
  if (!_currentActivityView) return;
  if (_viewController) _viewController->SetControlHidden(true, nullptr);
  AddActivityResult();
  const auto& result = _currentActivityView->Result();
  // A missing result marks the item Failed.
  GoToTheNextActivity(result && result->Result == ResultType::Passed ? LevelState::Passed : LevelState::Failed,
                      nullptr);
}

void ClassroomLevelGameStateBase::AddActivityResult() {
  // A null result is stored as well, so the activity still counts in the total that
  // GetStarsPercent divides by.
  if (_currentActivityView) _results.push_back(_currentActivityView->Result());
}

void ClassroomLevelGameStateBase::SendActivityResult(const std::shared_ptr<ActivityResult>& result) {
  Halcyra::App::Classroom::Data::ClassroomActivityResultData record;
  if (_currentActivityData) {
    record.Id = _currentActivityData->Id;
    record.LevelId = _currentActivityData->LevelId;
  }
  if (_levelData) record.BlockId = _levelData->BlockId;
  record.Completed = result && result->Result == ResultType::Completed;
  record.AdditionalData = result ? result->Details : nullptr;
  record.StartTimeSec = WholeSeconds(_levelStartTime, _activityStartTime);
  // StartTimeSec is the offset from the level's start, while FinishTimeSec holds the activity's
  // duration. An activity running from second 40 to second 65 of the level gives 40 and 25.
  record.FinishTimeSec = WholeSeconds(_activityStartTime, UtcNow());
  Quarn::LogUtil::Log(this, "Activity time: " + std::to_string(record.StartTimeSec) + " || " +
                                std::to_string(record.FinishTimeSec));
  // Listeners receive a reference to the result, so a null one raises no event.
  if (result) ActivityResultSent.Raise(*result);
}

// ------------------------------------------------------------------ moving on

std::int32_t ClassroomLevelGameStateBase::GetNextActivityIndex() const {
  // The activity count doubles as the "none left" value. The loop finds the smallest available
  // index above the current one, whatever the list order: with 5 activities and {4, 2, 0}
  // available, index 1 leads to 2, and index 4 leads to 5, the end.
  std::int32_t next = _levelData ? _levelData->ActivityCount() : 0;
  for (std::int32_t index : _availableActivities)
    if (index > CurrentActivityIndex && index < next) next = index;
  return next;
}

void ClassroomLevelGameStateBase::GoToTheNextActivity(LevelState state, Action onStartActivityView) {
  if (_viewController) _viewController->ChangeItemState(CurrentActivityIndex, state);
  const std::int32_t next = GetNextActivityIndex();
  // After the last activity the level completes directly: the view is not hidden first, and
  // onStartActivityView is not called.
  if (next >= (_levelData ? _levelData->ActivityCount() : 0)) {
    CompleteLevel();
    return;
  }
  std::weak_ptr<ClassroomLevelGameStateBase> weak =
      std::dynamic_pointer_cast<ClassroomLevelGameStateBase>(weak_from_this().lock());
  // Needs a current view, which both callers have checked. The next activity is prepared only
  // after hiding ends, because preparing may destroy this view.
  _currentActivityView->Hide([weak, next, onStartActivityView] {
    auto self = weak.lock();
    if (!self || !self->IsRunning()) return;
    self->PrepareNextActivity(next);
    if (onStartActivityView) onStartActivityView();
  });
}

float ClassroomLevelGameStateBase::GetStarsPercent() const {
  // Avoids dividing zero by zero when no activity was finished.
  if (_results.empty()) return 0.0f;
  const auto completed = std::count_if(_results.begin(), _results.end(), [](const auto& result) {
    return result && result->Result == ResultType::Completed;
  });
  // The value is a fraction from 0 to 1: three completed out of four give 0.75.
  return static_cast<float>(completed) / static_cast<float>(_results.size());
}

void ClassroomLevelGameStateBase::CompleteLevel() {
  Activity::StopPlayingAllPhrases();
  // Computed before the callback runs, because a callback that repeats the level would clear
  // _results.
  const float starsPercent = GetStarsPercent();
  if (OnCompleteLevelAction) OnCompleteLevelAction();
  if (_viewController) {
    if (!_viewController->IsClosed()) _viewController->Close();
    // With the controller gone, OnEnding has nothing left to close, and a repeated level gets a
    // new window from StartActivity.
    _viewController.reset();
  }
  ShowResultView(starsPercent);
}

void ClassroomLevelGameStateBase::ShowResultView(float) {}

void ClassroomLevelGameStateBase::RepeatLevel() {
  if (_viewController) _viewController->SetControlHidden(true, nullptr);
  Activity::StopPlayingAllPhrases();
  _results.clear();
  // A controller exists only when the level is repeated before completion; its items are then
  // reset in place.
  if (_viewController) {
    _viewController->InitItemsState(_levelData ? _levelData->ActivityCount() : 0);
    _viewController->SetMode(ClassroomLevelViewMode::Normal);
    _viewController->SetControlHidden(false, nullptr);
  }
  if (auto ui = UI()) ui->FadeOutAll(nullptr, true);
  // A repeat starts from the first activity even if the level was entered at a later index. The
  // current view is kept if its Config matches that activity.
  PrepareNextActivity(0);
}

// ------------------------------------------------------------------ FAQ and music

void ClassroomLevelGameStateBase::ShowFAQ() {
  if (_currentActivityView) _currentActivityView->OnShowFAQ();
  if (_viewController) _viewController->ShowFaqPopup();
}

void ClassroomLevelGameStateBase::HideFAQ() {
  if (_viewController) _viewController->HideFaqPopup();
}

void ClassroomLevelGameStateBase::SetMusicEnabled(bool isEnabled) {
  // Account setting, sound player and toggle are changed together here, for the player's click as
  // well as for the first setup of the window, so they stay in step.
  if (auto account = Account()) account->IsMusicEnabled().SetValue(isEnabled);
  Quarn::Sound::SoundPlayer::Instance()->SetMusicEnabled(isEnabled);
  if (_viewController) _viewController->SetMusicEnabled(isEnabled);
}

}  // namespace Dedoreruz::Classroom
