#pragma once
// The activities' tests: a scripted-child lesson of one activity on the
// application's content pack (the activity's own folder, the classroom's
// common content beside it, the app's UI root).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/framework/testing/scripted_child.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_random.h"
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
  options.onDeviceReady = [] { RegisterActivitiesWithAnswers(); };
  return options;
}

// The clips played on the pupil's device since the last read, shortened:
// the spoken numbers ("CLASSROOM_NUMBER_3_ENGLISH" -> "3") and the phrases
// under `phrasePrefix` (its rest without "_ENGLISH"; the phrase whose key
// is the prefix itself, the activity's task, as "TASK"); the log is
// cleared.
inline std::vector<std::string> SpokenOnPupil(Tests::Classroom::ScriptedChildLesson& lesson,
                                              const std::string& phrasePrefix) {
  Eng::Device::Scope scope(lesson.Pupil().device);
  std::vector<std::string> lines;
  const std::string number = "CLASSROOM_NUMBER_";
  const std::size_t language = std::string("_ENGLISH").size();
  for (const auto& e : Eng::AudioLog::Entries()) {
    if (e.kind != "play") continue;
    for (const std::string& prefix : {number, phrasePrefix})
      if (e.clip.rfind(prefix, 0) == 0) {
        // The phrase whose key is the prefix itself: the activity's task.
        lines.push_back(e.clip.size() < prefix.size() + language
                            ? std::string("TASK")
                            : e.clip.substr(prefix.size(), e.clip.size() - prefix.size() - language));
        break;
      }
  }
  Eng::AudioLog::Clear();
  return lines;
}

// Both devices of a lesson drawing known whole numbers from their shared
// generator (the same list on each, in order), every draw recorded: the
// pupil's recording first, then the teacher's. Set before the lesson starts.
struct ScriptedDraws {
  std::vector<std::shared_ptr<Eng::ScriptedRandom>> scripts;
  std::vector<std::shared_ptr<Eng::RecordingRandom>> recordings;

  ScriptedDraws(Tests::Classroom::ScriptedChildLesson& lesson, const std::vector<std::int32_t>& draws) {
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      auto scripted = std::make_shared<Eng::ScriptedRandom>();
      for (std::int32_t v : draws) scripted->PushInt(v);
      auto recording = std::make_shared<Eng::RecordingRandom>(*scripted);
      seat->device.SetRandomSource(recording);
      scripts.push_back(scripted);
      recordings.push_back(recording);
    }
  }
  // The sizes of the ranges of device d's whole-number draws, in order.
  std::vector<double> IntRanges(std::size_t device) const {
    std::vector<double> ranges;
    for (const auto& call : recordings.at(device)->Calls())
      if (call.kind == "int") ranges.push_back(call.b - call.a);
    return ranges;
  }
};

}  // namespace Halcyra::App::Classroom::Activities::Testing
