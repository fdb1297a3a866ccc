// When the tutorial starts, work on mistakes after failed attempts, the
// hand-back with its rewind effect, and the waits inside a walk-through.
#include <gtest/gtest.h>

#include <algorithm>

#include "classroom/framework/testing/classroom_test_support.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/scene/engine_test_support.h"

namespace Halcyra::App::Classroom::Level::View {
namespace {

using Tests::Classroom::Field;

using Tests::Classroom::CallLog;
using Tests::Classroom::TestCountActivity;
using Lines = std::vector<std::string>;
using ResultType = ClassroomActivityBase::ResultType;

class ActivityTutorialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service = Tests::Classroom::InstallTestClassroomService();
    view = Tests::Classroom::CreateLevelView();
    activity = Tests::Classroom::CreateCountActivity();
    activity->SetLog(&log);
    descriptor = service->ActivityConfig()->GetActivityDescriptor("CountActivity");
  }
  void Show(const std::string& count = "3") {
    activity->Show(view, descriptor, Tests::Classroom::CountEntry(count));
  }
  bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
  std::int64_t Frame() { return device.Clock().FrameCount(); }
  // Steps until the condition holds; the frames it took.
  std::int64_t FramesUntil(const std::function<bool()>& condition, int maxFrames = 2000) {
    const auto start = Frame();
    EXPECT_TRUE(device.RunUntil(condition, maxFrames));
    return Frame() - start;
  }
  Eng::SceneObject* Effects() { return Field<Eng::Handle<Eng::Transform>>(*view->Informer(), "_additionalEffect")->Owner(); }

  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
  std::shared_ptr<Tests::Classroom::TestClassroomService> service;
  std::shared_ptr<UI::ClassroomLevelViewController> view;
  Eng::Handle<TestCountActivity> activity;
  Eng::Handle<Activities::ClassroomActivityDescriptor> descriptor;
  CallLog log;
};

TEST_F(ActivityTutorialTest, TheTutorialStartsAtAResetOnlyWhileTheSwitchesAndTheFailuresAllowIt) {
  service->canStartWorkOnMistakes = true;  // the counter survives the reset
  struct Case {
    int failures;  // counted before the reset
    bool afterWorkOnMistakes;
    bool restart;
    int maxFailures;
    Lines calls;  // after "ResetState Passed", "ResetStateInternal"
  };
  const std::vector<Case> cases = {
      {0, false, false, 2, {"OnFirstPlay", "TutorialCoroutine"}},
      {1, false, false, 2, {"OnFirstFail", "TutorialCoroutine"}},
      {2, false, false, 2, {"OnSecondFail"}},
      {3, false, false, 2, {"OnSecondFail"}},
      {2, false, false, 3, {"OnSecondFail", "TutorialCoroutine"}},
      {0, true, false, 2, {"OnFirstPlay", "TutorialCoroutine"}},
      // Started at the end of the walk-through (which ends at once), then
      // stopped by the reset, which starts none itself.
      {1, true, false, 2, {"OnFirstFail", "TutorialCoroutine"}},
      // The explanation phrase of the reset starts it; the reset then stops it.
      {0, false, true, 2, {"TutorialCoroutine", "OnFirstPlay"}},
      {1, false, true, 2, {"OnFirstFail"}},
  };
  for (const auto& c : cases) {
    activity = Tests::Classroom::CreateCountActivity();
    activity->SetLog(&log);
    activity->waitExplanation = false;
    activity->afterWorkOnMistakes = c.afterWorkOnMistakes;
    activity->restart = c.restart;
    activity->maxFailures = c.maxFailures;
    Show();
    device.Advance(4.0f);  // past the welcome
    for (int i = 0; i < c.failures; ++i) activity->OnFailResultBegan();
    log.clear();
    activity->ResetState(ResultType::Passed);
    Lines expected = {"ResetState Passed", "ResetStateInternal"};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(log, expected) << c.failures << " failures, after work on mistakes " << c.afterWorkOnMistakes
                             << ", restart " << c.restart << ", max " << c.maxFailures;
    activity->CloseAndDestroy();
    device.StepFrame();
  }
}

