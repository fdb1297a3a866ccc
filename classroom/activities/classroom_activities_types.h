#pragma once
// Registered types of the classroom activities (module
// "Halcyra.App.Classroom.Activities"), after the classroom framework, and
// the catalogue of every activity they hold.
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/activity_catalogue.h"

namespace Halcyra::App::Classroom::Activities {

void RegisterClassroomActivitiesTypes();

// Every activity, family by family, in registration order.
const std::vector<ActivityEntry>& AllActivities();
// The activity of a catalogue id; none when there is no such activity.
std::optional<ActivityEntry> FindActivity(const std::string& id);

// On the current device: the activities' types registered and every
// activity's answer in the device's child answers (what a program that
// plays the catalogue with a scripted child registers at start-up).
void RegisterActivitiesWithAnswers();

}  // namespace Halcyra::App::Classroom::Activities
