#pragma once
// The scripted child puts the first number offered on the plate, then fills
// every pattern spot with a pattern of that number from the strip, scrolling
// the strip up while none is in view; a wrong answer puts one pattern of
// another number on the first spot. After an arrow tap the child waits for
// the strip to settle on its new centre (a few looks at most).
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/assessment/make_plate/math_summative_make_plate_with_number_activity.h"
#include "classroom/framework/answers/child_answers.h"
#include "platform/engine/device/device.h"

namespace Halcyra::App::Classroom::Activities {

namespace MakePlateAnswer {

// The child's wait after an arrow tap: per device (what the child saw last).
struct ArrowWait {
  const void* activity = nullptr;
  int centre = -1;
  int looks = 0;
};

}  // namespace MakePlateAnswer

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathSummativeMakePlateWithNumberActivity>,
                                                         MathSummativeMakePlateWithNumberActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  using Activity = MathSummativeMakePlateWithNumberActivity;
  auto& wait = Eng::Device::Current().Slot<MakePlateAnswer::ArrowWait>();
  if (wait.activity == &a && wait.centre == a.PatternsCenteredChildIndex() && wait.looks++ < 40)
    return ChildAnswer::Wait();
  wait = {};
  if (a.IsPatternBusy()) return ChildAnswer::Wait();
  if (!a.DropPointNumber()) return std::nullopt;
  const Eng::Vector3 plate = a.DropPointNumber()->Owner()->TransformPtr()->Parent()->Position();
  if (!a.PlateShown()) {
    if (a.Numbers().empty() || !a.Numbers().front())
      return ChildAnswer{{}, "finds no number left to choose"};
    const auto& first = a.Numbers().front();
    return ChildAnswer{{Gesture::DragFromTo(first->Position(), plate)},
                       "chooses " + std::to_string(first->CurrentNumber()), true};
  }
  const std::int32_t chosen = a.DropPointNumber()->CurrentNumber();
  const std::int32_t n = static_cast<std::int32_t>(a.Patterns().size());
  const std::int32_t c = a.PatternsCenteredChildIndex();
  // The first empty spot (the wrong answer fills only the first).
  std::int32_t spot = -1;
  const std::int32_t spots = right ? static_cast<std::int32_t>(a.PatternSpots().size()) : 1;
  for (std::int32_t q = 0; q < spots && spot < 0; ++q)
    if (!a.SpotShown(q)) spot = q;
  if (spot < 0)
    return ChildAnswer{{}, right ? "has filled the plate with " + std::to_string(chosen)
                                 : "puts a pattern of another number on the plate"};
  // The cells in view: the centre first, then outwards.
  for (const std::int32_t d : {0, 1, -1, 2, -2}) {
    const std::int32_t cell = Activity::GetNewIndex(c, d < 0, d < 0 ? -d : d, n);
    const auto& pattern = a.Patterns()[static_cast<std::size_t>(cell)];
    if (!pattern) continue;
    if ((pattern->CurrentNumber() == chosen) == right) {
      const Eng::Vector3 to = a.PatternSpots()[static_cast<std::size_t>(spot)]->Owner()->TransformPtr()->Position();
      return ChildAnswer{{Gesture::DragFromTo(pattern->Owner()->TransformPtr()->Position(), to)},
                         "puts a pattern of " + std::to_string(pattern->CurrentNumber()) + " on the plate", true};
    }
  }
  auto arrow = a.GetTransform()->Find("ArrowUp");
  if (!arrow) return std::nullopt;
  wait = {&a, c, 0};
  return ChildAnswer{{Gesture::Tap(arrow->Position())}, "scrolls the patterns", true};
}

}  // namespace Halcyra::App::Classroom::Activities
