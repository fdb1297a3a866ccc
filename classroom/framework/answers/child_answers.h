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
// An answer (`ChildAnswer`, lessons/platform/answers) is gestures and the
// words for a transcript; after a turn without `more` the child accepts.
#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "classroom/framework/level/view/classroom_activity_base.h"
#include "lessons/platform/answers/child_answer.h"
#include "platform/runtime/described.h"

namespace Halcyra::App::Classroom::Answers {

using Level::View::ClassroomActivityBase;
using Dedoreruz::Answers::At;
using Dedoreruz::Answers::ChildAnswer;
using Dedoreruz::Answers::Gesture;
using Dedoreruz::Answers::LevelButton;
using Dedoreruz::Answers::PlayGesture;

// Presses the level screen's button as a finger would: only a button that
// is shown and can be pressed reacts (its click runs); false otherwise.
bool PressLevelButton(ClassroomActivityBase& activity, LevelButton button);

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
