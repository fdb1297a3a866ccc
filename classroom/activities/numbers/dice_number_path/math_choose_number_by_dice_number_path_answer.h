/*
 * Answers the task with a single drag from where the slider's handle stands now to the position
 * the slider works out for the target number.
 */
#pragma once
// The scripted child slides the number path's handle to the dice's number (a
// wrong answer: the next one).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/numbers/dice_number_path/math_choose_number_by_dice_number_path_activity.h"
#include "classroom/activities/numbers/number_drum/drum_answer.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathChooseNumberByDiceNumberPathActivity>, MathChooseNumberByDiceNumberPathActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  // Without a slider there is nothing to drag, so no answer is offered.
  if (!a.Slider()) return std::nullopt;
  const std::int32_t target = right ? a.CurrentNumber() : DrumAnswer::Wrong(a.CurrentNumber(), a.NumbersCount());
  const Eng::Vector3 from = a.Slider()->HandlePosition();
  // Takes x from the slider and keeps the handle's own y and z, so the drag runs level along the
  // path.
  const Eng::Vector3 to(a.Slider()->CalculatePositionX(static_cast<float>(target)), from.y, from.z);
  return ChildAnswer{{Gesture::DragFromTo(from, to)},
                     "slides to " + std::to_string(target) + " for the dice of " + std::to_string(a.CurrentNumber())};
}

}  // namespace Halcyra::App::Classroom::Activities
