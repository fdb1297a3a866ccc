#pragma once
// The choose-by-dragging and Cuisenaire rods family.
#include <vector>

#include "classroom/activities/activity_catalogue.h"

namespace System {
class ModuleBuilder;
}

namespace Halcyra::App::Classroom::Activities {

namespace detail {
// The family's bases, then its activities.
void RegisterChooseAndRodsTypes(System::ModuleBuilder& module);
}  // namespace detail

std::vector<ActivityEntry> ChooseAndRodsActivities();

}  // namespace Halcyra::App::Classroom::Activities
