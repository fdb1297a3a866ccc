#pragma once
// What the choose activities' answers share: the choice to drag, by the value
// it carries.
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/choose_and_rods/choose_trays_base/math_choose_trays_base.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

namespace ChooseAnswer {

// The first choice carrying the value (or, with carrying false, the first
// that does not), other than `skip`; -1 when there is none.
inline int ChoiceWith(const MathChooseVariantActivity::ChoiceSet& set, int value, bool carrying = true, int skip = -1) {
  for (std::size_t i = 0; i < set.ChoiceVariants.size(); ++i)
    if (static_cast<int>(i) != skip && (set.ChoiceVariants[i] == value) == carrying) return static_cast<int>(i);
  return -1;
}

inline std::string Value(const MathChooseVariantActivity::ChoiceSet& set, int choice) {
  return std::to_string(set.ChoiceVariants[static_cast<std::size_t>(choice)]);
}

}  // namespace ChooseAnswer

}  // namespace Halcyra::App::Classroom::Activities
