#pragma once
// The number order, mathrack and trays family.
#include <vector>

#include "classroom/activities/activity_catalogue.h"

namespace System {
class ModuleBuilder;
}

namespace Halcyra::App::Classroom::Activities {

namespace detail {
// The family's bases, then its activities.
void RegisterOrderMathrackTraysTypes(System::ModuleBuilder& module);
}  // namespace detail

std::vector<ActivityEntry> OrderMathrackTraysActivities();

}  // namespace Halcyra::App::Classroom::Activities
