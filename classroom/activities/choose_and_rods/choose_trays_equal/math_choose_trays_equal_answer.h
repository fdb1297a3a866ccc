/*
 * Turns the trays on show into two drags: a tray of the task's count goes to place 0, its twin or
 * a tray of another count to place 1. No answer comes back when a tray or a place is missing.
 */
#pragma once
// The scripted child puts two trays of the task's count onto the places (a
// wrong answer: one of them and another).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/choose_and_rods/choose_trays_base/choose_answer.h"
#include "classroom/activities/choose_and_rods/choose_trays_equal/math_choose_trays_equal.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathChooseTraysEqual>, MathChooseTraysEqual& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  using ChooseAnswer::ChoiceWith;
  const auto& set = a.Choices();
  const auto& trays = a.Trays();
  const int first = ChoiceWith(set, a.CorrectAnswer());
  // The right answer passes the first index along so that the search gives the other twin; without
  // it both drags could take the same tray.
  const int second = right ? ChoiceWith(set, a.CorrectAnswer(), true, first) : ChoiceWith(set, a.CorrectAnswer(), false);
  // A negative index means no such choice, so it is tested before it indexes the trays.
  if (first < 0 || second < 0 || !trays[first] || !trays[second] || !a.TrayPlace(0) || !a.TrayPlace(1))
    return std::nullopt;
  const std::string n = std::to_string(a.CorrectAnswer());
  return ChildAnswer{{Gesture::DragFromTo(Answers::At(*trays[first]), a.TrayPlace(0)->Position()),
                      Gesture::DragFromTo(Answers::At(*trays[second]), a.TrayPlace(1)->Position())},
                     right ? "puts both trays of " + n + " apples on the places"
                           : "puts a tray of " + n + " apples beside one of " + ChooseAnswer::Value(set, second)};
}

}  // namespace Halcyra::App::Classroom::Activities
