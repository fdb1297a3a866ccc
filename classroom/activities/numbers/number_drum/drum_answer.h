#pragma once
// What the drum activities' answers share: one drag of an activity's own
// drum to the answer, or on a wrong answer to the next number on the loop.
#include <optional>
#include <string>
#include <vector>
#include <cstdint>

#include "classroom/activities/numbers/number_drum/drum_rules.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

namespace DrumAnswer {

// The number a wrong answer turns to: the next one on the loop.
inline std::int32_t Wrong(std::int32_t answer, std::int32_t maxNumber) {
  return maxNumber > 0 ? answer % maxNumber + 1 : answer + 1;
}

// One drag of a drum activity's own drum to the answer (or the wrong one).
template <class A>
Answers::Gesture Turn(A& activity, std::int32_t answer, bool right) {
  const std::int32_t target = right ? answer : Wrong(answer, activity.MaxNumber());
  return Answers::Gesture::Drag(Drum::DragPath(*activity.NumbersScroll(), *activity.NumbersLayout(), activity.Numbers(),
                                               activity.MaxNumber(), target));
}

inline std::string Says(const char* what, std::int32_t answer, bool right, std::int32_t maxNumber) {
  return std::string("turns the drum to ") + std::to_string(right ? answer : Wrong(answer, maxNumber)) + " for " +
         what + " " + std::to_string(answer);
}

// The drum turned to the activity's answer (CorrectAnswerNumber).
template <class A>
std::optional<Answers::ChildAnswer> TurnToTheAnswer(A& activity, bool right) {
  if (!activity.NumbersScroll() || !activity.NumbersLayout()) return std::nullopt;
  const std::int32_t answer = activity.CorrectAnswerNumber();
  return Answers::ChildAnswer{{Turn(activity, answer, right)}, Says("the answer", answer, right, activity.MaxNumber())};
}

}  // namespace DrumAnswer

}  // namespace Halcyra::App::Classroom::Activities
