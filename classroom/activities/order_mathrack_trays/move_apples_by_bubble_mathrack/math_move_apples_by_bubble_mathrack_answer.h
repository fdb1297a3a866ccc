#pragma once
// The scripted child slides the bubble's number of apples left (a wrong
// answer: one more, one less at the top).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/order_mathrack_trays/move_apples_by_bubble_mathrack/math_move_apples_by_bubble_mathrack_activity.h"
#include "classroom/activities/order_mathrack_trays/rope_answer.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathMoveApplesByBubbleMathrackActivity>, MathMoveApplesByBubbleMathrackActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  const int n = a.CorrectAnswer();
  const int left = right ? n : (n < 10 ? n + 1 : n - 1);
  return RopesAnswer::Towards(a.Row().Get(), nullptr, left, 0,
                              "slides " + std::to_string(left) + " apples left for the bubble's " + std::to_string(n));
}

}  // namespace Halcyra::App::Classroom::Activities
