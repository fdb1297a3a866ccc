/*
 * Logs a problem with a task property against its activity; it only reports, leaving the caller to
 * carry on.
 */
#include "classroom/activities/task_data.h"

#include "core/log_util.h"

namespace Halcyra::App::Classroom::Activities {

void ReportTaskData(const Eng::Object* activity, const std::string& property, const std::string& problem) {
  Quarn::LogUtil::LogError(activity, "Task property \"" + property + "\": " + problem);
}

}  // namespace Halcyra::App::Classroom::Activities
