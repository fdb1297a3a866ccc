#pragma once
// The scripted child puts an apple at a time from the basket onto the tray
// that still lacks one (the left tray up to number - 1, then the right one up
// to number + 1); a wrong answer puts no apple (quick: the wrong lesson is
// long already).
#include <optional>
#include <string>
#include <vector>
#include <algorithm>

#include "classroom/activities/order_mathrack_trays/make_trays_one_more_one_less/math_make_trays_one_more_one_less.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathMakeTraysOneMoreOneLess>, MathMakeTraysOneMoreOneLess& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  using Trays = MathMakeTraysOneMoreOneLess;
  if (a.Trays().size() != 3) return std::nullopt;
  const std::int32_t wanted[] = {right ? std::max(a.Number() - 1, 0) : 0, 0, right ? a.Number() + 1 : 0};
  for (std::int32_t tray : {Trays::kLeftTray, Trays::kRightTray}) {
    if (a.TrayCount(tray) >= wanted[tray]) continue;
    // The next basket apple is made as the last one lands.
    if (!a.BasketApple()) return ChildAnswer::Wait();
    return ChildAnswer{{Gesture::DragFromTo(Answers::At(*a.BasketApple()), Answers::At(*a.Trays()[static_cast<std::size_t>(tray)]))},
                       std::string("puts an apple on the ") + (tray == Trays::kLeftTray ? "left" : "right") + " tray", true};
  }
  return ChildAnswer{{},
                     "leaves " + std::to_string(a.TrayCount(Trays::kLeftTray)) + " and " +
                         std::to_string(a.TrayCount(Trays::kRightTray)) + " apples beside " + std::to_string(a.Number()),
                     false};
}

}  // namespace Halcyra::App::Classroom::Activities
