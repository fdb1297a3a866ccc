/*
 * Turns course signals into state changes and runs each state's loading and windows. The
 * controller puts the context provider into a service layer, the states fetch it from there, and a
 * state reports back by sending a signal instead of calling the controller. Loading is a chain of
 * events: download, then load, then open the window, with each step subscribed before the call
 * that can raise it. Since a late event can reach a state that has already been left, callbacks
 * first check a flag that disposal clears. Section context, signals and progress data are shared
 * through the provider.
 */
#include "velmora/core/flow/velmora_game_controller.h"

#include <set>

#include "appservices/services/proxy/engine_event_proxy.h"
#include "core/services/service_container.h"
#include "platform/engine/device/engine_log.h"

namespace Halcyra::Velmora::Core {

using Quarn::Service::ServiceContainer;
using Halcyra::Gamelib::UI::FormShowMode;

namespace {
// A null handle or reference gives an empty text, so the log lines and window paths below can be
// built without a check at each use.
std::string IdOf(const SectionHandle& section) { return section ? section->Id : std::string(); }
std::string IdOf(const LevelHandle& level) { return level ? level->Id : std::string(); }
std::string PathOf(const SceneObjectReferencePtr& reference) { return reference ? reference->Path() : std::string(); }
}  // namespace

// A provider whose Data is null fails the cast too and throws the same exception, so callers use
// the result unchecked.
std::shared_ptr<VelmoraLevelDataController> RequireLevelData(const VelmoraContextProvider& provider) {
  auto data = std::dynamic_pointer_cast<VelmoraLevelDataController>(provider.Data());
  if (!data) throw System::InvalidOperationException("The partner course context has no level progress data.");
  return data;
}

// ------------------------------------------------------------ state base

VelmoraStateBase::VelmoraStateBase() {
  // Disposal clears the flag while the object itself may live on, as
  // VelmoraGameController::ChangeState holds the state left until the next has started. The flag
  // therefore tells whether the state is still in use, which the object's lifetime would not.
  AddDisposable([this] { _alive.reset(); });
  // The provider must already be registered in the layer when a state is constructed, which is why
  // the controller makes its first state at the end of its constructor.
  VelmoraContext = ServiceContainer::GetService<VelmoraContextProvider>(VelmoraConstants::VelmoraLayer);
  UIController = ServiceContainer::PermanentServices()->GetService<Halcyra::Gamelib::UI::IUIController>();
}

// The flag is tested when the returned action runs, not when it is made. Only a weak pointer to it
// is captured, so pending callbacks cannot keep the flag alive after disposal has reset it.
std::function<void()> VelmoraStateBase::WhileAlive(std::function<void()> action) {
  std::weak_ptr<bool> alive = _alive;
  return [alive, action = std::move(action)] {
    if (!alive.expired()) action();
  };
}

// ------------------------------------------------------------ section selection

void SelectSectionVelmoraState::OnStart() {
  UIController->FadeOutAll(nullptr, true);
  // With a context that is already ready the window opens at once; otherwise GoOn runs from the
  // ready event. Both ways pass through GoOn, which hides the wait window even if this state did
  // not show it.
  if (VelmoraContext->IsContextReady()) {
    GoOn();
    return;
  }
  VelmoraContext->WaitWindowPresenter()->Show();
  AddDisposable(VelmoraContext->VelmoraContextReady().Subscribe(WhileAlive([this] { GoOn(); })));
}

void SelectSectionVelmoraState::GoOn() {
  VelmoraContext->WaitWindowPresenter()->Hide();
  OpenWindow<Ui::VelmorasSelectSectionWindowController>(
      PathOf(VelmoraDescription()->Common->SelectSectionWindow), FormShowMode::Usual,
      [this](const std::shared_ptr<Ui::VelmorasSelectSectionWindowController>& window) {
        _window = window;
        // The section is null on the first start and is the section just left when the state comes
        // from HandleSectionExited.
        _window->Show(_sectionDescription);
      });
}

// ------------------------------------------------------------ level selection

SelectLevelVelmoraState::SelectLevelVelmoraState(SectionHandle sectionDescription, LevelHandle level)
    : _sectionDescription(std::move(sectionDescription)), _level(std::move(level)) {
  // This runs in the constructor, before the state machine receives the state, so the provider
  // already has the new section context while the state being left is still the current one.
  _sectionContext = std::make_shared<SectionVelmoraStateContext>(VelmoraContext, _sectionDescription);
  VelmoraContext->SetSectionContext(_sectionContext);
}

void SelectLevelVelmoraState::OnStart() {
  VelmoraContext->WaitWindowPresenter()->Show();
  auto context = _sectionContext;
  // Loading may begin only after all downloads are done, so the load subscription is made inside
  // the download handler, just before LoadResourcePacks. The handler holds its own pointer to the
  // context, which keeps it valid for both steps.
  AddDisposable(context->AllResourcePacksDownloaded().Subscribe(WhileAlive([this, context] {
    AddDisposable(context->AllResourcePacksLoaded().Subscribe(WhileAlive([this] { HandleLoaded(); })));
    context->LoadResourcePacks();
  })));
  context->DownloadResourcePacks();
}

void SelectLevelVelmoraState::HandleLoaded() {
  // Only a state made without a level, as after a section is selected, looks at the stored
  // progress; on return from a level that level keeps the focus.
  if (!_level) _level = GetLastPlayedLevel();
  VelmoraContext->WaitWindowPresenter()->Hide();
  OpenWindow<Ui::VelmoraSelectLevelWindowController>(
      PathOf(VelmoraDescription()->Common->SelectLevelWindow), FormShowMode::Usual,
      [this](const std::shared_ptr<Ui::VelmoraSelectLevelWindowController>& window) {
        _window = window;
        _window->Show(_sectionDescription, _level);
      });
  Eng::Handle<Eng::SceneObject> mapTemplate;
  const std::string path = PathOf(_sectionDescription->SelectLevelView);
  // The map comes from the section's own pack, while the window above comes from the common pack.
  // If the map is not found, the error is logged and Map() stays null, but the window has already
  // been requested.
  if (!_sectionContext->VelmoraSectionBundlePack()->TryLoadAsset<Eng::SceneObject>(path, mapTemplate)) {
    Eng::Debug::LogError("The level map '" + path + "' of the section " + _sectionDescription->Id +
                         " is not in its pack.");
    return;
  }
  _map = AddDisposable(std::make_shared<Ui::VelmoraSelectLevelViewController>(mapTemplate, _sectionDescription, _level));
}

LevelHandle SelectLevelVelmoraState::GetLastPlayedLevel() const {
  const auto& levels = _sectionDescription->Levels;
  if (levels.empty()) return nullptr;
  // The ids are gathered into a set first, so the stored records may be in any order and the scan
  // below follows the section's order alone.
  std::set<std::string> completed;
  for (const auto& entry : RequireLevelData(*VelmoraContext)->GetCompetedLevels()) completed.insert(entry->Index);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const auto& level = levels[i];
    // The scan stops at the first gap, and a null level counts as one. With levels A, B, C and D
    // and records for A, B and D, it stops at C (index 2) and returns B (index 1); D is never
    // looked at.
    if (level && completed.count(level->Id)) continue;
    return i == 0 ? levels.front() : levels[i - 1];
  }
  return levels.back();
}

