// The classroom lesson end to end: a teacher's and a pupil's device run the
// whole application, on the in-process relay and over a loopback relay,
// with the same steps and assertions. The room search errors, the lobby
// reset's mechanics and forged signals of the plain lesson are in
// lesson_failures_test.cpp; these are the classroom lesson's own paths.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lessons/games/sync/classroom_online_synchronizer.h"
#include "lessons/games/demo/demo_steps.h"
#include "lessons/games/demo/scripted_child.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/app/error_game_state.h"
#include "lessons/platform/states/connect_flow_states.h"
#include "platform/engine/device/application_state.h"
#include "platform/engine/scene/scene.h"
#include "tests/integration/classroom_rig.h"

namespace Tests::Classroom {
namespace {

using namespace ::Lessons::Games::Demo;
using Dedoreruz::States::LessonSelectionGameState;
using Dedoreruz::States::WaitingForTeacherGameState;
using ResultType = Dedoreruz::Classroom::ClassroomLevelGameStateBase::ResultType;
using Results = std::vector<ResultType>;

constexpr const char* kTeacherAddress = "lessons://app/?playerType=TEACHER";
constexpr const char* kWaiting = "Waiting for other player loading";

template <class S>
bool Is() {
  return std::dynamic_pointer_cast<S>(::Lessons::AppController::SMachine().State()) != nullptr;
}

// Log messages of the device that contain the text.
int CountContaining(Eng::Device& device, const std::string& text) {
  int count = 0;
  for (const auto& line : LogOf(device))
    if (line.find(text) != std::string::npos) ++count;
  return count;
}

// The actor number that owns the synchroniser the current device's lesson
// holds (0 without one).
int SynchronizerOwner() {
  auto lesson = ClassroomLessonObject();
  auto sync = lesson ? lesson->SyncBehavior : nullptr;
  auto* view = sync ? sync->GetNetworkView() : nullptr;
  return view ? view->OwnerActorNr() : 0;
}

int LiveSynchronizers() {
  int count = 0;
  for (const auto& sync : Eng::FindObjectsOfType<Dedoreruz::Classroom::ClassroomOnlineSynchronizer>())
    if (sync && !sync->Owner()->IsMarkedForDestroy()) ++count;
  return count;
}

int LiveActivities() {
  int count = 0;
  for (const auto& activity : Eng::FindObjectsOfType<ClassroomActivityBase>())
    if (activity && !activity->Owner()->IsMarkedForDestroy()) ++count;
  return count;
}

bool AlwaysRight(std::int32_t, std::int32_t) { return true; }

class ClassroomLessonTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { rig = GetParam() ? MakeLoopbackRig() : MakeInProcessRig(); }

  // The teacher's device up to the lobby of the first classroom choice.
  std::string TeacherCreatesTheLesson() {
    teacher = rig->Start("teacher", kTeacherAddress);
    const std::string link = rig->TeacherCreatesTheLesson(teacher);
    EXPECT_FALSE(link.empty()) << rig->Logs();
    return link;
  }
  // A pupil's device opened with the link, in the lobby with its ready button.
  std::size_t PupilJoins(const std::string& link, const std::string& name = "pupil") {
    const auto device = rig->Start(name, link);
    EXPECT_TRUE(rig->PupilInTheLobby(device)) << rig->Logs();
    return device;
  }
  // Teacher and pupil from the lobby to the pupil's first task.
  void LessonRunsUpToTheFirstTask() {
    const std::string link = TeacherCreatesTheLesson();
    ASSERT_FALSE(link.empty());
    pupil = PupilJoins(link);
    ASSERT_TRUE(rig->TeacherSeesThePupil(teacher));
    rig->GiveChild(pupil, AlwaysRight);
    ASSERT_TRUE(rig->PupilReadyAndTeacherStarts(pupil, teacher)) << rig->Logs();
    ASSERT_TRUE(rig->AllWaitForAnswer({teacher, pupil})) << rig->Logs();
  }
  // The teacher switches play-alone on in the lobby and starts.
  void TeacherStartsAlone() {
    rig->On(teacher, [] {
      auto view = ClassroomCreationView();
      view->OnPlayAsSelfToggled(true);
      ASSERT_TRUE(view->CanStartGame->Value());
      view->StartLesson();
    });
  }

