// The test activity, the test classroom service and the test level runner
// (classroom_test_support.h).
#include "classroom/framework/testing/classroom_test_support.h"

#include "appservices/controllers/window_test_support.h"
#include "classroom/framework/classroom_framework_types.h"
#include "core/services/service_container.h"
#include "engine/sound/sound_player.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/audio/audio_clip_table.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/runtime/string_util.h"
#include "platform/tween/tweens.h"

namespace Tests::Classroom {

using Halcyra::App::Classroom::Config::ClassroomActivityConfig;
using Halcyra::App::Classroom::Level::UI::ClassroomLevelState;
using Halcyra::App::Classroom::Level::UI::ClassroomLevelViewInformer;
using Halcyra::App::Classroom::Level::UI::ClassroomLevelViewMode;

// Puts the three test types into the "Tests.Classroom" module and names the framework's own
// registration as the one it builds on. InstallTestClassroomService calls
// RegisterClassroomTestTypes before it loads or instantiates anything.
SYSTEM_TYPE_REGISTRATION(RegisterClassroomTestTypes, "Tests.Classroom", module,
                         Halcyra::App::Classroom::RegisterClassroomFrameworkTypes) {
  module.Types<TestCountActivity, TestPlainActivity, TestClassroomService>();
}

// --- the activity ---------------------------------------------------------------------

void TestCountActivity::Activate() { Log("Activate"); }
void TestCountActivity::Deactivate() { Log("Deactivate"); }

// Reads the target number from the task's properties. CheckResult and UpdateResult later compare
// _apples with it, so it has to be set before the first glow check or accept.
void TestCountActivity::OnShow(const ViewControllerPtr&, const Eng::Handle<Descriptor>&,
                               const std::shared_ptr<ClassroomActivityData>&) {
  _count = GetPropertyInt("count", 3);
  Log("OnShow count=" + std::to_string(_count));
}

void TestCountActivity::SetPreviousActivitiesResults(
    const std::vector<std::shared_ptr<ClassroomActivityResult>>& results) {
  Log("SetPreviousActivitiesResults " + std::to_string(results.size()));
}

// The entry is logged before the base call, so whatever the base logs through this class's
// overrides appears after it.
void TestCountActivity::ResetState(ResultType result) {
  Log(std::string("ResetState ") + Halcyra::App::Classroom::Data::ToString(result));
  ClassroomActivityBase::ResetState(result);
}

// Clears the answer but keeps _count, so a restarted task has the same target. With a target of 3,
// CheckResult gives Failed again until three apples are counted.
void TestCountActivity::ResetStateInternal() {
  Log("ResetStateInternal");
  _apples = 0;
}

void TestCountActivity::OnFirstPlay() {
  Log("OnFirstPlay");
  ClassroomActivityBase::OnFirstPlay();
}

// The match must be exact: with a target of 3, both 2 and 4 give Failed. The glow check polls this
// method as well as Accept, so the log holds one "CheckResult" entry per poll; nothing else
// changes here.
ResultType TestCountActivity::CheckResult() {
  Log("CheckResult");
  return _apples == _count ? ResultType::Completed : ResultType::Failed;
}

void TestCountActivity::OnBeforeUpdateResult() { Log("OnBeforeUpdateResult"); }

// Judges the answer again from _apples and _count instead of taking the result Accept computed.
// Control leaves through one of two routines, and the runner's OnUpdateResult waits for the
// callback handed to it.
void TestCountActivity::UpdateResult(Action onComplete) {
  Log("UpdateResult");
  // The base gets no callback, because onComplete belongs to the routine started below; passing it
  // in both places could report one accept twice.
  ClassroomActivityBase::UpdateResult(nullptr);
  if (_apples == _count) {
    ClassroomActivityBase::Result()->Result = ResultType::Completed;
    StartRoutine(AfterCompletedCoroutine(_tobble, std::move(onComplete)));
  } else {
    OnFailResultBegan();
    StartRoutine(AfterFailedCoroutineWithReset(_tobble, std::move(onComplete)));
  }
}

void TestCountActivity::PlayResultPhrase(ResultType result) {
  Log(std::string("PlayResultPhrase ") + Halcyra::App::Classroom::Data::ToString(result));
  ClassroomActivityBase::PlayResultPhrase(result);
}

void TestCountActivity::PlayGoodbyePhrase(Action onEnd) {
  Log("PlayGoodbyePhrase");
  ClassroomActivityBase::PlayGoodbyePhrase(std::move(onEnd));
}

void TestCountActivity::Hide(Action onComplete) {
  Log("Hide");
  ClassroomActivityBase::Hide(std::move(onComplete));
}

void TestCountActivity::OnTaskExplanationCompleted() { Log("OnTaskExplanationCompleted"); }

void TestCountActivity::OnCloseAndDestroy() { Log("OnCloseAndDestroy"); }

// A test's routine replaces the base one entirely when the hook is set. Tests can set the hooks in
// the runner's onActivityCreated, which runs before the activity is shown.
Eng::Routine TestCountActivity::TutorialCoroutine() {
  Log("TutorialCoroutine");
  if (tutorial) return tutorial(*this);
  return ClassroomActivityBase::TutorialCoroutine();
}

Eng::Routine TestCountActivity::OnFirstFail() {
  Log("OnFirstFail");
  // Same rule as the tutorial hook: either the test's routine or the base one is returned, not
  // both.
  if (firstFail) return firstFail(*this);
  return ClassroomActivityBase::OnFirstFail();
}

Eng::Routine TestCountActivity::OnSecondFail() {
  Log("OnSecondFail");
  if (secondFail) return secondFail(*this);
  return ClassroomActivityBase::OnSecondFail();
}

// --- the service -------------------------------------------------------------------------

Eng::Handle<ClassroomActivityConfig> TestClassroomService::ActivityConfig() const {
  // Uses the path in content, so content has to be filled in before anything asks for the config.
  // InstallTestClassroomService does that before it adds the service to the container.
  return Eng::Resources::Load<ClassroomActivityConfig>(content.config);
}

// Counts the request and plays nothing, so a test can assert on the number.
void TestClassroomService::OnPlayTutorialVideo(ClassroomActivityBase*) { ++tutorialVideoRequests; }

// Builds an upper-case key from the asset name and language: "apple" with language "en" becomes
// "APPLE_EN". A Sound asset in the voice folder wins; the audio clip table is the fallback.
// LanguageName() must hold a value here, and the flag is ignored.
Eng::Handle<Eng::Object> TestClassroomService::LoadLocalizedSound(const std::string& assetName, bool) {
  const std::string key = System::ToUpperInvariant(assetName + "_" + *LanguageName());
  if (auto sound = Eng::Resources::Load<Quarn::Sound::Sound>(content.voiceFolder + key)) return sound;
  return Eng::Handle<Eng::Object>(Eng::AudioClipTable::Find(key));
}

// Does nothing when there is no config or the config has no sound of that name.
void TestClassroomService::PlaySound(const std::string& assetName) {
  if (auto config = ActivityConfig())
    if (auto sound = config->GetCommonSound(assetName)) Quarn::Sound::SoundUtil::PlayInstance(sound.Get());
}

// Builds what the runner needs in a fixed order: types, UI root and its controller, then the
// classroom service. The content must name an existing UI root, as the loaded object is
// dereferenced at once.
std::shared_ptr<TestClassroomService> InstallTestClassroomService(const TestContent& content) {
  RegisterClassroomTestTypes();
  WindowTests::RegisterWindowTestTypes();
  // The UI controller over the UI root (the window tests': fades of 0.5 s).
  auto root = Eng::Instantiate(*Eng::Resources::Load<Eng::SceneObject>(content.uiRoot));
  auto ui = Halcyra::Gamelib::Controllers::ControllerFactory::Create<WindowTests::TestUIController>(
      root->GetComponent<Halcyra::Gamelib::UI::UIInformerBase>().Get());
  Quarn::Service::ServiceContainer::Add<Halcyra::Gamelib::UI::IUIController>(
      Quarn::Service::ServiceContainer::PermanentLayerId, ui);
  auto service = std::make_shared<TestClassroomService>();
  service->content = content;
  Quarn::Service::ServiceContainer::Add<TestClassroomService>(
      Quarn::Service::ServiceContainer::PermanentLayerId, service);
  // Runs after both additions, so the UI controller and the classroom service are in the layer
  // when it is initialised.
  Quarn::Service::ServiceContainer::InitializeLayer(Quarn::Service::ServiceContainer::PermanentLayerId);
  return service;
}

// Creates the level form in the foreground and puts a controller over it. Needs the UI controller
// that InstallTestClassroomService registers.
std::shared_ptr<Halcyra::App::Classroom::Level::UI::ClassroomLevelViewController> CreateLevelView(
    std::int32_t items, const std::string& levelView) {
  using Halcyra::App::Classroom::Level::UI::ClassroomLevelViewController;
  ClassroomLevelViewInformer* informer = nullptr;
  ClassroomActivityBase::UI()->BeginCreateForm<ClassroomLevelViewInformer>(
      [&](ClassroomLevelViewInformer* created) { informer = created; },
      Halcyra::Gamelib::UI::FormShowParams{Halcyra::Gamelib::UI::FormShowMode::Foreground},
      levelView);
  auto view = Halcyra::Gamelib::Controllers::ControllerFactory::Create<ClassroomLevelViewController>(informer);
  view->Initialize();
  view->Init(items, false, false);
  return view;
}

// Clones the scene object that owns the loaded component, so a test changes the copy and the
// loaded template keeps its state.
Eng::Handle<TestCountActivity> CreateCountActivity() {
  auto source = Eng::Resources::Load<TestCountActivity>("Tests/Classroom/CountActivity");
  auto clone = Eng::Instantiate(*source->Owner());
  return clone->GetComponent<TestCountActivity>();
}

// Entries made here share one Config, so PrepareNext keeps the same activity object from one of
// them to the next.
std::shared_ptr<ClassroomActivityData> CountEntry(const std::string& count) {
  auto data = std::make_shared<ClassroomActivityData>();
  data->Config = "CountActivity";
  data->Properties = Halcyra::App::Classroom::Data::NewPropertyDictionary(true);
  data->Properties->Set("COUNT", count);
  return data;
}

// --- the level runner --------------------------------------------------------------------

TestLevelRunner::TestLevelRunner(std::vector<std::shared_ptr<ClassroomActivityData>> activities, CallLog* log)
    : _activities(std::move(activities)), _log(log) {}

// The pending glow check captures this runner, so it must be killed before the runner goes away.
TestLevelRunner::~TestLevelRunner() { StopGlowCheck(); }

// A null log is allowed and drops the entry. The prefix tells the runner's steps from the
// activity's, which go to the same log.
void TestLevelRunner::Log(const std::string& step) {
  if (_log) _log->push_back("runner: " + step);
}

// Reads the glow object from the informer by field name, so renaming that field breaks this
// lookup. Gives false without a view, an informer or a glow object.
bool TestLevelRunner::AcceptGlows() const {
  const auto* informer = _view ? _view->Informer() : nullptr;
  if (!informer) return false;
  const auto& glow = Field<Eng::Handle<Eng::SceneObject>>(*informer, "_acceptButtonGlowStyle");
  return glow && glow->ActiveSelf();
}

// Opens the level view, connects its buttons and shows the first task. The activity list must not
// be empty, since StartActivity indexes it directly. The handlers capture this, so the runner has
// to outlive their use.
void TestLevelRunner::Start() {
  auto service = Quarn::Service::ServiceContainer::PermanentServices()->GetService<TestClassroomService>();
  _view = CreateLevelView(static_cast<std::int32_t>(_activities.size()),
                          service ? service->content.levelView : TestContent{}.levelView);
  _view->OnFAQClickedAction = [this] { Faq(); };
  _view->OnFAQPopupClickedAction = [this] { _view->HideFaqPopup(); };
  _view->OnAcceptClickedAction = [this] { Accept(); };
  // The runner connects no handlers for passing or exiting, so both buttons stay disabled.
  _view->SetPassButtonAlwaysDisabled(true);
  _view->SetExitButtonAlwaysDisabled(true);
  _view->SetMusicToggleAlwaysDisabled(false);
  StartActivity();
}

// Shows the task at _index, creating an activity only when none was kept. For configs A, A, B an
// object is created for the first and third tasks; the creation hooks run at those two, while
// beforeShow runs at all three.
void TestLevelRunner::StartActivity() {
  const auto& data = _activities[static_cast<std::size_t>(_index)];
  auto config = Quarn::Service::ServiceContainer::PermanentServices()
                    ->GetService<Halcyra::App::Classroom::IClassroomService>()
                    ->ActivityConfig();
  auto descriptor = config->GetActivityDescriptor(data->Config.value_or(""));
  if (!_current) {
    auto source = descriptor->View()->LoadFromResources();
    auto clone = Eng::Instantiate(*source);
    _current = clone->GetComponent<ClassroomActivityBase>();
    // Empty when the activity is of another type; then it gets no log and just
    // onAnyActivityCreated is called.
    _activity = _current.As<TestCountActivity>();
    if (_activity) {
      _activity->SetLog(_log);
      if (onActivityCreated) onActivityCreated(*_activity);
    }
    if (onAnyActivityCreated) onAnyActivityCreated(*_current);
  }
  _view->SetMode(ClassroomLevelViewMode::Normal);
  _view->OnRestartClickedAction = [this] { Restart(); };
  _current->SetPreviousActivitiesResults(_results);
  // The last step before Show, so a generator seeded in this hook is still at its seed when Show
  // starts drawing.
  if (beforeShow) beforeShow(*_current);
  Log("Show");
  _current->Show(_view, descriptor, data);
  _view->ChangeItemState(_index, ClassroomLevelState::Current);
  std::vector<ClassroomLevelViewInformer::NameValuePair> parameters;
  if (data->Properties)
    for (const auto& [name, value] : *data->Properties) parameters.push_back({name, System::ValueText(value)});
  _view->InitFAQ(descriptor->FaqTitle(), descriptor->FaqText(), parameters);
  _view->SetControlHidden(false, nullptr);
  _view->EnableAcceptBtnGlow(false);
  if (!data->IsVideo()) StartGlowCheck();
}

// Polls the answer and lights the accept button once it is right. The first check comes after the
// config's timeout and the next ones a second apart: a timeout of 5 gives checks at 5, 6 and 7
// seconds, until StopGlowCheck.
void TestLevelRunner::StartGlowCheck() {
  StopGlowCheck();
  auto config = Quarn::Service::ServiceContainer::PermanentServices()
                    ->GetService<Halcyra::App::Classroom::IClassroomService>()
                    ->ActivityConfig();
  // The pending call holds the step; the step knows itself only weakly (no
  // cycle, so nothing is left once the check stops).
  auto step = std::make_shared<std::function<void()>>();
  *step = [this, self = std::weak_ptr<std::function<void()>>(step)] {
    Log("glow check");
    // This step just switches the glow on; StartActivity and RestartActivity switch it off.
    if (_current && _current->CheckResult() == ResultType::Completed) _view->EnableAcceptBtnGlow(true);
    if (auto again = self.lock()) _glowCheck = Tweening::DelayedCall(1.0f, [again] { (*again)(); }, false);
  };
  _glowCheck = Tweening::DelayedCall(config->ActivityResultCheckTimeout(), [step] { (*step)(); }, false);
}

// Can be called with nothing pending. Clearing the handle keeps a finished or killed call from
// being looked at again.
void TestLevelRunner::StopGlowCheck() {
  if (_glowCheck && _glowCheck->IsActive()) _glowCheck->Kill();
  _glowCheck = nullptr;
}

// Judges the current answer. Polling, controls and phrases stop first, so no glow check or button
// press interferes and the result phrase doesn't overlap an older one. The result found here picks
// the phrase; the recorded one is read from the activity in OnUpdateResult.
void TestLevelRunner::Accept() {
  Log("Accept");
  StopGlowCheck();
  _view->SetControlHidden(true, nullptr);
  ClassroomActivityBase::StopPlayingAllPhrases();
  _current->ApplyDescriptors();
  const ResultType result = _current->CheckResult();
  _current->PlayResultPhrase(result);
  _current->OnBeforeUpdateResult();
  _current->UpdateResult([this] { OnUpdateResult(); });
}

// Records each accept, then either retries the task or moves on. A wrong try followed by a right
// one, on an activity that can't be completed as failed, leaves two entries in _acceptResults but
// one in _results.
void TestLevelRunner::OnUpdateResult() {
  Log("UpdateResult callback");
  ClassroomActivityBase& activity = *_current;
  _acceptResults.push_back(activity.Result()->Result);
  if (!activity.CanBeFailedComplete() && activity.Result()->Result != ResultType::Completed) {
    // _index stays as it is, so the same task restarts once the goodbye phrase ends.
    _current->PlayGoodbyePhrase([this] { RestartActivity(); });
    return;
  }
  const ResultType result = activity.Result()->Result;
  // Any result other than Completed, Passed included, marks the item as Failed.
  _view->ChangeItemState(_index, result == ResultType::Completed ? ClassroomLevelState::Completed
                                                                 : ClassroomLevelState::Failed);
  // Must come before Hide, whose callback leads to StartActivity, where _results is handed to the
  // next task.
  _results.push_back(activity.Result());
  _current->Hide([this] { PrepareNext(); });
}

void TestLevelRunner::Restart() {
  Log("Restart");
  RestartActivity();
}

// Resets the existing activity without calling Show, so beforeShow doesn't run again. A press of
// the button logs "Restart" and then "restart"; a retry after a failed accept logs just the
// second.
void TestLevelRunner::RestartActivity() {
  Log("restart");
  StopGlowCheck();
  ClassroomActivityBase::StopPlayingAllPhrases();
  // The callback holds its own copy of the view pointer, so it doesn't depend on the runner.
  auto view = _view;
  _view->SetControlHidden(true, [view] {
    view->SetMode(ClassroomLevelViewMode::Normal);
    view->SetControlHidden(false, nullptr);
  });
  _current->ResetState(ResultType::Passed);
  _view->EnableAcceptBtnGlow(false);
  StartGlowCheck();
}

// Ends the level after the last task, otherwise goes to the next one, keeping the activity object
// if the Config is the same.
void TestLevelRunner::PrepareNext() {
  Log("next");
  // Copied before _index moves, because the comparison below needs the finished task's Config.
  const auto previousConfig = _activities[static_cast<std::size_t>(_index)]->Config;
  ++_index;
  if (static_cast<std::size_t>(_index) >= _activities.size()) {
    _current->CloseAndDestroy();
    // Both handles refer to the destroyed activity, so they are cleared together; an empty
    // _current is also what makes StartActivity create a new one.
    _current = nullptr;
    _activity = nullptr;
    ClassroomActivityBase::StopPlayingAllPhrases();
    _view->Close();
    _completed = true;
    Log("level completed");
    return;
  }
  if (_activities[static_cast<std::size_t>(_index)]->Config != previousConfig) {
    _current->CloseAndDestroy();
    _current = nullptr;
    _activity = nullptr;
  }
  StartActivity();
}

// The activity is told before the popup opens over it.
void TestLevelRunner::Faq() {
  Log("FAQ");
  _current->OnShowFAQ();
  _view->ShowFaqPopup();
}

}  // namespace Tests::Classroom
