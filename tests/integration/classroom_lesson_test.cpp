// The classroom lesson end to end: a teacher's and a pupil's device run the
// whole application, on the in-process relay and over a loopback relay,
// with the same steps and assertions.
#include <gtest/gtest.h>

#include <string>

#include "lessons/games/demo/demo_steps.h"
#include "lessons/games/demo/scripted_child.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/states/connect_flow_states.h"
#include "tests/integration/classroom_rig.h"

namespace Tests::Classroom {
namespace {

using namespace ::Lessons::Games::Demo;
using Dedoreruz::States::LessonSelectionGameState;
using Dedoreruz::States::WaitingForTeacherGameState;
using ResultType = Dedoreruz::Classroom::ClassroomLevelGameStateBase::ResultType;

constexpr const char* kTeacherAddress = "lessons://app/?playerType=TEACHER";

template <class S>
bool Is() {
  return std::dynamic_pointer_cast<S>(::Lessons::AppController::SMachine().State()) != nullptr;
}

std::vector<ResultType> ResultsHere() {
  std::vector<ResultType> results;
  if (auto runner = CurrentLevelRunner())
    for (const auto& result : runner->Results()) results.push_back(result->Result);
  return results;
}

class ClassroomLessonTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { rig = GetParam() ? MakeLoopbackRig() : MakeInProcessRig(); }

  // The teacher up to the lobby of the first classroom card; its link.
  std::string TeacherCreatesTheLesson() {
    teacher = rig->Start("teacher", kTeacherAddress);
    EXPECT_TRUE(rig->RunUntil([&] { return rig->On(teacher, [] { return InLessonSelection(); }); }))
        << Logs();
    const auto choices = rig->On(teacher, [] { return ClassroomChoices(); });
    EXPECT_FALSE(choices.empty());
    if (choices.empty()) return {};
    EXPECT_TRUE(rig->On(teacher, [&] { return PickActivity(choices.front()); }));
    EXPECT_TRUE(rig->RunUntil([&] {
      return rig->On(teacher, [] {
        auto view = ClassroomCreationView();
        return view && view->WebLessonLink->Value().has_value() && view->Slot();
      });
    })) << Logs();
    return rig->On(teacher, [] { return ClassroomCreationView()->WebLessonLink->Value().value_or(""); });
  }
  // The pupil opened with the link, in the lobby with its ready button.
  void PupilJoins(const std::string& link) {
    pupil = rig->Start("pupil", link);
    ASSERT_TRUE(rig->RunUntil([&] {
      return rig->On(pupil, [] {
        auto view = ClassroomCreationView();
        return view && view->CanSetIsReady->Value();
      });
    })) << Logs();
  }
  void PupilReadyAndTeacherStarts() {
    rig->On(pupil, [] { ClassroomCreationView()->OnPressReady(); });
    ASSERT_TRUE(rig->RunUntil([&] { return rig->On(teacher, [] { return ClassroomCreationView()->CanStartGame->Value(); }); }));
    rig->On(teacher, [] { ClassroomCreationView()->StartLesson(); });
  }
  bool BothShowVictory() {
    return rig->RunUntil([&] {
      return rig->On(teacher, [] { return OpenVictoryView() != nullptr; }) &&
             rig->On(pupil, [] { return OpenVictoryView() != nullptr; });
    });
  }
  // Both devices' logs, for a failure's message.
  std::string Logs() {
    std::string text;
    for (std::size_t i = 0; i < rig->Count(); ++i) {
      text += "--- " + rig->Device(i).Name() + " " + rig->On(i, [] { return ErrorShown().value_or("no error"); }) + "\n";
      for (const auto& line : LogOf(rig->Device(i))) text += line + "\n";
    }
    return text;
  }
  // The task each device shows (the number, then the targets' numbers).
  std::vector<std::int32_t> Task(std::size_t device) {
    return rig->On(device, [] {
      std::vector<std::int32_t> task;
      if (auto activity = CurrentDragActivity()) {
        task.push_back(activity->Number());
        for (auto n : activity->TargetNumbers()) task.push_back(n);
      }
      return task;
    });
  }