  std::unique_ptr<ClassroomRig> rig;
  std::size_t teacher = 0, pupil = 0;
};

TEST_P(ClassroomLessonTest, TeacherAndPupilPlayARightAndAWrongAnswerAndBothRecordTheResults) {
  const std::string link = TeacherCreatesTheLesson();
  ASSERT_FALSE(link.empty());
  rig->On(teacher, [] {
    auto view = ClassroomCreationView();
    EXPECT_TRUE(view->IsTeacher->Value());
    EXPECT_FALSE(view->CanStartGame->Value());  // nobody in the slot, play-alone off
    EXPECT_FALSE(view->Slot()->IsSelected->Value());
  });

  pupil = PupilJoins(link);
  // The teacher's slot shows the pupil, not ready: the start waits for it.
  ASSERT_TRUE(rig->TeacherSeesThePupil(teacher));
  rig->On(teacher, [] {
    EXPECT_FALSE(ClassroomCreationView()->Slot()->IsReady->Value());
    EXPECT_FALSE(ClassroomCreationView()->CanStartGame->Value());
  });
  // Right in the first game; in the second wrong once, then right.
  rig->GiveChild(pupil, [](std::int32_t answered, std::int32_t wrongSoFar) { return answered == 0 || wrongSoFar > 0; });
  ASSERT_TRUE(rig->PupilReadyAndTeacherStarts(pupil, teacher));

  // The pupil plays; the teacher watches the level screen in spectator mode.
  ASSERT_TRUE(rig->AllWaitForAnswer({teacher, pupil})) << rig->Logs();
  rig->On(teacher, [] {
    EXPECT_FALSE(ClassroomLessonObject()->IsPlayer);
    EXPECT_TRUE(ClassroomLessonObject()->IsMaster());
    EXPECT_TRUE(CurrentLevelRunner()->LevelViewController()->Informer()->IsSpectatorMode());
    EXPECT_TRUE(CurrentActivity()->IsSlave);
    EXPECT_TRUE(ClassroomLessonObject()->ViewInformer());  // the standard lesson interface
  });
  rig->On(pupil, [] {
    EXPECT_TRUE(ClassroomLessonObject()->IsPlayer);
    EXPECT_FALSE(CurrentLevelRunner()->LevelViewController()->Informer()->IsSpectatorMode());
    EXPECT_FALSE(CurrentActivity()->IsSlave);
  });
  // One seed: the same task on both devices.
  EXPECT_FALSE(rig->Task(teacher).empty());
  EXPECT_EQ(rig->Task(teacher), rig->Task(pupil));
  // The teacher waited for the pupil's assets: on the in-process relay the
  // pupil is always later; over loopback it may have loaded first.
  if (GetParam())
    EXPECT_LE(CountContaining(rig->Device(teacher), kWaiting), 1) << rig->Logs();
  else
    EXPECT_EQ(CountContaining(rig->Device(teacher), kWaiting), 1) << rig->Logs();

  ASSERT_TRUE(rig->AllShowVictory({teacher, pupil})) << rig->Logs();
  for (auto device : {teacher, pupil}) EXPECT_EQ(rig->Results(device), Results{ResultType::Completed});

  for (auto device : {teacher, pupil}) EXPECT_EQ(CountContaining(rig->Device(device), "Activity time: "), 1);

  // Play again: the same lobby, the pupil ready again. The wrong answer is
  // checked on both devices: the goodbye, the same activity again, nothing
  // recorded; the right one after it completes the level.
  rig->On(teacher, [] { OpenVictoryView()->PlayAgainOnClick(); });
  ASSERT_TRUE(rig->PupilInTheLobby(pupil)) << rig->Logs();
  ASSERT_TRUE(rig->PupilReadyAndTeacherStarts(pupil, teacher));
  ASSERT_TRUE(rig->AllWaitForAnswer({teacher, pupil}));
  EXPECT_EQ(rig->Task(teacher), rig->Task(pupil));
  ASSERT_TRUE(rig->AllShowVictory({teacher, pupil})) << rig->Logs();
  for (auto device : {teacher, pupil}) {
    EXPECT_EQ(rig->Results(device), Results{ResultType::Completed});
    EXPECT_EQ(CountContaining(rig->Device(device), "Activity time: "), 3);
  }

  // Change game: the teacher in lesson selection, the pupil waiting.
  rig->On(teacher, [] { OpenVictoryView()->ChangeGameOnCLick(); });
  ASSERT_TRUE(rig->RunUntil([&] {
    return rig->On(teacher, [] { return Is<LessonSelectionGameState>(); }) &&
           rig->On(pupil, [] { return Is<WaitingForTeacherGameState>(); });
  }));
}

TEST_P(ClassroomLessonTest, TheTeacherAloneStartsOnlyWithPlayAloneAndPlaysWithoutWaiting) {
  ASSERT_FALSE(TeacherCreatesTheLesson().empty());
  rig->On(teacher, [] {
    auto view = ClassroomCreationView();
    EXPECT_FALSE(view->CanStartGame->Value());
    // On: the teacher in the slot, selected and ready; the start allowed.
    view->OnPlayAsSelfToggled(true);
    EXPECT_TRUE(view->Slot()->IsSelected->Value());
    EXPECT_TRUE(view->Slot()->IsReady->Value());
    EXPECT_TRUE(view->Slot()->IsMyPlayer->Value());
    EXPECT_TRUE(view->CanStartGame->Value());
    // Off again: the slot cleared, the start forbidden.
    view->OnPlayAsSelfToggled(false);
    EXPECT_FALSE(view->Slot()->IsSelected->Value());
    EXPECT_FALSE(view->CanStartGame->Value());
  });
  rig->GiveChild(teacher, AlwaysRight);
  TeacherStartsAlone();

  // The teacher plays: no spectator mode, no lesson interface, no handshake.
  ASSERT_TRUE(rig->AllWaitForAnswer({teacher})) << rig->Logs();
  rig->On(teacher, [] {
    auto lesson = ClassroomLessonObject();
    EXPECT_TRUE(lesson->IsPlayer);
    EXPECT_TRUE(lesson->IsMaster());
    EXPECT_FALSE(lesson->ViewInformer());
    EXPECT_FALSE(CurrentLevelRunner()->LevelViewController()->Informer()->IsSpectatorMode());
    EXPECT_FALSE(CurrentActivity()->IsSlave);
    EXPECT_TRUE(lesson->ClassroomSync());  // the playing device's synchroniser
    EXPECT_EQ(SynchronizerOwner(), Net::RoomClient::Current().LocalPlayer()->ActorNumber());
  });
  ASSERT_TRUE(rig->AllShowVictory({teacher})) << rig->Logs();
  EXPECT_EQ(rig->Results(teacher), Results{ResultType::Completed});
  auto& device = rig->Device(teacher);
  EXPECT_EQ(CountContaining(device, kWaiting), 0);
  // Index, seed and accept each handled once: one load, one level screen,
  // one accept with its result record.
  EXPECT_EQ(CountContaining(device, "LoadCurrentActivityView"), 1) << rig->Logs();
  EXPECT_EQ(CountContaining(device, "Activity time: "), 1) << rig->Logs();
  EXPECT_EQ(CountContaining(device, "Sending immidiatelly to self"), 1) << rig->Logs();
}

TEST_P(ClassroomLessonTest, APupilWhoseLinkCameBeforeTheRoomFindsItWithTheLinkOpenedAgain) {
  // The link names a lesson room that is not there (yet).
  pupil = rig->Start("pupil", "https://content.localhost/VX/Builds/Release/Stable/index.html?region=eu&lessonId=Classroom_early");
  ASSERT_TRUE(rig->RunUntil([&] { return rig->Error(pupil).has_value(); })) << rig->Logs();
  EXPECT_EQ(rig->Error(pupil), std::optional<std::string>("ZJQ_RoomNotFound_Title / ZJQ_RoomNotFound_Description"));
  EXPECT_FALSE(rig->Client(pupil).IsInRoom());

  // The teacher makes the lesson; the pupil opens the real link from the
  // error screen and plays it through.
  const int lists = CountContaining(rig->Device(pupil), "OnRoomListUpdate");
  const std::string link = TeacherCreatesTheLesson();
  ASSERT_FALSE(link.empty());
  // Once the pupil's room list has the new room.
  ASSERT_TRUE(rig->RunUntil([&] { return CountContaining(rig->Device(pupil), "OnRoomListUpdate") > lists; }));
  rig->On(pupil, [&] { Eng::ApplicationState::ActivateDeepLink(link); });
  ASSERT_TRUE(rig->PupilInTheLobby(pupil)) << rig->Logs();
  ASSERT_TRUE(rig->TeacherSeesThePupil(teacher));
  rig->GiveChild(pupil, AlwaysRight);
  ASSERT_TRUE(rig->PupilReadyAndTeacherStarts(pupil, teacher));
  ASSERT_TRUE(rig->AllWaitForAnswer({teacher, pupil})) << rig->Logs();
  EXPECT_EQ(rig->Task(teacher), rig->Task(pupil));
  ASSERT_TRUE(rig->AllShowVictory({teacher, pupil})) << rig->Logs();
  for (auto device : {teacher, pupil}) EXPECT_EQ(rig->Results(device), Results{ResultType::Completed});
}

TEST_P(ClassroomLessonTest, ALobbyResetEmptiesTheSlotAndTheNextPupilPlaysWithTheNewLink) {
  const std::string first = TeacherCreatesTheLesson();
  ASSERT_FALSE(first.empty());
  pupil = PupilJoins(first);
  ASSERT_TRUE(rig->TeacherSeesThePupil(teacher));
  rig->On(pupil, [] { ClassroomCreationView()->OnPressReady(); });
  ASSERT_TRUE(rig->RunUntil([&] { return rig->On(teacher, [] { return ClassroomCreationView()->CanStartGame->Value(); }); }));

  rig->On(teacher, [] { ClassroomCreationView()->OnResetLobbyClicked(); });
  ASSERT_TRUE(rig->RunUntil([&] { return rig->Error(pupil).has_value(); })) << rig->Logs();
  EXPECT_EQ(rig->Error(pupil),
            std::optional<std::string>("ZJQ_TeacherDisconnect_Title / ZJQ_TeacherDisconnect_Description (Room was restarted)"));
  // The teacher's slot is empty and the start forbidden once the pupil is out.
  ASSERT_TRUE(rig->RunUntil([&] { return rig->Client(teacher).CurrentRoom()->PlayerCount() == 1; }));
  rig->StepFrames(5);
  std::string second;
  rig->On(teacher, [&] {
    auto view = ClassroomCreationView();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->Slot()->IsSelected->Value());
    EXPECT_FALSE(view->CanStartGame->Value());
    second = view->WebLessonLink->Value().value_or("");
  });
  ASSERT_NE(second, first);

