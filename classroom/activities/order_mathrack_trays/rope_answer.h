#pragma once
// What the rope activities' answers share: the apples slid a rope at a time
// (one drag pushes the apples in its way), looking again after each drag,
// until the left counts make the answer.
#include <optional>
#include <string>
#include <vector>
#include <utility>

#include "classroom/activities/order_mathrack_trays/rope_moves.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

namespace RopesAnswer {

// The next drag towards the left counts (upper, lower), or the finished
// answer when both ropes show them.
inline std::optional<Answers::ChildAnswer> Towards(const AbacusRow* upper, const AbacusRow* lower, int u, int l,
                                                   const std::string& words) {
  using Answers::ChildAnswer;
  if (!upper) return std::nullopt;
  for (auto [row, count] : {std::pair{upper, u}, std::pair{lower, l}}) {
    if (!row || row->GetLeftCount() == count) continue;
    for (const auto& body : row->RigidBodies())
      if (body && body->Velocity().x != 0.0f) return ChildAnswer::Wait();
    if (auto path = Ropes::MoveToLeftCount(*row, count))
      return ChildAnswer{{Answers::Gesture::Drag(*path)}, "slides apples to leave " + std::to_string(count) + " on the left",
                         true};
    return std::nullopt;
  }
  return ChildAnswer{{}, words};
}

}  // namespace RopesAnswer

}  // namespace Halcyra::App::Classroom::Activities
