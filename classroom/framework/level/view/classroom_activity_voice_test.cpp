// The voice channel: play, queue, interrupt and drop rules, the fades, and
// the success and goodbye sequences, on a fixed time step of 0.02 s with the
// test content's voice keys and clip lengths.
#include <gtest/gtest.h>

#include "classroom/framework/testing/classroom_test_support.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/scene/engine_test_support.h"

namespace Halcyra::App::Classroom::Level::View {
namespace {

using Tests::Classroom::TestCountActivity;
using Lines = std::vector<std::string>;

class ActivityVoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service = Tests::Classroom::InstallTestClassroomService();
    activity = Eng::SceneObject::Create("Activity")->AddComponent<TestCountActivity>();
    Eng::AudioLog::Clear();
  }
  static void Play(const std::string& name, PhraseCallback onEnd = nullptr, bool interrupt = false,
                   bool repeat = false, bool isSoundObject = false) {
    ClassroomActivityBase::PlayLocalizedSound(name, std::move(onEnd), isSoundObject, interrupt, repeat);
  }
  // "<frame> <kind> <clip>" of the sounds played since the last call (the
  // mascot's and other effects included).
  Lines Sounds() {
    Lines out;
    for (const auto& e : Eng::AudioLog::Entries())
      out.push_back(std::to_string(e.frame) + " " + e.kind + " " + e.clip);
    Eng::AudioLog::Clear();
    return out;
  }
  std::int64_t Frame() { return device.Clock().FrameCount(); }
  std::string At(std::int64_t frame, const std::string& rest) { return std::to_string(frame) + " " + rest; }

  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
  std::shared_ptr<Tests::Classroom::TestClassroomService> service;
  Eng::Handle<TestCountActivity> activity;
  Lines calls;
};

TEST_F(ActivityVoiceTest, AQueuedVoicePlaysWhenTheVoiceBeforeItEndsItsCallbackFirst) {
  const auto start = Frame();
  Play("count_hint", [this] { calls.push_back("hint ended at " + std::to_string(Frame())); });
  Play("classroom_number_1", [this] { calls.push_back("one ended at " + std::to_string(Frame())); });
  device.Advance(2.0f);
  // 0.6 s = 30 frames, then 0.5 s = 25 frames.
  EXPECT_EQ(Sounds(), (Lines{At(start, "play COUNT_HINT_ENGLISH"), At(start + 30, "end COUNT_HINT_ENGLISH"),
                             At(start + 30, "play CLASSROOM_NUMBER_1_ENGLISH"),
                             At(start + 55, "end CLASSROOM_NUMBER_1_ENGLISH")}));
  EXPECT_EQ(calls, (Lines{"hint ended at " + std::to_string(start + 30),
                          "one ended at " + std::to_string(start + 55)}));
  EXPECT_FALSE(ClassroomActivityBase::CurrentAudioInfoIsPlaying());
}

TEST_F(ActivityVoiceTest, TheClipNowPlayingAndAnEqualQueuedRequestAreDropped) {
  const auto start = Frame();
  bool droppedRan = false;
  Play("count_hint");
  Play("count_hint", [&] { droppedRan = true; });  // the same clip: dropped
  Play("classroom_number_2");
  Play("classroom_number_2");  // the same asset with the same (none) callback: dropped
  Play("classroom_number_3", nullptr, false, true);
  Play("classroom_number_3", nullptr, false, true);  // repeat: both queued
  device.Advance(3.0f);
  EXPECT_FALSE(droppedRan);
  EXPECT_EQ(Sounds(), (Lines{At(start, "play COUNT_HINT_ENGLISH"), At(start + 30, "end COUNT_HINT_ENGLISH"),
                             At(start + 30, "play CLASSROOM_NUMBER_2_ENGLISH"),
                             At(start + 55, "end CLASSROOM_NUMBER_2_ENGLISH"),
                             At(start + 55, "play CLASSROOM_NUMBER_3_ENGLISH"),
                             At(start + 80, "end CLASSROOM_NUMBER_3_ENGLISH"),
                             At(start + 80, "play CLASSROOM_NUMBER_3_ENGLISH"),
                             At(start + 105, "end CLASSROOM_NUMBER_3_ENGLISH")}));
}

TEST_F(ActivityVoiceTest, ADifferentCallbackMakesAnotherQueueEntry) {
  const auto start = Frame();
  int ends = 0;
  Play("count_hint");
  Play("classroom_number_2", [&] { ++ends; });
  Play("classroom_number_2", [&] { ++ends; });
  device.Advance(2.0f);
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(Sounds().size(), 6u);
  (void)start;
}

