// Block one by amount: the lights shown for the asked number, a light on
// the house stays where it was released, and the result is the plate's.
#include <gtest/gtest.h>

#include "classroom/activities/assessment/assessment_test_support.h"
#include "classroom/activities/assessment/choose_plate_with_amount/math_summative_choose_plate_with_amount_activity.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathSummativeChoosePlateWithAmountActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;

Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }
Eng::Vector3 At(const Eng::Component& c) { return c.Owner()->TransformPtr()->Position(); }

// The answer closure may drag a light first and then drops a number on the plate. The state
// closure turns the lights and the plate into text, so that two devices can be compared.
ScriptedChildLesson::Options Lesson(std::string number, bool toHouse) {
  auto options = Testing::ActivityOptions(Activity::kCatalogue.id, 2, {{"number", number}});
  options.answer = [toHouse](ClassroomActivityBase& base, bool right) {
    auto& a = static_cast<Activity&>(base);
    std::vector<Gesture> steps;
    // The release point lies about 0.58 from the house's own position, so a light that snapped to
    // the house would miss the 0.05 allowance checked later.
    if (toHouse)
      steps.push_back(Testing::DragFromTo(At(*a.Lights()[0]), At(*a.House()) + Eng::Vector3(0.5f, 0.3f, 0.0f)));
    // These cells fit only the asked number 3; the test that asks for other numbers does not call
    // Answer.
    const int cell = right ? 1 : 2;  // 3 above the centre, 2 in it
    const Eng::Vector3 plate = a.DropPointNumber()->Owner()->TransformPtr()->Parent()->Position();
    steps.push_back(Testing::DragFromTo(a.Numbers()[cell]->Position(), plate));
    return steps;
  };
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    std::string text;
    for (const auto& light : a.Lights()) {
      // Positions are rounded to tenths: a lit light at x 1.26, y 0.5 reads "o13,5".
      const Eng::Vector3 p = At(*light);
      text += (light->Owner()->ActiveSelf() ? "o" : "-") + std::to_string(static_cast<int>(std::lround(p.x * 10))) + "," +
              std::to_string(static_cast<int>(std::lround(p.y * 10))) + " ";
    }
    return text + "plate " + std::to_string(a.DropPointNumber()->CurrentNumber());
  };
  return options;
}

TEST(MathSummativeChoosePlateWithAmountTest, AsManyLightsAsTheNumberAskesAndAllForMore) {
  // Asking 12 expects 10, because the scene has ten lights and a larger number can only light them
  // all.
  for (const auto& [number, shown] : std::vector<std::pair<std::string, int>>{{"4", 4}, {"9", 9}, {"12", 10}, {"0", 0}}) {
    ScriptedChildLesson lesson(Lesson(number, false));
    lesson.Start(0.1f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    int active = 0;
    for (std::size_t i = 0; i < a.Lights().size(); ++i) {
      const bool on = a.Lights()[i]->Owner()->ActiveSelf();
      active += on ? 1 : 0;
      EXPECT_EQ(on, static_cast<int>(i) < shown) << "the first lights, in order";
    }
    // The loop passes over lights that are not there, so this count is what fails when the scene
    // holds too few.
    EXPECT_EQ(active, shown) << number;
  }
}

// The light is dragged in both rounds, so only the number dropped on the plate can change the
// outcome: 3 gives Completed with "3=true", 2 gives Failed with "3=false".
TEST(MathSummativeChoosePlateWithAmountTest, ALightOnTheHouseStaysAndTheResultIsThePlatesOnBothDevices) {
  for (bool right : {true, false}) {
    ScriptedChildLesson lesson(Lesson("3", true));
    lesson.Start();
    Eng::Vector3 house;
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      house = At(*Shown(lesson.Pupil()).House());
    }
    lesson.Answer(right);
    // Compared before the accept, so a light or plate number that differs between the devices
    // shows up apart from the judging.
    EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      EXPECT_LT((At(*a.Lights()[0]) - (house + Eng::Vector3(0.5f, 0.3f, 0.0f))).Magnitude(), 0.05f)
          << "it stays where it was released";
    }
    ASSERT_TRUE(lesson.AcceptAndWait());
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      EXPECT_EQ(seat->runner->AcceptResults(),
                std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed});
      EXPECT_EQ(Testing::RecordedDetails(*seat), std::vector<std::string>{right ? "3=true" : "3=false"});
    }
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
