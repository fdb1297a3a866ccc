#pragma once
// The activities' tests: a scripted-child lesson of one activity on the
// application's content pack (the activity's own folder, the classroom's
// common content beside it, the app's UI root).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/framework/testing/scripted_child.h"
#include "lessons/platform/startup/app_test_support.h"

namespace Halcyra::App::Classroom::Activities::Testing {

inline Tests::Classroom::TestContent PackContent() {
  Tests::Classroom::TestContent content;
  content.uiRoot = "Classroom/Common/UIRoot";
  content.config = "Classroom/ClassroomActivityConfig";
  content.voiceFolder = "Classroom/Common/Voice/";
  content.levelView = "Classroom/Common/LevelView";
  return content;
}

inline Tests::Classroom::ScriptedChildLesson::Options ActivityOptions(
    std::string id, std::int32_t seed, std::vector<std::pair<std::string, std::string>> properties) {
  Tests::Classroom::ScriptedChildLesson::Options options;
  options.activityId = std::move(id);
  options.seed = seed;
  options.properties = std::move(properties);
  options.contentPath = Dedoreruz::Testing::LessonContentPath();
  options.content = PackContent();
  options.onDeviceReady = [] { RegisterClassroomActivitiesTypes(); };
  return options;
}

}  // namespace Halcyra::App::Classroom::Activities::Testing
