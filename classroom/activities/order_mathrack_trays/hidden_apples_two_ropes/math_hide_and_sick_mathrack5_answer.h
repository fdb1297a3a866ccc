#pragma once
// The scripted child hides the number of apples on the two ropes (a wrong
// answer: one more, 19 at the top).
#include <optional>
#include <string>
#include <vector>
#include <algorithm>

#include "classroom/activities/order_mathrack_trays/hidden_apples_two_ropes/math_hide_and_sick_mathrack5_activity.h"
#include "classroom/activities/order_mathrack_trays/rope_answer.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathHideAndSickMathrack5Activity>, MathHideAndSickMathrack5Activity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  const int total = right ? a.CorrectAnswer() : (a.CorrectAnswer() < 20 ? a.CorrectAnswer() + 1 : 19);
  const int u = std::min(total, 10), l = total - u;
  return RopesAnswer::Towards(a.Upper().Get(), a.Lower().Get(), u, l,
                              "hides " + std::to_string(u) + " and " + std::to_string(l) + " apples for " +
                                  std::to_string(a.CorrectAnswer()));
}

}  // namespace Halcyra::App::Classroom::Activities
