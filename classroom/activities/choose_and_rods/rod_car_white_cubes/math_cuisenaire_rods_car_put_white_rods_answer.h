#pragma once
// The scripted child taps the bag's cube until the wagon holds N cubes (a
// wrong answer: one more, or one fewer when the wagon is full).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/choose_and_rods/rod_car_white_cubes/math_cuisenaire_rods_car_put_white_rods_activity.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathCuisenaireRodsCarPutWhiteRodsActivity>, MathCuisenaireRodsCarPutWhiteRodsActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  if (!a.InventoryCube()) return std::nullopt;
  const int n = a.CurrentNumber();
  int want = n;
  if (!right) want = n < a.MaxActiveWagonCubesCount() ? n + 1 : n - 1;
  const int have = a.ActiveWagonCubesCount();
  if (have == want) return ChildAnswer{{}, "has " + std::to_string(have) + " cubes in the wagon for " + std::to_string(n)};
  if (have > want) return std::nullopt;
  return ChildAnswer{{Gesture::Tap(Answers::At(*a.InventoryCube()))},
                     "taps the bag's cube (" + std::to_string(have + 1) + " in the wagon)", true};
}

}  // namespace Halcyra::App::Classroom::Activities
