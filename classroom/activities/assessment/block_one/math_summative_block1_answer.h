#pragma once
// The scripted child brings the asked number to the centre with the arrows
// and drops it on the plate; a wrong answer drops a number next to it (or the
// centre's). After an arrow tap the child waits for the strip to settle on its
// new centre (a few looks at most) before looking again. The two plate
// activities built on this one answer alike.
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/assessment/block_one/math_summative_block1_activity.h"
#include "classroom/framework/answers/child_answers.h"
#include "platform/engine/device/device.h"

namespace Halcyra::App::Classroom::Activities {

namespace Block1Answer {

// The child's wait after an arrow tap: per device (what the child saw last).
struct ArrowWait {
  const void* activity = nullptr;
  int centre = -1;
  int looks = 0;
};

inline std::optional<Answers::ChildAnswer> Give(MathSummativeBlock1Activity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  using Block1 = MathSummativeBlock1Activity;
  auto& wait = Eng::Device::Current().Slot<ArrowWait>();
  if (wait.activity == &a && wait.centre == a.CenteredChildIndex() && wait.looks++ < 40) return ChildAnswer::Wait();
  wait = {};
  const auto& numbers = a.Numbers();
  const int n = static_cast<int>(numbers.size());
  if (n < 3 || !a.DropPointNumber()) return std::nullopt;
  if (a.IsBusy()) return ChildAnswer::Wait();
  const int asked = a.CurrentNumber();
  const bool onPlate = a.PlateShown();
  const int plateValue = onPlate ? a.DropPointNumber()->CurrentNumber() : -1;
  if (right && onPlate && plateValue == asked) return ChildAnswer{{}, "has " + std::to_string(asked) + " on the plate"};
  if (!right && onPlate && plateValue != asked)
    return ChildAnswer{{}, "leaves " + std::to_string(plateValue) + " on the plate for " + std::to_string(asked)};
  const int c = a.CenteredChildIndex();
  const Eng::Vector3 plate = a.DropPointNumber()->Owner()->TransformPtr()->Parent()->Position();
  auto drop = [&](int cell, const std::string& what) {
    return ChildAnswer{{Gesture::DragFromTo(numbers[static_cast<std::size_t>(cell)]->Position(), plate)},
                       what + " " + std::to_string(numbers[static_cast<std::size_t>(cell)]->CurrentNumber()) + " on the plate",
                       true};
  };
  if (!right)
    return drop(numbers[static_cast<std::size_t>(c)]->CurrentNumber() == asked ? Block1::GetNewIndex(c, false, 1, n) : c,
                "puts");
  for (int d : {0, 1, n - 1})
    if (numbers[static_cast<std::size_t>(Block1::GetNewIndex(c, false, d, n))]->CurrentNumber() == asked)
      return drop(Block1::GetNewIndex(c, false, d, n), "puts");
  // Not in view: the arrow towards it (up brings the next cells in).
  int distance = 1;
  for (int k = 0; k < n; ++k)
    if (numbers[static_cast<std::size_t>(k)]->CurrentNumber() == asked) distance = Block1::GetNewIndex(k - c, false, 0, n);
  const bool up = distance <= n / 2;
  auto arrow = a.GetTransform()->Find(up ? "ArrowUp" : "ArrowDown");
  if (!arrow) return std::nullopt;
  wait = {&a, c, 0};
  return ChildAnswer{{Gesture::Tap(arrow->Position())}, std::string("scrolls the numbers ") + (up ? "up" : "down"), true};
}

}  // namespace Block1Answer

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathSummativeBlock1Activity>,
                                                         MathSummativeBlock1Activity& a, bool right) {
  return Block1Answer::Give(a, right);
}

}  // namespace Halcyra::App::Classroom::Activities
