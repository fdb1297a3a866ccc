// The whole partner course with the teacher's device running behind the
// pupil's: every built activity played as a partner lesson by the scripted
// child (lesson-demo's, right and wrong answers), the teacher's device
// getting the pupil's ticks in bursts (a slow device reading several at
// once) or stalling at random (its frames stop while the room keeps
// delivering). Every activity must end on both devices with the same result
// and the same digest at the completion and wherever both rest. One CTest
// test per activity, so CI runs them side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "lessons/games/demo/partner_steps.h"
#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/math/math_activities.h"

namespace Halcyra::Velmora {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;
using Lessons::Games::Demo::AnswerMode;

// The course's built activities (asset names).
const std::vector<std::string>& CourseActivities() {
  static const std::vector<std::string> names{
      "CountItems_3",     "CountSeaCreatures_3", "FindTheWay_3",       "FindNumbersCubes_3",
      "FindBucketInSandbox_3", "PickBalloon_4",  "Kites_3",            "PlaceToRightPosition_3",
      "PlaceMagnets_3",   "ConnectPairs_3",      "Tennis_3",           "FindNumberOnSticker_3",
      "ColorByNumber_3",  "PlaceToRightPositionWithFlowers_3",         "PaintObjects_3",
      "Paint4IdenticalForms_3", "CountBerriesInMixer_3", "Conveyor_3", "MeltIce_b",
      "MeltIce_a",        "ChooseLetter_b",      "TraceOutline_b",     "TraceOutline_d",
      "PaintWithPencil_a", "PlaceAnimal_pets"};
  return names;
}

PartnerLessonHarness::Options Behind(const std::string& activity, std::int32_t seed) {
  PartnerLessonHarness::Options options;
  options.activity = activity;
  options.seed = seed;
  options.registerTypes = RegisterVelmoraCourseActivitiesWithAnswers;
  // Behind, what each device's clock brings after an input comes later on
  // the teacher's: compared at the completion and where both rest.
  options.compareFrames = false;
  options.compareAtRest = true;
  return options;
}

std::string ResultText(PartnerLessonHarness& h, std::size_t device) {
  const auto results = h.Results(device);
  if (results.empty()) return "none";
  return std::string(results[0]->Successful ? "successful " : "failed ") + std::to_string(results[0]->Mistakes);
}

// The child plays the activity to its end; both devices end it alike.
void ExpectPlayedAlike(const PartnerLessonHarness::Options& options, AnswerMode answers) {
  PartnerLessonHarness h(options);
  ASSERT_TRUE(h.Start()) << h.Logs();
  h.GiveChild(answers);
  const bool completed = h.RunUntil([&] { return h.CompletedOnBoth(); }, 60 * 600);
  ASSERT_FALSE(h.Unanswerable()) << *h.Unanswerable();
  ASSERT_TRUE(completed) << "pupil " << h.Results(h.Player()).size() << " result(s), teacher "
                         << h.Results(h.Watcher()).size() << "\n"
                         << h.Report();
  EXPECT_EQ(h.ComparedCompletions(), 1u);
  EXPECT_TRUE(h.Differences().empty()) << h.Report();
  EXPECT_EQ(ResultText(h, h.Watcher()), ResultText(h, h.Player()));
}

class PartnerCourseBehind : public ::testing::TestWithParam<std::string> {};

TEST_P(PartnerCourseBehind, EveryCardEndsAlikeWithTheTeachersDeviceGettingThePupilsTicksInBursts) {
  for (const std::int32_t burst : {3, 20, 45, 90, 150})
    for (const auto answers : {AnswerMode::Right, AnswerMode::Wrong}) {
      SCOPED_TRACE("bursts of " + std::to_string(burst) + " frames, " +
                   (answers == AnswerMode::Right ? "right" : "wrong") + " answers");
      auto options = Behind(GetParam(), 1);
      options.behind.BurstFrames = burst;
      // At rest means the teacher's device has had its last burst.
      options.restFrames = 30 + burst;
      ExpectPlayedAlike(options, answers);
    }
}

TEST_P(PartnerCourseBehind, EveryCardEndsAlikeWithTheTeachersDeviceStallingAtRandom) {
  // Up to 50 frames still every up to 300 frames, each seed its own stalls.
  for (const std::int32_t seed : {1, 2, 3, 4})
    for (const auto answers : {AnswerMode::Right, AnswerMode::Wrong}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + (answers == AnswerMode::Right ? "right" : "wrong") +
                   " answers");
      auto options = Behind(GetParam(), seed);
      options.behind.PauseFrames = 50;
      options.behind.PauseEvery = 300;
      options.behind.Seed = static_cast<std::uint64_t>(seed);
      // The teacher's clock stops meanwhile: what its clock brings after an
      // input can come several stalls later.
      options.restFrames = 400;
      ExpectPlayedAlike(options, answers);
    }
}

INSTANTIATE_TEST_SUITE_P(Course, PartnerCourseBehind, ::testing::ValuesIn(CourseActivities()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The list above is the course's: a newly built activity joins the sweep.
TEST(PartnerCourseBehindList, NamesEveryBuiltActivityOfTheCourse) {
  PartnerLessonHarness h(Behind(CourseActivities().front(), 1));
  ASSERT_TRUE(h.Start()) << h.Logs();
  std::vector<std::string> built;
  for (const auto& choice : h.On(PartnerLessonHarness::kTeacher, [] { return Lessons::Games::Demo::PartnerActivities(); }))
    built.push_back(choice.Name);
  auto listed = CourseActivities();
  std::sort(built.begin(), built.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(built, listed);
}

}  // namespace
}  // namespace Halcyra::Velmora
