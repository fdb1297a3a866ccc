// Lessons over loopback (a relay server in this process, the real client
// transport on every device) with the teacher's device running behind: it
// stalls at random, its frames stopping for a moment now and then while
// the room keeps delivering, so it reads the pupil's ticks late and in
// bunches and its own clock falls behind the pupil's. The lesson demo's
// teacher and pupil play a few cards of a partner lesson and of a classroom
// lesson; both devices must end every card, with the same results and the
// same activity digest at every accept or completion.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lessons/games/classroom/online/accept_digests.h"
#include "lessons/games/demo/lesson_demo_run.h"
#include "tests/integration/classroom_rig.h"

namespace Tests::Classroom {
namespace {

using namespace ::Lessons::Games::Demo;

constexpr const char* kTeacherAddress = "lessons://app/?playerType=TEACHER";
// Up to 40 frames still every up to 250 frames: over loopback a device
// frame takes about a millisecond, so stalls of some tens of milliseconds
// every few tenths of a second.
constexpr std::int32_t kStallFrames = 40;
constexpr std::int32_t kStallEvery = 250;

DeviceSummary Summary(ClassroomRig& rig, std::size_t device, const DemoParticipant& participant) {
  DeviceSummary summary;
  summary.Name = participant.Name();
  summary.Role = participant.GetRole();
  summary.Lesson = 1;
  summary.Finished = participant.Finished();
  summary.Failure = participant.Failure();
  summary.Waiting = participant.Waiting();
  summary.Transcript = participant.Transcript();
  summary.Results = participant.Results();
  summary.Levels = participant.Levels();
  summary.EmptyTexts = participant.EmptyTexts();
  summary.Digests = rig.On(device, [] { return Dedoreruz::Classroom::AcceptDigests::Current(); });
  return summary;
}

// The plan played by the demo's teacher and pupil over loopback, the
// teacher's device stalling at random; the problems the demo would report
// (none when both devices ended every card alike).
std::vector<std::string> PlayWithTheTeacherBehind(const DemoPlan& plan, std::uint64_t seed) {
  auto rig = MakeLoopbackRig();
  DemoParticipant teacher("teacher", DemoParticipant::Role::Teacher, plan);
  DemoParticipant pupil("pupil", DemoParticipant::Role::Pupil, plan);
  const std::size_t teacherDevice = rig->Start("teacher", kTeacherAddress);
  std::optional<std::size_t> pupilDevice;
  rig->EachFrame(teacherDevice, [&] {
    // The teacher waits for the pupil's victory view before moving on.
    teacher.SetPupilResults(pupil.Results().size());
    teacher.Step();
  });
  rig->SetBehind(DeviceBehind{.Device = teacherDevice, .PauseFrames = kStallFrames, .PauseEvery = kStallEvery, .Seed = seed});
  const auto over = [](const DemoParticipant& p) { return p.Finished() || p.Failure().has_value(); };
  if (!rig->RunUntil([&] { return teacher.Link().has_value() || over(teacher); }, 20000))
    return {"the teacher gave no lesson link: waiting for " + teacher.Waiting()};
  if (!teacher.Link()) return {"teacher failed: " + teacher.Failure().value_or("?")};
  pupilDevice = rig->Start("pupil", *teacher.Link());
  rig->EachFrame(*pupilDevice, [&] { pupil.Step(); });
  // A few cards take some thousands of frames; a device left waiting ends
  // the run well before CI's limit.
  rig->RunUntil([&] { return over(teacher) && over(pupil); }, 40000);
  return FindProblems({Summary(*rig, teacherDevice, teacher), Summary(*rig, *pupilDevice, pupil)},
                      teacher.PlannedLevels());
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// The three partner activities that stalled over loopback with the
// teacher's device paused: right, wrong, right.
TEST(LessonWithTheTeacherBehindOverLoopback, APartnerLessonEndsEveryActivityOnBothDevicesAlike) {
  DemoPlan plan;
  plan.Partner = true;
  plan.Activities = {"PaintWithPencil_a", "FindNumberOnSticker_3", "CountBerriesInMixer_3"};
  plan.Answers = AnswerMode::Mixed;
  const auto problems = PlayWithTheTeacherBehind(plan, 1);
  EXPECT_TRUE(problems.empty()) << Lines(problems);
}

TEST(LessonWithTheTeacherBehindOverLoopback, AClassroomLessonEndsEveryCardOnBothDevicesAlike) {
  DemoPlan plan;
  plan.Activities = {"MathChooseTenFrameVoiceNumber", "MathSummativeChoosePlateWithAmount"};
  plan.Answers = AnswerMode::Mixed;
  const auto problems = PlayWithTheTeacherBehind(plan, 2);
  EXPECT_TRUE(problems.empty()) << Lines(problems);
}

}  // namespace
}  // namespace Tests::Classroom
