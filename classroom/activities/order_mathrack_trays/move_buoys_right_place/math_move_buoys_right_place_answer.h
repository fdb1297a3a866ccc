#pragma once
// The scripted child drags one loose buoy a turn into the gap of its number
// (a buoy sitting in another's gap is first dragged back home); a wrong
// answer drags the first loose buoy into the second gap, or, with one gap
// a row, leaves the gaps empty. A buoy still gliding takes no new drag.
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/order_mathrack_trays/move_buoys_right_place/math_move_buoys_right_place_activity.h"
#include "classroom/framework/answers/child_answers.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathMoveBuoysRightPlaceActivity>,
                                                         MathMoveBuoysRightPlaceActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  const auto& loose = a.LooseBuoys();
  const DragAndDropLogic* logic = a.DropLogic();
  if (loose.empty() || !logic || a.MissingPathIndexes().size() != loose.size()) return std::nullopt;
  for (std::size_t i = 0; i < loose.size(); ++i)
    if (logic->IsRunning(static_cast<int>(i)) || (loose[i] && !loose[i]->IsActive())) return ChildAnswer::Wait();
  const auto flat = [](Eng::Vector2 p, float z) { return Eng::Vector3(p.x, p.y, z); };
  const auto dragTo = [&](std::size_t i, Eng::Vector2 to, std::string words) {
    const Eng::Vector3 from = Answers::At(*loose[i]);
    return ChildAnswer{{Gesture::DragFromTo(from, flat(to, from.z))}, std::move(words), true};
  };
  if (!right) {
    PathBuoy* second = loose.size() > 1 ? a.GetDropPointBuoy(1) : nullptr;
    const bool oneGapARow = a.RowCount() > 0 && loose.size() / static_cast<std::size_t>(a.RowCount()) < 2;
    if (oneGapARow || !second || !loose[0]) return ChildAnswer{{}, "leaves the gaps empty", false};
    if (a.PlacementOf(0) == second || !second->IsActive())
      return ChildAnswer{{}, "puts the buoy " + std::to_string(loose[0]->CurrentNumber()) + " in the wrong gap", false};
    return dragTo(0, second->Position(), "drags the buoy " + std::to_string(loose[0]->CurrentNumber()) + " into another gap");
  }
  // Loose buoy i belongs in drop point i: the gap of its number.
  for (std::size_t i = 0; i < loose.size(); ++i) {
    PathBuoy* gap = a.GetDropPointBuoy(static_cast<std::int32_t>(i));
    if (!loose[i] || !gap || a.PlacementOf(static_cast<std::int32_t>(i)) == gap) continue;
    for (std::size_t j = 0; j < loose.size(); ++j)
      if (j != i && a.PlacementOf(static_cast<std::int32_t>(j)) == gap && loose[j])
        return dragTo(j, logic->DraggableObjectsPositions()[j], "takes the buoy " + std::to_string(loose[j]->CurrentNumber()) + " back");
    return dragTo(i, gap->Position(), "puts the buoy " + std::to_string(loose[i]->CurrentNumber()) + " in its gap");
  }
  return ChildAnswer{{}, "fills every gap", false};
}

}  // namespace Halcyra::App::Classroom::Activities
