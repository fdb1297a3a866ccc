#pragma once
// The scripted child turns the drum to the difference (a wrong answer: the
// number after it).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/numbers/choose_number_difference_by_ten_frame/math_choose_number_difference_by_ten_frame_activity.h"
#include "classroom/activities/numbers/number_drum/drum_answer.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathChooseNumberDifferenceByTenFrameActivity>,
                                                         MathChooseNumberDifferenceByTenFrameActivity& a, bool right) {
  return DrumAnswer::TurnToTheAnswer(a, right);
}

}  // namespace Halcyra::App::Classroom::Activities
