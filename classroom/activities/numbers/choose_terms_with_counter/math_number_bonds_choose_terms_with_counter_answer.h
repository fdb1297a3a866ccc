/*
 * Works out the scripted child's gestures for the two-drum task, one turn for each drum, together
 * with a sentence saying what was chosen for which terms.
 */
#pragma once
// The scripted child turns both drums to the terms (a wrong answer: the
// second drum one number further).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/numbers/choose_terms_with_counter/math_number_bonds_choose_terms_with_counter_activity.h"
#include "classroom/activities/numbers/number_drum/drum_answer.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathNumberBondsChooseTermsWithCounterActivity>, MathNumberBondsChooseTermsWithCounterActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  // The first drum goes to its own term in both cases, so a wrong answer is wrong on the second
  // drum alone: for the terms 2 and 3 the child turns to 2 and 4.
  const std::int32_t second = right ? a.CurrentNumber2() : DrumAnswer::Wrong(a.CurrentNumber2(), a.MaxNumber());
  return ChildAnswer{{DrumAnswer::Turn(a, a.CurrentNumber(), true),
                      Gesture::Drag(Drum::DragPath(*a.Numbers2Scroll(), *a.Numbers2Layout(), a.Numbers2(), a.MaxNumber(),
                                                   second))},
                     "turns the drums to " + std::to_string(a.CurrentNumber()) + " and " + std::to_string(second) +
                         " for the terms " + std::to_string(a.CurrentNumber()) + " and " +
                         std::to_string(a.CurrentNumber2())};
}

}  // namespace Halcyra::App::Classroom::Activities
