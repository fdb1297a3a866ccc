#pragma once
// The scripted child puts the turtle with the next number onto the empty
// place (a wrong answer: another turtle).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/choose_and_rods/choose_last_turtle/math_choose_last_turtle_activity.h"
#include "classroom/activities/choose_and_rods/choose_trays_base/choose_answer.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathChooseLastTurtleActivity>, MathChooseLastTurtleActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  const auto& set = a.Choices();
  const int turtle = ChooseAnswer::ChoiceWith(set, a.CorrectAnswer(), right);
  if (turtle < 0 || !a.Turtles()[turtle] || !a.DropPoint()) return std::nullopt;
  return ChildAnswer{{Gesture::DragFromTo(Answers::At(*a.Turtles()[turtle]), a.DropPoint()->Position())},
                     "puts the turtle " + ChooseAnswer::Value(set, turtle) + " after " + std::to_string(a.CorrectAnswer() - 1)};
}

}  // namespace Halcyra::App::Classroom::Activities
