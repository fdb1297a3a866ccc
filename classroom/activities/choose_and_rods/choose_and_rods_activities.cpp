/*
 * Joins the choose-by-dragging and Cuisenaire rods activities into one family for the rest of the
 * program. Two compile-time lists, Choose and Rods, are the single source for both jobs:
 * registering the types with a module and producing the catalogue entries. An activity added to a
 * list is therefore registered and catalogued together, and one left out gets neither. Types that
 * support the activities without being cards themselves are registered by hand, next to the list
 * they belong to.
 */
#include "classroom/activities/choose_and_rods/choose_and_rods_activities.h"

// Choose: includes
#include "classroom/activities/choose_and_rods/choose_number_by_bubble_box/math_choose_number_by_bubble_box_activity.h"
#include "classroom/activities/choose_and_rods/choose_last_turtle/math_choose_last_turtle_activity.h"
#include "classroom/activities/choose_and_rods/choose_bead_one_more_one_less/math_choose_bead_one_more_one_less_activity.h"
#include "classroom/activities/choose_and_rods/choose_trays_base/math_choose_trays_base.h"
#include "classroom/activities/choose_and_rods/choose_trays_biggest_smallest/math_choose_trays_biggest_smallest.h"
#include "classroom/activities/choose_and_rods/choose_trays_equal/math_choose_trays_equal.h"

// Rods: includes
#include "classroom/activities/choose_and_rods/rod_car_choose_rod/math_cuisenaire_rods_car_choose_rod.h"
#include "classroom/activities/choose_and_rods/rod_animal_picture/math_cuisenaire_rods_make_animal_activity.h"
#include "classroom/activities/choose_and_rods/rod_car_white_cubes/math_cuisenaire_rods_car_put_white_rods_activity.h"
#include "classroom/activities/choose_and_rods/rod_ladder/math_cuisenaire_rods_make_ladder.h"
#include "classroom/activities/choose_and_rods/rod_wall/math_cuisenaire_rods_wall.h"
#include "classroom/activities/choose_and_rods/rod_train/math_cuisenaire_rods_make_train_activity.h"
// The scripted child's answers, one per activity.
#include "classroom/activities/choose_and_rods/choose_bead_one_more_one_less/math_choose_bead_one_more_one_less_answer.h"
#include "classroom/activities/choose_and_rods/choose_last_turtle/math_choose_last_turtle_answer.h"
#include "classroom/activities/choose_and_rods/choose_number_by_bubble_box/math_choose_number_by_bubble_box_answer.h"
#include "classroom/activities/choose_and_rods/choose_trays_base/choose_answer.h"
#include "classroom/activities/choose_and_rods/choose_trays_biggest_smallest/math_choose_trays_biggest_smallest_answer.h"
#include "classroom/activities/choose_and_rods/choose_trays_equal/math_choose_trays_equal_answer.h"
#include "classroom/activities/choose_and_rods/rod_animal_picture/math_cuisenaire_rods_make_animal_answer.h"
#include "classroom/activities/choose_and_rods/rod_car_choose_rod/math_cuisenaire_rods_car_choose_rod_answer.h"
#include "classroom/activities/choose_and_rods/rod_car_white_cubes/math_cuisenaire_rods_car_put_white_rods_answer.h"
#include "classroom/activities/choose_and_rods/rod_ladder/math_cuisenaire_rods_make_ladder_answer.h"
#include "classroom/activities/choose_and_rods/rod_wall/math_cuisenaire_rods_wall_answer.h"
#include "classroom/activities/choose_and_rods/rod_train/math_cuisenaire_rods_make_train_answer.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
// Drag-a-choice activities: trays, beads, turtles, bubbles, each once.
using Choose = ActivityList<MathChooseTraysEqual, MathChooseTraysBiggestSmallest,
                              MathChooseBeadOneMoreOneLessActivity, MathChooseLastTurtleActivity,
                              MathChooseNumberByBubbleBoxActivity>;

// The Cuisenaire rods activities, each once.
using Rods = ActivityList<MathCuisenaireRodsCarChooseRod, MathCuisenaireRodsCarPutWhiteRodsActivity,
                          MathCuisenaireRodsMakeAnimalActivity, MathCuisenaireRodsMakeLadder,
                          MathCuisenaireRodsWall, MathCuisenaireRodsMakeTrainActivity>;

}  // namespace

// Works through one half of the family at a time, naming the supporting types before the list that
// goes with them. A new base or helper type needs its own line here, since the lists hold
// activities alone.
void detail::RegisterChooseAndRodsTypes(System::ModuleBuilder& module) {
  // Choose: bases
  module.Types<MathChooseTraysBase>();
  // Covers the five activities of Choose. The trays base above isn't in that list, so it is
  // registered without becoming a catalogue entry.
  Choose::Register(module);

  // Rods: bases and the wall's rows
  module.Types<MathCuisenaireRodsWall::DropDraw>();
  // Covers the six rods activities. DropDraw is nested in the wall activity and isn't an activity,
  // hence its separate line above.
  Rods::Register(module);
}

// Builds a new vector on each call, with the choose entries ahead of the rods entries. Nothing
// filters duplicates, so an activity put in both lists would appear twice.
std::vector<ActivityEntry> ChooseAndRodsActivities() {
  std::vector<ActivityEntry> entries;
  // Entries are copied, so the result doesn't depend on the lists' own storage.
  for (auto& entry : Choose::Entries()) entries.push_back(entry);
  for (auto& entry : Rods::Entries()) entries.push_back(entry);
  return entries;
}

}  // namespace Halcyra::App::Classroom::Activities
