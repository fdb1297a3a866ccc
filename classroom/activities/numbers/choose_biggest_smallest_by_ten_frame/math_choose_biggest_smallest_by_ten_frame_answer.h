#pragma once
// The scripted child taps the button of the frame with more (fewer) animals
// (a wrong answer: the other one).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/numbers/choose_biggest_smallest_by_ten_frame/math_choose_biggest_smallest_by_ten_frame_activity.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathChooseBiggestSmallestByTenFrameActivity>, MathChooseBiggestSmallestByTenFrameActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  const bool parrots = (a.IsMore() == (a.CurrentNumber2() < a.CurrentNumber())) == right;
  const auto& glow = parrots ? a.ParrotsButtonHighlight() : a.MonkeysButtonHighlight();
  if (!glow) return std::nullopt;
  return ChildAnswer{{Gesture::Tap(glow->Owner()->TransformPtr()->Parent()->Position())},
                     std::string("taps the ") + (parrots ? "parrots" : "monkeys")};
}

}  // namespace Halcyra::App::Classroom::Activities
