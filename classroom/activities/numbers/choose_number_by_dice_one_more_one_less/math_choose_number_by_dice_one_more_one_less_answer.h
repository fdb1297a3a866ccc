#pragma once
// The scripted child taps the box, then the number one more (less) than the
// dice (a wrong answer: another number).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/numbers/choose_number_by_dice_one_more_one_less/math_choose_number_by_dice_one_more_one_less_activity.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathChooseNumberByDiceOneMoreOneLessActivity>, MathChooseNumberByDiceOneMoreOneLessActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  if (!a.CubeButton()) return std::nullopt;
  for (const auto& button : a.NumberButtons())
    if (button && (button->CurrentNumber() == a.RightNumber()) == right)
      return ChildAnswer{{Gesture::Tap(Answers::At(*a.CubeButton())), Gesture::Tap(Answers::At(*button))},
                         "drops the dice and taps " + std::to_string(button->CurrentNumber())};
  return std::nullopt;
}

}  // namespace Halcyra::App::Classroom::Activities