// ------------------------------------------------------------ level

LevelVelmoraState::LevelVelmoraState(SectionHandle sectionDescription, LevelHandle level)
    : _velmoraSectionDescription(std::move(sectionDescription)) {
  // The context must exist before the subscriptions below, because the back button signal belongs
  // to it and LevelDescription() reads the level from it.
  _ctx = AddDisposable(std::make_shared<LevelVelmoraStateContext>(VelmoraContext, std::move(level)));
  // WhileAlive takes only actions without arguments, so this handler checks the flag itself. The
  // section and level sent with the signal are ignored; the activity alone decides whether the
  // report counts.
  AddDisposable(VelmoraContext->Signals()->ActivityCompleted.Subscribe(
      [this, alive = AliveFlag()](
          const SectionHandle&, const LevelHandle&, const ActivityHandle& activity,
          const VelmoraSignals::ActivityResultPtr& result) {
        if (!alive.expired()) HandleActivityCompleted(activity, result);
      }));
  AddDisposable(_ctx->Signals()->BackButtonClicked.Subscribe(WhileAlive([this] {
    // Sending the signal makes the controller replace this state. The local copies keep the
    // signals object, section and level valid for the whole call, even if this state lets go of
    // its own.
    auto signals = VelmoraContext->Signals();
    auto section = CurrentSection();
    auto level = LevelDescription();
    signals->SendLevelExited(section, level);
  })));
}

