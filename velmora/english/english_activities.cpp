#include "velmora/english/english_activities.h"

#include "velmora/english/melt_ice/melt_ice_answer.h"
#include "velmora/english/velmora_english_types.h"

namespace Halcyra::Velmora {

namespace English::Activities {
// One line per activity.
using EnglishActivities = Dedoreruz::Velmora::Answers::PartnerActivityList<MeltIce::MeltIceKind>;
}  // namespace English::Activities

void RegisterVelmoraActivitiesWithAnswers() {
  RegisterVelmoraEnglishTypes();
  English::Activities::EnglishActivities::AddAnswers();
}

namespace detail {
void RegisterEnglishActivities(System::ModuleBuilder& module) { English::Activities::EnglishActivities::Register(module); }
}  // namespace detail

}  // namespace Halcyra::Velmora
