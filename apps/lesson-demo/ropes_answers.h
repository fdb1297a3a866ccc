#pragma once
// How the demo's scripted child answers the apple ropes and the mathrack.
// On the ropes it slides apples a rope at a time (one drag pushes the apples
// in its way) and looks again after each drag, until the left counts make
// its answer: the wanted number (split over both ropes when both must hold
// apples), or one apple more for a wrong answer (one less at the top). On
// the mathrack it hangs bananas from the basket one at a time on the first
// free hook until the lower rope holds the number (one more when wrong).
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "classroom/activities/order_mathrack_trays/hidden_apples_two_ropes/math_hide_and_sick_mathrack5_activity.h"
#include "classroom/activities/order_mathrack_trays/mathrack_one_more_one_less/math_make_mathrack_one_more_one_less.h"
#include "classroom/activities/order_mathrack_trays/move_apples_by_bubble_mathrack/math_move_apples_by_bubble_mathrack_activity.h"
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
  using Halcyra::App::Classroom::Activities::MathMoveApplesByBubbleMathrackActivity;
  ChildAnswers::Add<MathMoveApplesByBubbleMathrackActivity>(
      [](MathMoveApplesByBubbleMathrackActivity& a, bool right) -> std::optional<ChildAnswer> {
        const int n = a.CorrectAnswer();
        const int left = right ? n : (n < 10 ? n + 1 : n - 1);
        return RopesAnswer::Towards(a.Row().Get(), nullptr, left, 0,
                                    "slides " + std::to_string(left) + " apples left for the bubble's " +
                                        std::to_string(n));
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
  using Halcyra::App::Classroom::Activities::MathMakeMathrackOneMoreOneLess;
  ChildAnswers::Add<MathMakeMathrackOneMoreOneLess>(
      [](MathMakeMathrackOneMoreOneLess& a, bool right) -> std::optional<ChildAnswer> {
        const int target = std::min(right ? a.CorrectAnswer() : a.CorrectAnswer() + 1, 10);
        const std::string words = "hangs " + std::to_string(target) + " bananas for " +
                                  std::string(a.IsOneLess() ? "one less than " : "one more than ") +
                                  std::to_string(a.IsOneLess() ? a.CorrectAnswer() + 1 : a.CorrectAnswer() - 1);
        if (a.HungCount() == target) return ChildAnswer{{}, words};
        const auto& basket = a.BasketBanana();
        if (a.HungCount() > target || !basket) return std::nullopt;
        // A banana still gliding onto its hook: look again.
        for (const auto& slot : a.Slots())
          if (slot)
            if (auto d = slot->GetComponent<Halcyra::Lib::Util::DraggableObject>(); d && !d->Enabled())
              return ChildAnswer::Wait();
        const auto& hooks = a.LowerHooks();
        const auto free = static_cast<std::size_t>(a.HungCount());
        if (!basket->Owner()->ActiveInHierarchy() || free >= hooks.size() || !hooks[free]) return std::nullopt;
        const Eng::Vector3 from = basket->Owner()->TransformPtr()->Position();
        const Eng::Vector3 to = hooks[free]->Owner()->TransformPtr()->Position();
        std::vector<Eng::Vector3> path;
        for (int k = 0; k <= 8; ++k) path.push_back(from + (to - from) * (static_cast<float>(k) / 8.0f));
        return ChildAnswer{{Lessons::Games::Demo::Gesture::Drag(std::move(path))}, "hangs a banana on the lower rope",
                           true};
      });
}

}  // namespace Demo
