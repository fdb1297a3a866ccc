/*
 * Keeps the assessment activities in one type list and draws two things from it: the registration
 * of their types with a module and the catalogue entries handed to callers. Since both functions
 * read the same list, an activity added there is registered and catalogued together, and one left
 * out is missing from both. A new activity needs its header and its answer header included above
 * the list, so that its class and its ChildAnswerTo overload are declared before the list is used.
 */
#include "classroom/activities/assessment/assessment_activities.h"

// Assessment: includes
#include "classroom/activities/assessment/amount_digit/math_preassesment_amount_digit_activity.h"
#include "classroom/activities/assessment/block_one/math_summative_block1_activity.h"
#include "classroom/activities/assessment/coloring/math_preassesment_coloring_activity.h"
#include "classroom/activities/assessment/make_bridge/math_summative_make_bridge.h"
#include "classroom/activities/assessment/make_plate/math_summative_make_plate_with_number_activity.h"
#include "classroom/activities/assessment/number_wall/math_preassesment_make_number_wall_activity.h"
#include "classroom/activities/assessment/search_for_numbers/math_preassesment_search_for_numbers_activity.h"
#include "classroom/activities/assessment/choose_plate_with_amount/math_summative_choose_plate_with_amount_activity.h"
#include "classroom/activities/assessment/choose_plate_with_patterns/math_summative_choose_plate_with_patterns_activity.h"
// The scripted child's answers, one per activity.
#include "classroom/activities/assessment/amount_digit/math_preassesment_amount_digit_answer.h"
#include "classroom/activities/assessment/block_one/math_summative_block1_answer.h"
#include "classroom/activities/assessment/choose_plate_with_amount/math_summative_choose_plate_with_amount_answer.h"
#include "classroom/activities/assessment/choose_plate_with_patterns/math_summative_choose_plate_with_patterns_answer.h"
#include "classroom/activities/assessment/coloring/math_preassesment_coloring_answer.h"
#include "classroom/activities/assessment/make_bridge/math_summative_make_bridge_answer.h"
#include "classroom/activities/assessment/make_plate/math_summative_make_plate_with_number_answer.h"
#include "classroom/activities/assessment/number_wall/math_preassesment_make_number_wall_answer.h"
#include "classroom/activities/assessment/search_for_numbers/math_preassesment_search_for_numbers_answer.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
// The pre-assessment and summative activities, each once.
using Assessment = ActivityList<MathPreassesmentAmountDigitActivity, MathSummativeBlock1Activity,
                                MathSummativeChoosePlateWithAmountActivity,
                                MathSummativeChoosePlateWithPatternsActivity, MathSummativeMakePlateWithNumberActivity,
                                MathPreassesmentColoringActivity,
                                MathPreassesmentMakeNumberWallActivity, MathPreassesmentSearchForNumbersActivity,
                                MathSummativeMakeBridge>;

}  // namespace

// The qualified name ties this definition to the declaration in the header's detail namespace, so
// the two signatures must change together. The whole list goes to the module in one call.
void detail::RegisterAssessmentTypes(System::ModuleBuilder& module) {
  // Assessment: bases
  Assessment::Register(module);
}

// Builds a new vector on each call and copies the entries in the order in which the list yields
// them. The caller owns the result and can sort or extend it without changing what the next call
// returns.
std::vector<ActivityEntry> AssessmentActivities() {
  std::vector<ActivityEntry> entries;
  for (auto& entry : Assessment::Entries()) entries.push_back(entry);
  return entries;
}

}  // namespace Halcyra::App::Classroom::Activities
