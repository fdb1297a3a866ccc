#pragma once
// The scripted child hangs bananas from the basket one at a time on the first
// free hook until the lower rope holds the number (one more when wrong).
#include <optional>
#include <string>
#include <vector>
#include <algorithm>

#include "classroom/activities/order_mathrack_trays/mathrack_one_more_one_less/math_make_mathrack_one_more_one_less.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathMakeMathrackOneMoreOneLess>, MathMakeMathrackOneMoreOneLess& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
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
      if (auto d = slot->GetComponent<Halcyra::Lib::Util::DraggableObject>(); d && !d->Enabled()) return ChildAnswer::Wait();
  const auto& hooks = a.LowerHooks();
  const auto free = static_cast<std::size_t>(a.HungCount());
  if (!basket->Owner()->ActiveInHierarchy() || free >= hooks.size() || !hooks[free]) return std::nullopt;
  return ChildAnswer{{Gesture::DragFromTo(Answers::At(*basket), Answers::At(*hooks[free]))}, "hangs a banana on the lower rope",
                     true};
}

}  // namespace Halcyra::App::Classroom::Activities
