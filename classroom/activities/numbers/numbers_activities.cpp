/*
 * Keeps the family's eighteen activities in one type list and draws both the type registration and
 * the catalogue entries from it, so a new activity needs only its two headers and one line in the
 * list to reach both. The four classes that serve the others as bases stay out of the list: they
 * are registered by hand, ahead of it, and no entry is made for them here. Neither function keeps
 * any state, and the entries do not depend on the registration having run.
 */
#include "classroom/activities/numbers/numbers_activities.h"

#include "classroom/activities/numbers/choose_by_crystals_counter/math_choose_number_by_crystals_counter_activity.h"
#include "classroom/activities/numbers/choose_terms/math_number_bonds_choose_terms_activity.h"
#include "classroom/activities/numbers/two_types_crystals/math_number_bonds_make_number_bond_two_types_crystals_activity.h"
#include "classroom/activities/numbers/choose_all_terms_with_sum/math_number_bonds_choose_all_terms_with_sum_activity.h"
#include "classroom/activities/numbers/gears/math_number_bonds_make_number_bond_gears_activity.h"
#include "classroom/activities/numbers/choose_terms_with_sum/math_number_bonds_choose_terms_with_sum.h"
#include "classroom/activities/numbers/choose_sum_with_counter/math_number_bonds_choose_sum_with_counter_activity.h"
#include "classroom/activities/numbers/dice_number_path/math_choose_number_by_dice_number_path_activity.h"
#include "classroom/activities/numbers/choose_terms_with_counter/math_number_bonds_choose_terms_with_counter_activity.h"
#include "classroom/activities/numbers/choose_ten_frame_voice_number/math_choose_ten_frame_voice_number_activity.h"
#include "classroom/activities/numbers/left_after_subtraction_with_counter/math_choose_number_left_after_subtraction_with_counter_activity.h"
#include "classroom/activities/numbers/missing_with_counter/math_choose_number_missing_with_counter_activity.h"
#include "classroom/activities/numbers/number_activity/math_number_activity.h"
#include "classroom/activities/numbers/number_drum/math_number_gates_with_counter_activity.h"
#include "classroom/activities/numbers/choose_number_difference_by_ten_frame/math_choose_number_difference_by_ten_frame_activity.h"
#include "classroom/activities/numbers/ten_frame_choice/math_choose_by_ten_frame_activity.h"
#include "classroom/activities/numbers/choose_cards_by_number/math_choose_cards_by_number_activity.h"
#include "classroom/activities/numbers/choose_biggest_smallest_by_ten_frame/math_choose_biggest_smallest_by_ten_frame_activity.h"
#include "classroom/activities/numbers/choose_number_sum_by_ten_frame/math_choose_number_sum_by_ten_frame_activity.h"
#include "classroom/activities/numbers/choose_number_by_dice_one_more_one_less/math_choose_number_by_dice_one_more_one_less_activity.h"
// The scripted child's answers, one per activity.
#include "classroom/activities/numbers/choose_all_terms_with_sum/math_number_bonds_choose_all_terms_with_sum_answer.h"
#include "classroom/activities/numbers/choose_biggest_smallest_by_ten_frame/math_choose_biggest_smallest_by_ten_frame_answer.h"
#include "classroom/activities/numbers/choose_by_crystals_counter/math_choose_number_by_crystals_counter_answer.h"
#include "classroom/activities/numbers/choose_cards_by_number/math_choose_cards_by_number_answer.h"
#include "classroom/activities/numbers/choose_number_by_dice_one_more_one_less/math_choose_number_by_dice_one_more_one_less_answer.h"
#include "classroom/activities/numbers/choose_number_difference_by_ten_frame/math_choose_number_difference_by_ten_frame_answer.h"
#include "classroom/activities/numbers/choose_number_sum_by_ten_frame/math_choose_number_sum_by_ten_frame_answer.h"
#include "classroom/activities/numbers/choose_sum_with_counter/math_number_bonds_choose_sum_with_counter_answer.h"
#include "classroom/activities/numbers/choose_ten_frame_voice_number/math_choose_ten_frame_voice_number_answer.h"
#include "classroom/activities/numbers/choose_terms/math_number_bonds_choose_terms_answer.h"
#include "classroom/activities/numbers/choose_terms_with_counter/math_number_bonds_choose_terms_with_counter_answer.h"
#include "classroom/activities/numbers/choose_terms_with_sum/math_number_bonds_choose_terms_with_sum_answer.h"
#include "classroom/activities/numbers/dice_number_path/math_choose_number_by_dice_number_path_answer.h"
#include "classroom/activities/numbers/gears/math_number_bonds_make_number_bond_gears_answer.h"
#include "classroom/activities/numbers/left_after_subtraction_with_counter/math_choose_number_left_after_subtraction_with_counter_answer.h"
#include "classroom/activities/numbers/missing_with_counter/math_choose_number_missing_with_counter_answer.h"
#include "classroom/activities/numbers/number_drum/drum_answer.h"
#include "classroom/activities/numbers/number_drum/math_number_gates_with_counter_answer.h"
#include "classroom/activities/numbers/two_types_crystals/math_number_bonds_make_number_bond_two_types_crystals_answer.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
// The family's activities, each once (the family list is not called Numbers:
// that name is the number visuals' namespace here).
using Family = ActivityList<MathChooseTenFrameVoiceNumberActivity, MathNumberGatesWithCounterActivity,
                             MathNumberBondsChooseSumWithCounterActivity,
                             MathNumberBondsChooseTermsWithCounterActivity,
                             MathChooseNumberDifferenceByTenFrameActivity,
                             MathChooseCardsByNumberActivity,
                             MathChooseBiggestSmallestByTenFrameActivity,
                             MathChooseNumberSumByTenFrameActivity,
                             MathChooseNumberByDiceOneMoreOneLessActivity,
                             MathChooseNumberLeftAfterSubtractionWithCounterActivity,
                             MathChooseNumberByCrystalsCounterActivity,
                             MathChooseNumberMissingWithCounterActivity,
                             MathChooseNumberByDiceNumberPathActivity,
                             MathNumberBondsChooseTermsActivity,
                             MathNumberBondsMakeNumberBondTwoTypesCrystalsActivity,
                             MathNumberBondsChooseAllTermsWithSumActivity,
                             MathNumberBondsMakeNumberBondGearsActivity,
                             MathNumberBondsChooseTermsWithSum>;
}  // namespace

