// The number activity bases: the task read, the standard test, and the move
// kit (Move and both StopMove forms).
#include <gtest/gtest.h>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

// The protected kit, for the tests: a pointer to the base's member, used on
// the activity itself (which is no KitActivity).
class KitActivity : public MathNumberActivity {
 public:
  static constexpr auto SelectedNumber = &KitActivity::_selectedNumber;
};

class MathNumberActivityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterClassroomActivitiesTypes();
    object = Eng::SceneObject::Create("Activity");
    activity = object->AddComponent<MathNumberActivity>();
    mover = Eng::SceneObject::Create("Mover");
  }
  auto& Selected() { return (*activity).*KitActivity::SelectedNumber; }

  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
  Eng::Handle<Eng::SceneObject> object;
  Eng::Handle<MathNumberActivity> activity;
  Eng::Handle<Eng::SceneObject> mover;
};

TEST_F(MathNumberActivityTest, WithoutTaskPropertiesBothNumbersAreZeroAndNothingChosenFails) {
  EXPECT_EQ(activity->MaxNumber(), 3);
  EXPECT_EQ(activity->CurrentNumber(), 2);
  activity->GetProperties();
  EXPECT_EQ(activity->MaxNumber(), 0);
  EXPECT_EQ(activity->CurrentNumber(), 0);
  activity->ResetStateInternal();
  EXPECT_EQ(activity->SelectedNumber(), -1);
  EXPECT_EQ(activity->CheckResult(), MathNumberActivity::ResultType::Failed);
  Selected() = 0;
  EXPECT_EQ(activity->CheckResult(), MathNumberActivity::ResultType::Completed);
}

TEST_F(MathNumberActivityTest, MoveKeepsItsTweenAndCallsBackAfterTheEndOfTheFrame) {
  MathNumberActivity::Tweens tweens(2);
  int called = 0;
  auto handle = activity->StartRoutine(activity->Move(mover->TransformPtr(), 1, &tweens, Eng::Vector3(4, 0, 0),
                                                      false, nullptr, 0.4f, [&] { ++called; }));
  ASSERT_TRUE(tweens[1]);
  EXPECT_FALSE(tweens[0]);
  device.Advance(0.38);
  EXPECT_EQ(called, 0);
  device.Advance(0.1);
  EXPECT_EQ(called, 1);
  EXPECT_FLOAT_EQ(mover->TransformPtr()->Position().x, 4.0f);
  EXPECT_TRUE(handle.IsFinished());
}

TEST_F(MathNumberActivityTest, StopMoveByReferenceAndByIndex) {
  // No routine: with the routine check nothing is stopped ...
  Eng::RoutineHandle none;
  Tweening::TweenPtr tween = Tweening::Move(mover->TransformPtr(), Eng::Vector3(1, 0, 0), 1.0f);
  EXPECT_FALSE(activity->StopMove(none, tween, true));
  EXPECT_TRUE(tween && tween->IsActive());
  // ... without it the tween is killed and cleared.
  auto kept = tween;
  EXPECT_TRUE(activity->StopMove(none, tween, false));
  EXPECT_FALSE(tween);
  EXPECT_FALSE(kept->IsActive());

  // By index: a slot whose routine already ended still answers true, and
  // the arrays keep their entries.
  MathNumberActivity::Tweens tweens(1);
  MathNumberActivity::Routines routines(1);
  routines[0] = activity->StartRoutine(
      activity->Move(mover->TransformPtr(), 0, &tweens, Eng::Vector3(2, 0, 0), true, nullptr, 0.1f, nullptr));
  device.Advance(0.3);
  ASSERT_TRUE(routines[0].IsFinished());
  EXPECT_TRUE(activity->StopMove(0, &routines, &tweens, true));
  EXPECT_TRUE(routines[0]);
  EXPECT_TRUE(tweens[0]);
  // A running move is stopped before its end: no callback, the tween killed.
  int called = 0;
  routines[0] = activity->StartRoutine(activity->Move(mover->TransformPtr(), 0, &tweens, Eng::Vector3(9, 0, 0),
                                                      true, nullptr, 1.0f, [&] { ++called; }));
  device.Advance(0.2);
  EXPECT_TRUE(activity->StopMove(0, &routines, &tweens, true));
  EXPECT_TRUE(routines[0].IsFinished());
  EXPECT_FALSE(tweens[0]->IsActive());
  device.Advance(1.2);
  EXPECT_EQ(called, 0);
  // Indexes outside the arrays read none.
  EXPECT_FALSE(activity->StopMove(5, &routines, &tweens, true));
  EXPECT_TRUE(activity->StopMove(-1, nullptr, nullptr, false));
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
