/*
 * Builds both registrations of the English partner activities from one compile-time list, so a
 * kind added there gets its classes and its scripted answer together.
 */
#include "velmora/english/english_activities.h"

#include "velmora/english/choose_letter/choose_letter_answer.h"
#include "velmora/english/melt_ice/melt_ice_answer.h"
#include "velmora/english/paint_with_pencil/paint_with_pencil_answer.h"
#include "velmora/english/trace_outline/trace_outline_answer.h"
#include "velmora/english/velmora_english_types.h"

namespace Halcyra::Velmora {

namespace English::Activities {
// One line per activity.
using EnglishActivities = Dedoreruz::Velmora::Answers::PartnerActivityList<
    MeltIce::MeltIceKind,
    ChooseLetter::ChooseLetterKind,
    Core::Activities::DrawObject::TraceOutlineKind,
    PaintObjectWithPencil::PaintWithPencilKind>;
}  // namespace English::Activities

// Registers the types first, then adds the answers for the kinds in the list.
void RegisterVelmoraActivitiesWithAnswers() {
  RegisterVelmoraEnglishTypes();
  English::Activities::EnglishActivities::AddAnswers();
}

namespace detail {
// Fills the module the caller passes in and leaves the answers alone.
void RegisterEnglishActivities(System::ModuleBuilder& module) { English::Activities::EnglishActivities::Register(module); }
}  // namespace detail

}  // namespace Halcyra::Velmora
