#pragma once
// The classroom activities of this build that the demo's scripted child can
// play: their types, and how the child answers each (the gestures of a
// right or a wrong answer), registered on the current device. Shared by
// lesson-demo, lesson-client, the classroom scenarios and the lesson
// benchmark; a new activity joins the demo with its catalogue row, its
// content and one answer here (given at once, or turn by turn where the
// task is dealt a part at a time).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/choose_biggest_smallest_by_ten_frame/math_choose_biggest_smallest_by_ten_frame_activity.h"
#include "classroom/activities/numbers/choose_number_by_dice_one_more_one_less/math_choose_number_by_dice_one_more_one_less_activity.h"
#include "classroom/activities/numbers/choose_number_difference_by_ten_frame/math_choose_number_difference_by_ten_frame_activity.h"
#include "classroom/activities/numbers/choose_number_sum_by_ten_frame/math_choose_number_sum_by_ten_frame_activity.h"
#include "classroom/activities/numbers/choose_ten_frame_voice_number/math_choose_ten_frame_voice_number_activity.h"
#include "apps/lesson-demo/cards_answers.h"
#include "apps/lesson-demo/drum_answers.h"
#include "apps/lesson-demo/number_bonds_answers.h"
#include "apps/lesson-demo/trays_answers.h"
#include "apps/lesson-demo/rods_answers.h"
#include "apps/lesson-demo/order_trays_answers.h"
#include "apps/lesson-demo/ropes_answers.h"
#include "apps/lesson-demo/stairs_answers.h"
#include "apps/lesson-demo/assessment_answers.h"
#include "lessons/games/demo/scripted_child.h"

namespace Demo {

inline void RegisterActivityAnswers() {
  using namespace Lessons::Games::Demo;
  using TenFrames = Halcyra::App::Classroom::Activities::MathChooseTenFrameVoiceNumberActivity;
  Halcyra::App::Classroom::Activities::RegisterClassroomActivitiesTypes();
  // Tap the ten frame that holds the spoken number (or another one).
  ChildAnswers::Add<TenFrames>([](TenFrames& activity, bool right) -> std::optional<ChildAnswer> {
    for (const auto& frame : activity.TenFrames())
      if (frame && (frame->CurrentNumber() == activity.CurrentNumber()) == right)
        return ChildAnswer{{Gesture::Tap(frame->Owner()->TransformPtr()->Position())},
                           "taps the ten frame of " + std::to_string(frame->CurrentNumber()) + " for " +
                               std::to_string(activity.CurrentNumber())};
    return std::nullopt;
  });
  // Tap the button of the frame with more (fewer) animals, or the other.
  using Biggest = Halcyra::App::Classroom::Activities::MathChooseBiggestSmallestByTenFrameActivity;
  ChildAnswers::Add<Biggest>([](Biggest& activity, bool right) -> std::optional<ChildAnswer> {
    const bool parrots = (activity.IsMore() == (activity.CurrentNumber2() < activity.CurrentNumber())) == right;
    const auto& glow = parrots ? activity.ParrotsButtonHighlight() : activity.MonkeysButtonHighlight();
    if (!glow) return std::nullopt;
    return ChildAnswer{{Gesture::Tap(glow->Owner()->TransformPtr()->Parent()->Position())},
                       std::string("taps the ") + (parrots ? "parrots" : "monkeys")};
  });
  // Turn the drum to the difference (sum), or to the number after it.
  const auto drum = [](auto& activity, bool right) -> std::optional<ChildAnswer> {
    if (!activity.NumbersScroll() || !activity.NumbersLayout()) return std::nullopt;
    const std::int32_t answer = activity.CorrectAnswerNumber();
    return ChildAnswer{{DrumAnswer::Turn(activity, answer, right)},
                       DrumAnswer::Says("the answer", answer, right, activity.MaxNumber())};
  };
  using Difference = Halcyra::App::Classroom::Activities::MathChooseNumberDifferenceByTenFrameActivity;
  using Sum = Halcyra::App::Classroom::Activities::MathChooseNumberSumByTenFrameActivity;
  ChildAnswers::Add<Difference>([drum](Difference& activity, bool right) { return drum(activity, right); });
  ChildAnswers::Add<Sum>([drum](Sum& activity, bool right) { return drum(activity, right); });
  // Tap the box, then the number one more (less) than the dice, or another.
  using Dice = Halcyra::App::Classroom::Activities::MathChooseNumberByDiceOneMoreOneLessActivity;
  ChildAnswers::Add<Dice>([](Dice& activity, bool right) -> std::optional<ChildAnswer> {
    if (!activity.CubeButton()) return std::nullopt;
    for (const auto& button : activity.NumberButtons())
      if (button && (button->CurrentNumber() == activity.RightNumber()) == right)
        return ChildAnswer{{Gesture::Tap(activity.CubeButton()->Owner()->TransformPtr()->Position()),
                            Gesture::Tap(button->Owner()->TransformPtr()->Position())},
                           "drops the dice and taps " + std::to_string(button->CurrentNumber())};
    return std::nullopt;
  });
  RegisterCardsAnswers();
  RegisterDrumAnswers();
  RegisterNumberBondsAnswers();
  RegisterTraysAnswers();
  RegisterRodsAnswers();
  RegisterOrderTraysAnswers();
  RegisterRopesAnswers();
  RegisterStairsAnswers();
  RegisterAssessmentAnswers();
}

}  // namespace Demo
