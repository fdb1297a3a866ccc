/*
 * Turns the activity's present choice set into one drag gesture and a sentence describing it. It
 * only reads the activity; the type tag in the signature ties the function to this activity's
 * class.
 */
#pragma once
// The scripted child gives the monkey the tray of the task's count (a wrong
// answer: another tray).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/choose_and_rods/choose_trays_base/choose_answer.h"
#include "classroom/activities/choose_and_rods/choose_trays_biggest_smallest/math_choose_trays_biggest_smallest.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathChooseTraysBiggestSmallest>, MathChooseTraysBiggestSmallest& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  const auto& set = a.Choices();
  const int tray = ChooseAnswer::ChoiceWith(set, a.CorrectAnswer(), right);
  // The negative index is tested first, since the next test uses it to look into the trays.
  // Without a tray or a place there is no answer to give.
  if (tray < 0 || !a.Trays()[tray] || !a.TrayPlace()) return std::nullopt;
  return ChildAnswer{{Gesture::DragFromTo(Answers::At(*a.Trays()[tray]), a.TrayPlace()->Position())},
                     "gives the monkey the tray of " + ChooseAnswer::Value(set, tray) + " apples (" +
                         (a.IsBiggest() ? "biggest" : "smallest") + " asked)"};
}

}  // namespace Halcyra::App::Classroom::Activities
