#include "classroom/activities/order_mathrack_trays/order_mathrack_trays_activities.h"

// TraysAndSearch: includes

// Ropes: includes

// Stairs: includes
#include "classroom/activities/order_mathrack_trays/move_numbers/math_move_numbers_activity.h"
#include "classroom/activities/order_mathrack_trays/move_numbers_5_1/math_move_numbers_5_1.h"
#include "classroom/activities/order_mathrack_trays/move_numbers_base/math_move_numbers_base_activity.h"
#include "classroom/activities/order_mathrack_trays/move_numbers_base/math_move_numbers_drop_point.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
// Trays one more or one less, the ten frame with colours, search, the first-lesson gate, each once.
using TraysAndSearch = ActivityList<>;

// The apple ropes and the mathrack, each once.
using Ropes = ActivityList<>;

// The stairs, the ladders and the buoys, each once.
using Stairs = ActivityList<MathMoveNumbersActivity, MathMoveNumbers5_1>;

}  // namespace

void detail::RegisterOrderMathrackTraysTypes(System::ModuleBuilder& module) {
  // TraysAndSearch: bases
  TraysAndSearch::Register(module);

  // Ropes: bases
  Ropes::Register(module);

  // Stairs: bases
  module.Types<MathMoveNumbersBaseActivity, MathMoveNumbersDropPoint>();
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
