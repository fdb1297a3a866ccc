#pragma once
// The scripted child builds the wall cube by cube: it drags the basket's
// cube onto the next empty place of the row of N places until that row is
// full, then accepts. A wrong answer puts one cube into another row (the
// first row, or the second when N is 1).
#include <optional>
#include <string>

#include "classroom/activities/choose_and_rods/rod_wall/math_cuisenaire_rods_wall.h"
#include "classroom/framework/answers/child_answers.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathCuisenaireRodsWall>,
                                                         MathCuisenaireRodsWall& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  const int n = a.CorrectAnswer();
  const int row = right ? n - 1 : (n == 1 ? 1 : 0);
  if (row < 0 || row >= static_cast<int>(a.Rows().size()) || !a.Rows()[static_cast<std::size_t>(row)]) return std::nullopt;
  const auto& r = *a.Rows()[static_cast<std::size_t>(row)];
  const int count = a.CountInRow(row);
  const bool done = right ? count >= n : count >= 1;
  if (done) return ChildAnswer{{}, right ? "sees the row of " + std::to_string(n) + " full" : "stops after one cube"};
  // The next cube is made once the last one was taken; wait for it.
  if (!a.BasketCube() || count >= static_cast<int>(r._dropPoints.size())) return ChildAnswer::Wait();
  const auto& place = r._dropPoints[static_cast<std::size_t>(count)];
  if (!place) return std::nullopt;
  return ChildAnswer{{Gesture::DragFromTo(Answers::At(*a.BasketCube()), place->TransformPtr()->Position())},
                     "puts a cube into the row of " + std::to_string(row + 1),
                     true};
}

}  // namespace Halcyra::App::Classroom::Activities
