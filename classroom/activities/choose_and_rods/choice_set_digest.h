#pragma once
// The family's digest fields of a choice set: every choice's value (the
// number or count it shows), the answer, and the value on each drop point.
#include <cstdint>
#include <string>

#include "classroom/framework/choice/math_choose_variant_activity.h"
#include "lessons/platform/sync/state_digest.h"

namespace Halcyra::App::Classroom::Activities {

inline void AddChoiceSetDigest(Dedoreruz::Classroom::StateDigest& digest,
                               const MathChooseVariantActivity::ChoiceSet& set) {
  std::string values;
  for (const int v : set.ChoiceVariants) values += (values.empty() ? "" : " ") + std::to_string(v);
  digest.Add("choices", values);
  digest.Add("answer", static_cast<std::int32_t>(set.CorrectAnswer));
  for (std::size_t d = 0; d < set.PlacedDropPoints.size(); ++d) {
    const int value = set.GetValueInDropPoint(static_cast<int>(d));
    digest.Add("place[" + std::to_string(d) + "]", set.PlacedDropPoints[d] < 0 ? std::string("-") : std::to_string(value));
  }
}

}  // namespace Halcyra::App::Classroom::Activities
