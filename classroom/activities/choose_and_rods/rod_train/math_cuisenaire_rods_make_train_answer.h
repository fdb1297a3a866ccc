#pragma once
// The scripted child builds the train wagon by wagon, dragging inventory
// rods onto the rails: "number" - 1 white wagons and then the rod that
// makes the train as long as the yellow rod (2: 1 + 4, 3: 1 + 1 + 3, ...).
// A wrong answer is the yellow rod's length in one wagon (for "number" 1:
// 1 + 4).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/choose_and_rods/rod_train/math_cuisenaire_rods_make_train_activity.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathCuisenaireRodsMakeTrainActivity>,
                                                         MathCuisenaireRodsMakeTrainActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  const int n = a.CurrentNumber();
  const int yellow = a.YellowRodLength();
  std::vector<int> plan;
  if (right && n >= 1 && n <= yellow) {
    plan.assign(static_cast<std::size_t>(n - 1), 1);
    plan.push_back(yellow - (n - 1));
  } else {
    plan = n == 1 ? std::vector<int>{1, yellow - 1} : std::vector<int>{yellow};
  }
  const auto built = a.TrainLengths();
  if (built.size() >= plan.size())
    return ChildAnswer{{}, "sees a train of " + std::to_string(built.size()) + " wagons, " +
                               std::to_string(a.ActiveTrainWagonsSum()) + " long"};
  const int length = plan[built.size()];
  const auto& wagons = a.InventoryWagons();
  if (length < 1 || length > static_cast<int>(wagons.size()) || !wagons[static_cast<std::size_t>(length - 1)] ||
      !a.Rails())
    return std::nullopt;
  const auto& rod = wagons[static_cast<std::size_t>(length - 1)];
  // A rod still gliding home is taken once it is back.
  if (rod->GetTransform()->LocalPosition() != Eng::Vector3()) return ChildAnswer::Wait();
  return ChildAnswer{{Gesture::DragFromTo(Answers::At(*rod), a.Rails()->GetTransform()->Position())},
                     "puts the rod of " + std::to_string(length) + " on the rails",
                     true};
}

}  // namespace Halcyra::App::Classroom::Activities
