// Nothing hangs in silence, whole lessons on the in-process relay: a device
// whose copy cannot follow its peer ends in the check-connection error 30 s
// of its own clock after the peer has moved on, keeping what it recorded
// before; a partner pupil's device that sends an activity index in the
// middle of the card changes nothing, and both devices go on to the next
// card.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "classroom/activities/classroom_activities_types.h"
#include "lessons/games/demo/lesson_demo_run.h"
#include "lessons/games/demo/partner_steps.h"
#include "lessons/platform/app/peer_wait.h"
#include "platform/engine/device/device.h"
#include "velmora/math/math_activities.h"

namespace Tests::Classroom {
namespace {

using namespace ::Lessons::Games::Demo;

constexpr std::int64_t kBoundFrames = 1800;  // 30 s at 60 frames a second
constexpr std::size_t kTeacher = 0, kPupil = 1;

void RegisterEveryKind() {
  Halcyra::App::Classroom::Activities::RegisterActivitiesWithAnswers();
  Halcyra::Velmora::RegisterVelmoraCourseActivitiesWithAnswers();
}

DemoRunOptions PartnerLesson(std::vector<std::string> activities) {
  DemoRunOptions options;
  options.Plan.Partner = true;
  options.Plan.Activities = std::move(activities);
  options.Plan.Answers = AnswerMode::Right;
  options.Register = RegisterEveryKind;
  options.MaxSeconds = 600;
  return options;
}

template <class F>
auto On(InProcessDemo& demo, std::size_t device, F&& f) {
  Eng::Device::Scope scope(demo.Harness().Device(device));
  return f();
}

int CountLogged(InProcessDemo& demo, std::size_t device, const std::string& text) {
  int count = 0;
  for (const auto& line : demo.Harness().Device(device).Log().Messages())
    if (line.find(text) != std::string::npos) ++count;
  return count;
}

// The pupil's device plays the first card and, in its middle, sends another
// activity of the level on the prepare pipe (an in-range index, as a faulty
// or hostile device could). Every device keeps the activity it runs (the
// index is taken only when a level starts) and logs the dropped index once;
// both play the card out and go on to the next card, with equal results and
// digests.
TEST(LessonWaits, APartnerIndexSentMidCardIsDroppedAndBothDevicesReachTheNextCard) {
  InProcessDemo demo(PartnerLesson({"CountItems_3", "ChooseLetter_b"}));
  std::optional<std::int64_t> shownAt;
  bool sent = false;
  std::int32_t running = -1;
  while (demo.Step()) {
    if (sent || demo.DeviceCount() < 2) continue;
    On(demo, kPupil, [&] {
      auto state = PartnerLessonState();
      if (!state || !PartnerController() || !state->Results().empty()) return;
      if (!shownAt) shownAt = demo.Harness().Frame();
      if (demo.Harness().Frame() < *shownAt + 90) return;
      const auto count = static_cast<std::int32_t>(state->Level()->Activities.size());
      running = state->CurrentActivityIndex();
      // Twice: one line, not one a message.
      state->PrepareNextActivity((running + 1) % count);
      state->PrepareNextActivity((running + 1) % count);
      sent = true;
    });
  }
  ASSERT_TRUE(sent);
  const auto outcome = demo.Outcome();
  EXPECT_TRUE(outcome.Ok()) << ::testing::PrintToString(outcome.Problems);
  for (const auto& device : outcome.Devices) EXPECT_EQ(device.Levels.size(), 2u) << device.Name;
  for (std::size_t device : {kTeacher, kPupil})
    EXPECT_EQ(CountLogged(demo, device, "arrived in the middle of the card; the running activity is kept"), 1)
        << demo.Harness().Device(device).Name();
}

// The teacher's copy of the second card gets none of the pupil's play (its
// synchroniser stops reading): the pupil's copy ends, the teacher's never
// does. 30 s of the teacher's clock after the pupil's copy ended, the
// teacher's device shows the check-connection error naming what it waited
// for, with the first card's record kept; nothing hangs.
TEST(LessonWaits, APartnerWatcherWhoseCopyDoesNotEndEndsInTheCheckConnectionErrorThirtySecondsAfterThePupils) {
  InProcessDemo demo(PartnerLesson({"CountItems_3", "ChooseLetter_b"}));
  bool cut = false;
  std::optional<std::int64_t> pupilEnded, teacherError;
  // Each card is a lesson state of its own.
  std::shared_ptr<Dedoreruz::Velmora::VelmoraLessonOnlineGameState> teacherCard;
  int teacherCards = 0;
  while (demo.Step()) {
    if (demo.DeviceCount() < 2) continue;
    On(demo, kTeacher, [&] {
      auto state = PartnerLessonState();
      if (state && state != teacherCard) {
        teacherCard = state;
        ++teacherCards;
      }
      if (cut || teacherCards != 2 || !PartnerController()) return;
      // The second card is shown here: its frames are no longer read.
      if (auto sync = state->Synchronizer()) sync->SetEnabled(false);
      cut = true;
    });
    if (!cut) continue;
    // (The pupil's state is its second card's by now: it was ready in the
    // second lobby.)
    if (!pupilEnded && On(demo, kPupil, [&] {
          auto state = PartnerLessonState();
          return state && state->Results().size() == 1;
        }))
      pupilEnded = demo.Harness().Frame();
    if (!teacherError && On(demo, kTeacher, [] { return ErrorShown().has_value(); }))
      teacherError = demo.Harness().Frame();
  }
  ASSERT_TRUE(cut);
  ASSERT_TRUE(pupilEnded);
  ASSERT_TRUE(teacherError) << "the teacher's device hangs";
  EXPECT_GE(*teacherError - *pupilEnded, kBoundFrames);
  EXPECT_LE(*teacherError - *pupilEnded, kBoundFrames + 10) << "the ended signal's way, then 30 s";
  const auto outcome = demo.Outcome();
  ASSERT_EQ(outcome.Devices.size(), 2u);
  const auto& teacher = outcome.Devices[kTeacher];
  EXPECT_EQ(teacher.Failure, std::optional<std::string>(
                                 "error state ZJQ_CheckConnection_Title / ZJQ_CheckConnection_Description (Waited 30 s "
                                 "for its copy of the activity to end (the playing device's has ended))"));
  ASSERT_EQ(teacher.Levels.size(), 1u) << "the first card's record is kept";
  EXPECT_EQ(teacher.Levels[0].Card, "CountItems_3");
  EXPECT_EQ(CountLogged(demo, kTeacher, "[PeerWait]"), 1);
}

// A classroom card of two levels: right when the pupil's copy has judged
// the second level's last try completed, the teacher's copy restarts that
// try on its own (as a copy that judged it otherwise would). The pupil's
// frames stay of the earlier reset: 30 s later the teacher's device ends
// in the check-connection error, with the first level's record kept.
TEST(LessonWaits, AClassroomWatcherAheadOfThePupilsCopyEndsInTheCheckConnectionErrorThirtySecondsLater) {
  DemoRunOptions options;
  options.Plan.Activities = {"MathChooseTenFrameVoiceNumber"};
  options.Plan.Answers = AnswerMode::Right;
  options.Register = Halcyra::App::Classroom::Activities::RegisterActivitiesWithAnswers;
  options.MaxSeconds = 600;
  InProcessDemo demo(options);
  std::shared_ptr<Dedoreruz::Classroom::ClassroomLevelGameStateBase> pupilRunner;
  int levels = 0;
  bool restarted = false;
  std::optional<std::int64_t> restartedAt, teacherError;
  while (demo.Step()) {
    if (demo.DeviceCount() < 2) continue;
    const bool levelEnded = On(demo, kPupil, [&] {
      auto runner = CurrentLevelRunner();
      if (runner && runner != pupilRunner) {
        pupilRunner = runner;
        ++levels;
      }
      return runner && runner->Level() && levels == 2 &&
             static_cast<std::int32_t>(runner->Results().size()) == runner->Level()->ActivityCount();
    });
    if (!restarted && levelEnded)
      On(demo, kTeacher, [&] {
        auto runner = CurrentLevelRunner();
        if (!runner || !runner->CurrentActivityView()) return;
        runner->CurrentActivityView()->ResetState(ResultType::Passed);
        restarted = true;
        restartedAt = demo.Harness().Frame();
      });
    if (restarted && !teacherError && On(demo, kTeacher, [] { return ErrorShown().has_value(); }))
      teacherError = demo.Harness().Frame();
  }
  ASSERT_TRUE(restarted);
  ASSERT_TRUE(teacherError) << "the teacher's device hangs";
  EXPECT_GE(*teacherError - *restartedAt, kBoundFrames);
  EXPECT_LE(*teacherError - *restartedAt, kBoundFrames + 12) << "the next tick's frame, then 30 s";
  const auto outcome = demo.Outcome();
  const auto& teacher = outcome.Devices[kTeacher];
  ASSERT_TRUE(teacher.Failure);
  EXPECT_NE(teacher.Failure->find("error state ZJQ_CheckConnection_Title / ZJQ_CheckConnection_Description (Waited "
                                  "30 s for the playing device's frames of reset"),
            std::string::npos)
      << *teacher.Failure;
  EXPECT_EQ(teacher.Levels.size(), 1u) << "the first level's record is kept";
  EXPECT_EQ(CountLogged(demo, kTeacher, "[PeerWait]"), 1);
}

// A lesson cut short by the demo's time limit while the child plays: each
// device's hang line names what its participant waits for and what its
// lesson waits for from the other device (the watcher: the pupil's
// answers).
TEST(LessonWaits, AHangNamesWhatEachDevicesLessonWaitsFor) {
  DemoRunOptions options;
  options.Plan.Activities = {"MathChooseTenFrameVoiceNumber"};
  options.Register = Halcyra::App::Classroom::Activities::RegisterActivitiesWithAnswers;
  options.MaxSeconds = 12;
  InProcessDemo demo(options);
  demo.Run();
  const auto outcome = demo.Outcome();
  EXPECT_EQ(outcome.Problems,
            (std::vector<std::string>{"teacher 1 hangs: waiting for the end of the level; the lesson waits for the "
                                      "pupil's answers (an accept or the next activity) (state "
                                      "ClassroomLessonOnlineGameState)",
                                      "pupil 1 hangs: waiting for the end of the level (state "
                                      "ClassroomLessonOnlineGameState)"}));
}

}  // namespace
}  // namespace Tests::Classroom
