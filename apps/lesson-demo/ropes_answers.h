#pragma once
// How the demo's scripted child answers the apple ropes and the mathrack.
// On the ropes it slides apples a rope at a time (one drag pushes the apples
// in its way) and looks again after each drag, until the left counts make
// its answer: the wanted number (split over both ropes when both must hold
// apples), or one apple more for a wrong answer (one less at the top).
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "classroom/activities/order_mathrack_trays/hidden_apples_two_ropes/math_hide_and_sick_mathrack5_activity.h"
#include "classroom/activities/order_mathrack_trays/move_apples_two_ropes/math_move_apples_two_ropes.h"
#include "classroom/activities/order_mathrack_trays/rope_moves.h"
#include "lessons/games/demo/scripted_child.h"

namespace Demo {

namespace RopesAnswer {
using Halcyra::App::Classroom::Activities::AbacusRow;
using Lessons::Games::Demo::ChildAnswer;
using Lessons::Games::Demo::Gesture;

// The next drag towards the left counts (upper, lower), or the finished
// answer when both ropes show them.
inline std::optional<ChildAnswer> Towards(const AbacusRow* upper, const AbacusRow* lower, int u, int l,
                                          const std::string& words) {
  namespace Ropes = Halcyra::App::Classroom::Activities::Ropes;
  if (!upper) return std::nullopt;
  for (auto [row, count] : {std::pair{upper, u}, std::pair{lower, l}}) {
    if (!row || row->GetLeftCount() == count) continue;
    for (const auto& body : row->RigidBodies())
      if (body && body->Velocity().x != 0.0f) return ChildAnswer::Wait();
    if (auto path = Ropes::MoveToLeftCount(*row, count))
      return ChildAnswer{{Gesture::Drag(*path)}, "slides apples to leave " + std::to_string(count) + " on the left", true};
    return std::nullopt;
  }
  return ChildAnswer{{}, words};
}
}  // namespace RopesAnswer

inline void RegisterRopesAnswers() {
  using Halcyra::App::Classroom::Activities::MathMoveApplesTwoRopes;
  using Lessons::Games::Demo::ChildAnswer;
  using Lessons::Games::Demo::ChildAnswers;
  ChildAnswers::Add<MathMoveApplesTwoRopes>([](MathMoveApplesTwoRopes& a, bool right) -> std::optional<ChildAnswer> {
    int total = a.CorrectAnswer();
    if (!right) total = total < 20 ? total + 1 : total - 1;
    int u = std::min(total, 10);
    if (a.UseBothRopes() && total >= 2) u = std::min(total - 1, 10);
    const int l = total - u;
    return RopesAnswer::Towards(a.Upper().Get(), a.Lower().Get(), u, l,
                                "has " + std::to_string(u) + " and " + std::to_string(l) + " apples on the left for " +
                                    std::to_string(a.CorrectAnswer()));
  });
  using Halcyra::App::Classroom::Activities::MathHideAndSickMathrack5Activity;
  ChildAnswers::Add<MathHideAndSickMathrack5Activity>(
      [](MathHideAndSickMathrack5Activity& a, bool right) -> std::optional<ChildAnswer> {
        const int total = right ? a.CorrectAnswer() : (a.CorrectAnswer() < 20 ? a.CorrectAnswer() + 1 : 19);
        const int u = std::min(total, 10), l = total - u;
        return RopesAnswer::Towards(a.Upper().Get(), a.Lower().Get(), u, l,
                                    "hides " + std::to_string(u) + " and " + std::to_string(l) + " apples for " +
                                        std::to_string(a.CorrectAnswer()));
      });
}

}  // namespace Demo
