#pragma once
// The scripted child brings a letter to the zone: right, it drags the
// target tile onto the zone's point; wrong, it taps the wrong tiles still on
// their pedestals one after the other (a tap sends a tile to the zone, where
// it falls away), and once none is left the answer is right. While a tile is
// on its way (every tile locked) the child waits.
#include <optional>
#include <string>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/english/choose_letter/velmora_choose_letter_controller.h"

namespace Halcyra::Velmora::English::Activities::ChooseLetter {

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(
    System::TypeTag<VelmoraChooseLetterController>, VelmoraChooseLetterController& controller, bool right) {
  using Dedoreruz::Velmora::Answers::ChildAnswer;
  using Dedoreruz::Velmora::Answers::Gesture;
  const auto& letters = controller.Letters();
  if (letters.empty()) return std::nullopt;
  if (controller.IsSolved()) return ChildAnswer{{}, "watches the pedestals vanish", false};
  for (const auto& tile : letters)
    if (!tile->IsMovedOut() && tile->IsLocked()) return ChildAnswer::Wait();
  if (!right)
    for (const auto& tile : letters)
      if (!tile->IsTarget() && !tile->IsMovedOut())
        return ChildAnswer{{Gesture::Tap(tile->TileTransform()->Position())}, "taps the letter " + tile->Letter(), true};
  const auto& target = letters.front();
  return ChildAnswer{{Gesture::DragFromTo(target->TileTransform()->Position(), controller.ZonePoint())},
                     "drags the letter " + target->Letter() + " onto the zone", true};
}

// The activity's place in its family's list.
struct ChooseLetterKind {
  using Controller = VelmoraChooseLetterController;
  static void Register(System::ModuleBuilder& module) { RegisterChooseLetterTypes(module); }
};

}  // namespace Halcyra::Velmora::English::Activities::ChooseLetter
