#pragma once
// The number bonds and choose-the-number family.
#include <vector>

#include "classroom/activities/activity_catalogue.h"

namespace System {
class ModuleBuilder;
}

namespace Halcyra::App::Classroom::Activities {

namespace detail {
// The family's bases, then its activities.
void RegisterNumbersTypes(System::ModuleBuilder& module);
}  // namespace detail

std::vector<ActivityEntry> NumbersActivities();

}  // namespace Halcyra::App::Classroom::Activities
