#pragma once
// Test support of the classroom framework: a small honest activity (count
// the apples: the child adds apples one by one and accepts when there are as
// many as the task asks), a classroom service over the test content's voice
// assets, and a level runner that drives an activity with the call sequence
// of the application's level runner. Registered by
// RegisterClassroomTestTypes() (module "Tests.Classroom").
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classroom/framework/activities/level_descriptors.h"
#include "classroom/framework/config/classroom_activity_config.h"
#include "classroom/framework/level/ui/classroom_level_view.h"
#include "classroom/framework/level/view/classroom_activity_base.h"
#include "classroom/framework/services/classroom_service.h"
#include "core/services/service_base.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/routine.h"
#include "platform/runtime/described_fields.h"
#include "platform/runtime/type_registry.h"

namespace Tests::Classroom {

using Halcyra::App::Classroom::Data::ClassroomActivityData;
using Halcyra::App::Classroom::Data::ClassroomActivityResult;
using Halcyra::App::Classroom::Level::View::ClassroomActivityBase;
using ResultType = ClassroomActivityResult::ResultType;

void RegisterClassroomTestTypes();

// A described template field by its registered name (the way content sets
// it); V is the field's exact type.
template <class V, class O>
auto& Field(O& object, std::string_view name) {
  return System::DescribedField<V>(object, name);
}

// The calls an activity and its runner make, in order ("Activate",
// "runner: Show", ...), for the lifecycle tests.
using CallLog = std::vector<std::string>;

// Count the apples. Task property "count" (default 3) is the answer; the
// child adds apples with AddApple. Its switches of the tutorial and work on
// mistakes are settable, so one activity shows every path of the base.
class TestCountActivity final : public ClassroomActivityBase,
                                public Halcyra::App::Classroom::Activities::IHaveIntResultClassroomActivity {
  SYSTEM_CLASS(TestCountActivity, "Tests.Classroom.TestCountActivity", ClassroomActivityBase,
               Halcyra::App::Classroom::Activities::IHaveIntResultClassroomActivity)

 public:
  std::int32_t Result() const override { return _count; }
  std::int32_t Apples() const { return _apples; }
  void AddApple() { ++_apples; }
  const Eng::Handle<Eng::Animator>& Tobble() const { return _tobble; }
  std::int32_t Failures() const { return FailureCounter(); }
  void SetLog(CallLog* log) { _log = log; }

  // Switches (the base's values unless set).
  std::optional<bool> waitExplanation, afterWorkOnMistakes, restart;
  std::optional<std::int32_t> maxFailures;
  // Replaces the base tutorial (empty: the base's).
  std::function<Eng::Routine(TestCountActivity&)> tutorial;
  std::function<Eng::Routine(TestCountActivity&)> firstFail, secondFail;
  // Whether the digest writes a draggable's point (the base's answer when
  // empty).
  std::function<bool(const Halcyra::Lib::Util::BaseDraggableObject&)> digestsPoint;

  // The protected helpers, for the tests.
  using ClassroomActivityBase::IsUserActive;
  using ClassroomActivityBase::PlaySuccessPhrase;
  using ClassroomActivityBase::RewindEffectRoutine;
  using ClassroomActivityBase::ResetFaqHelpHand;
  using ClassroomActivityBase::StartTutorialCoroutine;
  using ClassroomActivityBase::StartWaitingFaqHelpHand;
  using ClassroomActivityBase::StartWaitingNextHelpHand;
  using ClassroomActivityBase::StopFaqHelpHand;
  using ClassroomActivityBase::StopMovingHand;
  using ClassroomActivityBase::StopNextHelpHand;
  using ClassroomActivityBase::TryWithoutMeAndRewind;
  using ClassroomActivityBase::TutorialHelpHandCoroutine;
  using ClassroomActivityBase::TutorialMovingHandCoroutine;
  using ClassroomActivityBase::Wait;
  using ClassroomActivityBase::WaitActivity;
  using ClassroomActivityBase::WaitInactivity;
  using ClassroomActivityBase::WaitingForPlayerCorrectActionRoutine;
  using ClassroomActivityBase::ResetNextHelpHand;
  using ClassroomActivityBase::СompletedGoodbyePhraseDelay;
  using ClassroomActivityBase::SetСompletedGoodbyePhraseDelay;
  using ClassroomActivityBase::ResetState;
  const Eng::Handle<Eng::Animator>& HelpHandClone() const { return _helpHandClone; }

  void Activate() override;
  void Deactivate() override;
  void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
              const std::shared_ptr<ClassroomActivityData>& data) override;
  void SetPreviousActivitiesResults(const std::vector<std::shared_ptr<ClassroomActivityResult>>& results) override;
  void ResetState(ResultType result) override;
  void ResetStateInternal() override;
  void OnFirstPlay() override;
  ResultType CheckResult() override;
  void OnBeforeUpdateResult() override;
  void UpdateResult(Action onComplete) override;
  void PlayResultPhrase(ResultType result) override;
  void PlayGoodbyePhrase(Action onEnd) override;
  void Hide(Action onComplete) override;
  void OnTaskExplanationCompleted() override;
  void OnCloseAndDestroy() override;
  bool IsTutorialWaitExplanation() const override {
    return waitExplanation.value_or(ClassroomActivityBase::IsTutorialWaitExplanation());
  }
  bool IsTutorialAfterWorkOnMistakes() const override {
    return afterWorkOnMistakes.value_or(ClassroomActivityBase::IsTutorialAfterWorkOnMistakes());
  }
  bool IsTutorialRestart() const override {
    return restart.value_or(ClassroomActivityBase::IsTutorialRestart());
  }
  std::int32_t MaxTutorialFailureCount() const override {
    return maxFailures.value_or(ClassroomActivityBase::MaxTutorialFailureCount());
  }
  Eng::Routine TutorialCoroutine() override;
  Eng::Routine OnFirstFail() override;
  Eng::Routine OnSecondFail() override;
  bool DigestsPointOf(const Halcyra::Lib::Util::BaseDraggableObject& draggable) const override {
    return digestsPoint ? digestsPoint(draggable) : ClassroomActivityBase::DigestsPointOf(draggable);
  }

