#pragma once
// The scripted child puts a card at a time onto the plate under the ten frame
// of its number; a wrong answer leaves the last plate empty.
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/assessment/amount_digit/math_preassesment_amount_digit_activity.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathPreassesmentAmountDigitActivity>, MathPreassesmentAmountDigitActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  if (a.Cards().size() < 3 || a.Plates().size() < 3 || a.TenFrames().size() < 3) return std::nullopt;
  for (int i = 0; i < 3; ++i)
    if (a.IsMoving(i)) return ChildAnswer::Wait();
  const int plates = right ? 3 : 2;
  for (int p = 0; p < plates; ++p) {
    const auto& frame = a.TenFrames()[static_cast<std::size_t>(p)];
    if (!frame || a.Plates()[static_cast<std::size_t>(p)]->CurrentNumber() == frame->CurrentNumber()) continue;
    for (const auto& card : a.Cards())
      if (card && card->CurrentNumber() == frame->CurrentNumber())
        return ChildAnswer{{Gesture::DragFromTo(Answers::At(*card), a.PlatePosition(p))},
                           "puts " + std::to_string(card->CurrentNumber()) + " under its ten frame", true};
  }
  return ChildAnswer{{}, right ? "has matched every ten frame" : "leaves the last plate empty"};
}

}  // namespace Halcyra::App::Classroom::Activities
