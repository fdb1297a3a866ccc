#pragma once
// The scripted child turns the drum to the missing crystals (a wrong answer:
// the next number).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/numbers/missing_with_counter/math_choose_number_missing_with_counter_activity.h"
#include "classroom/activities/numbers/number_drum/drum_answer.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathChooseNumberMissingWithCounterActivity>, MathChooseNumberMissingWithCounterActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  return ChildAnswer{{DrumAnswer::Turn(a, a.CurrentNumber(), right)},
                     DrumAnswer::Says("the missing crystals", a.CurrentNumber(), right, a.MaxNumber())};
}

}  // namespace Halcyra::App::Classroom::Activities
