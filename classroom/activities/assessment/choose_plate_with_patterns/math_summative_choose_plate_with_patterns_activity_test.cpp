// Block one by pattern: the cycle of forms and its timings, and the joyful
// or sad figure at the accept.
#include <gtest/gtest.h>

#include "classroom/activities/assessment/assessment_test_support.h"
#include "classroom/activities/assessment/choose_plate_with_patterns/math_summative_choose_plate_with_patterns_activity.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathSummativeChoosePlateWithPatternsActivity;
using Type = Activity::Type;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;

Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// The lesson asks for 3. Cell 1 is the right answer to that and cell 2 a wrong one, so the number
// and the cells must change together.
ScriptedChildLesson::Options Lesson() {
  auto options = Testing::ActivityOptions(Activity::kCatalogue.id, 2, {{"number", "3"}});
  options.answer = [](ClassroomActivityBase& base, bool right) {
    auto& a = static_cast<Activity&>(base);
    const Eng::Vector3 plate = a.DropPointNumber()->Owner()->TransformPtr()->Parent()->Position();
    return std::vector<Gesture>{Testing::DragFromTo(a.Numbers()[right ? 1 : 2]->Position(), plate)};
  };
  return options;
}

// Samples the pattern once a frame and notes when its form changes and when it hides, then
// compares the gaps with the default times: 2.0 shown and 0.6 hidden make 2.6 seconds a form.
TEST(MathSummativeChoosePlateWithPatternsTest, ThePatternCyclesHandsDiceTenFrameShownTwoSecondsHiddenSixTenths) {
  ScriptedChildLesson lesson(Lesson());
  lesson.Start(0.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  // (seconds since the start, form) at every change of form; and when the
  // form's animator went to "Hidden".
  std::vector<std::pair<float, Type>> changes{{0.0f, a.Pattern()->CurrentType()}};
  std::vector<float> hides;
  bool shown = false;
  Type form = a.Pattern()->CurrentType();
  EXPECT_EQ(a.Pattern()->CurrentNumber(), 3);
  // 400 frames of 0.02 make 8 seconds, enough for changes at about 2.6, 5.2 and 7.8 and hides at
  // about 2.0, 4.6 and 7.2; the next change, at 10.4, falls outside.
  for (int frame = 1; frame <= 8 * 50; ++frame) {
    lesson.Step(1);
    const float now = static_cast<float>(frame) * 0.02f;
    if (a.Pattern()->CurrentType() != changes.back().second) changes.push_back({now, a.Pattern()->CurrentType()});
    // Each form has its own animator, so the one to read is picked anew each frame.
    const auto& animator = a.Pattern()->CurrentType() == Type::Hands  ? a.Pattern()->Hands()
                           : a.Pattern()->CurrentType() == Type::Dice ? a.Pattern()->Dice()
                                                                       : a.Pattern()->TenFrame();
    const auto* states = animator->Owner()->GetComponent<Eng::Animator>().Get();
    const bool isHidden = Eng::Animator::IsInState(states, "Hidden");
    // A form's own animator goes from "Shown" to "Hidden" (a new form
    // starts hidden until its "Show" is applied).
    if (isHidden && shown && form == a.Pattern()->CurrentType()) hides.push_back(now);
    // Updated only after the test above, so there both values still describe the frame before.
    shown = Eng::Animator::IsInState(states, "Shown");
    form = a.Pattern()->CurrentType();
  }
  // The starting form counts as the first entry, so four entries mean three switches.
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes[0].second, Type::Hands) << "hands first in the first run";
  EXPECT_EQ(changes[1].second, Type::Dice);
  EXPECT_EQ(changes[2].second, Type::TenFrame);
  EXPECT_EQ(changes[3].second, Type::Hands);
  for (std::size_t i = 1; i < changes.size(); ++i)
    EXPECT_NEAR(changes[i].first - changes[i - 1].first, 2.6f, 0.03f);
  ASSERT_GE(hides.size(), 3u);
  EXPECT_NEAR(hides[0], 2.0f, 0.05f);
  // Measured from the second form's own start: 4.6 less 2.6 is 2.0.
  EXPECT_NEAR(hides[1] - changes[1].first, 2.0f, 0.05f);
}

// Both figures are checked for each outcome, so showing the wrong one, or both at once, fails.
TEST(MathSummativeChoosePlateWithPatternsTest, TheAcceptShowsJoyOrSadAndHidesThePattern) {
  for (bool right : {true, false}) {
    ScriptedChildLesson lesson(Lesson());
    lesson.Start();
    lesson.Answer(right);
    // The accept is given on both seats, each within its own device's scope, as the checks below
    // are.
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      Eng::Device::Scope scope(seat->device);
      seat->runner->Accept();
    }
    lesson.Step(2);
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      Eng::Device::Scope scope(seat->device);
      auto& a = Shown(*seat);
      EXPECT_EQ(a.Joy()->ActiveSelf(), right);
      EXPECT_EQ(a.Sad()->ActiveSelf(), !right);
      EXPECT_FALSE(a.Pattern()->Owner()->ActiveSelf());
      EXPECT_EQ(a.Result()->Result, right ? ResultType::Completed : ResultType::Failed);
    }
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
