// The lifecycle the level runner relies on: show, reset, accept on the
// completed and failed paths, restart, hide and close, with the exact call
// sequence and the voice timeline on a fixed time step of 0.02 s.
#include <gtest/gtest.h>

#include <algorithm>

#include "classroom/framework/testing/classroom_test_support.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/scene/engine_test_support.h"

namespace Halcyra::App::Classroom::Level::View {
namespace {

using Tests::Classroom::CallLog;
using Tests::Classroom::TestLevelRunner;
using Lines = std::vector<std::string>;
using UI::ClassroomLevelState;

std::shared_ptr<Data::ClassroomActivityData> Entry(const std::string& count) {
  auto data = std::make_shared<Data::ClassroomActivityData>();
  data->Config = "CountActivity";
  data->Properties = Data::NewPropertyDictionary(true);
  data->Properties->Set("COUNT", count);
  return data;
}

class ActivityLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service = Tests::Classroom::InstallTestClassroomService();
    Eng::AudioLog::Clear();
  }
  // A level runs without errors or warnings in the log.
  void TearDown() override {
    EXPECT_EQ(device.Log().Messages(Eng::LogType::Error), Lines{});
    EXPECT_EQ(device.Log().Messages(Eng::LogType::Warning), Lines{});
    EXPECT_EQ(device.Log().Messages(Eng::LogType::Exception), Lines{});
  }
  // The calls since the last read, without the accept-glow checks' judging
  // (a "CheckResult" right after a "runner: glow check").
  Lines Calls() {
    Lines out;
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (log[i] == "runner: glow check") {
        ++glowChecks;
        ++i;  // its CheckResult
        continue;
      }
      out.push_back(log[i]);
    }
    log.clear();
    return out;
  }
  Lines Voice() {
    Lines out;
    for (const auto& e : Eng::AudioLog::Entries())
      if (e.clip.rfind("TOBBLE_", 0) != 0) out.push_back(std::to_string(e.frame) + " " + e.kind + " " + e.clip);
    Eng::AudioLog::Clear();
    return out;
  }
  std::string At(std::int64_t frame, const std::string& rest) { return std::to_string(frame) + " " + rest; }
  std::int64_t Frame() { return device.Clock().FrameCount(); }
  void AddApples(int n) {
    for (int i = 0; i < n; ++i) runner->Activity()->AddApple();
  }
  // Steps until the condition holds (at most 20 s).
  void StepUntil(const std::function<bool()>& condition) {
    ASSERT_TRUE(device.RunUntil(condition, 1000));
  }
  ClassroomLevelState Item(int index) {
    return *runner->View()->Informer()->Items()[static_cast<std::size_t>(index)]->State();
  }

  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
  std::shared_ptr<Tests::Classroom::TestClassroomService> service;
  CallLog log;
  int glowChecks = 0;
  std::unique_ptr<TestLevelRunner> runner;
};

