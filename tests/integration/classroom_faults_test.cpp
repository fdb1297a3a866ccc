// After each fault of a live classroom lesson (the room service gone, the
// pupil's device gone, the teacher's device gone), the error view's button
// is pressed where the view has one, and the devices reach a working lesson
// again: a new lesson made by the teacher, joined by a pupil, played to the
// victory view on both with the same result. On the in-process relay and
// over a loopback relay, with the same steps.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lessons/games/demo/demo_steps.h"
#include "tests/integration/classroom_rig.h"

namespace Tests::Classroom {
namespace {

using namespace ::Lessons::Games::Demo;
using ResultType = Dedoreruz::Classroom::ClassroomLevelGameStateBase::ResultType;
using Results = std::vector<ResultType>;

constexpr const char* kTeacherAddress = "lessons://app/?playerType=TEACHER";
constexpr const char* kLostConnection = "ZJQ_CheckConnection_Title / ZJQ_CheckConnection_Description";

bool AlwaysRight(std::int32_t, std::int32_t) { return true; }

class ClassroomFaultsTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { rig = GetParam() ? MakeLoopbackRig() : MakeInProcessRig(); }

  // The teacher makes a lesson; a pupil (a new device, or `pupilDevice`
  // opening the link) joins it, and both reach the pupil's first task.
  void ALessonUpToTheFirstTask(std::optional<std::size_t> pupilDevice = std::nullopt) {
    const std::string link = rig->TeacherCreatesTheLesson(teacher);
    ASSERT_FALSE(link.empty()) << rig->Logs();
    if (pupilDevice) {
      pupil = *pupilDevice;
      ASSERT_TRUE(rig->OpensTheLink(pupil, teacher, link)) << rig->Logs();
      ASSERT_TRUE(rig->PupilInTheLobby(pupil)) << rig->Logs();
    } else {
      pupil = rig->Start("pupil " + std::to_string(rig->Count()), link);
      ASSERT_TRUE(rig->PupilInTheLobby(pupil)) << rig->Logs();
    }
    ASSERT_TRUE(rig->TeacherSeesThePupil(teacher)) << rig->Logs();
    rig->GiveChild(pupil, AlwaysRight);
    ASSERT_TRUE(rig->PupilReadyAndTeacherStarts(pupil, teacher)) << rig->Logs();
    ASSERT_TRUE(rig->AllWaitForAnswer({teacher, pupil})) << rig->Logs();
    EXPECT_EQ(rig->Task(teacher), rig->Task(pupil));
  }
  // ...and on to the victory view on both, with the same result.
  void PlayedToTheEnd() {
    ASSERT_TRUE(rig->AllShowVictory({teacher, pupil})) << rig->Logs();
    EXPECT_EQ(rig->Results(pupil), Results{ResultType::Completed});
    EXPECT_EQ(rig->Results(teacher), rig->Results(pupil));
  }

  bool HasButton(std::size_t device) { return rig->HasErrorButton(device); }
  // Presses the error view's button as its template does.
  void PressTheButton(std::size_t device) { ASSERT_TRUE(rig->PressErrorButton(device)) << rig->Logs(); }
  bool InLessonSelection(std::size_t device) { return rig->ShowsLessonSelection(device); }

