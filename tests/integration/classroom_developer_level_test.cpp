// The classroom level on one device, from the developer menu's classroom
// page: the initialisation state loads the classroom content, the level
// runner plays the debug level (the ten frame of the spoken number twice)
// with a scripted child, and the level ends with its results.
#include <gtest/gtest.h>

#include <algorithm>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/choose_ten_frame_voice_number/math_choose_ten_frame_voice_number_activity.h"
#include "lessons/games/classroom/content/classroom_service.h"
#include "lessons/games/classroom/debug/classroom_debug.h"
#include "lessons/games/classroom/level/classroom_level_game_state.h"
#include "lessons/games/demo/lesson_demo_run.h"
#include "lessons/games/demo/scripted_child.h"
#include "lessons/games/testing/lesson_games_test_support.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/ui/ui_controller.h"
#include "lessons/platform/ui/views.h"
#include "platform/engine/scene/scene.h"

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

// The ten frame's descriptor among the pack's, and a click on its level.
void ClickTenFrames(int level) {
  const auto* menu = ClassroomDebug::CurrentMenu();
  for (const auto& [block, descriptors] : menu->Blocks)
    for (const auto& descriptor : descriptors)
      if (descriptor && descriptor->Name() == "MathChooseTenFrameVoiceNumber") menu->Click(descriptor, level);
}

// The pass command (bound to the level screen's pass button): the
// activity's current result is added, its item takes Passed (an unanswered
// activity's result is still Passed) and the next activity starts; after
// the last one the level is complete, with no completed result.
TEST_F(DeveloperLevel, ThePassCommandAddsTheResultMarksTheItemAndMovesOn) {
  ClickTenFrames(1);
  ASSERT_TRUE(device.RunUntil([] { return ::Lessons::Games::Demo::LevelWaitsForAnswer(); }, 900));
  auto runner = Runner();
  const auto view = runner->LevelViewController();
  ASSERT_TRUE(view && view->OnPassClickedAction);
  view->OnPassClickedAction();
  ASSERT_EQ(runner->Results().size(), 1u);
  EXPECT_EQ(runner->Results()[0]->Result, ResultType::Passed);
  EXPECT_EQ(runner->Results()[0], Activity()->Result()) << "the activity's own result object";
  EXPECT_EQ(view->Informer()->Items()[0]->State(), std::optional(LevelState::Passed));
  ASSERT_TRUE(device.RunUntil([&] { return runner->CurrentActivityIndex == 1 && ::Lessons::Games::Demo::LevelWaitsForAnswer(); }, 900));
  EXPECT_EQ(view->Informer()->Items()[1]->State(), std::optional(LevelState::Current));

  view->OnPassClickedAction();
  ASSERT_EQ(runner->Results().size(), 2u);
  EXPECT_EQ(view->Informer()->Items()[1]->State(), std::optional(LevelState::Passed));
  EXPECT_FALSE(runner->LevelViewController()) << "the level is complete";
  EXPECT_FLOAT_EQ(runner->GetStarsPercent(), 0.0f);
}

// The content service loads its three steps behind one loading view: the
// detail lists the steps at the start and then the finished ones; the
// language is "english", capitalised "English" in the activity's asset
// keys, and localised clips are found by name + "_" + the language, upper
// case.
TEST_F(DeveloperLevel, TheContentServiceLoadsItsStepsAndBuildsTheKeysFromTheLanguage) {
  auto service = ClassroomService::Instance();
  ASSERT_TRUE(service);
  ASSERT_FALSE(service->IsLoaded());
  EXPECT_EQ(service->CapitalizedLanguageName(), "") << "no language before the first load";
  // The one loading view, opened first so that every text given to it is
  // heard.
  auto loading = ::Lessons::AppController::UI()->ShowLoading();
  ASSERT_TRUE(loading);
  std::vector<std::string> details, progress;
  auto detailHeard = loading->Data->OnValueChanged.Subscribe([&](UIBinding::Base::Property&) {
    if (!service->IsLoaded()) details.push_back(loading->Data->Value().value_or("(none)"));
  });
  auto progressHeard = loading->Progress->OnValueChanged.Subscribe([&](UIBinding::Base::Property&) {
    if (!service->IsLoaded()) progress.push_back(loading->Progress->Value().value_or("(none)"));
  });
  ClickTenFrames(0);
  ASSERT_TRUE(device.RunUntil([&] { return service->IsLoaded(); }, 600));
  detailHeard->Dispose();
  progressHeard->Dispose();
  ASSERT_GE(details.size(), 2u);
  EXPECT_EQ(details.front(), "config, localization, view");
  EXPECT_EQ(details.back(), "config&localization&view");
  // In between, the finished steps in their order (none yet: empty).
  const std::vector<std::string> finished = {"",           "config",           "localization",
                                             "view",       "config&localization", "config&view",
                                             "localization&view", "config&localization&view"};
  for (std::size_t i = 1; i < details.size(); ++i)
    EXPECT_NE(std::find(finished.begin(), finished.end(), details[i]), finished.end()) << details[i];
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), "0");
  EXPECT_EQ(progress.back(), "100");

  EXPECT_EQ(service->LanguageName(), std::optional<std::string>("english"));
  EXPECT_EQ(service->CapitalizedLanguageName(), "English");
  EXPECT_TRUE(service->LoadLocalizedSound("Classroom_goodbye_success", false))
      << "the clip CLASSROOM_GOODBYE_SUCCESS_ENGLISH of the language label";
  EXPECT_TRUE(service->LoadLocalizedSound("classroom_GOODBYE_failure", true));
  EXPECT_FALSE(service->LoadLocalizedSound("Classroom_no_such_clip", false));

  ASSERT_TRUE(device.RunUntil([] { return Runner() != nullptr && Runner()->CurrentActivityDescriptor(); }, 600));
  auto runner = Runner();
  auto descriptor = runner->CurrentActivityDescriptor();
  const auto files = descriptor->LocalizationFiles();
  descriptor->SetLocalizationFiles({"TenFrameWords", "TenFrameHints"});
  std::vector<std::string> keys;
  for (const auto& entry : runner->GetAssetCatalogEntriesForActivity(runner->CurrentActivityData()))
    keys.push_back(entry->Key().Text());
  descriptor->SetLocalizationFiles(files);
  EXPECT_EQ(keys, (std::vector<std::string>{"Assets/Resources/Classroom/Activities/Numbers/MathChooseTenFrameVoiceNumber/"
                                            "MathChooseTenFrameVoiceNumberView.prefab",
                                            "TenFrameWords_English", "TenFrameHints_English"}));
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