  const auto next = PupilJoins(second, "next");
  ASSERT_TRUE(rig->TeacherSeesThePupil(teacher));
  rig->GiveChild(next, AlwaysRight);
  ASSERT_TRUE(rig->PupilReadyAndTeacherStarts(next, teacher));
  ASSERT_TRUE(rig->AllWaitForAnswer({teacher, next})) << rig->Logs();
  rig->On(next, [] { EXPECT_TRUE(ClassroomLessonObject()->IsPlayer); });
  EXPECT_EQ(rig->Task(teacher), rig->Task(next));
  ASSERT_TRUE(rig->AllShowVictory({teacher, next})) << rig->Logs();
  for (auto device : {teacher, next}) EXPECT_EQ(rig->Results(device), Results{ResultType::Completed});
}

TEST_P(ClassroomLessonTest, TheTeacherDroppingOutDuringAnActivityStopsThePupilsLesson) {
  LessonRunsUpToTheFirstTask();
  rig->Disconnect(teacher);
  ASSERT_TRUE(rig->RunUntil([&] { return rig->Error(pupil).has_value(); })) << rig->Logs();
  EXPECT_EQ(rig->Error(pupil), std::optional<std::string>(
                                   "ZJQ_TeacherDisconnect_Title / ZJQ_TeacherDisconnect_Description (Master was "
                                   "switched to actor 2)"));
  // The pupil's lesson has ended: no runner, its activity destroyed, its
  // child idle.
  rig->StepFrames(3);
  rig->On(pupil, [] {
    EXPECT_FALSE(CurrentLevelRunner());
    EXPECT_EQ(LiveActivities(), 0);
  });
  // The teacher's own device reports its lost connection (the in-process
  // relay tells the dropped device; a loopback socket closed under the
  // device is the device's own close and tells it nothing).
  if (GetParam()) return;
  ASSERT_TRUE(rig->RunUntil([&] { return rig->Error(teacher).has_value(); })) << rig->Logs();
  EXPECT_EQ(rig->Error(teacher), std::optional<std::string>(
                                     "ZJQ_CheckConnection_Title / ZJQ_CheckConnection_Description (DisconnectCause: "
                                     "Timeout)"));
}