SectionHandle LevelVelmoraState::CurrentSection() const {
  if (auto& section = VelmoraContext->SectionContext()) return section->SectionDescription();
  return nullptr;
}

void LevelVelmoraState::OnStart() {
  VelmoraContext->WaitWindowPresenter()->Show();
  // A level entered from the map finds the section context set by SelectLevelVelmoraState, whose
  // packs were loaded before its window opened. Without a context, as when a level is started
  // directly, this state makes one and loads the section's packs first.
  if (VelmoraContext->SectionContext()) {
    LoadLevelPack();
    return;
  }
  _ownSectionContext = std::make_shared<SectionVelmoraStateContext>(VelmoraContext, _velmoraSectionDescription);
  VelmoraContext->SetSectionContext(_ownSectionContext);
  auto context = _ownSectionContext;
  AddDisposable(context->AllResourcePacksDownloaded().Subscribe(WhileAlive([this, context] {
    AddDisposable(context->AllResourcePacksLoaded().Subscribe(WhileAlive([this] { LoadLevelPack(); })));
    context->LoadResourcePacks();
  })));
  context->DownloadResourcePacks();
}

void LevelVelmoraState::LoadLevelPack() {
  auto pack = _ctx->VelmoraLevelBundlePack();
  // The flags let the load step and the window step each run once, even if the pack raises an
  // event again; a second pass would open another window and restart the activity. They are shared
  // pointers so that all copies of the callbacks see the same value.
  auto downloaded = std::make_shared<bool>(false);
  auto loaded = std::make_shared<bool>(false);
  AddDisposable(pack->Downloaded().Subscribe(WhileAlive([this, pack, downloaded, loaded] {
    if (*downloaded) return;
    *downloaded = true;
    AddDisposable(pack->Loaded().Subscribe(WhileAlive([this, loaded] {
      if (*loaded) return;
      *loaded = true;
      HandleLevelPackLoaded();
    })));
    pack->Load();
  })));
  pack->Download();
}

void LevelVelmoraState::HandleLevelPackLoaded() {
  VelmoraContext->WaitWindowPresenter()->Hide();
  // The first activity starts inside the callback because the window must be connected to the
  // level's signals beforehand. If the pack gives no such window, the callback does not run and no
  // activity starts.
  OpenWindow<Ui::VelmoraLevelWindowController>(
      PathOf(VelmoraDescription()->Common->LevelWindow), FormShowMode::Usual,
      [this](const std::shared_ptr<Ui::VelmoraLevelWindowController>& window) {
        _levelWindowController = window;
        const int activities = static_cast<int>(LevelDescription()->Activities.size());
        _levelWindowController->Initialize(_ctx->Signals(), activities + 1);
        StartActivity();
      });
}

void LevelVelmoraState::StartActivity() {
  const auto& activities = LevelDescription()->Activities;
  if (_currentActivityIndex < 0 || _currentActivityIndex >= static_cast<int>(activities.size())) {
    Eng::Debug::LogError("The level " + IdOf(LevelDescription()) + " has no activity " +
                         std::to_string(_currentActivityIndex) + ".");
    return;
  }
  const auto& activity = activities[static_cast<std::size_t>(_currentActivityIndex)];
  auto state = _ctx->ActivityStateFactory().CreateState(activity);
  // Set before the state changes, so that a completion sent while the new activity is starting is
  // already accepted by HandleActivityCompleted.
  _runningActivity = activity;
  _ctx->StateMachine().ChangeState(std::move(state));
  _ctx->Signals()->InvokeActivityStarted();
}