TEST_F(ActivityTutorialTest, AfterWorkOnMistakesTheTutorialStartsWhenTheWalkThroughEnds) {
  service->canStartWorkOnMistakes = true;
  activity->waitExplanation = false;
  activity->afterWorkOnMistakes = true;
  activity->firstFail = [](TestCountActivity&) -> Eng::Routine { co_await Eng::Seconds(1.0f); };
  Show();
  activity->OnFailResultBegan();
  log.clear();
  activity->ResetState(ResultType::Passed);
  EXPECT_EQ(log, (Lines{"ResetState Passed", "ResetStateInternal", "OnFirstFail"}));
  EXPECT_EQ(FramesUntil([&] { return Logged("TutorialCoroutine"); }), 50);
}

TEST_F(ActivityTutorialTest, WithTheRestartSwitchEachExplanationPhraseRestartsTheTutorial) {
  activity->waitExplanation = false;
  activity->restart = true;
  Show();
  // No tutorial at the reset; the explanation after the welcome starts it.
  EXPECT_FALSE(Logged("TutorialCoroutine"));
  FramesUntil([&] { return Logged("TutorialCoroutine"); });
  log.clear();
  activity->OnShowFAQ();
  EXPECT_EQ(log, (Lines{"TutorialCoroutine"}));
}

TEST_F(ActivityTutorialTest, AnExplanationThatEndedBeforeTheStarterBeganDoesNotCount) {
  // No descriptor: no welcome and no explanation phrase; both "end" inside
  // their requests, before the tutorial starter clears the flag.
  activity->Show(view, nullptr, Tests::Classroom::CountEntry("3"));
  device.Advance(2.0f);
  EXPECT_FALSE(Logged("TutorialCoroutine"));
  activity->OnShowFAQ();
  EXPECT_EQ(FramesUntil([&] { return Logged("TutorialCoroutine"); }), 1);
}

TEST_F(ActivityTutorialTest, AFirstFailReactionLeavesTheScreenUnlockedASecondFailLocksIt) {
  service->canStartWorkOnMistakes = true;
  std::vector<std::string> seen;
  auto watch = [&](const char* name) {
    return [&seen, name, this](TestCountActivity& a) -> Eng::Routine {
      for (int i = 0; i < 10; ++i) {
        seen.push_back(std::string(name) + (view->IsScreenLocked() ? " locked" : " unlocked") +
                       (a.IsWorkingOnMistakes() ? " working" : ""));
        co_await Eng::NextFrame{};
      }
    };
  };
  activity->firstFail = watch("first");
  activity->secondFail = watch("second");
  Show();
  device.Advance(4.0f);

  activity->OnFailResultBegan();
  activity->ResetState(ResultType::Passed);
  device.Advance(0.5f);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "first unlocked"), 10);
  EXPECT_EQ(activity->Tobble()->History().back(), "Enter Base Layer.Hello");

  seen.clear();
  activity->OnFailResultBegan();
  activity->ResetState(ResultType::Passed);
  auto* controls = Field<Eng::Handle<Eng::CanvasGroup>>(*view->Informer(), "_controlGroup").Get();
  device.Advance(0.1f);
  EXPECT_LT(controls->Alpha(), 1.0f) << "the controls fade out during a locked walk-through";
  device.Advance(0.5f);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "second locked working"), 10);
  EXPECT_FALSE(view->IsScreenLocked());
  EXPECT_FALSE(activity->IsWorkingOnMistakes());
  device.Advance(0.4f);
  EXPECT_TRUE(controls->Interactable());
  EXPECT_FLOAT_EQ(controls->Alpha(), 1.0f);
}

