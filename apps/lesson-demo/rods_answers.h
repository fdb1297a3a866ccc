#pragma once
// How the demo's scripted child answers the Cuisenaire rods activities.
//
// Rod car, choose the rod: the child drags the battery as long as the car's
// row of cubes into the charger's slot (a wrong answer: the first battery of
// another length), then accepts.
//
// Rod car, white cubes: the child taps the bag's cube until the wagon holds
// N cubes (a wrong answer: one more, or one fewer when the wagon is full).
//
// Rod animal picture: the child finds the first free run of plates (bottom
// row first, left to right, at most 5 long) and drags the rod of that length
// onto it, until the picture is covered (a wrong answer leaves the last run
// free).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/choose_and_rods/rod_animal_picture/math_cuisenaire_rods_make_animal_activity.h"
#include "classroom/activities/choose_and_rods/rod_car_choose_rod/math_cuisenaire_rods_car_choose_rod.h"
#include "classroom/activities/choose_and_rods/rod_car_white_cubes/math_cuisenaire_rods_car_put_white_rods_activity.h"
#include "lessons/games/demo/scripted_child.h"

namespace Demo {

namespace RodsAnswer {
using Lessons::Games::Demo::Gesture;

inline Gesture DragFromTo(Eng::Vector3 from, Eng::Vector3 to) {
  std::vector<Eng::Vector3> path;
  for (int k = 0; k <= 8; ++k) path.push_back(from + (to - from) * (static_cast<float>(k) / 8.0f));
  return Gesture::Drag(std::move(path));
}
}  // namespace RodsAnswer

inline void RegisterRodsAnswers() {
  using Lessons::Games::Demo::ChildAnswer;
  using Lessons::Games::Demo::ChildAnswers;
  using namespace RodsAnswer;
  using Car = Halcyra::App::Classroom::Activities::MathCuisenaireRodsCarChooseRod;
  ChildAnswers::Add<Car>([](Car& a, bool right) -> std::optional<ChildAnswer> {
    if (!a.DropPoint() || a.BatteriesDraggable().empty()) return std::nullopt;
    const int n = a.CorrectAnswer();
    int value = n;
    if (!right) value = n == a.MinNumber() ? a.MinNumber() + 1 : a.MinNumber();
    const int inSlot = a.Choices().GetValueInDropPoint(0);
    if (inSlot == value)
      return ChildAnswer{{}, "has the battery of " + std::to_string(value) + " in the slot for " + std::to_string(n)};
    const auto index = static_cast<std::size_t>(value - a.MinNumber());
    if (index >= a.BatteriesDraggable().size() || !a.BatteriesDraggable()[index]) return std::nullopt;
    const Eng::Vector3 from = a.BatteriesDraggable()[index]->Owner()->TransformPtr()->Position();
    // A battery outside the strip's window is brought in with the arrows.
    const auto& snapper = a.Snapper();
    if (snapper && snapper->IsSnapping()) return ChildAnswer::Wait();
    if (snapper && a.Choices().GetDropPointIndexFromChoiceIndex(static_cast<int>(index)) < 0) {
      const float centre = snapper->Owner()->TransformPtr()->Position().x;
      const float off = from.x - centre;
      if (off > 2.5f || off < -2.5f) {
        auto arrow = a.Owner()->TransformPtr()->Find(off > 0 ? "RightArrow" : "LeftArrow");
        if (!arrow) return std::nullopt;
        return ChildAnswer{{Gesture::Tap(arrow->Position())},
                           std::string("taps the ") + (off > 0 ? "right" : "left") + " arrow",
                           true};
      }
    }
    return ChildAnswer{{DragFromTo(from, a.DropPoint()->Position())},
                       "drags the battery of " + std::to_string(value) + " into the slot",
                       true};
  });

  using WhiteCubes = Halcyra::App::Classroom::Activities::MathCuisenaireRodsCarPutWhiteRodsActivity;
  ChildAnswers::Add<WhiteCubes>([](WhiteCubes& a, bool right) -> std::optional<ChildAnswer> {
    if (!a.InventoryCube()) return std::nullopt;
    const int n = a.CurrentNumber();
    int want = n;
    if (!right) want = n < a.MaxActiveWagonCubesCount() ? n + 1 : n - 1;
    const int have = a.ActiveWagonCubesCount();
    if (have == want) return ChildAnswer{{}, "has " + std::to_string(have) + " cubes in the wagon for " + std::to_string(n)};
    if (have > want) return std::nullopt;
    return ChildAnswer{{Gesture::Tap(a.InventoryCube()->Owner()->TransformPtr()->Position())},
                       "taps the bag's cube (" + std::to_string(have + 1) + " in the wagon)", true};
  });

  using Animal = Halcyra::App::Classroom::Activities::MathCuisenaireRodsMakeAnimalActivity;
  ChildAnswers::Add<Animal>([](Animal& a, bool right) -> std::optional<ChildAnswer> {
    using Cell = Animal::Cell;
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
    return ChildAnswer{{DragFromTo(rod->Owner()->TransformPtr()->Position(), a.CellPoint(row, column, length))},
                       "puts the rod of " + std::to_string(length) + " on row " + std::to_string(row), true};
  });
}

}  // namespace Demo