  std::unique_ptr<ClassroomRig> rig;
  std::size_t teacher = 0, pupil = 0;
};

TEST_P(ClassroomLessonTest, TeacherAndPupilPlayARightAndAWrongActivityAndBothRecordTheResults) {
  const std::string link = TeacherCreatesTheLesson();
  ASSERT_FALSE(link.empty());
  rig->On(teacher, [] {
    auto view = ClassroomCreationView();
    EXPECT_TRUE(view->IsTeacher->Value());
    EXPECT_FALSE(view->CanStartGame->Value());  // nobody in the slot, play-alone off
    EXPECT_FALSE(view->Slot()->IsSelected->Value());
  });

  PupilJoins(link);
  // The teacher's slot shows the pupil, not ready: the start waits for it.
  ASSERT_TRUE(rig->RunUntil([&] { return rig->On(teacher, [] { return ClassroomCreationView()->Slot()->IsSelected->Value(); }); }));
  rig->On(teacher, [] {
    EXPECT_FALSE(ClassroomCreationView()->Slot()->IsReady->Value());
    EXPECT_FALSE(ClassroomCreationView()->CanStartGame->Value());
  });
  // Right first, then wrong.
  rig->GiveChild(pupil, [](std::int32_t answered, std::int32_t) { return answered == 0; });
  PupilReadyAndTeacherStarts();

  // The pupil plays; the teacher watches the level screen in spectator mode.
  ASSERT_TRUE(rig->RunUntil([&] {
    return rig->On(teacher, [] { return CurrentDragActivity() && LevelWaitsForAnswer(); }) &&
           rig->On(pupil, [] { return CurrentDragActivity() && LevelWaitsForAnswer(); });
  })) << Logs();
  rig->On(teacher, [] {
    EXPECT_FALSE(ClassroomLessonObject()->IsPlayer);
    EXPECT_TRUE(ClassroomLessonObject()->IsMaster());
    EXPECT_TRUE(CurrentLevelRunner()->LevelViewController()->Informer()->IsSpectatorMode());
    EXPECT_TRUE(CurrentDragActivity()->IsSlave);
  });
  rig->On(pupil, [] {
    EXPECT_TRUE(ClassroomLessonObject()->IsPlayer);
    EXPECT_FALSE(CurrentLevelRunner()->LevelViewController()->Informer()->IsSpectatorMode());
    EXPECT_FALSE(CurrentDragActivity()->IsSlave);
  });
  // One seed: the same task on both devices.
  EXPECT_EQ(Task(teacher), Task(pupil));

  ASSERT_TRUE(BothShowVictory()) << Logs();
  for (auto device : {teacher, pupil})
    EXPECT_EQ(rig->On(device, [] { return ResultsHere(); }), (std::vector<ResultType>{ResultType::Completed}));

  // Play again: the same lobby, the pupil ready again, the next game wrong.
  rig->On(teacher, [] { OpenVictoryView()->PlayAgainOnClick(); });
  ASSERT_TRUE(rig->RunUntil([&] {
    return rig->On(pupil, [] { return ClassroomCreationView() && ClassroomCreationView()->CanSetIsReady->Value(); });
  })) << Logs();
  PupilReadyAndTeacherStarts();
  ASSERT_TRUE(rig->RunUntil([&] {
    return rig->On(teacher, [] { return CurrentDragActivity() && LevelWaitsForAnswer(); }) &&
           rig->On(pupil, [] { return CurrentDragActivity() && LevelWaitsForAnswer(); });
  }));
  EXPECT_EQ(Task(teacher), Task(pupil));
  ASSERT_TRUE(BothShowVictory()) << Logs();
  for (auto device : {teacher, pupil})
    EXPECT_EQ(rig->On(device, [] { return ResultsHere(); }), (std::vector<ResultType>{ResultType::Failed}));

  // Change game: the teacher in lesson selection, the pupil waiting.
  rig->On(teacher, [] { OpenVictoryView()->ChangeGameOnCLick(); });
  ASSERT_TRUE(rig->RunUntil([&] {
    return rig->On(teacher, [] { return Is<LessonSelectionGameState>(); }) &&
           rig->On(pupil, [] { return Is<WaitingForTeacherGameState>(); });
  }));
}

INSTANTIATE_TEST_SUITE_P(Transports, ClassroomLessonTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("OverLoopback") : std::string("InProcess");
                         });

}  // namespace
}  // namespace Tests::Classroom