// Registers bases ahead of the classes built on them. MathNumberGatesWithCounterActivity, for one,
// names MathNumberGatesActivity as its base in SYSTEM_CLASS, and that base goes in through the
// first call while the drum itself arrives with the list at the end. Keep this order when a new
// class becomes the base of others.
void detail::RegisterNumbersTypes(System::ModuleBuilder& module) {
  // These two are not in Family, so Family::Register would not reach them. Both the number drum
  // and the ten-frame classes below build on MathNumberGatesActivity, which is why this line comes
  // first.
  module.Types<MathNumberActivity, MathNumberGatesActivity>();
  // The ten-frame pair, again base before derived: MathChooseByTenFrameActivity builds on
  // MathNumberGatesActivity from the line above, and MathChooseNumberByTenFrameActivity builds on
  // MathChooseByTenFrameActivity. Swapping the two names, or moving this line up, would put a
  // class ahead of its base.
  module.Types<MathChooseByTenFrameActivity, MathChooseNumberByTenFrameActivity>();
  // The playable activities come last, when the four bases are in. A type belongs either in the
  // list or in the two calls above, not in both, or it would be registered twice.
  Family::Register(module);
}

// Takes the entries from the list itself and not from the module, so it can be called before or
// after RegisterNumbersTypes. The vector is returned by value and belongs to the caller.
std::vector<ActivityEntry> NumbersActivities() { return Family::Entries(); }

}  // namespace Halcyra::App::Classroom::Activities
