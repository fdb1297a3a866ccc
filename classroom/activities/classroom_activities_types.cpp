/*
 * Gathers the four activity families into one module registration and one catalogue. The catalogue
 * is built on first use, registering the types before the families' lists are read, and is then
 * shared by lookup by id and by the step that hands answers to the scripted child.
 */
#include "classroom/activities/classroom_activities_types.h"

#include "classroom/activities/assessment/assessment_activities.h"
#include "classroom/activities/choose_and_rods/choose_and_rods_activities.h"
#include "classroom/activities/numbers/numbers_activities.h"
#include "classroom/activities/order_mathrack_trays/order_mathrack_trays_activities.h"
#include "classroom/framework/classroom_framework_types.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom::Activities {

SYSTEM_TYPE_REGISTRATION(RegisterClassroomActivitiesTypes, "Halcyra.App.Classroom.Activities", module,
                         Halcyra::App::Classroom::RegisterClassroomFrameworkTypes) {
  detail::RegisterNumbersTypes(module);
  detail::RegisterChooseAndRodsTypes(module);
  detail::RegisterOrderMathrackTraysTypes(module);
  detail::RegisterAssessmentTypes(module);
}

const std::vector<ActivityEntry>& AllActivities() {
  // Immutable once built: the families' lists in order.
  static const std::vector<ActivityEntry> all = [] {
    RegisterClassroomActivitiesTypes();
    std::vector<ActivityEntry> entries;
    for (auto& entry : NumbersActivities()) entries.push_back(entry);
    for (auto& entry : ChooseAndRodsActivities()) entries.push_back(entry);
    for (auto& entry : OrderMathrackTraysActivities()) entries.push_back(entry);
    for (auto& entry : AssessmentActivities()) entries.push_back(entry);
    return entries;
  }();
  return all;
}

// A linear search that returns a copy; if an id occurred twice, the earlier family's entry would
// win.
std::optional<ActivityEntry> FindActivity(const std::string& id) {
  for (const auto& entry : AllActivities())
    if (entry.id == id) return entry;
  return std::nullopt;
}

void RegisterActivitiesWithAnswers() {
  // Called here as well because AllActivities registers types only while it builds its list, once
  // per process.
  RegisterClassroomActivitiesTypes();
  // Entries without an answer, or whose type has no C++ type to key it by, are passed over.
  for (const auto& entry : AllActivities())
    if (entry.answer && entry.type->CppType()) Answers::ChildAnswers::Add(*entry.type->CppType(), entry.answer);
}

}  // namespace Halcyra::App::Classroom::Activities
