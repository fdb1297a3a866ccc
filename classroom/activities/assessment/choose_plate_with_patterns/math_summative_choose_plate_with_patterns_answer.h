#pragma once
// The scripted child answers as in block one: the asked number dropped on
// the plate (a wrong answer: a number next to it).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/assessment/block_one/math_summative_block1_answer.h"
#include "classroom/activities/assessment/choose_plate_with_patterns/math_summative_choose_plate_with_patterns_activity.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathSummativeChoosePlateWithPatternsActivity>,
                                                         MathSummativeChoosePlateWithPatternsActivity& a, bool right) {
  return Block1Answer::Give(a, right);
}

}  // namespace Halcyra::App::Classroom::Activities
