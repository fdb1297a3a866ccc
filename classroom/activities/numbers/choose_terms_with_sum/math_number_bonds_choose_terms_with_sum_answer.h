/*
 * Looks through the coconut pairs i < j in index order and taps the first pair whose sum equals
 * the target, or differs from it when a wrong answer is asked for.
 */
#pragma once
// The scripted child taps two coconuts that make the sum (a wrong answer: two
// that do not).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/numbers/choose_terms_with_sum/math_number_bonds_choose_terms_with_sum.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathNumberBondsChooseTermsWithSum>, MathNumberBondsChooseTermsWithSum& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  // Numbers are read at answer time because each reset shuffles them.
  const auto& n = a.CoconutsNumbers();
  // Numbers and buttons are separate lists, so the shorter one bounds the search.
  for (std::size_t i = 0; i < n.size() && i < a.Coconuts().size(); ++i)
    for (std::size_t j = i + 1; j < n.size() && j < a.Coconuts().size(); ++j)
      if ((n[i] + n[j] == a.CorrectAnswer()) == right)
        return ChildAnswer{{Gesture::Tap(Answers::At(*a.Coconuts()[i])), Gesture::Tap(Answers::At(*a.Coconuts()[j]))},
                           "taps the coconuts " + std::to_string(n[i]) + " and " + std::to_string(n[j]) + " for " +
                               std::to_string(a.CorrectAnswer())};
  // No pair fits, as when a wrong answer is asked of 3,3,3,3,3 with the sum 6.
  return std::nullopt;
}

}  // namespace Halcyra::App::Classroom::Activities
