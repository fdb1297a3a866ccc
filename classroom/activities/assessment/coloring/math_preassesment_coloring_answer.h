/*
 * Works out the scripted child's next tap from what the activity shows now, keeping no state of
 * its own, so a whole answer takes repeated calls. A right answer walks the numbered zones in
 * picture order and skips those already done; a wrong one is finished as soon as the first zone
 * holds another pot's number.
 */
#pragma once
// The scripted child takes a pot, then taps in the zone of each picture
// number; a wrong answer paints the first numbered zone with another pot.
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/assessment/coloring/math_preassesment_coloring_activity.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathPreassesmentColoringActivity>, MathPreassesmentColoringActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  if (!a.Painter() || a.Paints().empty() || a.PictureNumbers().empty()) return std::nullopt;
  if (a.Painter()->IsFading()) return ChildAnswer::Wait();
  // For a wrong answer this is the first pot whose number differs.
  auto potFor = [&](std::int32_t number) -> Eng::Handle<PaintNumber> {
    for (const auto& pot : a.Paints())
      if (pot && (right ? pot->CurrentNumber() == number : pot->CurrentNumber() != number)) return pot;
    return nullptr;
  };
  const auto& zones = a.NumberZones();
  for (std::size_t i = 0; i < zones.size() && i < a.PictureNumbers().size(); ++i) {
    const auto [zone, number] = zones[i];
    auto painted = a.ColoringZones().find(zone);
    const bool done = painted != a.ColoringZones().end() && (right ? painted->second == number : painted->second != number);
    if (done) {
      if (!right) return ChildAnswer{{}, "has painted the " + std::to_string(number) + " with another pot"};
      continue;
    }
    auto pot = potFor(number);
    if (!pot) return std::nullopt;
    // Selecting and painting are separate calls: with pot 5 held and a 3 to paint, this call taps
    // pot 3 and the next one taps the zone.
    if (a.SelectedPaint() != pot)
      return ChildAnswer{{Gesture::Tap(Answers::At(*pot))}, "takes the pot of " + std::to_string(pot->CurrentNumber()), true};
    // The number's own position serves as the tap point, so index i must mean the same number in
    // both lists.
    return ChildAnswer{{Gesture::Tap(Answers::At(*a.PictureNumbers()[i]))},
                       "paints the zone of " + std::to_string(number) + " with " + std::to_string(pot->CurrentNumber()), true};
  }
  return ChildAnswer{{}, "has painted every number with its pot"};
}

}  // namespace Halcyra::App::Classroom::Activities
