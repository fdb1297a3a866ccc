/*
 * Adds one answer function per number-bond activity to ChildAnswers. Each function reads numbers
 * and positions from the activity it is given, and the flag `right` picks a fitting or a failing
 * combination. The result pairs the gestures with a sentence saying what the child does, or is
 * nullopt when the activity can't supply such an answer. A whole answer is worked out in one call,
 * so its positions are those at the moment of asking, and nothing is kept between calls.
 */
#pragma once
// How the demo's scripted child answers the number-bond activities: the
// gestures of a right or a wrong answer worked out from the task shown.
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/numbers/choose_all_terms_with_sum/math_number_bonds_choose_all_terms_with_sum_activity.h"
#include "classroom/activities/numbers/choose_terms/math_number_bonds_choose_terms_activity.h"
#include "classroom/activities/numbers/choose_terms_with_sum/math_number_bonds_choose_terms_with_sum.h"
#include "classroom/activities/numbers/gears/math_number_bonds_make_number_bond_gears_activity.h"
#include "classroom/activities/numbers/two_types_crystals/math_number_bonds_make_number_bond_two_types_crystals_activity.h"
#include "lessons/games/demo/scripted_child.h"

namespace Demo {

namespace NumberBonds {
// Samples the straight line at nine points, both ends included, since k runs from 0 to 8. A drag
// from x = 0 to x = 4 passes 0, 0.5, 1 and so on up to exactly 4.
inline Lessons::Games::Demo::Gesture DragFromTo(Eng::Vector3 from, Eng::Vector3 to) {
  std::vector<Eng::Vector3> path;
  for (int k = 0; k <= 8; ++k) path.push_back(from + (to - from) * (static_cast<float>(k) / 8.0f));
  return Lessons::Games::Demo::Gesture::Drag(std::move(path));
}
// Dereferences the component and its owner unchecked, so callers must pass a component that
// exists.
inline Eng::Vector3 At(const Eng::Component* c) { return c->Owner()->TransformPtr()->Position(); }
}  // namespace NumberBonds

// The registered lambdas capture nothing, so they can be added before any activity exists.
inline void RegisterNumberBondsAnswers() {
  using namespace Lessons::Games::Demo;
  using namespace Halcyra::App::Classroom::Activities;
  using NumberBonds::At;
  using NumberBonds::DragFromTo;

  // Two stones onto the two places: a pair that makes the sum (or not).
  ChildAnswers::Add<MathNumberBondsChooseTermsActivity>(
      [](MathNumberBondsChooseTermsActivity& a, bool right) -> std::optional<ChildAnswer> {
        const auto& stones = a.Stones();
        const auto& places = a.Places();
        // Both places are indexed below, so fewer than two means no answer.
        if (places.size() < 2) return std::nullopt;
        for (std::size_t i = 0; i < stones.size(); ++i)
          for (std::size_t j = i + 1; j < stones.size(); ++j) {
            // Skips pairs whose match with the sum differs from what is wanted. With stones 2, 5,
            // 3 and sum 5, a right answer passes over 2 + 5 and takes 2 and 3, while a wrong one
            // takes 2 and 5 at once.
            if ((stones[i]->CurrentNumber() + stones[j]->CurrentNumber() == a.Sum()) != right) continue;
            return ChildAnswer{{DragFromTo(stones[i]->Position(), places[0]->Position()),
                                DragFromTo(stones[j]->Position(), places[1]->Position())},
                               "puts the stones " + std::to_string(stones[i]->CurrentNumber()) + " and " +
                                   std::to_string(stones[j]->CurrentNumber()) + " for " + std::to_string(a.Sum())};
          }
        // Reached when no pair qualifies, for instance when a wrong answer is wanted but every
        // pair makes the sum.
        return std::nullopt;
      });

  // The plates of the two dice's numbers onto the two slots (or swapped).
  using Crystals = MathNumberBondsMakeNumberBondTwoTypesCrystalsActivity;
  ChildAnswers::Add<Crystals>([](Crystals& a, bool right) -> std::optional<ChildAnswer> {
    const std::int32_t first = right ? a.CurrentNumber() : a.Number2();
    // Swapping two equal numbers would change nothing, so the second is raised by one. Numbers 2
    // and 5 become 5 and 2, but 3 and 3 become 3 and 4.
    const std::int32_t second = right ? a.Number2() : a.CurrentNumber() + (a.CurrentNumber() == a.Number2());
    const auto plates = static_cast<std::int32_t>(a.Plates().size());
    // Plate n sits at index n - 1, so both numbers must lie in 1..plates before they are used as
    // indexes below.
    if (first < 1 || first > plates || second < 1 || second > plates || !a.Slot1() || !a.Slot2()) return std::nullopt;
    return ChildAnswer{{DragFromTo(At(a.Plates()[static_cast<std::size_t>(first - 1)].Get()), At(a.Slot1().Get())),
                        DragFromTo(At(a.Plates()[static_cast<std::size_t>(second - 1)].Get()), At(a.Slot2().Get()))},
                       "stamps " + std::to_string(first) + " and " + std::to_string(second) + " for " +
                           std::to_string(a.CurrentNumber()) + " and " + std::to_string(a.Number2())};
  });

  // The gears of a bond onto the wall: parts on places 0 and 2, the whole on 1
  // (or a part in the middle).
  using Gears = MathNumberBondsMakeNumberBondGearsActivity;
  ChildAnswers::Add<Gears>([](Gears& a, bool right) -> std::optional<ChildAnswer> {
    std::vector<std::int32_t> numbers;
    // Keeps the order of Gears(), because the bond found below is used as indexes into that list.
    for (const auto& gear : a.Gears()) numbers.push_back(gear->CurrentNumber());
    const auto bond = Gears::FindBond(numbers);
    if (!bond || a.WallNumbers().size() < 3) return std::nullopt;
    // Holds gear indexes, not gear numbers. Swapping the first two entries moves the whole to
    // place 0 and a part to the middle: gears reading 2, 5, 3 would go up as 5, 2, 3.
    const std::array<std::int32_t, 3> onPlace = right ? *bond : std::array<std::int32_t, 3>{(*bond)[1], (*bond)[0], (*bond)[2]};
    std::vector<Gesture> gestures;
    std::string said;
    for (std::size_t p = 0; p < 3; ++p) {
      const auto& gear = a.Gears()[static_cast<std::size_t>(onPlace[p])];
      gestures.push_back(DragFromTo(At(gear.Get()), At(a.WallNumbers()[p].Get())));
      said += (p ? ", " : "") + std::to_string(gear->CurrentNumber());
    }
    return ChildAnswer{std::move(gestures), "puts the gears " + said + " on the wall"};
  });

  // Every window's partner sash (or the next window's).
  using Windows = MathNumberBondsChooseAllTermsWithSumActivity;
  ChildAnswers::Add<Windows>([](Windows& a, bool right) -> std::optional<ChildAnswer> {
    const auto& windows = a.Windows();
    const auto& sashes = a.Inventory();
    std::vector<Gesture> gestures;
    for (std::size_t w = 0; w < windows.size(); ++w) {
      // The modulo wraps the last window round to the first. With sum 5 and windows 1, 2, 4, the
      // wrong answer looks for sashes 3, 1 and 4 instead of 4, 3 and 1.
      const std::int32_t left = windows[right ? w : (w + 1) % windows.size()]->CurrentNumber();
      auto sash = std::find_if(sashes.begin(), sashes.end(),
                               [&](const auto& s) { return s->CurrentNumber() == a.Sum() - left; });
      // One missing sash drops the whole answer, including drags already gathered.
      if (sash == sashes.end()) return std::nullopt;
      gestures.push_back(DragFromTo(At(sash->Get()), windows[w]->RightSashPosition()));
    }
    return ChildAnswer{std::move(gestures), std::string("fills every window") + (right ? " with its partner" : " with the next one's")};
  });

  // Two coconuts that make the sum (or not).
  using Coconuts = MathNumberBondsChooseTermsWithSum;
  ChildAnswers::Add<Coconuts>([](Coconuts& a, bool right) -> std::optional<ChildAnswer> {
    const auto& n = a.CoconutsNumbers();
    // Numbers and coconuts are matched by index, so both sizes bound the loops. With numbers 1, 4,
    // 2 and answer 6, the right pair is 4 and 2, the wrong one 1 and 4.
    for (std::size_t i = 0; i < n.size() && i < a.Coconuts().size(); ++i)
      for (std::size_t j = i + 1; j < n.size() && j < a.Coconuts().size(); ++j)
        if ((n[i] + n[j] == a.CorrectAnswer()) == right)
          return ChildAnswer{{Gesture::Tap(At(a.Coconuts()[i].Get())), Gesture::Tap(At(a.Coconuts()[j].Get()))},
                             "taps the coconuts " + std::to_string(n[i]) + " and " + std::to_string(n[j]) + " for " +
                                 std::to_string(a.CorrectAnswer())};
    return std::nullopt;
  });
}

}  // namespace Demo
