#pragma once
// The scripted child builds the bridge a half at a time, plate p from the
// left half showing p and the right half showing S - p; a wrong answer
// leaves the last two plates empty (two bad plates fail the bridge). The
// child waits while a half is still moving.
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/assessment/make_bridge/math_summative_make_bridge.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathSummativeMakeBridge>,
                                                         MathSummativeMakeBridge& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  const std::int32_t s = a.Sum();
  const std::int32_t plates = static_cast<std::int32_t>(a.BridgePlates().size());
  if (plates != s + 1) return std::nullopt;
  for (std::int32_t i = 0; i < 2 * plates; ++i)
    if (a.IsMoving(i)) return ChildAnswer::Wait();
  // The half of the column (0 left, 1 right) showing `number`, in its column.
  auto inColumn = [&](std::int32_t column, std::int32_t number) {
    for (std::int32_t j = 0; j < plates; ++j) {
      const std::int32_t i = column * plates + j;
      const auto& half = a.Half(i);
      if (half && !a.IsOnBridge(i) && half->CurrentInfo() && half->CurrentInfo()->Number == number) return i;
    }
    return -1;
  };
  const std::int32_t built = right ? plates : plates - 2;
  for (std::int32_t p = 0; p < built; ++p) {
    const auto& plate = a.BridgePlates()[static_cast<std::size_t>(p)];
    for (std::int32_t column : {0, 1}) {
      const auto& part = column == 0 ? plate->Left() : plate->Right();
      if (part->Visible()) continue;
      const std::int32_t number = column == 0 ? p : s - p;
      const std::int32_t half = inColumn(column, number);
      if (half < 0) continue;
      return ChildAnswer{{Gesture::DragFromTo(a.HalfHome(half), a.SlotPosition(column * plates + p))},
                         "puts " + std::to_string(number) + " on plate " + std::to_string(p + 1), true};
    }
  }
  return ChildAnswer{{}, right ? "has built the bridge" : "leaves the last two plates empty"};
}

}  // namespace Halcyra::App::Classroom::Activities