 private:
  void Log(std::string line) {
    if (_log) _log->push_back(std::move(line));
  }
  CallLog* _log = nullptr;
  std::int32_t _count = 3;
  std::int32_t _apples = 0;
};

// An activity without an integer answer; its result is whatever the test
// sets.
class TestPlainActivity final : public ClassroomActivityBase {
  SYSTEM_CLASS(TestPlainActivity, "Tests.Classroom.TestPlainActivity", ClassroomActivityBase)

 public:
  ResultType CheckResult() override { return result; }
  ResultType result = ResultType::Passed;
};

// Where a test device finds the classroom's common content: the UI root, the
// activity configuration, the voice assets' folder and the level screen. The
// defaults are the framework's test content; the activities' tests run on
// the application's content pack.
struct TestContent {
  std::string uiRoot = "Tests/Windows/UIRoot";
  std::string config = "Tests/Classroom/ClassroomActivityConfig";
  std::string voiceFolder = "Tests/Classroom/Voice/";
  std::string levelView = "Tests/Classroom/LevelView";
};

// The classroom service of the tests: voice assets of the test content (the
// sound asset at "<voice folder><KEY>" when there is one, else the sound
// table's clip of that key), language "english".
class TestClassroomService final : public Quarn::Service::ServiceBase,
                                   public Halcyra::App::Classroom::IClassroomService {
  SYSTEM_CLASS(TestClassroomService, "Tests.Classroom.TestClassroomService", Quarn::Service::ServiceBase,
               Halcyra::App::Classroom::IClassroomService)

 public:
  std::optional<std::string> LanguageName() const override { return std::string("english"); }
  std::optional<std::string> SectionName() const override { return std::nullopt; }
  bool CanSkipActivity() const override { return canSkipActivity; }
  bool CanStartWorkOnMistakes() const override { return canStartWorkOnMistakes; }
  Eng::Handle<Halcyra::App::Classroom::Config::ClassroomActivityConfig> ActivityConfig() const override;
  void OnPlayTutorialVideo(ClassroomActivityBase* activity) override;
  Eng::Handle<Eng::Object> LoadLocalizedSound(const std::string& assetName, bool isSoundObject) override;
  void PlaySound(const std::string& assetName) override;
  void ResetProgress() override {}

  bool canSkipActivity = false;
  bool canStartWorkOnMistakes = false;
  std::int32_t tutorialVideoRequests = 0;
  TestContent content;
};

