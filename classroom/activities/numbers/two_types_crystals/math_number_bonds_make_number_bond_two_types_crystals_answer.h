#pragma once
// The scripted child stamps the plates of the two dice's numbers onto the two
// slots (a wrong answer: the second number first, and a wrong second).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/numbers/two_types_crystals/math_number_bonds_make_number_bond_two_types_crystals_activity.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathNumberBondsMakeNumberBondTwoTypesCrystalsActivity>, MathNumberBondsMakeNumberBondTwoTypesCrystalsActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  const std::int32_t first = right ? a.CurrentNumber() : a.Number2();
  const std::int32_t second = right ? a.Number2() : a.CurrentNumber() + (a.CurrentNumber() == a.Number2());
  const auto plates = static_cast<std::int32_t>(a.Plates().size());
  if (first < 1 || first > plates || second < 1 || second > plates || !a.Slot1() || !a.Slot2()) return std::nullopt;
  return ChildAnswer{{Gesture::DragFromTo(Answers::At(*a.Plates()[static_cast<std::size_t>(first - 1)]), Answers::At(*a.Slot1())),
                      Gesture::DragFromTo(Answers::At(*a.Plates()[static_cast<std::size_t>(second - 1)]), Answers::At(*a.Slot2()))},
                     "stamps " + std::to_string(first) + " and " + std::to_string(second) + " for " +
                         std::to_string(a.CurrentNumber()) + " and " + std::to_string(a.Number2())};
}

}  // namespace Halcyra::App::Classroom::Activities
