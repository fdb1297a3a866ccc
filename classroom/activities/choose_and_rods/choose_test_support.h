#pragma once
// The drag-a-choice tests: drag paths between world points, the choice on a
// drop place, the mascot's and the monkeys' animator states.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classroom/activities/choose_and_rods/choose_trays_base/choose_answer.h"
#include "classroom/framework/choice/math_choose_variant_activity.h"
#include "classroom/framework/testing/scripted_child.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Activities::Testing {

using Answers::At;
// A finger's drag from one world point to another, in eight steps.
inline Tests::Classroom::Gesture DragFromTo(Eng::Vector3 from, Eng::Vector3 to) {
  return Tests::Classroom::Gesture::DragFromTo(from, to);
}
// The first choice carrying the value, or the first not carrying it.
using ChooseAnswer::ChoiceWith;

// How often the clip played on the current device since the audio log was
// last cleared.
inline int Played(const std::string& clip) {
  int n = 0;
  for (const auto& e : Eng::AudioLog::Entries()) n += e.kind == "play" && e.clip == clip;
  return n;
}

inline bool InState(const Eng::Handle<Eng::Animator>& animator, const std::string& state) {
  return animator && animator->GetCurrentAnimatorStateInfo(0).IsName(state);
}

// A test's own moves for the child of activity A: the next answer plays
// `gestures` (whether right or wrong is asked).
template <class A>
struct Moves {
  using Gestures = std::function<std::vector<Tests::Classroom::Gesture>(A&)>;
  Gestures gestures;
};

// The lesson's answer plays the moves.
template <class A>
void AnswerWith(Tests::Classroom::ScriptedChildLesson::Options& options, const std::shared_ptr<Moves<A>>& moves) {
  options.answer = [moves](Tests::Classroom::ClassroomActivityBase& base, bool) {
    return moves->gestures(static_cast<A&>(base));
  };
}

// The gestures played on the pupil's device (the teacher's copy follows),
// then `settle` seconds for what they started.
template <class A>
void Play(Tests::Classroom::ScriptedChildLesson& lesson, Moves<A>& moves, typename Moves<A>::Gestures gestures,
          float settle) {
  moves.gestures = std::move(gestures);
  lesson.Answer(true);
  lesson.Advance(settle);
}

}  // namespace Halcyra::App::Classroom::Activities::Testing
