// The classroom level on one device, from the developer menu's classroom
// page: the initialisation state loads the classroom content, the level
// runner plays the debug level (the ten frame of the spoken number twice)
// with a scripted child, and the level ends with its results.
#include <gtest/gtest.h>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/choose_ten_frame_voice_number/math_choose_ten_frame_voice_number_activity.h"
#include "lessons/games/classroom/content/classroom_service.h"
#include "lessons/games/classroom/debug/classroom_debug.h"
#include "lessons/games/classroom/level/classroom_level_game_state.h"
#include "lessons/games/demo/lesson_demo_run.h"
#include "lessons/games/demo/scripted_child.h"
#include "lessons/games/testing/lesson_games_test_support.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"

namespace Tests::Classroom {
namespace {

using namespace ::Lessons::Games::Testing;
using Dedoreruz::Classroom::ClassroomLevelGameStateBase;
using Halcyra::App::Classroom::ClassroomDebug;
using Halcyra::App::Classroom::ClassroomService;
using TenFrames = Halcyra::App::Classroom::Activities::MathChooseTenFrameVoiceNumberActivity;
using ResultType = ClassroomLevelGameStateBase::ResultType;
using LevelState = ClassroomLevelGameStateBase::LevelState;

class DeveloperLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    ::Lessons::Games::Demo::StartDemoDevice("lessons://app/?playerType=EMPTY", Halcyra::App::Classroom::Activities::RegisterActivitiesWithAnswers);
    device.StepFrame();
    Dedoreruz::Lessons::DedoreruzService::Instance()->LoadIfNeeded();
    ASSERT_TRUE(device.RunUntil([] { return ClassroomDebug::CurrentMenu() != nullptr; }, 200));
  }
  // The child answers one task (right or wrong) and the runner moves on: a
  // new try, the next activity or the end of the level.
  void Answer(bool right) {
    ::Lessons::Games::Demo::ScriptedChild child([right](std::int32_t, std::int32_t) { return right; });
    const auto waits = [] { return ::Lessons::Games::Demo::LevelWaitsForAnswer(); };
    ASSERT_TRUE(device.RunUntil(
        [&] {
          child.Step();
          return child.Answered() == 1;
        },
        900));
    ASSERT_FALSE(child.Unanswerable());
    ASSERT_TRUE(device.RunUntil([&] { return !waits() || !Runner()->LevelViewController(); }, 60));
    ASSERT_TRUE(device.RunUntil([&] { return waits() || !Runner()->LevelViewController(); }, 900));
  }
  Eng::Handle<TenFrames> Activity() {
    auto runner = Runner();
    auto activity = runner ? runner->CurrentActivityView() : nullptr;
    return Eng::Handle<TenFrames>(dynamic_cast<TenFrames*>(activity.Get()));
  }

  Eng::Device device{ApplicationDeviceOptions("developer")};
  Eng::Device::Scope scope{device};
};