TEST_F(ActivityLifecycleTest, ACompletedActivityIsShownPlayedAcceptedHiddenAndClosed) {
  runner = std::make_unique<TestLevelRunner>(std::vector{Entry("3")}, &log);
  const auto start = Frame();
  runner->Start();
  // The descriptor's events judge the answer at the showing (the completed
  // phrase depends on it).
  EXPECT_EQ(Calls(), (Lines{"SetPreviousActivitiesResults 0", "runner: Show", "Activate", "OnShow count=3",
                            "CheckResult", "ResetState Passed", "ResetStateInternal", "OnFirstPlay"}));
  EXPECT_EQ(Item(0), ClassroomLevelState::Current);

  // Welcome (2 s), then the task explanation (1.5 s); the tutorial begins
  // once the explanation has ended. The accept-glow check judges after the
  // configured 2 s, then every second.
  device.Advance(1.98f);
  EXPECT_EQ(glowChecks, 0);
  device.Advance(1.62f);
  EXPECT_EQ(Calls(), (Lines{"OnTaskExplanationCompleted", "TutorialCoroutine"}));
  EXPECT_EQ(glowChecks, 2);
  EXPECT_FALSE(runner->AcceptGlows());
  EXPECT_EQ(Voice(), (Lines{At(start, "play COUNT_WELCOME_ENGLISH"), At(start + 100, "end COUNT_WELCOME_ENGLISH"),
                            At(start + 100, "play COUNT_TASK_3_ENGLISH"),
                            At(start + 175, "end COUNT_TASK_3_ENGLISH")}));

  AddApples(3);
  StepUntil([&] { return runner->AcceptGlows(); });
  EXPECT_EQ(Calls(), (Lines{}));
  EXPECT_EQ(glowChecks, 3) << "the check at 4 s finds the answer";
  const auto accept = Frame();
  runner->Accept();
  EXPECT_EQ(Calls(), (Lines{"runner: Accept", "CheckResult", "CheckResult", "PlayResultPhrase Completed",
                            "OnBeforeUpdateResult", "UpdateResult"}));
  // The mascot's success animation (the "Fun" state, 1 s) ends the accept.
  StepUntil([&] { return runner->LevelCompleted(); });
  EXPECT_EQ(Calls(), (Lines{"runner: UpdateResult callback", "Hide", "Deactivate", "runner: next",
                            "OnCloseAndDestroy", "runner: level completed"}));
  ASSERT_EQ(runner->Results().size(), 1u);
  EXPECT_EQ(runner->Results()[0]->Result, ClassroomActivityBase::ResultType::Completed);
  // The completed phrase with the answer in its name plays at once, the
  // goodbye 0.4 s after its end; the screen covers over 0.5 s after the
  // mascot's animation, then the level ends and the goodbye fades out.
  const auto closed = Frame();
  device.Advance(1.0f);
  const Lines voice = Voice();
  ASSERT_EQ(voice.size(), 4u);
  EXPECT_EQ(voice[0], At(accept, "play COUNT_DONE_3_ENGLISH"));
  EXPECT_EQ(voice[1], At(accept + 40, "end COUNT_DONE_3_ENGLISH"));
  EXPECT_NEAR(std::stoll(voice[2]), accept + 40 + 20, 1);
  EXPECT_EQ(voice[2].substr(voice[2].find(' ')), " play CLASSROOM_GOODBYE_SUCCESS_ENGLISH");
  // It ends (at its length, or at the end of the close's fade) by then.
  EXPECT_NE(voice[3].find("CLASSROOM_GOODBYE_SUCCESS_ENGLISH"), std::string::npos);
  EXPECT_LE(std::stoll(voice[3]), closed + 1 + 33);
  EXPECT_NEAR(static_cast<float>(closed - accept) * 0.02f, 1.0f + 0.5f, 0.1f);
}

TEST_F(ActivityLifecycleTest, AFailedActivityHearsTheGoodbyeAndRestartsWithoutWelcomeOrExplanation) {
  runner = std::make_unique<TestLevelRunner>(std::vector{Entry("3")}, &log);
  runner->Start();
  device.Advance(4.0f);
  Calls();
  Voice();
  AddApples(2);
  const auto accept = Frame();
  runner->Accept();
  EXPECT_EQ(Calls(), (Lines{"runner: Accept", "CheckResult", "CheckResult", "PlayResultPhrase Failed",
                            "OnBeforeUpdateResult", "UpdateResult"}));
  StepUntil([&] { return std::find(log.begin(), log.end(), "runner: restart") != log.end(); });
  EXPECT_EQ(Calls(), (Lines{"runner: UpdateResult callback", "PlayGoodbyePhrase", "runner: restart",
                            "ResetState Passed", "ResetStateInternal", "OnFirstPlay"}));
  EXPECT_EQ(runner->Activity()->Failures(), 0) << "the service allows no work on mistakes";
  EXPECT_EQ(runner->Activity()->Apples(), 0);
  EXPECT_EQ(Item(0), ClassroomLevelState::Current);
  const Lines voice = Voice();
  ASSERT_EQ(voice.size(), 2u);
  // The goodbye follows the sad animation (0.8 s) and its own 1.2 s end the retry.
  EXPECT_EQ(voice[0].substr(voice[0].find(' ')), " play CLASSROOM_GOODBYE_FAILURE_ENGLISH");
  EXPECT_EQ(voice[1].substr(voice[1].find(' ')), " end CLASSROOM_GOODBYE_FAILURE_ENGLISH");
  EXPECT_EQ(std::stoll(voice[1]) - std::stoll(voice[0]), 60);
  EXPECT_GT(std::stoll(voice[0]), accept + 40);

  // No explanation plays on the retry; the tutorial waits for the next one.
  device.Advance(5.0f);
  EXPECT_EQ(Voice(), (Lines{}));
  Calls();
  runner->Faq();
  device.Advance(1.6f);
  EXPECT_EQ(Calls(), (Lines{"runner: FAQ", "OnTaskExplanationCompleted", "TutorialCoroutine"}));

  AddApples(3);
  runner->Accept();
  StepUntil([&] { return runner->LevelCompleted(); });
  EXPECT_EQ(runner->Results()[0]->Result, ClassroomActivityBase::ResultType::Completed);
}