TEST_F(ActivityTutorialTest, TheChildActsInsideALockedWalkThroughUntilTheAnswerIsRight) {
  service->canStartWorkOnMistakes = true;
  std::vector<bool> lockedWhileWaiting;
  activity->secondFail = [&](TestCountActivity& a) -> Eng::Routine {
    ClassroomActivityBase::Action record = [&] { lockedWhileWaiting.push_back(view->IsScreenLocked()); };
    co_await a.WaitingForPlayerCorrectActionRoutine(record);
    lockedWhileWaiting.push_back(view->IsScreenLocked());
    co_await Eng::Seconds(1.0f);
  };
  Show();
  activity->OnFailResultBegan();
  activity->OnFailResultBegan();
  activity->ResetState(ResultType::Passed);
  EXPECT_TRUE(activity->IsWorkingOnMistakes());
  device.Advance(0.2f);
  for (int i = 0; i < 3; ++i) activity->AddApple();
  device.Advance(0.1f);
  ASSERT_GE(lockedWhileWaiting.size(), 2u);
  EXPECT_TRUE(std::none_of(lockedWhileWaiting.begin(), lockedWhileWaiting.end() - 1, [](bool b) { return b; }));
  EXPECT_TRUE(lockedWhileWaiting.back()) << "locked again once solved";
  EXPECT_TRUE(activity->IsWorkingOnMistakes());
}

TEST_F(ActivityTutorialTest, TheHandBackPlaysThePhraseRewindsTheSceneAndExplainsAgain) {
  Show();
  device.Advance(4.0f);
  activity->AddApple();
  Eng::AudioLog::Clear();
  log.clear();
  struct Steps {
    static Eng::Routine Run(TestCountActivity* a) {
      Eng::Routine rewind = a->DuringRewindRoutine();
      co_await a->TryWithoutMeAndRewind(std::move(rewind), std::nullopt);
    }
  };
  const auto start = Frame();
  activity->StartRoutine(Steps::Run(activity.Get()));
  // The hand-back phrase (1 s), 0.4 s, the effect; 1 s, the scene reset;
  // 1.5 s, the effect goes; 0.3 s, the explanation phrase.
  EXPECT_EQ(FramesUntil([&] { return Effects()->TransformPtr()->ChildCount() == 1; }), 50 + 20);
  EXPECT_EQ(FramesUntil([&] { return Logged("ResetStateInternal"); }), 50);
  EXPECT_EQ(activity->Apples(), 0);
  EXPECT_EQ(FramesUntil([&] { return Effects()->TransformPtr()->ChildCount() == 0; }), 75);
  EXPECT_EQ(FramesUntil([&] { return ClassroomActivityBase::CurrentAudioInfoIsPlaying(); }), 15);
  const auto lines = Eng::AudioLog::Lines();
  EXPECT_EQ(lines.front(), "play CLASSROOM_NOWTRYTOSOLVEITYOURSELF_ENGLISH");
  EXPECT_EQ(lines.back(), "play COUNT_TASK_3_ENGLISH");
  EXPECT_EQ(Frame() - start, 50 + 20 + 50 + 75 + 15);
}

TEST_F(ActivityTutorialTest, AHandBackWithoutARoutineSkipsTheEffect) {
  Show();
  device.Advance(4.0f);
  Eng::AudioLog::Clear();
  struct Steps {
    static Eng::Routine Run(TestCountActivity* a) {
      Eng::Routine none;
      std::optional<std::string> phrase = "count_hint";
      co_await a->TryWithoutMeAndRewind(std::move(none), phrase);
    }
  };
  activity->StartRoutine(Steps::Run(activity.Get()));
  EXPECT_EQ(FramesUntil([&] { return Eng::AudioLog::Lines().size() == 3; }), 30);
  EXPECT_EQ(Eng::AudioLog::Lines(),
            (Lines{"play COUNT_HINT_ENGLISH", "end COUNT_HINT_ENGLISH", "play COUNT_TASK_3_ENGLISH"}));
  EXPECT_EQ(Effects()->TransformPtr()->ChildCount(), 0);
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Level::View
