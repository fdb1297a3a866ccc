#pragma once
// The assessment activities: pre-assessment and summative.
#include <vector>

#include "classroom/activities/activity_catalogue.h"

namespace System {
class ModuleBuilder;
}

namespace Halcyra::App::Classroom::Activities {

namespace detail {
// The family's bases, then its activities.
void RegisterAssessmentTypes(System::ModuleBuilder& module);
}  // namespace detail

std::vector<ActivityEntry> AssessmentActivities();

}  // namespace Halcyra::App::Classroom::Activities
