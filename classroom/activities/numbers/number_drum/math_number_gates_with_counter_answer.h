#pragma once
// The scripted child turns the drum to the number (a wrong answer: the next
// one).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/numbers/number_drum/drum_answer.h"
#include "classroom/activities/numbers/number_drum/math_number_gates_with_counter_activity.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathNumberGatesWithCounterActivity>, MathNumberGatesWithCounterActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  return ChildAnswer{{DrumAnswer::Turn(a, a.CurrentNumber(), right)},
                     DrumAnswer::Says("the number", a.CurrentNumber(), right, a.MaxNumber())};
}

}  // namespace Halcyra::App::Classroom::Activities
