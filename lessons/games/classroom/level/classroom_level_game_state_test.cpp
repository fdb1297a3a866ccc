// The classroom level on one device, from the developer menu's classroom
// page: the initialisation state loads the classroom content, the level
// runner plays the debug level (the activity twice) with a scripted child,
// and the level ends with its results.
#include "lessons/games/classroom/level/classroom_level_game_state.h"

#include <gtest/gtest.h>

#include "lessons/games/classroom/activities/drag_to_target_child.h"
#include "lessons/games/classroom/content/classroom_service.h"
#include "lessons/games/classroom/debug/classroom_debug.h"
#include "lessons/games/demo/scripted_child.h"
#include "lessons/games/testing/lesson_games_test_support.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/ui/ui_controller.h"

namespace Dedoreruz::Classroom {
namespace {

using namespace ::Lessons::Games::Testing;
using Halcyra::App::Classroom::ClassroomDebug;
using Halcyra::App::Classroom::ClassroomService;
using ::Lessons::Games::Demo::DragToTargetChild;
using ResultType = ClassroomLevelGameStateBase::ResultType;
using LevelState = ClassroomLevelGameStateBase::LevelState;

class DeveloperLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    StartApplication("lessons://app/?playerType=EMPTY");
    device.StepFrame();
    Dedoreruz::Lessons::DedoreruzService::Instance()->LoadIfNeeded();
    ASSERT_TRUE(device.RunUntil([] { return ClassroomDebug::CurrentMenu() != nullptr; }, 200));
  }
  // The child answers one task (right or wrong) and the runner moves on: a
  // new try, the next activity or the end of the level.
  void Answer(bool right) {
    ::Lessons::Games::Demo::ScriptedChild child([right](std::int32_t, std::int32_t) { return right; });
    ASSERT_TRUE(device.RunUntil(
        [&] {
          child.Step();
          return child.Answered() == 1;
        },
        900));
    ASSERT_TRUE(device.RunUntil(
        [&] {
          child.Step();
          return !::Lessons::Games::Demo::LevelWaitsForAnswer() || !Runner()->LevelViewController();
        },
        60));
    ASSERT_TRUE(device.RunUntil([] { return ::Lessons::Games::Demo::LevelWaitsForAnswer() || !Runner()->LevelViewController(); }, 900));
  }

  Eng::Device device{ApplicationDeviceOptions("developer")};
  Eng::Device::Scope scope{device};
};

TEST_F(DeveloperLevel, ADebugLevelPlaysItsActivityTwiceOnOneObjectAndEndsWithTheStars) {
  // The pack's descriptors by their debug block; the drag-to-target one
  // is in block 0.
  const auto* menu = ClassroomDebug::CurrentMenu();
  ASSERT_EQ(menu->BlockButtonNames(), (std::vector<std::string>{"Block 1", "Block 2"}));
  ASSERT_EQ(menu->Blocks.at(0).size(), 1u);
  ASSERT_EQ(menu->Blocks.at(0)[0]->Name(), "DemoDragToTarget");
  menu->Click(menu->Blocks.at(0)[0], 1);

  // The initialisation state holds the level back until the content loaded.
  ASSERT_TRUE(device.RunUntil([] { return Runner() != nullptr; }, 200));
  EXPECT_TRUE(ClassroomService::Instance()->IsLoaded());
  auto runner = Runner();
  ASSERT_TRUE(runner->Level());
  EXPECT_EQ(runner->Level()->Id, std::optional<std::string>("DebugLevel"));
  EXPECT_EQ(runner->Level()->Result, 1);
  ASSERT_EQ(runner->Level()->ActivityCount(), 2);
  EXPECT_EQ((*runner->Level()->Activities)[0], (*runner->Level()->Activities)[1]);

  Answer(true);
  ASSERT_EQ(runner->Results().size(), 1u);
  EXPECT_EQ(runner->Results()[0]->Result, ResultType::Completed);
  auto first = DragActivity();
  // The second entry is of the same kind: the object is shown again.
  ASSERT_TRUE(device.RunUntil([&] { return runner->CurrentActivityIndex == 1 && DragActivity(); }, 600));
  EXPECT_EQ(DragActivity(), first);
  EXPECT_EQ(runner->LevelViewController()->Informer()->Items()[0]->State(), std::optional(LevelState::Completed));
  EXPECT_EQ(runner->LevelViewController()->Informer()->Items()[1]->State(), std::optional(LevelState::Current));

  // Two wrong answers end it failed (the first one plays the goodbye and
  // tries the same activity again).
  Answer(false);
  EXPECT_EQ(runner->Results().size(), 1u);
  EXPECT_EQ(DragActivity()->WrongAnswers(), 1);
  Answer(false);
  ASSERT_EQ(runner->Results().size(), 2u);
  EXPECT_EQ(runner->Results()[1]->Result, ResultType::Failed);
  EXPECT_FLOAT_EQ(runner->GetStarsPercent(), 0.5f);
  // The level is complete: the level screen is gone, the last scene stays.
  EXPECT_FALSE(runner->LevelViewController());
  EXPECT_TRUE(DragActivity());
  EXPECT_EQ(LinesStartingWith(device, "[ClassroomLevelGameState] Activity time: ").size(), 3u)
      << ::testing::PrintToString(LogOf(device));
  EXPECT_TRUE(Logged(device, "[ClassroomLevelGameState] LoadCurrentActivityView"));
}

}  // namespace
}  // namespace Dedoreruz::Classroom
