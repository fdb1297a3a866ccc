// The application's two courses played stand-alone from their built-in
// bundles, level by level: the child picks the section, then the level on
// the map (a level the map keeps closed is started as a host starts one),
// plays every activity with the scripted child's right answer and the pass
// button the solved activity shows, sees the result of three stars and comes
// back to the map, the level completed. Every template and voice a level
// needs comes from the bundles: nothing is downloaded and nothing is logged
// as an error.
#include <gtest/gtest.h>

#include "lessons/games/demo/partner_child.h"
#include "velmora/core/testing/velmora_flow_test_support.h"
#include "velmora/math/math_activities.h"

namespace Halcyra::Velmora {
namespace {

using Core::LevelVelmoraState;
using Core::SelectLevelVelmoraState;
using Core::SelectSectionVelmoraState;
using Halcyra::App::Components::UI::AdvancedButton;
using Testing::FlowDevice;
using Visual = Core::Ui::VelmoraSelectLevelItemController::VisualState;

struct CourseLevel {
  std::string config, section, level;
  std::size_t activities;
};

std::string NameOf(const ::testing::TestParamInfo<CourseLevel>& info) { return info.param.level; }

class VelmoraCoursesFlowTest : public ::testing::TestWithParam<CourseLevel> {};

// The activity running in the level (none between activities).
std::shared_ptr<VelmoraActivityControllerBase> Running(FlowDevice& d) {
  auto level = d.State<LevelVelmoraState>();
  if (!level || level->ResultView()) return nullptr;
  auto state = std::dynamic_pointer_cast<VelmoraActivityStateCommon>(level->Context()->StateMachine().State());
  auto controller = state ? state->Controller() : nullptr;
  return controller && !controller->IsDisposed() ? controller : nullptr;
}

TEST_P(VelmoraCoursesFlowTest, EveryLevelPlaysFromTheBuiltInBundlesToItsResultAndBackToTheMap) {
  const auto& c = GetParam();
  FlowDevice::Options options;
  options.configPath = c.config;
  FlowDevice d(options);
  RegisterVelmoraCourseActivitiesWithAnswers();
  d.Start();

  ASSERT_TRUE(d.RunUntil([&] {
    auto state = d.State<SelectSectionVelmoraState>();
    return state && state->Window();
  }));
  d.device.StepFrames(1);
  for (const auto& item : d.State<SelectSectionVelmoraState>()->Window()->Items())
    if (item->Description()->Id == c.section) FlowDevice::Tap(item->Instance()->GetComponent<AdvancedButton>().Get());
  ASSERT_TRUE(d.RunUntil([&] {
    auto state = d.State<SelectLevelVelmoraState>();
    return state && state->Map();
  })) << "the map of " << c.section;

  // The level's item: tapped when the map offers it, else started directly.
  const auto section = d.Section(c.section);
  LevelHandle level;
  for (const auto& l : section->Levels)
    if (l->Id == c.level) level = l;
  ASSERT_TRUE(level);
  ASSERT_EQ(level->Activities.size(), c.activities);
  for (const auto& item : d.State<SelectLevelVelmoraState>()->Map()->Items()) {
    if (item->LevelDescription() != level) continue;
    if (item->State() == Visual::NotCompleted || item->State() == Visual::Opened)
      d.TapWorld(item->Transform()->Position());
    else
      d.game->InvokeStartLevel(section, level);
  }
  ASSERT_TRUE(d.RunUntil([&] { return Running(d) != nullptr; }, 10 * 60)) << "the level's first activity";

  // Every activity answered right; its pass button once it is solved.
  Lessons::Games::Demo::PartnerChild child([](std::int32_t, std::int32_t) { return true; }, nullptr,
                                           [&] { return Running(d); });
  // The activity index of each controller that ran, in turn.
  std::vector<int> played;
  std::shared_ptr<VelmoraActivityControllerBase> passed, last;
  const bool ended = d.RunUntil(
      [&] {
        child.Step();
        if (child.Unanswerable()) return true;
        auto running = Running(d);
        auto state = d.State<LevelVelmoraState>();
        if (!state) return false;
        if (running && running != last) {
          last = running;
          played.push_back(state->CurrentActivityIndex());
        }
        if (state->ResultView()) return true;
        const auto& pass = state->LevelWindow()->Informer()->PassButton;
        if (running && running != passed && pass->GetSceneObject()->ActiveInHierarchy() &&
            !Eng::SimulatedInput::Pending()) {
          passed = running;
          FlowDevice::Tap(pass.Get());
        }
        return false;
      },
      300 * 60);
  ASSERT_FALSE(child.Unanswerable()) << *child.Unanswerable();
  ASSERT_TRUE(ended) << "the level's result; activities begun: " << played.size()
                     << (last ? ", the last " + System::TypeNameOf(*last) : std::string());
  std::vector<int> order;
  for (std::size_t i = 0; i < c.activities; ++i) order.push_back(static_cast<int>(i));
  EXPECT_EQ(played, order) << "each activity once, in the level's order";

  auto state = d.State<LevelVelmoraState>();
  EXPECT_EQ(state->SuccessfulCompletedActivities(), static_cast<int>(c.activities)) << "every activity right";
  const auto view = state->ResultView();
  d.device.StepFrames(1);
  FlowDevice::Tap(view->Informer()->GetComponentInChildren<AdvancedButton>().Get());
  ASSERT_TRUE(d.RunUntil([&] {
    auto map = d.State<SelectLevelVelmoraState>();
    return map && map->Map();
  })) << "back on the map";
  const auto record = d.Data()->Get(c.level);
  EXPECT_TRUE(record->Complited);
  EXPECT_EQ(record->ActivitiesCompleted, static_cast<int>(c.activities));
  for (const auto& item : d.State<SelectLevelVelmoraState>()->Map()->Items())
    if (item->LevelDescription() == level) {
      EXPECT_EQ(item->State(), Visual::Opened);
      EXPECT_EQ(item->Hierarchy()->Animator->GetInteger("Stars_count"), 3);
    }
  EXPECT_TRUE(d.web->Requests().empty()) << "all built in";
  for (const auto& line : d.device.Log().Messages(Eng::LogType::Error)) ADD_FAILURE() << line;
  for (const auto& line : d.device.Log().Messages(Eng::LogType::Exception)) ADD_FAILURE() << line;
}

INSTANTIATE_TEST_SUITE_P(Courses, VelmoraCoursesFlowTest,
                         ::testing::Values(CourseLevel{"Velmora/VelmoraMathConfig", "counting", "counting_1", 9},
                                           CourseLevel{"Velmora/VelmoraMathConfig", "counting", "counting_2", 6},
                                           CourseLevel{"Velmora/VelmoraMathConfig", "shapes", "shapes_1", 3},
                                           CourseLevel{"Velmora/VelmoraEnglishConfig", "letters", "letters_1", 1},
                                           CourseLevel{"Velmora/VelmoraEnglishConfig", "letters", "letters_2", 6}),
                         NameOf);

}  // namespace
}  // namespace Halcyra::Velmora
