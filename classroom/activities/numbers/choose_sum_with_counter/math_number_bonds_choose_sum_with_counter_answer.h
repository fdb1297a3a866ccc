#pragma once
// The scripted child turns the drum to the sum (a wrong answer: the next
// number).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/numbers/choose_sum_with_counter/math_number_bonds_choose_sum_with_counter_activity.h"
#include "classroom/activities/numbers/number_drum/drum_answer.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathNumberBondsChooseSumWithCounterActivity>, MathNumberBondsChooseSumWithCounterActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  return ChildAnswer{{DrumAnswer::Turn(a, a.Sum(), right)}, DrumAnswer::Says("the sum", a.Sum(), right, a.MaxNumber())};
}

}  // namespace Halcyra::App::Classroom::Activities
