#pragma once
// The scripted child finds the first free run of plates (bottom row first,
// left to right, at most 5 long) and drags the rod of that length onto it,
// until the picture is covered (a wrong answer leaves the last run free).
#include <optional>
#include <string>
#include <vector>
#include <utility>

#include "classroom/activities/choose_and_rods/rod_animal_picture/math_cuisenaire_rods_make_animal_activity.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathCuisenaireRodsMakeAnimalActivity>, MathCuisenaireRodsMakeAnimalActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  using Cell = MathCuisenaireRodsMakeAnimalActivity::Cell;
  // The free runs, in order.
  std::vector<std::pair<int, std::pair<int, int>>> runs;
  for (int row = 0; row < a.GridHeight(); ++row)
    for (int c = 0; c < a.GridWidth();) {
      if (a.CellAt(row, c) != Cell::Empty) {
        ++c;
        continue;
      }
      int end = c;
      while (end < a.GridWidth() && a.CellAt(row, end) == Cell::Empty && end - c < 5) ++end;
      runs.push_back({row, {c, end - c}});
      c = end;
    }
  if (runs.empty() || (!right && runs.size() == 1))
    return ChildAnswer{{}, std::to_string(runs.size()) + " runs of plates left free"};
  const int row = runs.front().first, column = runs.front().second.first, length = runs.front().second.second;
  const auto index = static_cast<std::size_t>(length - 1);
  if (index >= a.InventorySticks().size() || !a.InventorySticks()[index]) return std::nullopt;
  const auto& rod = a.InventorySticks()[index]->DraggableObject();
  if (!rod) return std::nullopt;
  return ChildAnswer{{Gesture::DragFromTo(Answers::At(*rod), a.CellPoint(row, column, length))},
                     "puts the rod of " + std::to_string(length) + " on row " + std::to_string(row), true};
}

}  // namespace Halcyra::App::Classroom::Activities
