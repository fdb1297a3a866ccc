#pragma once
// The number-bond activities' tests: a straight drag path between two world
// points, gestures played on the pupil's device alone, and the spoken
// phrases and numbers of a walkthrough.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "classroom/framework/testing/scripted_child.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/input/input.h"

namespace Halcyra::App::Classroom::Activities::Testing {

inline Tests::Classroom::Gesture DragPath(Eng::Vector3 from, Eng::Vector3 to) {
  std::vector<Eng::Vector3> path;
  for (int k = 0; k <= 8; ++k) path.push_back(from + (to - from) * (static_cast<float>(k) / 8.0f));
  return Tests::Classroom::Gesture::Drag(std::move(path));
}

// Gestures worked out on the pupil's activity and played on the pupil's
// device only (the watcher stays as it was), each gesture's glide ended
// before the next.
template <class A>
void PlayOnPupil(Tests::Classroom::ScriptedChildLesson& lesson,
                 const std::function<std::vector<Tests::Classroom::Gesture>(A&)>& script) {
  auto& seat = lesson.Pupil();
  Eng::Device::Scope scope(seat.device);
  auto& a = static_cast<A&>(*seat.runner->CurrentActivity());
  for (const auto& step : script(a)) {
    std::vector<Eng::Vector2> screen;
    for (const auto& world : step.path) {
      const Eng::Vector3 p = a.Camera()->WorldToScreenPoint(world);
      screen.emplace_back(p.x, p.y);
    }
    if (screen.size() == 1)
      Eng::SimulatedInput::Tap(screen[0].x, screen[0].y);
    else
      Eng::SimulatedInput::Drag(screen, 5);
    while (Eng::SimulatedInput::Pending() > 0) seat.device.StepFrame();
    // The glide onto a target (or home) ends before the next gesture.
    for (int i = 0; i < 40; ++i) seat.device.StepFrame();
  }
  for (int i = 0; i < 20; ++i) seat.device.StepFrame();
}

// The voice lines of the pupil's device since the last read: spoken numbers
// as "3", phrases starting with one of `prefixes` as the rest of their key
// (without "_ENGLISH"; the phrase whose key is the prefix itself, the
// activity's task, as "TASK"), marked with the prefix's index when it is
// not 0.
inline std::vector<std::string> Spoken(Tests::Classroom::ScriptedChildLesson& lesson,
                                       const std::vector<std::string>& prefixes) {
  Eng::Device::Scope scope(lesson.Pupil().device);
  std::vector<std::string> lines;
  const std::string number = "CLASSROOM_NUMBER_", tail = "_ENGLISH";
  auto cut = [&tail](const std::string& clip, std::size_t from) {
    if (clip.size() + 1 == from + tail.size() && clip.ends_with(tail.substr(1))) return std::string("TASK");
    return clip.substr(from, clip.size() - from - (clip.ends_with(tail) ? tail.size() : 0));
  };
  for (const auto& e : Eng::AudioLog::Entries()) {
    if (e.kind != "play") continue;
    if (e.clip.rfind(number, 0) == 0) {
      lines.push_back(cut(e.clip, number.size()));
      continue;
    }
    for (std::size_t p = 0; p < prefixes.size(); ++p)
      if (e.clip.rfind(prefixes[p], 0) == 0) {
        lines.push_back((p ? std::to_string(p) + ":" : std::string()) + cut(e.clip, prefixes[p].size()));
        break;
      }
  }
  Eng::AudioLog::Clear();
  return lines;
}

// Steps the lesson for `seconds` and gives, per target, the closest the
// pupil's moving help hand came to it (a large value when never shown).
inline std::vector<float> MovingHandApproach(Tests::Classroom::ScriptedChildLesson& lesson, float seconds,
                                             const std::vector<Eng::Vector3>& targets) {
  std::vector<float> nearest(targets.size(), 1e9f);
  for (int frame = 0; frame < static_cast<int>(seconds / 0.02f); ++frame) {
    lesson.Step(1);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto hand = lesson.Pupil().runner->CurrentActivity()->GetTransform()->Find("MovingHelpHand");
    if (!hand || !hand->Owner()->ActiveSelf()) continue;
    for (std::size_t t = 0; t < targets.size(); ++t)
      nearest[t] = std::min(nearest[t], Eng::Vector3::Distance(hand->Position(), targets[t]));
  }
  return nearest;
}

}  // namespace Halcyra::App::Classroom::Activities::Testing
