#include "classroom/activities/choose_and_rods/choose_and_rods_activities.h"

// Choose: includes

// Rods: includes
#include "classroom/activities/choose_and_rods/rod_car_choose_rod/math_cuisenaire_rods_car_choose_rod.h"
#include "classroom/activities/choose_and_rods/rod_animal_picture/math_cuisenaire_rods_make_animal_activity.h"
#include "classroom/activities/choose_and_rods/rod_car_white_cubes/math_cuisenaire_rods_car_put_white_rods_activity.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
// Drag-a-choice activities: trays, beads, turtles, bubbles, each once.
using Choose = ActivityList<>;

// The Cuisenaire rods activities, each once.
using Rods = ActivityList<MathCuisenaireRodsCarChooseRod, MathCuisenaireRodsCarPutWhiteRodsActivity,
                          MathCuisenaireRodsMakeAnimalActivity>;

}  // namespace

void detail::RegisterChooseAndRodsTypes(System::ModuleBuilder& module) {
  // Choose: bases
  Choose::Register(module);

  // Rods: bases
  Rods::Register(module);
}

std::vector<ActivityEntry> ChooseAndRodsActivities() {
  std::vector<ActivityEntry> entries;
  for (auto& entry : Choose::Entries()) entries.push_back(entry);
  for (auto& entry : Rods::Entries()) entries.push_back(entry);
  return entries;
}

}  // namespace Halcyra::App::Classroom::Activities
