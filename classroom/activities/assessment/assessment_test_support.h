#pragma once
// The assessment tests: the recorded Details of a finished showing as text,
// drags between world points, and whether the runner moved on.
#include <any>
#include <string>
#include <vector>

#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/audio/audio.h"

namespace Halcyra::App::Classroom::Activities::Testing {


// The Details of every record the runner kept on a seat, one text each:
// "3=true 4=false" (insertion order), "mistakes=2", "-" for no Details.
inline std::vector<std::string> RecordedDetails(Tests::Classroom::ScriptedChildLesson::Seat& seat) {
  std::vector<std::string> texts;
  for (const auto& result : seat.runner->Results())
    texts.push_back(result->Details ? Data::DetailsText(*result) : std::string("-"));
  return texts;
}

inline Tests::Classroom::Gesture DragFromTo(Eng::Vector3 from, Eng::Vector3 to) {
  std::vector<Eng::Vector3> path;
  for (int i = 0; i <= 8; ++i) path.push_back(from + (to - from) * (static_cast<float>(i) / 8.0f));
  return Tests::Classroom::Gesture::Drag(std::move(path));
}

// Whether a clip whose name starts with `prefix` played on the pupil's
// device (the audio log is kept).
inline bool PlayedOnPupil(Tests::Classroom::ScriptedChildLesson& lesson, const std::string& prefix) {
  Eng::Device::Scope scope(lesson.Pupil().device);
  for (const auto& e : Eng::AudioLog::Entries())
    if (e.kind == "play" && e.clip.rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace Halcyra::App::Classroom::Activities::Testing
