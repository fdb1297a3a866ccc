#pragma once
// How the demo's scripted child answers the stairs, the ladders and the buoys.
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/order_mathrack_trays/move_numbers/math_move_numbers_activity.h"
#include "classroom/activities/order_mathrack_trays/move_numbers_5_1/math_move_numbers_5_1.h"
#include "lessons/games/demo/scripted_child.h"

namespace Demo {

namespace Stairs {
inline Lessons::Games::Demo::Gesture DragFromTo(Eng::Vector3 from, Eng::Vector3 to) {
  std::vector<Eng::Vector3> path;
  for (int k = 0; k <= 8; ++k) path.push_back(from + (to - from) * (static_cast<float>(k) / 8.0f));
  return Lessons::Games::Demo::Gesture::Drag(std::move(path));
}
inline Eng::Vector3 At(const Eng::Component* c) { return c->Owner()->TransformPtr()->Position(); }
}  // namespace Stairs

inline void RegisterStairsAnswers() {
  using namespace Lessons::Games::Demo;
  using namespace Halcyra::App::Classroom::Activities;
  using Stairs::At;
  using Stairs::DragFromTo;

  // Every box still at home onto the step of its number (the start boxes
  // stand on theirs already), or the top step's box onto the lowest step.
  ChildAnswers::Add<MathMoveNumbersActivity>(
      [](MathMoveNumbersActivity& a, bool right) -> std::optional<ChildAnswer> {
        const auto& steps = a.Steps();
        if (steps.size() < 2 || a.Boxes().size() != steps.size()) return std::nullopt;
        auto boxOf = [&a](std::int32_t number) {
          for (std::size_t i = 0; i < a.Boxes().size(); ++i)
            if (a.BoxNumber(i) == number && a.Boxes()[i]) return static_cast<int>(i);
          return -1;
        };
        if (!right) {
          const int box = boxOf(steps.back()->Value());
          if (box < 0) return std::nullopt;
          return ChildAnswer{{DragFromTo(At(a.Boxes()[static_cast<std::size_t>(box)].Get()), At(steps[0].Get()))},
                             "puts the box " + std::to_string(steps.back()->Value()) + " on the lowest step"};
        }
        std::vector<Gesture> gestures;
        std::string said;
        for (std::size_t k = 0; k < steps.size(); ++k) {
          const int box = boxOf(steps[k]->Value());
          if (box < 0) return std::nullopt;
          if (a.Choices()->GetDropPointIndexFromChoiceIndex(box) == static_cast<int>(k)) continue;
          gestures.push_back(DragFromTo(At(a.Boxes()[static_cast<std::size_t>(box)].Get()), At(steps[k].Get())));
          said += (said.empty() ? "" : ", ") + std::to_string(steps[k]->Value());
        }
        return ChildAnswer{std::move(gestures), "puts the boxes " + said + " on their steps"};
      });
  // Both ladders: every box onto the step of its number (the left ladder up
  // from the start number, the right one down to one), or only the right
  // row's first box onto the right ladder's second step. With a start number
  // above one the right ladder cannot be finished, and the child says so.
  ChildAnswers::Add<MathMoveNumbers5_1>([](MathMoveNumbers5_1& a, bool right) -> std::optional<ChildAnswer> {
    auto boxOf = [&a](bool left, std::int32_t number) {
      const auto& variants = a.Choices(left)->ChoiceVariants;
      for (std::size_t i = 0; i < variants.size() && i < a.Boxes(left).size(); ++i)
        if (variants[i] == number && a.Boxes(left)[i]) return static_cast<int>(i);
      return -1;
    };
    if (a.Steps(false).size() < 2) return std::nullopt;
    if (!right) {
      const int box = boxOf(false, a.StartNumber());
      if (box < 0) return std::nullopt;
      return ChildAnswer{{DragFromTo(At(a.Boxes(false)[static_cast<std::size_t>(box)].Get()), a.Steps(false)[1]->Position())},
                         "puts the " + std::to_string(a.StartNumber()) + " on the right ladder's second step"};
    }
    std::vector<Gesture> gestures;
    for (bool left : {true, false})
      for (std::size_t k = 0; k < a.Steps(left).size(); ++k) {
        const int box = boxOf(left, a.RightNumber(left, k));
        if (box < 0 || !a.Steps(left)[k]) return std::nullopt;
        gestures.push_back(DragFromTo(At(a.Boxes(left)[static_cast<std::size_t>(box)].Get()), a.Steps(left)[k]->Position()));
      }
    return ChildAnswer{std::move(gestures), "builds the ladder up from " + std::to_string(a.StartNumber()) + " and down to one"};
  });
}

}  // namespace Demo