void LevelVelmoraState::HandleActivityCompleted(const ActivityHandle& activity,
                                                const std::shared_ptr<VelmoraActivityCompleteResult>& result) {
  // Only the running activity's first report counts: a second report, or
  // one after the last activity, would skip an activity or open a second
  // result.
  if (!_runningActivity || activity != _runningActivity) {
    Eng::Debug::LogWarning("Ignored the completion of " + (activity ? activity->Id : std::string("no activity")) +
                           ": it is not the running activity of " + IdOf(LevelDescription()) + ".");
    return;
  }
  // Cleared before going on, so a repeated report is ignored until StartActivity names the next
  // activity.
  _runningActivity = nullptr;
  if (result && result->Successful) ++_successfulCompletedActivities;
  const int count = static_cast<int>(LevelDescription()->Activities.size());
  // With three activities, completions at index 0 and 1 start the next one; at index 2, 2 + 1
  // equals 3 and the result follows. An unsuccessful or null result still moves the level on, but
  // adds nothing to the success count.
  if (_currentActivityIndex + 1 != count) {
    ++_currentActivityIndex;
    StartActivity();
    return;
  }
  _ctx->StateMachine().Stop();
  ShowResult();
}

void LevelVelmoraState::ShowResult() {
  const auto& sectionContext = VelmoraContext->SectionContext();
  const SectionHandle section = CurrentSection();
  const std::string path = section ? PathOf(section->LevelResultView) : std::string();
  auto pack = sectionContext ? sectionContext->SectionResources() : nullptr;
  const int count = static_cast<int>(LevelDescription()->Activities.size());
  const int successful = _successfulCompletedActivities;
  // OpenWindow falls back to the common pack when it gets a null pack, so a missing section pack
  // must end here or the result view would be looked up in the wrong pack.
  if (!pack) {
    Eng::Debug::LogError("The level " + IdOf(LevelDescription()) + " has no section pack for its result.");
    return;
  }
  OpenWindow<Ui::VelmoraLevelResultViewController>(
      path, FormShowMode::Front,
      [this, count, successful](const std::shared_ptr<Ui::VelmoraLevelResultViewController>& view) {
        _resultView = view;
        // The count is at least 1 here, since the result follows only an accepted completion of an
        // activity from the list. Three successes out of four give 0.75 for the signal, while
        // GetStars works from whole percents: 75, so two stars.
        const float starsPercent = static_cast<float>(successful) / static_cast<float>(count);
        _resultView->Init(LevelProgressHelper::GetStars(successful, count));
        // The view stores NextAction, so a strong pointer captured in it would make the view keep
        // itself alive.
        std::weak_ptr<Ui::VelmoraLevelResultViewController> weakView = _resultView;
        _resultView->NextAction = WhileAlive([this, weakView, successful, starsPercent] {
          if (auto view = weakView.lock()) view->Close();
          auto result = std::make_shared<VelmoraLevelCompleteResult>();
          result->ActivitiesCompleted = successful;
          result->Percentage = starsPercent;
          auto signals = VelmoraContext->Signals();
          auto section = CurrentSection();
          auto level = LevelDescription();
          signals->SendLevelCompleted(section, level, result);
        });
      },
      pack);
}

// ------------------------------------------------------------ game controller

