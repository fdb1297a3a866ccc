#pragma once
// The scripted child puts a basket apple at a time onto the first empty plate
// (red for the first three, then yellow); a wrong answer leaves the plates
// empty.
#include <optional>
#include <string>
#include <vector>
#include <cmath>

#include "classroom/activities/order_mathrack_trays/make_ten_frame_with_colors/math_make_ten_frame_with_colors_activity.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathMakeTenFrameWithColorsActivity>, MathMakeTenFrameWithColorsActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  const auto& plates = a.PlateApples();
  const auto& basket = a.BasketApples();
  if (plates.empty() || basket.empty()) return std::nullopt;
  const std::size_t fill = right ? plates.size() : 0;
  for (std::size_t p = 0; p < fill; ++p) {
    if (!plates[p] || plates[p]->Visible()) continue;
    const auto& apple = basket[p < 3 ? 0 : basket.size() - 1];
    if (!apple) return std::nullopt;
    // An apple still gliding onto its plate takes no new drag.
    const Eng::Vector3 at = apple->Transform()->Position(), home = apple->DefaultPosition();
    if (std::abs(at.x - home.x) > 0.01f || std::abs(at.y - home.y) > 0.01f) return ChildAnswer::Wait();
    return ChildAnswer{{Gesture::DragFromTo(apple->DefaultPosition(), plates[p]->DefaultPosition())},
                       "puts an apple on plate " + std::to_string(p + 1), true};
  }
  return ChildAnswer{{}, "fills " + std::to_string(fill) + " of " + std::to_string(plates.size()) + " plates", false};
}

}  // namespace Halcyra::App::Classroom::Activities
