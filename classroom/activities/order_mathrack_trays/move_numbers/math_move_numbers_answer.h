#pragma once
// The scripted child puts every box still at home onto the step of its
// number (the start boxes stand on theirs already); a wrong answer puts the
// top step's box onto the lowest step.
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/order_mathrack_trays/move_numbers/math_move_numbers_activity.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathMoveNumbersActivity>, MathMoveNumbersActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  const auto& steps = a.Steps();
  if (steps.size() < 2 || a.Boxes().size() != steps.size()) return std::nullopt;
  auto boxOf = [&a](std::int32_t number) {
    for (std::size_t i = 0; i < a.Boxes().size(); ++i)
      if (a.BoxNumber(i) == number && a.Boxes()[i]) return static_cast<int>(i);
    return -1;
  };
  if (!right) {
    const int box = boxOf(steps.back()->Value());
    if (box < 0) return std::nullopt;
    return ChildAnswer{{Gesture::DragFromTo(Answers::At(*a.Boxes()[static_cast<std::size_t>(box)]), Answers::At(*steps[0]))},
                       "puts the box " + std::to_string(steps.back()->Value()) + " on the lowest step"};
  }
  std::vector<Gesture> gestures;
  std::string said;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const int box = boxOf(steps[k]->Value());
    if (box < 0) return std::nullopt;
    if (a.Choices()->GetDropPointIndexFromChoiceIndex(box) == static_cast<int>(k)) continue;
    gestures.push_back(Gesture::DragFromTo(Answers::At(*a.Boxes()[static_cast<std::size_t>(box)]), Answers::At(*steps[k])));
    said += (said.empty() ? "" : ", ") + std::to_string(steps[k]->Value());
  }
  return ChildAnswer{std::move(gestures), "puts the boxes " + said + " on their steps"};
}

}  // namespace Halcyra::App::Classroom::Activities