TEST_P(ClassroomLessonTest, PlayAgainTakesALateJoinerWhoGetsTheLessonFromTheCreationCacheAndPlays) {
  const std::string link = TeacherCreatesTheLesson();
  ASSERT_FALSE(link.empty());
  // First game: the teacher alone.
  rig->GiveChild(teacher, AlwaysRight);
  TeacherStartsAlone();
  ASSERT_TRUE(rig->AllShowVictory({teacher})) << rig->Logs();
  EXPECT_EQ(rig->Results(teacher), Results{ResultType::Completed});
  rig->On(teacher, [] { OpenVictoryView()->PlayAgainOnClick(); });
  ASSERT_TRUE(rig->RunUntil([&] {
    return rig->On(teacher, [] {
      auto view = ClassroomCreationView();
      return view && view->Slot() && view->WebLessonLink->Value().has_value();
    });
  }));
  // The new lobby has a new link to the same room.
  const std::string again = rig->On(teacher, [] { return ClassroomCreationView()->WebLessonLink->Value().value_or(""); });
  EXPECT_NE(again, link);

  // The pupil joins the lobby of the running lesson: the room's cache gives
  // it the lesson object and the teacher's synchroniser.
  pupil = PupilJoins(again);
  ASSERT_TRUE(rig->RunUntil([&] { return rig->On(pupil, [] { return ClassroomLessonObject() != nullptr; }); }))
      << rig->Logs();
  rig->On(pupil, [] {
    EXPECT_EQ(SynchronizerOwner(), 1);
    EXPECT_FALSE(ClassroomLessonObject()->IsMaster());
  });
  // The pupil takes the slot (play-alone goes off) and plays the next game.
  ASSERT_TRUE(rig->TeacherSeesThePupil(teacher));
  rig->On(teacher, [] { EXPECT_FALSE(ClassroomCreationView()->PlayAsSelf->Value()); });
  rig->GiveChild(pupil, AlwaysRight);
  ASSERT_TRUE(rig->PupilReadyAndTeacherStarts(pupil, teacher));
  ASSERT_TRUE(rig->AllWaitForAnswer({teacher, pupil})) << rig->Logs();
  rig->On(teacher, [] { EXPECT_FALSE(ClassroomLessonObject()->IsPlayer); });
  rig->On(pupil, [] { EXPECT_TRUE(ClassroomLessonObject()->IsPlayer); });
  // The pupil's own synchroniser is the lesson's on both devices; the
  // teacher's earlier one stays until the lesson object goes.
  for (auto device : {teacher, pupil})
    rig->On(device, [] {
      EXPECT_EQ(SynchronizerOwner(), 2);
      EXPECT_EQ(LiveSynchronizers(), 2);
    });
  EXPECT_EQ(rig->Task(teacher), rig->Task(pupil));
  ASSERT_TRUE(rig->AllShowVictory({teacher, pupil})) << rig->Logs();
  // A fresh result list on both: the second game's result only.
  for (auto device : {teacher, pupil}) EXPECT_EQ(rig->Results(device), Results{ResultType::Completed});
}

