#pragma once
// The scripted child drags the battery as long as the car's row of cubes
// into the charger's slot (a wrong answer: the first battery of another
// length), bringing it into the strip's window with the arrows first.
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/choose_and_rods/rod_car_choose_rod/math_cuisenaire_rods_car_choose_rod.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathCuisenaireRodsCarChooseRod>, MathCuisenaireRodsCarChooseRod& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  if (!a.DropPoint() || a.BatteriesDraggable().empty()) return std::nullopt;
  const int n = a.CorrectAnswer();
  int value = n;
  if (!right) value = n == a.MinNumber() ? a.MinNumber() + 1 : a.MinNumber();
  const int inSlot = a.Choices().GetValueInDropPoint(0);
  if (inSlot == value)
    return ChildAnswer{{}, "has the battery of " + std::to_string(value) + " in the slot for " + std::to_string(n)};
  const auto index = static_cast<std::size_t>(value - a.MinNumber());
  if (index >= a.BatteriesDraggable().size() || !a.BatteriesDraggable()[index]) return std::nullopt;
  const Eng::Vector3 from = Answers::At(*a.BatteriesDraggable()[index]);
  // A battery outside the strip's window is brought in with the arrows.
  const auto& snapper = a.Snapper();
  if (snapper && snapper->IsSnapping()) return ChildAnswer::Wait();
  if (snapper && a.Choices().GetDropPointIndexFromChoiceIndex(static_cast<int>(index)) < 0) {
    const float centre = Answers::At(*snapper).x;
    const float off = from.x - centre;
    if (off > 2.5f || off < -2.5f) {
      auto arrow = a.Owner()->TransformPtr()->Find(off > 0 ? "RightArrow" : "LeftArrow");
      if (!arrow) return std::nullopt;
      return ChildAnswer{{Gesture::Tap(arrow->Position())}, std::string("taps the ") + (off > 0 ? "right" : "left") + " arrow",
                         true};
    }
  }
  return ChildAnswer{{Gesture::DragFromTo(from, a.DropPoint()->Position())},
                     "drags the battery of " + std::to_string(value) + " into the slot", true};
}

}  // namespace Halcyra::App::Classroom::Activities
