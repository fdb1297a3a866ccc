#include "classroom/activities/order_mathrack_trays/order_mathrack_trays_activities.h"

// TraysAndSearch: includes

// Ropes: includes
#include "classroom/activities/order_mathrack_trays/hidden_apples_two_ropes/math_hide_and_sick_mathrack5_activity.h"
#include "classroom/activities/order_mathrack_trays/mathrack_one_more_one_less/math_make_mathrack_one_more_one_less.h"
#include "classroom/activities/order_mathrack_trays/move_apples_by_bubble_mathrack/math_move_apples_by_bubble_mathrack_activity.h"
#include "classroom/activities/order_mathrack_trays/move_apples_two_ropes/math_move_apples_two_ropes.h"

// Stairs: includes

namespace Halcyra::App::Classroom::Activities {

namespace {
// Trays one more or one less, the ten frame with colours, search, the first-lesson gate, each once.
using TraysAndSearch = ActivityList<>;

// The apple ropes and the mathrack, each once.
using Ropes = ActivityList<MathMoveApplesTwoRopes, MathHideAndSickMathrack5Activity, MathMakeMathrackOneMoreOneLess,
                           MathMoveApplesByBubbleMathrackActivity>;

// The stairs, the ladders and the buoys, each once.
using Stairs = ActivityList<>;

}  // namespace

void detail::RegisterOrderMathrackTraysTypes(System::ModuleBuilder& module) {
  // TraysAndSearch: bases
  TraysAndSearch::Register(module);

  // Ropes: bases
  Ropes::Register(module);

  // Stairs: bases
  Stairs::Register(module);
}

std::vector<ActivityEntry> OrderMathrackTraysActivities() {
  std::vector<ActivityEntry> entries;
  for (auto& entry : TraysAndSearch::Entries()) entries.push_back(entry);
  for (auto& entry : Ropes::Entries()) entries.push_back(entry);
  for (auto& entry : Stairs::Entries()) entries.push_back(entry);
  return entries;
}

}  // namespace Halcyra::App::Classroom::Activities
