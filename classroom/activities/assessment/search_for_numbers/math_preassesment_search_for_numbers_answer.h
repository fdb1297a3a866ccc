#pragma once
// The scripted child taps a hidden number in use at a time; a wrong answer
// leaves the last one unfound. The child waits while the hidden numbers
// cannot be tapped (the guided tutorial's first steps).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/assessment/search_for_numbers/math_preassesment_search_for_numbers_activity.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathPreassesmentSearchForNumbersActivity>,
                                                         MathPreassesmentSearchForNumbersActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  const auto& used = a.UsedHiddenObjects();
  if (used.empty()) return std::nullopt;
  const std::size_t wanted = right ? used.size() : used.size() - 1;
  for (std::size_t i = 0; i < wanted; ++i) {
    const auto& hidden = used[i];
    if (!hidden || hidden->IsFound()) continue;
    if (!hidden->Interactable()) return ChildAnswer::Wait();
    return ChildAnswer{{Gesture::Tap(Answers::At(*hidden))}, "finds " + hidden->Text(), true};
  }
  return ChildAnswer{{}, "has found " + std::to_string(wanted) + " of " + std::to_string(used.size()) + " numbers"};
}

}  // namespace Halcyra::App::Classroom::Activities
