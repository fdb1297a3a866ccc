/*
 * Builds the scripted child's drags: for each window it finds the sash that completes the sum
 * beside a chosen left number, and gives up the whole answer when one such sash is missing.
 */
#pragma once
// The scripted child puts every window's partner sash in (a wrong answer: the
// next window's partner).
#include <optional>
#include <string>
#include <vector>
#include <algorithm>

#include "classroom/activities/numbers/choose_all_terms_with_sum/math_number_bonds_choose_all_terms_with_sum_activity.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathNumberBondsChooseAllTermsWithSumActivity>, MathNumberBondsChooseAllTermsWithSumActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  const auto& windows = a.Windows();
  const auto& sashes = a.Inventory();
  std::vector<Gesture> gestures;
  for (std::size_t w = 0; w < windows.size(); ++w) {
    // With windows showing 1, 2 and 3 and a sum of 5, the right answer looks for sashes 4, 3 and
    // 2. The wrong one looks for 3, 2 and 4, the modulo taking the last window back to the first.
    const std::int32_t left = windows[right ? w : (w + 1) % windows.size()]->CurrentNumber();
    auto sash = std::find_if(sashes.begin(), sashes.end(), [&](const auto& s) { return s->CurrentNumber() == a.Sum() - left; });
    if (sash == sashes.end()) return std::nullopt;
    gestures.push_back(Gesture::DragFromTo(Answers::At(**sash), windows[w]->RightSashPosition()));
  }
  return ChildAnswer{std::move(gestures),
                     std::string("fills every window") + (right ? " with its partner" : " with the next one's")};
}

}  // namespace Halcyra::App::Classroom::Activities
