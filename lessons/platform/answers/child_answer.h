#pragma once
// What the scripted child does to answer a task: gestures of a finger at
// world points, seen through the activity's camera as a finger would, and
// the words for a transcript. Both courses' answers are written in these
// terms (the classroom's in classroom/framework/answers, keyed by activity
// class; the partner course's in velmora/core/answers, keyed by controller
// class); a course's table says which answer a child asks for.
//
// An answer with `more` is one turn: once its gestures have played, the
// child looks at the task again and asks the same answer (right or wrong as
// before) for the next turn. A turn with neither gestures nor words only
// waits (the task is still moving).
#include <string>
#include <vector>

#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/component.h"

namespace Dedoreruz::Answers {

// A button of the classroom level screen itself (outside the activity's
// scene), which the classroom's answers press (PressLevelButton).
enum class LevelButton { None, Help, HelpPopup };

// One gesture of a finger in world space: a tap (one point) or a drag; or
// a press of a level-screen button (no path).
struct Gesture {
  std::vector<Eng::Vector3> path;
  LevelButton button = LevelButton::None;
  static Gesture Tap(Eng::Vector3 point) { return Gesture{{point}}; }
  static Gesture Drag(std::vector<Eng::Vector3> path) { return Gesture{std::move(path)}; }
  // A straight drag in eight even steps.
  static Gesture DragFromTo(Eng::Vector3 from, Eng::Vector3 to);
  static Gesture Press(LevelButton button) { return Gesture{{}, button}; }
};

// Where a component's object stands in the world.
Eng::Vector3 At(const Eng::Component& component);

// Plays the gesture on the current device's pointer, its world points seen
// through the camera: a tap (down one frame, up the next), or a drag with
// framesPerSegment moves along each segment. A press has no path and plays
// nothing here.
void PlayGesture(const Gesture& gesture, const Eng::Camera& camera, int framesPerSegment);

struct ChildAnswer {
  std::vector<Gesture> gestures;
  std::string description;
  bool more = false;
  static ChildAnswer Wait() { return ChildAnswer{{}, {}, true}; }
};

}  // namespace Dedoreruz::Answers
