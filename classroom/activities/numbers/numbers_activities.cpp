#include "classroom/activities/numbers/numbers_activities.h"

#include "classroom/activities/numbers/choose_sum_with_counter/math_number_bonds_choose_sum_with_counter_activity.h"
#include "classroom/activities/numbers/choose_terms_with_counter/math_number_bonds_choose_terms_with_counter_activity.h"
#include "classroom/activities/numbers/choose_ten_frame_voice_number/math_choose_ten_frame_voice_number_activity.h"
#include "classroom/activities/numbers/left_after_subtraction_with_counter/math_choose_number_left_after_subtraction_with_counter_activity.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/activities/numbers/number_drum/math_number_gates_with_counter_activity.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
// The family's activities, each once.
using Numbers = ActivityList<MathChooseTenFrameVoiceNumberActivity, MathNumberGatesWithCounterActivity,
                             MathNumberBondsChooseSumWithCounterActivity,
                             MathNumberBondsChooseTermsWithCounterActivity,
                             MathChooseNumberLeftAfterSubtractionWithCounterActivity>;
}  // namespace

void detail::RegisterNumbersTypes(System::ModuleBuilder& module) {
  module.Types<MathNumberActivity, MathNumberGatesActivity>();
  Numbers::Register(module);
}

std::vector<ActivityEntry> NumbersActivities() { return Numbers::Entries(); }

}  // namespace Halcyra::App::Classroom::Activities
