#pragma once
// The answers of the scripted child: what a child does with its finger to
// answer an activity's task right or wrong, worked out from the activity as
// shown on the device that plays. Each activity class writes its answer
// once, in its own folder, as
//
//   std::optional<ChildAnswer> ChildAnswerTo(System::TypeTag<A>, A& activity, bool right);
//
// (found by argument-dependent lookup, exactly for A, never for a class
// derived from it); its family's list hands it to the catalogue, and the
// device's table below (`ChildAnswers`) is what a child consults: the lesson
// demo's child, the lesson client's and the activity's own test.
//
// An answer is gestures (taps and drags at world points, seen through the
// activity's camera as a finger would) and the words for a transcript. An
// answer with `more` is one turn: once its gestures have played, the child
// looks at the task again and asks the same answer (right or wrong as
// before) for the next turn, until a turn without `more`; then it accepts.
// A turn with neither gestures nor words only waits (the task is still
// moving).
#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "classroom/framework/level/view/classroom_activity_base.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/camera.h"
#include "platform/runtime/described.h"

namespace Halcyra::App::Classroom::Answers {

using Level::View::ClassroomActivityBase;

// A button of the level screen itself (outside the activity's scene).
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

// Presses the level screen's button as a finger would: only a button that
// is shown and can be pressed reacts (its click runs); false otherwise.
bool PressLevelButton(ClassroomActivityBase& activity, LevelButton button);

// Where a component's object stands in the world.
Eng::Vector3 At(const Eng::Component& component);

// Plays the gesture on the current device's pointer, its world points seen
// through the camera: a tap (down one frame, up the next), or a drag with
// framesPerSegment moves along each segment.
void PlayGesture(const Gesture& gesture, const Eng::Camera& camera, int framesPerSegment);

struct ChildAnswer {
  std::vector<Gesture> gestures;
  std::string description;
  bool more = false;
  static ChildAnswer Wait() { return ChildAnswer{{}, {}, true}; }
};

// The answers the child knows on the current device, per activity class.
// A device fills its table at start-up (from the catalogue's answers); a
// test may replace one for its device.
class ChildAnswers {
 public:
  using Script = std::function<std::optional<ChildAnswer>(ClassroomActivityBase& activity, bool right)>;
  template <class A>
  static void Add(std::function<std::optional<ChildAnswer>(A& activity, bool right)> script) {
    Add(typeid(A), Typed<A>(std::move(script)));
  }
  static void Add(std::type_index type, Script script);
  // The answer for the activity's class; none for a class nobody registered.
  static std::optional<ChildAnswer> Answer(ClassroomActivityBase& activity, bool right);
  // Whether the activity's class registered an answer.
  static bool Known(const ClassroomActivityBase& activity);

  // A script for A's own answer (ChildAnswerTo(TypeTag<A>, ...)), or none
  // when A declares no answer.
  template <class A>
  static Script Of() {
    if constexpr (requires(A& a) { ChildAnswerTo(System::TypeTag<A>{}, a, true); })
      return Typed<A>([](A& a, bool right) { return ChildAnswerTo(System::TypeTag<A>{}, a, right); });
    else
      return nullptr;
  }

 private:
  template <class A, class F>
  static Script Typed(F script) {
    return [script = std::move(script)](ClassroomActivityBase& activity, bool right) -> std::optional<ChildAnswer> {
      auto* typed = dynamic_cast<A*>(&activity);
      return typed ? script(*typed, right) : std::nullopt;
    };
  }
};

}  // namespace Halcyra::App::Classroom::Answers
