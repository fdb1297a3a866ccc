#pragma once
// The scripted child puts the gears of a bond onto the wall: the parts on
// places 0 and 2, the whole on 1 (a wrong answer: a part in the middle).
#include <optional>
#include <string>
#include <vector>
#include <array>

#include "classroom/activities/numbers/gears/math_number_bonds_make_number_bond_gears_activity.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathNumberBondsMakeNumberBondGearsActivity>, MathNumberBondsMakeNumberBondGearsActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  std::vector<std::int32_t> numbers;
  for (const auto& gear : a.Gears()) numbers.push_back(gear->CurrentNumber());
  const auto bond = MathNumberBondsMakeNumberBondGearsActivity::FindBond(numbers);
  if (!bond || a.WallNumbers().size() < 3) return std::nullopt;
  const std::array<std::int32_t, 3> onPlace =
      right ? *bond : std::array<std::int32_t, 3>{(*bond)[1], (*bond)[0], (*bond)[2]};
  std::vector<Gesture> gestures;
  std::string said;
  for (std::size_t p = 0; p < 3; ++p) {
    const auto& gear = a.Gears()[static_cast<std::size_t>(onPlace[p])];
    gestures.push_back(Gesture::DragFromTo(Answers::At(*gear), Answers::At(*a.WallNumbers()[p])));
    said += (p ? ", " : "") + std::to_string(gear->CurrentNumber());
  }
  return ChildAnswer{std::move(gestures), "puts the gears " + said + " on the wall"};
}

}  // namespace Halcyra::App::Classroom::Activities