TEST_F(ActivityVoiceTest, AnInterruptingRequestEmptiesTheQueueAndCutsTheVoiceWithoutItsCallbacks) {
  const auto start = Frame();
  Lines ended;
  Play("count_welcome", [&] { ended.push_back("welcome"); });
  Play("count_task_3", [&] { ended.push_back("task"); });
  device.StepFrames(10);
  Play("count_welcome", [&] { ended.push_back("again"); }, true);  // interrupting with the clip now playing
  Play("count_hint", [&] { ended.push_back("hint"); }, true);
  device.Advance(2.0f);
  EXPECT_EQ(ended, (Lines{"hint"}));
  const auto cut = start + 10;
  EXPECT_EQ(Sounds(), (Lines{At(start, "play COUNT_WELCOME_ENGLISH"), At(cut, "stop COUNT_WELCOME_ENGLISH"),
                             At(cut, "play COUNT_HINT_ENGLISH"), At(cut + 30, "end COUNT_HINT_ENGLISH")}));
}

TEST_F(ActivityVoiceTest, AMissingNameCallsBackAtOnceAndItsRoutineEndsAfterTheNextFrame) {
  bool called = false;
  Play("no_such_phrase", [&] { called = true; });
  EXPECT_TRUE(called);
  called = false;
  ClassroomActivityBase::PlayLocalizedSound(std::nullopt, [&] { called = true; }, false, false, false);
  EXPECT_TRUE(called);

  const auto start = Frame();
  std::int64_t endedAt = -1;
  struct Runner {
    static Eng::Routine Run(TestCountActivity* a, std::int64_t* endedAt, Eng::Device* d, float pause) {
      co_await a->PlayLocalizedSoundRoutine(std::string(""), nullptr, false, false, pause, false);
      *endedAt = d->Clock().FrameCount();
    }
  };
  activity->StartRoutine(Runner::Run(activity.Get(), &endedAt, &device, 0.0f));
  device.StepFrame();
  EXPECT_EQ(endedAt, start + 1);
  endedAt = -1;
  activity->StartRoutine(Runner::Run(activity.Get(), &endedAt, &device, 0.1f));
  device.StepFrames(7);
  EXPECT_EQ(endedAt, start + 1 + 1 + 5);  // the next frame, then 0.1 s
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(ActivityVoiceTest, StoppingEveryPhraseFadesTheVoiceOverTwoThirdsOfASecond) {
  const auto start = Frame();
  bool ran = false;
  Play("count_welcome", [&] { ran = true; });
  Play("count_task_3");
  device.StepFrames(5);
  ClassroomActivityBase::StopPlayingAllPhrases();
  EXPECT_FALSE(ClassroomActivityBase::CurrentAudioInfoIsPlaying());
  device.Advance(3.0f);
  EXPECT_FALSE(ran);
  // The fade starts at the next step and takes 0.66 s (33 frames), then the
  // task stops; the queued phrase never plays.
  EXPECT_EQ(Sounds(), (Lines{At(start, "play COUNT_WELCOME_ENGLISH"), At(start + 5 + 1 + 33, "stop COUNT_WELCOME_ENGLISH")}));

  // Nothing playing: the queue empties and the current voice stays as it was.
  ClassroomActivityBase::StopPlayingAllPhrases();
  EXPECT_FALSE(ClassroomActivityBase::CurrentAudioInfoIsPlaying());
}

TEST_F(ActivityVoiceTest, SuccessThenGoodbyeTheCompletedPhraseAndFourTenthsOfASecond) {
  activity->SetCompletedPhrase("count_done_3");
  const auto start = Frame();
  activity->PlaySuccessPhrase();
  device.Advance(3.0f);
  // Completed phrase 0.8 s (40 frames); its end starts a delayed call that
  // runs from the next step for 0.4 s (20 frames); then the goodbye sound
  // asset (1 s).
  EXPECT_EQ(Sounds(), (Lines{At(start, "play COUNT_DONE_3_ENGLISH"), At(start + 40, "end COUNT_DONE_3_ENGLISH"),
                             At(start + 40 + 1 + 20, "play CLASSROOM_GOODBYE_SUCCESS_ENGLISH"),
                             At(start + 40 + 1 + 20 + 50, "end CLASSROOM_GOODBYE_SUCCESS_ENGLISH")}));
}

TEST_F(ActivityVoiceTest, WithoutACompletedPhraseTheGoodbyeWaitsForTheFadeOfTheVoiceBefore) {
  const auto start = Frame();
  Play("count_welcome");
  device.StepFrames(10);
  activity->PlaySuccessPhrase();
  device.Advance(2.0f);
  // At the end of the fade the task stops: its end starts the queued
  // goodbye, then the task's source is cut.
  EXPECT_EQ(Sounds(), (Lines{At(start, "play COUNT_WELCOME_ENGLISH"),
                             At(start + 10 + 1 + 33, "play CLASSROOM_GOODBYE_SUCCESS_ENGLISH"),
                             At(start + 10 + 1 + 33, "stop COUNT_WELCOME_ENGLISH"),
                             At(start + 10 + 1 + 33 + 50, "end CLASSROOM_GOODBYE_SUCCESS_ENGLISH")}));

  // Nothing playing: the goodbye starts at the delayed call, the next step.
  const auto next = Frame();
  activity->PlaySuccessPhrase();
  device.StepFrames(2);
  EXPECT_EQ(Sounds(), (Lines{At(next + 1, "play CLASSROOM_GOODBYE_SUCCESS_ENGLISH")}));
}

TEST_F(ActivityVoiceTest, DelaysOfTheCompletedAndGoodbyePhrasesAreUnscaledSeconds) {
  device.Clock().SetTimeScale(0.5f);
  activity->SetCompletedPhrase("count_done_3");
  activity->SetCompletedPhraseDelay(1.0f);
  const auto start = Frame();
  activity->PlaySuccessPhrase();
  device.Advance(1.1f);
  EXPECT_EQ(Sounds(), (Lines{At(start + 1 + 50, "play COUNT_DONE_3_ENGLISH")}));

  device.Clock().SetTimeScale(1.0f);
  activity->SetCompletedPhrase(std::nullopt);
  activity->SetСompletedGoodbyePhraseDelay(0.5f);
  const auto again = Frame();
  activity->PlaySuccessPhrase();
  device.Advance(0.6f);
  // The completed phrase still playing fades for 0.66 s, longer than the delay.
  EXPECT_EQ(Sounds(), (Lines{})) << "the goodbye waits in the queue for the fade";
  device.Advance(0.2f);
  EXPECT_EQ(Sounds(), (Lines{At(again + 1 + 33, "play CLASSROOM_GOODBYE_SUCCESS_ENGLISH"),
                             At(again + 1 + 33, "stop COUNT_DONE_3_ENGLISH")}));
}

TEST_F(ActivityVoiceTest, TheGoodbyeAfterAFailureCallsItsEndAtOnceWhenItCannotPlay) {
  activity->ResetState(ClassroomActivityBase::ResultType::Passed);
  activity->OnFailResultBegan();
  Eng::AudioLog::Clear();
  // The goodbye is the clip that is playing (and fading): the request is
  // dropped, yet the restart must come.
  activity->SetGoodbyePhraseFail("count_hint");
  Play("count_hint");
  bool restarted = false;
  activity->PlayGoodbyePhrase([&] { restarted = true; });
  EXPECT_TRUE(restarted);

  // A goodbye that plays calls its end when it ends (the failure sound asset, 1.2 s).
  device.Advance(1.0f);
  Sounds();
  activity->SetGoodbyePhraseFail(std::nullopt);
  restarted = false;
  const auto start = Frame();
  activity->PlayGoodbyePhrase([&] { restarted = true; });
  device.StepFrames(59);
  EXPECT_FALSE(restarted);
  device.StepFrame();
  EXPECT_TRUE(restarted);
  EXPECT_EQ(Sounds(), (Lines{At(start, "play CLASSROOM_GOODBYE_FAILURE_ENGLISH"),
                             At(start + 60, "end CLASSROOM_GOODBYE_FAILURE_ENGLISH")}));

  // Not failed: nothing, and no end.
  activity->ResetState(ClassroomActivityBase::ResultType::Completed);
  restarted = false;
  activity->PlayGoodbyePhrase([&] { restarted = true; });
  device.Advance(2.0f);
  EXPECT_FALSE(restarted);
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(ActivityVoiceTest, NumbersAreSpokenThroughTheConfiguredTemplate) {
  const auto start = Frame();
  activity->PlayNumberSound(4, false);
  activity->PlayNumberSound(5, false);
  device.Advance(1.2f);
  EXPECT_EQ(Sounds(), (Lines{At(start, "play CLASSROOM_NUMBER_4_ENGLISH"), At(start + 25, "end CLASSROOM_NUMBER_4_ENGLISH"),
                             At(start + 25, "play CLASSROOM_NUMBER_5_ENGLISH"),
                             At(start + 50, "end CLASSROOM_NUMBER_5_ENGLISH")}));
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Level::View