TEST_P(ClassroomLessonTest, ThePupilLeavingDuringAnActivitySendsTheTeacherBackToLessonSelection) {
  LessonRunsUpToTheFirstTask();
  rig->On(pupil, [&] { rig->Client(pupil).LeaveRoom(); });
  ASSERT_TRUE(rig->RunUntil([&] { return rig->Error(teacher).has_value(); })) << rig->Logs();
  EXPECT_EQ(rig->Error(teacher), std::optional<std::string>("ZJQ_TeacherDisconnect_Title / ZJQ_AllStudentsLeft"));
  rig->StepFrames(3);
  rig->On(teacher, [] { EXPECT_EQ(LiveActivities(), 0); });
  // Its one button goes back to lesson selection, from where a new lesson
  // can be made.
  rig->On(teacher, [] {
    auto error = std::dynamic_pointer_cast<::Lessons::States::ErrorGameState>(::Lessons::AppController::SMachine().State());
    ASSERT_TRUE(error && error->OnConfirm);
    error->OnConfirm();
  });
  ASSERT_TRUE(rig->RunUntil([&] { return rig->On(teacher, [] { return InLessonSelection(); }); })) << rig->Logs();
}

// The teacher's frames run at half the pupil's pace, so each of the pupil's
// accepts reaches the teacher while its copy still plays the goodbye of the
// try before (or its failure animation). The teacher restarts that try first,
// as the pupil did before it could answer again, and judges the pupil's
// answer on the restarted copy: the same counts, the same failure count, the
// same result.
TEST_P(ClassroomLessonTest, AWatcherRunningBehindEndsTheLevelWithThePlayingDevicesResult) {
  teacher = rig->Start("teacher", kTeacherAddress);
  ASSERT_TRUE(rig->RunUntil([&] { return rig->On(teacher, [] { return InLessonSelection(); }); }));
  std::optional<CatalogueChoice> tenFrames;
  for (const auto& choice : rig->On(teacher, [] { return ClassroomChoices(); }))
    if (choice.Card == "MathChooseTenFrameVoiceNumber" && choice.Detail == "Hard") tenFrames = choice;
  ASSERT_TRUE(tenFrames);
  const std::string link = rig->TeacherCreatesTheLesson(teacher, tenFrames);
  ASSERT_FALSE(link.empty()) << rig->Logs();
  pupil = PupilJoins(link);
  ASSERT_TRUE(rig->TeacherSeesThePupil(teacher));
  // Wrong three times (each a failed try played again), then right.
  rig->GiveChild(pupil, [](std::int32_t, std::int32_t wrongSoFar) { return wrongSoFar >= 3; });
  ASSERT_TRUE(rig->PupilReadyAndTeacherStarts(pupil, teacher)) << rig->Logs();
  ASSERT_TRUE(rig->AllWaitForAnswer({teacher, pupil})) << rig->Logs();
  EXPECT_EQ(rig->Task(teacher), rig->Task(pupil));

  rig->SetStride(teacher, 2);
  ASSERT_TRUE(rig->RunUntil([&] { return rig->On(pupil, [] { return OpenVictoryView() != nullptr; }); }))
      << rig->Logs();
  EXPECT_EQ(CountContaining(rig->Device(pupil), "Activity time: "), 4);
  // The teacher still has the pupil's last accept ahead of it.
  ASSERT_TRUE(rig->AllShowVictory({teacher, pupil})) << rig->Logs();
  EXPECT_EQ(rig->Results(pupil), Results{ResultType::Completed});
  EXPECT_EQ(rig->Results(teacher), rig->Results(pupil)) << rig->Logs();
  // Both copies drew the counts of every try alike.
  EXPECT_EQ(rig->Task(teacher), rig->Task(pupil));
}

INSTANTIATE_TEST_SUITE_P(Transports, ClassroomLessonTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("OverLoopback") : std::string("InProcess");
                         });

}  // namespace
}  // namespace Tests::Classroom