// The permanent layer of the current device with a UI controller over the
// window tests' UI root and the test classroom service, initialised.
std::shared_ptr<TestClassroomService> InstallTestClassroomService(const TestContent& content = {});

// A level screen from the test content's template (or the given one), with
// its controller.
std::shared_ptr<Halcyra::App::Classroom::Level::UI::ClassroomLevelViewController> CreateLevelView(
    std::int32_t items = 1, const std::string& levelView = TestContent{}.levelView);
// The test content's count activity (not shown yet).
Eng::Handle<TestCountActivity> CreateCountActivity();
// An entry of the count activity with COUNT = count.
std::shared_ptr<ClassroomActivityData> CountEntry(const std::string& count);

// The level runner's call sequence, offline, for one level of activities
// that share one level screen (the level view template of the installed
// service's content). Any activity runs; the count activity also gets the
// call log. The runner writes its own steps to the log as "runner: <step>".
class TestLevelRunner {
 public:
  using ViewController = Halcyra::App::Classroom::Level::UI::ClassroomLevelViewController;

  TestLevelRunner(std::vector<std::shared_ptr<ClassroomActivityData>> activities, CallLog* log);
  ~TestLevelRunner();

  // Creates the level screen and starts the first activity.
  void Start();
  // The accept, restart and FAQ buttons.
  void Accept();
  void Restart();
  void Faq();

  std::int32_t CurrentActivityIndex() const { return _index; }
  // The count activity now shown (none for another kind).
  const Eng::Handle<TestCountActivity>& Activity() const { return _activity; }
  // The activity now shown, of any kind.
  const Eng::Handle<ClassroomActivityBase>& CurrentActivity() const { return _current; }
  // The result of each accept, as the runner's callback saw it.
  const std::vector<ResultType>& AcceptResults() const { return _acceptResults; }
  const std::shared_ptr<ViewController>& View() const { return _view; }
  const std::vector<std::shared_ptr<ClassroomActivityResult>>& Results() const { return _results; }
  bool LevelCompleted() const { return _completed; }
  // Whether the accept button glows.
  bool AcceptGlows() const;
  // Called with each activity the runner creates (before it is shown).
  std::function<void(TestCountActivity&)> onActivityCreated;
  std::function<void(ClassroomActivityBase&)> onAnyActivityCreated;
  // Called right before each show (the lesson seeds the shared generator
  // there).
  std::function<void(ClassroomActivityBase&)> beforeShow;

 private:
  void StartActivity();
  void OnUpdateResult();
  void RestartActivity();
  void PrepareNext();
  void StartGlowCheck();
  void StopGlowCheck();
  void Log(const std::string& step);

  std::vector<std::shared_ptr<ClassroomActivityData>> _activities;
  CallLog* _log;
  std::int32_t _index = 0;
  bool _completed = false;
  Eng::Handle<TestCountActivity> _activity;
  Eng::Handle<ClassroomActivityBase> _current;
  std::vector<ResultType> _acceptResults;
  std::shared_ptr<ViewController> _view;
  std::vector<std::shared_ptr<ClassroomActivityResult>> _results;
  Tweening::TweenPtr _glowCheck;
};

}  // namespace Tests::Classroom
