/*
 * Turns the activity's current choices into a single drag: the box is looked up by the value it
 * carries, and the drag runs from that box to the drop point, with a text that names both numbers.
 */
#pragma once
// The scripted child gives the monkey the box holding the bubble's apples (a
// wrong answer: another box).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/choose_and_rods/choose_number_by_bubble_box/math_choose_number_by_bubble_box_activity.h"
#include "classroom/activities/choose_and_rods/choose_trays_base/choose_answer.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathChooseNumberByBubbleBoxActivity>, MathChooseNumberByBubbleBoxActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  const auto& set = a.Choices();
  const int box = ChooseAnswer::ChoiceWith(set, a.CorrectAnswer(), right);
  // The index is tested first because -1, meaning no fitting choice, must not reach the box list.
  // Without a box or a drop point there is no answer at all, rather than a drag to nowhere.
  if (box < 0 || !a.Boxes()[box] || !a.DropPoint()) return std::nullopt;
  return ChildAnswer{{Gesture::DragFromTo(Answers::At(*a.Boxes()[box]), a.DropPoint()->Position())},
                     "gives the monkey the box of " + ChooseAnswer::Value(set, box) + " apples for " +
                         std::to_string(a.CorrectAnswer())};
}

}  // namespace Halcyra::App::Classroom::Activities
