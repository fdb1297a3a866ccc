#pragma once
// The scripted child fills both ladders: every box onto the step of its
// number (the left ladder up from the start number, the right one down to
// one); a wrong answer puts only the right row's first box onto the right
// ladder's second step.
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/order_mathrack_trays/move_numbers_5_1/math_move_numbers_5_1.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathMoveNumbers5_1>, MathMoveNumbers5_1& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  auto boxOf = [&a](bool left, std::int32_t number) {
    const auto& variants = a.Choices(left)->ChoiceVariants;
    for (std::size_t i = 0; i < variants.size() && i < a.Boxes(left).size(); ++i)
      if (variants[i] == number && a.Boxes(left)[i]) return static_cast<int>(i);
    return -1;
  };
  if (a.Steps(false).size() < 2) return std::nullopt;
  if (!right) {
    const int box = boxOf(false, a.StartNumber());
    if (box < 0) return std::nullopt;
    return ChildAnswer{{Gesture::DragFromTo(Answers::At(*a.Boxes(false)[static_cast<std::size_t>(box)]), a.Steps(false)[1]->Position())},
                       "puts the " + std::to_string(a.StartNumber()) + " on the right ladder's second step"};
  }
  std::vector<Gesture> gestures;
  for (bool left : {true, false})
    for (std::size_t k = 0; k < a.Steps(left).size(); ++k) {
      const int box = boxOf(left, a.RightNumber(left, k));
      if (box < 0 || !a.Steps(left)[k]) return std::nullopt;
      gestures.push_back(Gesture::DragFromTo(Answers::At(*a.Boxes(left)[static_cast<std::size_t>(box)]), a.Steps(left)[k]->Position()));
    }
  return ChildAnswer{std::move(gestures), "builds the ladder up from " + std::to_string(a.StartNumber()) + " and down to one"};
}

}  // namespace Halcyra::App::Classroom::Activities