  std::unique_ptr<ClassroomRig> rig;
  std::size_t teacher = 0, pupil = 0;
};

TEST_P(ClassroomFaultsTest, TheServerGoingAwayThenReconnectingFromTheErrorViewLeadsToANewLesson) {
  teacher = rig->Start("teacher", kTeacherAddress);
  ALessonUpToTheFirstTask();
  rig->StopServer();
  const std::string closed = std::string(kLostConnection) + " (DisconnectCause: RelayClosed)";
  ASSERT_TRUE(rig->RunUntil([&] { return rig->Error(teacher) == closed && rig->Error(pupil) == closed; }))
      << rig->Logs();
  ASSERT_TRUE(HasButton(teacher) && HasButton(pupil));
  // While the service is away, the button's connect fails and the view
  // comes back, with its button (a refused connect in process says no
  // more; over loopback the failed connect is its detail).
  PressTheButton(teacher);
  const std::string refused =
      std::string(kLostConnection) + (GetParam() ? " (DisconnectCause: ConnectFailed)" : "");
  ASSERT_TRUE(rig->RunUntil([&] { return rig->Error(teacher) == refused; })) << rig->Logs();
  EXPECT_TRUE(HasButton(teacher));

  // Back: the teacher's button connects and reaches lesson selection; the
  // pupil's reconnects too, finds its old lesson gone with the service,
  // then opens the new lesson's link.
  rig->StartServer();
  PressTheButton(teacher);
  PressTheButton(pupil);
  ASSERT_TRUE(rig->RunUntil([&] { return InLessonSelection(teacher); })) << rig->Logs();
  ASSERT_TRUE(rig->RunUntil([&] {
    return rig->Error(pupil) == std::optional<std::string>("ZJQ_RoomNotFound_Title / ZJQ_RoomNotFound_Description");
  })) << rig->Logs();
  ALessonUpToTheFirstTask(pupil);
  PlayedToTheEnd();
}

TEST_P(ClassroomFaultsTest, ThePupilsDeviceGoingAwayThenTheTeachersButtonLeadsToANewLesson) {
  teacher = rig->Start("teacher", kTeacherAddress);
  ALessonUpToTheFirstTask();
  const std::size_t gone = pupil;
  rig->Disconnect(gone);
  ASSERT_TRUE(rig->RunUntil([&] { return rig->Error(teacher).has_value(); })) << rig->Logs();
  EXPECT_EQ(rig->Error(teacher), std::optional<std::string>("ZJQ_TeacherDisconnect_Title / ZJQ_AllStudentsLeft"));
  ASSERT_TRUE(HasButton(teacher));
  PressTheButton(teacher);
  ASSERT_TRUE(rig->RunUntil([&] { return InLessonSelection(teacher); })) << rig->Logs();
  // The gone pupil's place in the room is free once its time to live is
  // over; then the pupil's device, started again, opens the new link.
  ASSERT_TRUE(rig->RunUntil([&] { return rig->Client(teacher).CurrentRoom()->PlayerCount() == 1; })) << rig->Logs();
  ALessonUpToTheFirstTask();
  EXPECT_NE(pupil, gone);
  PlayedToTheEnd();
}

TEST_P(ClassroomFaultsTest, TheTeachersDeviceGoingAwayThenANewLessonReachesThePupilsErrorView) {
  teacher = rig->Start("teacher", kTeacherAddress);
  ALessonUpToTheFirstTask();
  rig->Disconnect(teacher);
  ASSERT_TRUE(rig->RunUntil([&] { return rig->Error(pupil).has_value(); })) << rig->Logs();
  EXPECT_EQ(rig->Error(pupil), std::optional<std::string>("ZJQ_TeacherDisconnect_Title / "
                                                          "ZJQ_TeacherDisconnect_Description (Master was "
                                                          "switched to actor 2)"));
  // The pupil's view has no button: pressing where it would be does nothing.
  EXPECT_FALSE(HasButton(pupil));
  PressTheButton(pupil);
  rig->StepFrames(10);
  EXPECT_TRUE(rig->Error(pupil).has_value());
  // The teacher's own device, told of its lost connection in process,
  // reconnects with its button; over loopback (a device closed under
  // itself is told nothing) the teacher's device starts again.
  if (rig->RunUntil([&] { return HasButton(teacher); }, 200)) {
    EXPECT_EQ(rig->Error(teacher), std::string(kLostConnection) + " (DisconnectCause: Timeout)");
    PressTheButton(teacher);
    ASSERT_TRUE(rig->RunUntil([&] { return InLessonSelection(teacher); })) << rig->Logs();
  } else {
    ASSERT_TRUE(GetParam()) << "in process the dropped device shows its error";
    teacher = rig->Start("teacher again", kTeacherAddress);
  }
  // The pupil opens the new lesson's link from its error view.
  ALessonUpToTheFirstTask(pupil);
  PlayedToTheEnd();
}

INSTANTIATE_TEST_SUITE_P(Transports, ClassroomFaultsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("OverLoopback") : std::string("InProcess");
                         });

}  // namespace
}  // namespace Tests::Classroom
