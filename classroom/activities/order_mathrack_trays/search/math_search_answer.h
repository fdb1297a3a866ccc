/*
 * Builds the scripted child's answer as taps in list order; leaving out the last object keeps
 * IsCompleted false.
 */
#pragma once
// The scripted child taps every hidden object (a wrong answer leaves the last
// one).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/order_mathrack_trays/search/math_search_activity.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathSearchActivity>, MathSearchActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  const auto& objects = a.HiddenObjects();
  // Must come before the subtraction below, where an unsigned zero minus one would wrap to a huge
  // count.
  if (objects.empty()) return std::nullopt;
  ChildAnswer answer;
  // With three objects, a right answer taps 0, 1 and 2, a wrong one 0 and 1.
  const std::size_t found = right ? objects.size() : objects.size() - 1;
  for (std::size_t i = 0; i < found; ++i)
    if (objects[i]) answer.gestures.push_back(Gesture::Tap(Answers::At(*objects[i])));
  answer.description = "finds " + std::to_string(found) + " of " + std::to_string(objects.size()) + " numbers";
  return answer;
}

}  // namespace Halcyra::App::Classroom::Activities
