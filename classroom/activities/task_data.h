#pragma once
// Task data is outside input: an activity checks what it reads and reports
// what it cannot play, naming itself and the task property:
//   "[<ActivityType>] Task property "<property>": <problem>"
// (an error line of the device's log). A redraw loop over bad task data
// ends after its fixed number of draws and reports the same way.
#include <string>

namespace Eng {
class Object;
}

namespace Halcyra::App::Classroom::Activities {

void ReportTaskData(const Eng::Object* activity, const std::string& property, const std::string& problem);

}  // namespace Halcyra::App::Classroom::Activities
