/*
 * Gathers the family's activities into three lists and serves two uses from them: registering
 * their types with a module and handing out their catalogue entries. An activity added to one of
 * the lists therefore reaches both without further changes here. Types that are not activities
 * themselves, such as packets, the abstract stairs base and the stair step, are not in the lists
 * and are registered by hand, each group just before the list it belongs to.
 */
#include "classroom/activities/order_mathrack_trays/order_mathrack_trays_activities.h"

// TraysAndSearch: includes
#include "classroom/activities/order_mathrack_trays/make_trays_one_more_one_less/math_make_trays_one_more_one_less.h"
#include "classroom/activities/order_mathrack_trays/make_ten_frame_with_colors/math_make_ten_frame_with_colors_activity.h"
#include "classroom/activities/order_mathrack_trays/search/math_search_activity.h"
#include "classroom/activities/order_mathrack_trays/tutorial_gate/math_tutorial_gate.h"

// Ropes: includes
#include "classroom/activities/order_mathrack_trays/hidden_apples_two_ropes/math_hide_and_sick_mathrack5_activity.h"
#include "classroom/activities/order_mathrack_trays/mathrack_one_more_one_less/math_make_mathrack_one_more_one_less.h"
#include "classroom/activities/order_mathrack_trays/move_apples_by_bubble_mathrack/math_move_apples_by_bubble_mathrack_activity.h"
#include "classroom/activities/order_mathrack_trays/move_apples_two_ropes/math_move_apples_two_ropes.h"

// Stairs: includes
#include "classroom/activities/order_mathrack_trays/move_buoys_right_place/math_move_buoys_right_place_activity.h"
#include "classroom/activities/order_mathrack_trays/move_numbers/math_move_numbers_activity.h"
#include "classroom/activities/order_mathrack_trays/move_numbers_5_1/math_move_numbers_5_1.h"
#include "classroom/activities/order_mathrack_trays/move_numbers_base/math_move_numbers_base_activity.h"
#include "classroom/activities/order_mathrack_trays/move_numbers_base/math_move_numbers_drop_point.h"
// The scripted child's answers, one per activity.
#include "classroom/activities/order_mathrack_trays/hidden_apples_two_ropes/math_hide_and_sick_mathrack5_answer.h"
#include "classroom/activities/order_mathrack_trays/make_ten_frame_with_colors/math_make_ten_frame_with_colors_answer.h"
#include "classroom/activities/order_mathrack_trays/make_trays_one_more_one_less/math_make_trays_one_more_one_less_answer.h"
#include "classroom/activities/order_mathrack_trays/mathrack_one_more_one_less/math_make_mathrack_one_more_one_less_answer.h"
#include "classroom/activities/order_mathrack_trays/move_apples_by_bubble_mathrack/math_move_apples_by_bubble_mathrack_answer.h"
#include "classroom/activities/order_mathrack_trays/move_apples_two_ropes/math_move_apples_two_ropes_answer.h"
#include "classroom/activities/order_mathrack_trays/move_buoys_right_place/math_move_buoys_right_place_answer.h"
#include "classroom/activities/order_mathrack_trays/move_numbers/math_move_numbers_answer.h"
#include "classroom/activities/order_mathrack_trays/move_numbers_5_1/math_move_numbers_5_1_answer.h"
#include "classroom/activities/order_mathrack_trays/rope_answer.h"
#include "classroom/activities/order_mathrack_trays/search/math_search_answer.h"
#include "classroom/activities/order_mathrack_trays/tutorial_gate/math_tutorial_gate_answer.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
// Trays one more or one less, the ten frame with colours, search, the first-lesson gate, each once.
using TraysAndSearch = ActivityList<MathMakeTraysOneMoreOneLess, MathMakeTenFrameWithColorsActivity, MathSearchActivity, MathTutorialGate>;

// The apple ropes and the mathrack, each once.
using RopesAndMathrack = ActivityList<MathMoveApplesTwoRopes, MathHideAndSickMathrack5Activity, MathMakeMathrackOneMoreOneLess,
                                      MathMoveApplesByBubbleMathrackActivity>;

// The stairs, the ladders and the buoys, each once.
using Stairs = ActivityList<MathMoveNumbersActivity, MathMoveNumbers5_1, MathMoveBuoysRightPlaceActivity>;

}  // namespace

// Goes group by group, with a group's helper types ahead of its activities. A new packet, base or
// component type needs its own place in a module.Types call, since the lists register only what
// they name.
void detail::RegisterOrderMathrackTraysTypes(System::ModuleBuilder& module) {
  // TraysAndSearch: bases
  module.Types<MathMakeTraysOneMoreOneLess::AppleDragFromTrayPacket,
               MathMakeTraysOneMoreOneLess::AppleDragFromBasketPacket>();
  // Hands the stream serializer the function itself, not its result, so that the serializer can
  // call it to fill in the trays' packet types. It is set here, next to the registration of the
  // two apple drag packets.
  Data::EngineStreamSerializerClassroom_AssemblyTypeCreator::SetActivityPacketTypes(&FillTraysPacketTypes);
  TraysAndSearch::Register(module);

  // RopesAndMathrack: bases
  RopesAndMathrack::Register(module);

  // Stairs: bases
  module.Types<MathMoveNumbersBaseActivity, MathMoveNumbersDropPoint, MathMoveBuoysRightPlaceActivity::BuoysRowData>();
  // The base is abstract and so cannot stand in the Stairs list as an activity; the call above
  // registers it, together with the step component and the buoys' row data, before the activities
  // that build on them.
  Stairs::Register(module);
}

// Joins the three lists in a fixed order: trays and search, then ropes and mathrack, then stairs,
// each in the order of its own list. The first entry is thus that of MathMakeTraysOneMoreOneLess
// and the last that of MathMoveBuoysRightPlaceActivity. Nothing here filters out duplicates, so an
// activity must stand in one list only.
std::vector<ActivityEntry> OrderMathrackTraysActivities() {
  std::vector<ActivityEntry> entries;
  for (auto& entry : TraysAndSearch::Entries()) entries.push_back(entry);
  for (auto& entry : RopesAndMathrack::Entries()) entries.push_back(entry);
  for (auto& entry : Stairs::Entries()) entries.push_back(entry);
  return entries;
}

}  // namespace Halcyra::App::Classroom::Activities
