#pragma once
// The scripted child builds the wall plate by plate from the halves in view:
// one that completes the plate begun, else one that begins the next empty
// plate; a wrong answer leaves the last plate empty. The child waits while
// the conveyor stands still (a half in flight) or no half in view fits.
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/assessment/number_wall/math_preassesment_make_number_wall_activity.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathPreassesmentMakeNumberWallActivity>, MathPreassesmentMakeNumberWallActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  using NumberWall = MathPreassesmentMakeNumberWallActivity;
  const std::size_t p = a.WallPlates().size();
  if (p == 0 || a.WallSlots().size() != 2 * p) return std::nullopt;
  auto slot = [&](std::size_t s) {
    const auto& half = a.WallSlots()[s];
    return half->Visible() ? half->CurrentInfo()->Number : -1;
  };
  const std::size_t plates = right ? p : p - 1;
  std::size_t whole = 0;
  int begun = -1;
  for (std::size_t k = 0; k < p; ++k) {
    if (slot(k) >= 0 && slot(p + k) >= 0) ++whole;
    if ((slot(k) < 0) != (slot(p + k) < 0)) begun = static_cast<int>(k);
  }
  if (whole >= plates && begun < 0)
    return ChildAnswer{{}, right ? "has built the whole wall" : "leaves the last plate of the wall empty"};
  if (a.IsConveyorStopped()) return ChildAnswer::Wait();
  for (const auto& half : a.ConveyorHalves()) {
    if (!half || !half->Visible()) continue;
    const Eng::Vector3 at = half->Part()->Position();
    if (at.x < -5.0f || at.x > 5.0f) continue;
    const auto info = *half->CurrentInfo();
    const std::size_t side = info.Side == NumberWall::Side::Left ? 0 : p;
    std::size_t target = 2 * p;
    if (begun >= 0) {
      const std::size_t k = static_cast<std::size_t>(begun);
      if (slot(side + k) < 0 && slot((side == 0 ? p : 0) + k) + info.Number == a.Sum()) target = side + k;
    } else {
      for (std::size_t k = 0; k < plates && target == 2 * p; ++k)
        if (slot(k) < 0 && slot(p + k) < 0) target = side + k;
    }
    if (target < 2 * p)
      return ChildAnswer{{Gesture::DragFromTo(at, a.WallSlotPosition(static_cast<std::int32_t>(target)))},
                         "puts " + std::to_string(info.Number) + " on the wall", true};
  }
  return ChildAnswer::Wait();
}

}  // namespace Halcyra::App::Classroom::Activities
