#include "velmora/math/math_activities.h"

#include "velmora/english/english_activities.h"
#include "velmora/math/common/velmora_math_activity.h"
#include "velmora/math/count_items/count_items_answer.h"
#include "velmora/math/dice_cup/dice_cup_answer.h"
#include "velmora/math/velmora_math_types.h"

namespace Halcyra::Velmora {

namespace Math::Activities {
// One line per activity.
using MathActivities = Dedoreruz::Velmora::Answers::PartnerActivityList<
    CountItems::CountItemsKind,
    FindNumbersCubes::FindNumbersCubesKind>;
}  // namespace Math::Activities

void RegisterVelmoraCourseActivitiesWithAnswers() {
  RegisterVelmoraActivitiesWithAnswers();
  RegisterVelmoraMathTypes();
  Math::Activities::MathActivities::AddAnswers();
}

namespace detail {
void RegisterMathActivities(System::ModuleBuilder& module) {
  Math::Activities::RegisterMathCommonTypes(module);
  Math::Activities::MathActivities::Register(module);
}
}  // namespace detail

}  // namespace Halcyra::Velmora
