#pragma once
// The scripted child puts two stones onto the two places: a pair that makes
// the sum (a wrong answer: a pair that does not).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/numbers/choose_terms/math_number_bonds_choose_terms_activity.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathNumberBondsChooseTermsActivity>, MathNumberBondsChooseTermsActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  const auto& stones = a.Stones();
  const auto& places = a.Places();
  if (places.size() < 2) return std::nullopt;
  for (std::size_t i = 0; i < stones.size(); ++i)
    for (std::size_t j = i + 1; j < stones.size(); ++j) {
      if ((stones[i]->CurrentNumber() + stones[j]->CurrentNumber() == a.Sum()) != right) continue;
      return ChildAnswer{{Gesture::DragFromTo(stones[i]->Position(), places[0]->Position()),
                          Gesture::DragFromTo(stones[j]->Position(), places[1]->Position())},
                         "puts the stones " + std::to_string(stones[i]->CurrentNumber()) + " and " +
                             std::to_string(stones[j]->CurrentNumber()) + " for " + std::to_string(a.Sum())};
    }
  return std::nullopt;
}

}  // namespace Halcyra::App::Classroom::Activities
