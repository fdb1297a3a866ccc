#pragma once
// How the demo's scripted child answers trays one more or one less, the ten frame with colours, search and the first-lesson gate.
//
// Trays: an apple at a time from the basket onto the tray that still lacks
// one (the left tray up to number - 1, then the right one up to number + 1);
// a wrong answer puts no apple (quick: the wrong lesson is long already).
// Ten frame with colours: a basket apple at a time onto the first empty
// plate (red for the first three, then yellow); a wrong answer leaves the
// plates empty.
// Search: a tap on every hidden object (a wrong answer leaves the last one).
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/order_mathrack_trays/make_ten_frame_with_colors/math_make_ten_frame_with_colors_activity.h"
#include "classroom/activities/order_mathrack_trays/make_trays_one_more_one_less/math_make_trays_one_more_one_less.h"
#include "classroom/activities/order_mathrack_trays/search/math_search_activity.h"
#include "lessons/games/demo/scripted_child.h"

namespace Demo {

namespace OrderTraysAnswer {
using Lessons::Games::Demo::Gesture;

inline Gesture DragFromTo(Eng::Vector3 from, Eng::Vector3 to) {
  std::vector<Eng::Vector3> path;
  for (int k = 0; k <= 8; ++k) path.push_back(from + (to - from) * (static_cast<float>(k) / 8.0f));
  return Gesture::Drag(std::move(path));
}
}  // namespace OrderTraysAnswer

inline void RegisterOrderTraysAnswers() {
  using Lessons::Games::Demo::ChildAnswer;
  using Lessons::Games::Demo::ChildAnswers;
  using namespace OrderTraysAnswer;
  using Trays = Halcyra::App::Classroom::Activities::MathMakeTraysOneMoreOneLess;
  ChildAnswers::Add<Trays>([](Trays& a, bool right) -> std::optional<ChildAnswer> {
    if (a.Trays().size() != 3) return std::nullopt;
    const std::int32_t wanted[] = {right ? std::max(a.Number() - 1, 0) : 0, 0, right ? a.Number() + 1 : 0};
    for (std::int32_t tray : {Trays::kLeftTray, Trays::kRightTray}) {
      if (a.TrayCount(tray) >= wanted[tray]) continue;
      // The next basket apple is made as the last one lands.
      if (!a.BasketApple()) return ChildAnswer::Wait();
      const Eng::Vector3 from = a.BasketApple()->Owner()->TransformPtr()->Position();
      const Eng::Vector3 to = a.Trays()[static_cast<std::size_t>(tray)]->Owner()->TransformPtr()->Position();
      return ChildAnswer{{DragFromTo(from, to)},
                         std::string("puts an apple on the ") + (tray == Trays::kLeftTray ? "left" : "right") +
                             " tray",
                         true};
    }
    return ChildAnswer{{},
                       "leaves " + std::to_string(a.TrayCount(Trays::kLeftTray)) + " and " +
                           std::to_string(a.TrayCount(Trays::kRightTray)) + " apples beside " +
                           std::to_string(a.Number()),
                       false};
  });
  using TenFrame = Halcyra::App::Classroom::Activities::MathMakeTenFrameWithColorsActivity;
  ChildAnswers::Add<TenFrame>([](TenFrame& a, bool right) -> std::optional<ChildAnswer> {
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
      return ChildAnswer{{DragFromTo(apple->DefaultPosition(), plates[p]->DefaultPosition())},
                         "puts an apple on plate " + std::to_string(p + 1), true};
    }
    return ChildAnswer{{}, "fills " + std::to_string(fill) + " of " + std::to_string(plates.size()) + " plates", false};
  });
  using Search = Halcyra::App::Classroom::Activities::MathSearchActivity;
  ChildAnswers::Add<Search>([](Search& a, bool right) -> std::optional<ChildAnswer> {
    const auto& objects = a.HiddenObjects();
    if (objects.empty()) return std::nullopt;
    ChildAnswer answer;
    const std::size_t found = right ? objects.size() : objects.size() - 1;
    for (std::size_t i = 0; i < found; ++i)
      if (objects[i]) answer.gestures.push_back(Gesture::Tap(objects[i]->Owner()->TransformPtr()->Position()));
    answer.description = "finds " + std::to_string(found) + " of " + std::to_string(objects.size()) + " numbers";
    return answer;
  });
}

}  // namespace Demo
