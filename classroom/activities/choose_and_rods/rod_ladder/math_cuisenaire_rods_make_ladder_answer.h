#pragma once
// The scripted child builds the ladder one swap at a time: it drags the rod
// that belongs on the first wrong place onto that place, looks again once
// the rods stand still, and accepts when the ladder rises. A wrong answer
// leaves the ladder wrong: a shuffle that came out right gets its first two
// rods swapped, any other is accepted as dealt.
#include <cmath>
#include <optional>
#include <string>

#include "classroom/activities/choose_and_rods/rod_ladder/math_cuisenaire_rods_make_ladder.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathCuisenaireRodsMakeLadder>,
                                                         MathCuisenaireRodsMakeLadder& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  const auto& rods = a.Columns();
  const auto& places = a.DropPoints();
  if (rods.size() != places.size() || rods.empty()) return std::nullopt;
  // Every rod standing on its place's point (no swap or shuffle glide running).
  for (std::size_t k = 0; k < rods.size(); ++k) {
    const int place = a.Choices().GetDropPointIndexFromChoiceIndex(static_cast<int>(k));
    if (!rods[k] || place < 0 || !places[static_cast<std::size_t>(place)]) return std::nullopt;
    const Eng::Vector3 at = rods[k]->GetTransform()->Position();
    const Eng::Vector3 home = places[static_cast<std::size_t>(place)]->Position();
    if (std::fabs(at.x - home.x) > 0.01f || std::fabs(at.y - home.y) > 0.01f) return ChildAnswer::Wait();
  }
  const int wrong = a.GetFailIndex();
  const auto drag = [&](int rod, int place, const std::string& words) {
    return ChildAnswer{{Gesture::DragFromTo(Answers::At(*rods[static_cast<std::size_t>(rod)]),
                                            places[static_cast<std::size_t>(place)]->Position())},
                       words, true};
  };
  if (right) {
    if (wrong < 0) return ChildAnswer{{}, "sees the rods rise from the shortest to the longest"};
    return drag(wrong, wrong, "puts the rod of " + std::to_string(wrong + 1) + " on place " + std::to_string(wrong + 1));
  }
  if (wrong < 0) {
    ChildAnswer swap = drag(a.RodOn(0), 1, "swaps the first two rods of a ladder dealt right");
    swap.more = false;
    return swap;
  }
  return ChildAnswer{{}, "leaves the ladder as dealt, place " + std::to_string(wrong + 1) + " wrong"};
}

}  // namespace Halcyra::App::Classroom::Activities
