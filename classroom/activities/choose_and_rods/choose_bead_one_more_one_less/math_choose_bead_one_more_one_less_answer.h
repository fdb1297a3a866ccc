/*
 * Works out the drag that answers the bead task for a scripted child, as a single gesture from the
 * chosen bead to the drop point plus a sentence describing it.
 */
#pragma once
// The scripted child threads the bead of the task's number into the outline
// (a wrong answer: another bead).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/choose_and_rods/choose_bead_one_more_one_less/math_choose_bead_one_more_one_less_activity.h"
#include "classroom/activities/choose_and_rods/choose_trays_base/choose_answer.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathChooseBeadOneMoreOneLessActivity>, MathChooseBeadOneMoreOneLessActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  const auto& set = a.Choices();
  const int bead = ChooseAnswer::ChoiceWith(set, a.CorrectAnswer(), right);
  // A negative index means no bead fits the wanted answer. The null checks matter because the
  // gesture below dereferences both the bead and the drop point.
  if (bead < 0 || !a.Beads()[bead] || !a.DropPoint()) return std::nullopt;
  return ChildAnswer{{Gesture::DragFromTo(Answers::At(*a.Beads()[bead]), a.DropPoint()->Position())},
                     "threads the bead " + ChooseAnswer::Value(set, bead) + " for one " + (a.IsOneLess() ? "less" : "more")};
}

}  // namespace Halcyra::App::Classroom::Activities
