#pragma once
// The drag-a-choice tests: drag paths between world points, the choice on a
// drop place, the mascot's and the monkeys' animator states.
#include <string>
#include <vector>

#include "classroom/framework/choice/math_choose_variant_activity.h"
#include "classroom/framework/testing/scripted_child.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Activities::Testing {

inline Eng::Vector3 At(const Eng::Component& c) { return c.Owner()->TransformPtr()->Position(); }

// A finger's drag from one world point to another, in eight steps.
inline Tests::Classroom::PointerStep DragFromTo(Eng::Vector3 from, Eng::Vector3 to) {
  std::vector<Eng::Vector3> path;
  for (int k = 0; k <= 8; ++k) path.push_back(from + (to - from) * (static_cast<float>(k) / 8.0f));
  return Tests::Classroom::PointerStep::Drag(std::move(path));
}

// The first choice carrying the value, or the first not carrying it.
inline int ChoiceWith(const MathChooseVariantActivity::ChoiceSet& set, int value, bool carrying = true, int skip = -1) {
  for (std::size_t i = 0; i < set.ChoiceVariants.size(); ++i)
    if (static_cast<int>(i) != skip && (set.ChoiceVariants[i] == value) == carrying) return static_cast<int>(i);
  return -1;
}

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

}  // namespace Halcyra::App::Classroom::Activities::Testing