TEST_F(DeveloperLevel, ADebugLevelPlaysItsActivityTwiceOnOneObjectAndEndsWithTheStars) {
  // The pack's descriptors by their debug block; the ten frame's entry.
  const auto* menu = ClassroomDebug::CurrentMenu();
  Eng::Handle<ClassroomDebug::Descriptor> tenFrames;
  for (const auto& [block, descriptors] : menu->Blocks)
    for (const auto& descriptor : descriptors)
      if (descriptor && descriptor->Name() == "MathChooseTenFrameVoiceNumber") tenFrames = descriptor;
  ASSERT_TRUE(tenFrames);
  menu->Click(tenFrames, 1);

  // The initialisation state holds the level back until the content loaded.
  ASSERT_TRUE(device.RunUntil([] { return Runner() != nullptr; }, 200));
  EXPECT_TRUE(ClassroomService::Instance()->IsLoaded());
  // With work on mistakes, the third wrong answer ends an activity failed.
  ClassroomService::Instance()->SetCanStartWorkOnMistakes(true);
  auto runner = Runner();
  ASSERT_TRUE(runner->Level());
  EXPECT_EQ(runner->Level()->Id, std::optional<std::string>("DebugLevel"));
  EXPECT_EQ(runner->Level()->Result, 1);
  ASSERT_EQ(runner->Level()->ActivityCount(), 2);
  EXPECT_EQ((*runner->Level()->Activities)[0], (*runner->Level()->Activities)[1]);

  Answer(true);
  ASSERT_EQ(runner->Results().size(), 1u);
  EXPECT_EQ(runner->Results()[0]->Result, ResultType::Completed);
  auto first = Activity();
  ASSERT_TRUE(first);
  // The second entry is of the same kind: the object is shown again.
  ASSERT_TRUE(device.RunUntil([&] { return runner->CurrentActivityIndex == 1 && Activity(); }, 600));
  EXPECT_EQ(Activity(), first);
  EXPECT_EQ(runner->LevelViewController()->Informer()->Items()[0]->State(), std::optional(LevelState::Completed));
  EXPECT_EQ(runner->LevelViewController()->Informer()->Items()[1]->State(), std::optional(LevelState::Current));

  // The first two wrong answers play the goodbye and try the same activity
  // again; the third ends it failed.
  Answer(false);
  Answer(false);
  EXPECT_EQ(runner->Results().size(), 1u);
  EXPECT_EQ(runner->CurrentActivityIndex, 1);
  Answer(false);
  ASSERT_EQ(runner->Results().size(), 2u);
  EXPECT_EQ(runner->Results()[1]->Result, ResultType::Failed);
  EXPECT_FLOAT_EQ(runner->GetStarsPercent(), 0.5f);
  // The level is complete: the level screen is gone, the last scene stays.
  EXPECT_FALSE(runner->LevelViewController());
  EXPECT_TRUE(Activity());
  EXPECT_EQ(LinesStartingWith(device, "[ClassroomLevelGameState] Activity time: ").size(), 4u)
      << ::testing::PrintToString(LogOf(device));
  EXPECT_TRUE(Logged(device, "[ClassroomLevelGameState] LoadCurrentActivityView"));
}

// An answer given turn by turn: the child looks again after each turn's
// gestures (a turn may only wait), asks with the same decision, and accepts
// after the last turn; an answer that never ends stops the child unanswered.
TEST_F(DeveloperLevel, ATurnByTurnAnswerLooksAgainAfterEachTurnAndOneWithoutEndIsUnanswerable) {
  using ::Halcyra::App::Classroom::Answers::ChildAnswer;
  using ::Halcyra::App::Classroom::Answers::ChildAnswers;
  using ::Halcyra::App::Classroom::Answers::Gesture;
  std::vector<bool> asked;
  bool endless = false;
  ChildAnswers::Add<TenFrames>([&](TenFrames& activity, bool right) -> std::optional<ChildAnswer> {
    asked.push_back(right);
    if (endless || asked.size() == 1) return ChildAnswer::Wait();
    if (asked.size() == 2) return ChildAnswer{{}, "looks at the frames", true};
    for (const auto& frame : activity.TenFrames())
      if (frame && frame->CurrentNumber() == activity.CurrentNumber())
        return ChildAnswer{{Gesture::Tap(frame->Owner()->TransformPtr()->Position())}, "taps the frame"};
    return std::nullopt;
  });
  const auto* menu = ClassroomDebug::CurrentMenu();
  for (const auto& [block, descriptors] : menu->Blocks)
    for (const auto& descriptor : descriptors)
      if (descriptor && descriptor->Name() == "MathChooseTenFrameVoiceNumber") menu->Click(descriptor, 1);
  ASSERT_TRUE(device.RunUntil([] { return Runner() != nullptr; }, 200));
  auto runner = Runner();

  Answer(true);
  EXPECT_EQ(asked, (std::vector<bool>{true, true, true}));
  ASSERT_EQ(runner->Results().size(), 1u);
  EXPECT_EQ(runner->Results()[0]->Result, ResultType::Completed);

  endless = true;
  asked.clear();
  ::Lessons::Games::Demo::ScriptedChild child([](std::int32_t, std::int32_t) { return false; });
  child.maxTurns = 5;
  ASSERT_TRUE(device.RunUntil(
      [&] {
        child.Step();
        return child.Unanswerable().has_value();
      },
      900));
  EXPECT_EQ(asked, std::vector<bool>(6, false));
  EXPECT_EQ(*child.Unanswerable(),
            "the child does not know how to answer MathChooseTenFrameVoiceNumberActivity wrong: no end after 5 turns");
  EXPECT_EQ(child.Answered(), 0) << "nothing was accepted";
  EXPECT_EQ(runner->Results().size(), 1u);
}

}  // namespace
}  // namespace Tests::Classroom