VelmoraGameController::VelmoraGameController(std::shared_ptr<VelmoraContextProvider> velmoraContext)
    : _velmoraContext(std::move(velmoraContext)) {
  if (!_velmoraContext) throw System::ArgumentNullException("velmoraContext");
  AddDisposable([this] { _alive.reset(); });
  std::weak_ptr<bool> alive = _alive;
  // The counterpart of WhileAlive for handlers with arguments: once the controller is disposed, a
  // signal still on its way is dropped.
  auto guard = [alive](auto action) {
    return [alive, action](auto&&... args) {
      if (!alive.expired()) action(args...);
    };
  };
  // Subscribed before InitializeLayer, which starts the provider's context; a context that becomes
  // ready during that call would otherwise go unnoticed and the music would not start.
  AddDisposable(_velmoraContext->VelmoraContextReady().Subscribe(guard([this] { HandleVelmoraContextReady(); })));
  ServiceContainer::Add<Halcyra::Gamelib::Core::EngineEventProxy>(
      VelmoraConstants::VelmoraLayer, std::make_shared<Halcyra::Gamelib::Core::EngineEventProxy>());
  ServiceContainer::Add<VelmoraContextProvider>(VelmoraConstants::VelmoraLayer, _velmoraContext);
  AddDisposable([] { ServiceContainer::Dispose(VelmoraConstants::VelmoraLayer); });
  ServiceContainer::InitializeLayer(VelmoraConstants::VelmoraLayer);

  auto& signals = *_velmoraContext->Signals();
  AddDisposable(signals.GameExited.Subscribe(guard([this] { HandleGameExited(); })));
  AddDisposable(signals.SectionSelected.Subscribe(
      guard([this](const SectionHandle& section) { HandleSectionSelected(section); })));
  AddDisposable(signals.SectionExited.Subscribe(
      guard([this](const SectionHandle& section) { HandleSectionExited(section); })));
  AddDisposable(signals.LevelSelected.Subscribe(guard(
      [this](const SectionHandle& section, const LevelHandle& level) { HandleLevelSelected(section, level); })));
  AddDisposable(signals.LevelCompleted.Subscribe(
      guard([this](const SectionHandle& section, const LevelHandle& level,
                   const VelmoraSignals::LevelResultPtr& result) { HandleLevelCompleted(section, level, result); })));
  AddDisposable(signals.LevelExited.Subscribe(guard(
      [this](const SectionHandle& section, const LevelHandle& level) { HandleLevelExited(section, level); })));

  _stateMachine = std::make_shared<StateMachine>();
  AddDisposable(_stateMachine);
  // Comes last because the state's constructor needs the filled layer, and the signal handlers
  // must be in place before a window can send anything.
  ChangeState(std::make_shared<SelectSectionVelmoraState>(nullptr));
}

// Gives null when the machine has no current state.
std::shared_ptr<VelmoraStateBase> VelmoraGameController::CurrentState() const {
  return std::dynamic_pointer_cast<VelmoraStateBase>(_stateMachine->State());
}

void VelmoraGameController::ChangeState(std::shared_ptr<VelmoraStateBase> state) {
  // The state left stays alive until the new one has started: its windows
  // may be the callers.
  auto previous = _stateMachine->State();
  _stateMachine->ChangeState(std::move(state));
  previous.reset();
}

// Goes through the course signal instead of changing the state directly, so a start by the host
// takes the same path as a choice made in a window.
void VelmoraGameController::InvokeStartSection(const SectionHandle& section) {
  _velmoraContext->Signals()->SendSectionSelected(section);
}

void VelmoraGameController::InvokeStartLevel(const SectionHandle& section, const LevelHandle& level) {
  _velmoraContext->Signals()->SendLevelSelected(section, level);
}

void VelmoraGameController::HandleVelmoraContextReady() {
  const auto& common = _velmoraContext->Description()->Common;
  auto clip = _velmoraContext->CommonResources()->LoadAsset<Eng::AudioClip>(common->MusicSound->Path(), nullptr);
  _backgroundSound = _velmoraContext->SoundPlayer()->Create(clip, VelmoraSoundPlayer::Channel::Music)->Play(true);
  auto host = _velmoraContext->VelmoraApplicationSpecificContext();
  host->DisableBackgroundSound();
  // The host's own sound stays off until the controller is disposed; the callback holds the host
  // itself and does not depend on the provider field.
  AddDisposable([host] { host->EnableBackgroundSound(); });
}

void VelmoraGameController::HandleGameExited() {
  _velmoraContext->VelmoraApplicationSpecificContext()->SaveProgressToServerIfNeeded(0);
  _gameExited.Raise();
}

