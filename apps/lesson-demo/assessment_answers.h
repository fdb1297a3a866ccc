#pragma once
// How the demo's scripted child answers the assessment activities. Each of
// them takes one attempt (the bridge up to three): a right answer completes
// the task, a wrong one leaves part of it undone or wrong, and the accept
// records the per-item outcomes and moves on either way.
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/assessment/amount_digit/math_preassesment_amount_digit_activity.h"
#include "lessons/games/demo/scripted_child.h"

namespace Demo {

namespace AssessmentAnswer {
using Lessons::Games::Demo::Gesture;

inline Eng::Vector3 At(const Eng::Component& c) { return c.Owner()->TransformPtr()->Position(); }

inline Gesture DragFromTo(Eng::Vector3 from, Eng::Vector3 to) {
  std::vector<Eng::Vector3> path;
  for (int k = 0; k <= 8; ++k) path.push_back(from + (to - from) * (static_cast<float>(k) / 8.0f));
  return Gesture::Drag(std::move(path));
}
}  // namespace AssessmentAnswer

inline void RegisterAssessmentAnswers() {
  using Lessons::Games::Demo::ChildAnswer;
  using Lessons::Games::Demo::ChildAnswers;
  using namespace AssessmentAnswer;
  using AmountDigit = Halcyra::App::Classroom::Activities::MathPreassesmentAmountDigitActivity;

  // A card at a time onto the plate under the ten frame of its number; a
  // wrong answer leaves the last plate empty.
  ChildAnswers::Add<AmountDigit>([](AmountDigit& a, bool right) -> std::optional<ChildAnswer> {
    if (a.Cards().size() < 3 || a.Plates().size() < 3 || a.TenFrames().size() < 3) return std::nullopt;
    for (int i = 0; i < 3; ++i)
      if (a.IsMoving(i)) return ChildAnswer::Wait();
    const int plates = right ? 3 : 2;
    for (int p = 0; p < plates; ++p) {
      const auto& frame = a.TenFrames()[static_cast<std::size_t>(p)];
      if (!frame || a.Plates()[static_cast<std::size_t>(p)]->CurrentNumber() == frame->CurrentNumber()) continue;
      for (const auto& card : a.Cards())
        if (card && card->CurrentNumber() == frame->CurrentNumber())
          return ChildAnswer{{DragFromTo(At(*card), a.PlatePosition(p))},
                             "puts " + std::to_string(card->CurrentNumber()) + " under its ten frame",
                             true};
    }
    return ChildAnswer{{}, right ? "has matched every ten frame" : "leaves the last plate empty"};
  });
}

}  // namespace Demo
