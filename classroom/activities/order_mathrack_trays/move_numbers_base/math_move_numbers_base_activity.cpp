/*
 * Writes one row of boxes and its steps into a state digest as named entries, the boxes first and
 * then the steps.
 */
#include "classroom/activities/order_mathrack_trays/move_numbers_base/math_move_numbers_base_activity.h"

#include "platform/engine/render/rich_text.h"

namespace Halcyra::App::Classroom::Activities {

void MathMoveNumbersBaseActivity::AddChoiceSetDigest(Dedoreruz::Classroom::StateDigest& digest,
                                                     const std::string& name, const ChoiceSet* set,
                                                     const ChoiceObjects& boxes) {
  if (!set) {
    digest.Add(name, "(none)");
    return;
  }
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const std::string box = name + ".box[" + std::to_string(i) + "]";
    // A box without a variant is entered as -1, not left out, so the number of entries follows the
    // boxes alone.
    digest.Add(box, i < set->ChoiceVariants.size() ? set->ChoiceVariants[i] : -1);
    auto label = boxes[i] ? boxes[i]->GetComponentInChildren<Eng::RichTextLabel>(true) : nullptr;
    digest.Add(box + ".label", label ? label->Text() : std::string("(none)"));
  }
  for (std::size_t k = 0; k < set->DropPoints().size(); ++k) {
    const std::string step = name + ".step[" + std::to_string(k) + "]";
    // The list holds a box index for each step, negative while it is empty; a step past its end
    // also counts as empty.
    const int choice = k < set->PlacedDropPoints.size() ? set->PlacedDropPoints[k] : -1;
    digest.Add(step, choice < 0 ? std::string("-") : std::to_string(set->GetValueInDropPoint(static_cast<int>(k))));
    // A step with no flag in the list counts as open.
    digest.Add(step + ".open", !(k < set->DisabledDropPoints.size() && set->DisabledDropPoints[k]));
  }
}

}  // namespace Halcyra::App::Classroom::Activities