// The signal handlers take their handles by value, because the change of state disposes the state
// left, which may own the handles that were sent.
void VelmoraGameController::HandleSectionSelected(SectionHandle section) {
  Eng::Debug::Log("Section selected " + IdOf(section));
  ChangeState(std::make_shared<SelectLevelVelmoraState>(section, nullptr));
}

void VelmoraGameController::HandleSectionExited(SectionHandle section) {
  Eng::Debug::Log("Section Exited " + IdOf(section));
  // LevelVelmoraState takes an existing section context as loaded, so the old one is removed here;
  // a level started directly afterwards then loads its own section.
  _velmoraContext->SetSectionContext(nullptr);
  ChangeState(std::make_shared<SelectSectionVelmoraState>(section));
}

void VelmoraGameController::HandleLevelSelected(SectionHandle section, LevelHandle level) {
  Eng::Debug::Log("Level selected " + IdOf(section) + "." + IdOf(level));
  ChangeState(std::make_shared<LevelVelmoraState>(section, level));
  auto data = RequireLevelData(*_velmoraContext);
  // The start is counted and written when the level is entered, so a level left halfway still
  // counts as started.
  auto record = data->Get(IdOf(level));
  record->LevelSeen = true;
  record->LevelStartCount += 1;
  data->FlushBuffers();
  // Null until the context is ready, since only HandleVelmoraContextReady creates the course
  // music.
  if (_backgroundSound) _backgroundSound->SetVolume(0.0f, MusicFadeDuration);
  // A level entered from another level: its music goes first.
  if (auto previous = std::move(_levelBackgroundSound)) previous->Stop(0);
  const auto& common = _velmoraContext->Description()->Common;
  auto clip = _velmoraContext->CommonResources()->LoadAsset<Eng::AudioClip>(common->LevelMusicSound->Path(), nullptr);
  _levelBackgroundSound = _velmoraContext->SoundPlayer()->Create(clip, VelmoraSoundPlayer::Channel::Music)->Play(true);
  _levelBackgroundSound->SetVolume(LevelMusicVolume, 0.0f);
}

void VelmoraGameController::HandleLevelCompleted(SectionHandle section, LevelHandle level,
                                                 std::shared_ptr<VelmoraLevelCompleteResult> result) {
  Eng::Debug::Log("Level completed " + IdOf(section) + "." + IdOf(level));
  auto data = RequireLevelData(*_velmoraContext);
  auto record = data->Get(IdOf(level));
  record->Complited = true;
  // Keeps the best run: with 4 stored, a result of 3 changes nothing and a result of 5 replaces
  // it. A null result still marks the level completed.
  if (result && record->ActivitiesCompleted < result->ActivitiesCompleted)
    record->ActivitiesCompleted = result->ActivitiesCompleted;
  data->FlushBuffers();
  _velmoraContext->VelmoraApplicationSpecificContext()->SaveProgressToServerIfNeeded(LevelSaveIntervalMs);
  // The record is updated and flushed before this call, so the new map state starts from the
  // finished progress.
  ReturnToLevelSelectState(section, level);
}

void VelmoraGameController::HandleLevelExited(SectionHandle section, LevelHandle level) {
  Eng::Debug::Log("Level exited " + IdOf(section) + "." + IdOf(level));
  ReturnToLevelSelectState(section, level);
}

void VelmoraGameController::ReturnToLevelSelectState(const SectionHandle& section, const LevelHandle& level) {
  ChangeState(std::make_shared<SelectLevelVelmoraState>(section, level));
  if (_backgroundSound) _backgroundSound->SetVolume(1.0f, MusicFadeDuration);
  // Moving the handle out leaves the field empty, so the same playback is not stopped again on the
  // next entry or return.
  if (auto music = std::move(_levelBackgroundSound)) music->Stop(0);
  // Raised after completed and abandoned levels alike, once the map state has been set as current.
  _levelExited.Raise();
}

}  // namespace Halcyra::Velmora::Core