TEST_F(ActivityLifecycleTest, TheNextEntryOfTheSameKindShowsTheSameObjectAgainWithoutWelcome) {
  runner = std::make_unique<TestLevelRunner>(std::vector{Entry("3"), Entry("5")}, &log);
  runner->Start();
  device.Advance(4.0f);
  auto first = runner->Activity();
  Voice();
  AddApples(3);
  runner->Accept();
  StepUntil([&] { return runner->CurrentActivityIndex() == 1; });
  EXPECT_EQ(runner->Activity().Get(), first.Get());
  EXPECT_EQ(Item(0), ClassroomLevelState::Completed);
  EXPECT_EQ(Item(1), ClassroomLevelState::Current);
  const Lines calls = Calls();
  const auto show = std::find(calls.begin(), calls.end(), "SetPreviousActivitiesResults 1");
  ASSERT_NE(show, calls.end());
  EXPECT_EQ(Lines(show, calls.end()),
            (Lines{"SetPreviousActivitiesResults 1", "runner: Show", "Activate", "OnShow count=5", "CheckResult",
                   "ResetState Passed", "ResetStateInternal", "OnFirstPlay"}));
  EXPECT_EQ(runner->Activity()->Failures(), 0);
  EXPECT_EQ(runner->Activity()->Apples(), 0);
  device.Advance(3.0f);
  // The goodbye of the first showing still sounds while the next showing's
  // explanation starts (the showing stops it with its fade).
  Lines plays;
  for (const auto& line : Voice())
    if (line.find(" play ") != std::string::npos) plays.push_back(line.substr(line.find(' ') + 1));
  EXPECT_EQ(plays, (Lines{"play COUNT_DONE_3_ENGLISH", "play CLASSROOM_GOODBYE_SUCCESS_ENGLISH",
                          "play COUNT_TASK_5_ENGLISH"}))
      << "no welcome the second time";
}

TEST_F(ActivityLifecycleTest, TheRestartButtonResetsAndReplaysTheExplanation) {
  runner = std::make_unique<TestLevelRunner>(std::vector{Entry("3")}, &log);
  runner->Start();
  device.Advance(4.0f);
  AddApples(2);
  Calls();
  Voice();
  const auto restart = Frame();
  runner->Restart();
  EXPECT_EQ(Calls(), (Lines{"runner: Restart", "runner: restart", "ResetState Passed", "ResetStateInternal",
                            "OnFirstPlay"}));
  EXPECT_EQ(runner->Activity()->Apples(), 0);
  device.Advance(1.6f);
  EXPECT_EQ(Voice(), (Lines{At(restart, "play COUNT_TASK_3_ENGLISH"), At(restart + 75, "end COUNT_TASK_3_ENGLISH")}));
}

TEST_F(ActivityLifecycleTest, WithWorkOnMistakesTheThirdFailureEndsTheActivityAsFailed) {
  service->canStartWorkOnMistakes = true;
  runner = std::make_unique<TestLevelRunner>(std::vector{Entry("3"), Entry("5")}, &log);
  runner->Start();
  device.Advance(4.0f);
  for (int failure = 1; failure <= 3; ++failure) {
    Calls();
    AddApples(1);
    runner->Accept();
    if (failure < 3) {
      StepUntil([&] { return std::find(log.begin(), log.end(), "runner: restart") != log.end(); });
      EXPECT_EQ(runner->Activity()->Failures(), failure);
      const Lines calls = Calls();
      EXPECT_NE(std::find(calls.begin(), calls.end(), failure == 1 ? "OnFirstFail" : "OnSecondFail"), calls.end());
      EXPECT_EQ(std::find(calls.begin(), calls.end(), "OnFirstPlay"), calls.end());
      EXPECT_FALSE(runner->Activity()->IsWorkingOnMistakes()) << "the base walk-through ends at once";
    } else {
      ASSERT_TRUE(runner->View()->OnPlayTutorialVideoAction) << "armed by the third failure";
      runner->View()->OnPlayTutorialVideoAction();
      EXPECT_EQ(service->tutorialVideoRequests, 1);
    }
  }
  StepUntil([&] { return runner->CurrentActivityIndex() == 1; });
  EXPECT_EQ(runner->Results()[0]->Result, ClassroomActivityBase::ResultType::Failed);
  EXPECT_EQ(Item(0), ClassroomLevelState::Failed);
  EXPECT_EQ(runner->Activity()->Failures(), 0) << "a showing starts with no failures";
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Level::View
