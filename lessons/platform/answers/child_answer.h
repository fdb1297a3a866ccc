#pragma once
// What the scripted child does to answer a task: gestures of a finger at
// world points, seen through the activity's camera as a finger would, and
// the words for a transcript. Both courses' answers are written in these
// terms, and each course keeps them in a table of its own kind
// (ChildAnswerTable below): the classroom's in classroom/framework/answers,
// keyed by activity class; the partner course's in velmora/core/answers,
// keyed by controller class.
//
// An answer with `more` is one turn: once its gestures have played, the
// child looks at the task again and asks the same answer (right or wrong as
// before) for the next turn. A turn with neither gestures nor words only
// waits (the task is still moving).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/device/device.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/component.h"
#include "platform/runtime/described.h"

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

// The answers the child knows on the current device, per class of what it
// answers (Base: a classroom activity, a partner controller). A device
// fills its table at start-up; a test may replace one for its device. A
// class writes its answer once, beside itself, as
//
//   std::optional<ChildAnswer> ChildAnswerTo(System::TypeTag<A>, A& answered, bool right);
//
// (found by argument-dependent lookup, exactly for A, never for a class
// derived from it); Of<A>() makes the table's script of it.
template <class Base>
class ChildAnswerTable {
 public:
  using Script = std::function<std::optional<ChildAnswer>(Base& answered, bool right)>;
  template <class A>
  static void Add(std::function<std::optional<ChildAnswer>(A& answered, bool right)> script) {
    Add(typeid(A), Typed<A>(std::move(script)));
  }
  static void Add(std::type_index type, Script script) { Scripts()[type] = std::move(script); }
  // The answer for the class of what is answered; none for a class nobody
  // registered.
  static std::optional<ChildAnswer> Answer(Base& answered, bool right) {
    const auto& scripts = Scripts();
    auto found = scripts.find(typeid(answered));
    if (found == scripts.end() || !found->second) return std::nullopt;
    return found->second(answered, right);
  }
  // Whether its class registered an answer.
  static bool Known(const Base& answered) { return Scripts().count(typeid(answered)) > 0; }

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
  // The device's scripts (each device fills its own).
  struct Table {
    std::map<std::type_index, Script> scripts;
  };
  static std::map<std::type_index, Script>& Scripts() { return Eng::Device::Current().Slot<Table>().scripts; }
  template <class A, class F>
  static Script Typed(F script) {
    return [script = std::move(script)](Base& answered, bool right) -> std::optional<ChildAnswer> {
      auto* typed = dynamic_cast<A*>(&answered);
      return typed ? script(*typed, right) : std::nullopt;
    };
  }
};

}  // namespace Dedoreruz::Answers
