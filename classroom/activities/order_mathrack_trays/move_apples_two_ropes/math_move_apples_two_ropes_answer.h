#pragma once
// The scripted child slides the wanted number of apples left (split over both
// ropes when both must hold apples); a wrong answer one apple more (one less
// at the top).
#include <optional>
#include <string>
#include <vector>
#include <algorithm>

#include "classroom/activities/order_mathrack_trays/move_apples_two_ropes/math_move_apples_two_ropes.h"
#include "classroom/activities/order_mathrack_trays/rope_answer.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathMoveApplesTwoRopes>, MathMoveApplesTwoRopes& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  int total = a.CorrectAnswer();
  if (!right) total = total < 20 ? total + 1 : total - 1;
  int u = std::min(total, 10);
  if (a.UseBothRopes() && total >= 2) u = std::min(total - 1, 10);
  const int l = total - u;
  return RopesAnswer::Towards(a.Upper().Get(), a.Lower().Get(), u, l,
                              "has " + std::to_string(u) + " and " + std::to_string(l) + " apples on the left for " +
                                  std::to_string(a.CorrectAnswer()));
}

}  // namespace Halcyra::App::Classroom::Activities
