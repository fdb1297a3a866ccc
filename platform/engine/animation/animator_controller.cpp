/*
 * Fills in the small parts of a controller asset: hashing through Animator, default behaviour
 * callbacks that do nothing, the clip list built from the states, and calls that append parameters
 * and layers.
 */
#include "platform/engine/animation/animator_controller.h"

#include "platform/engine/animation/animator.h"

namespace Eng {

std::int32_t AnimatorControllerParameter::NameHash() const { return Animator::StringToHash(name); }

void StateMachineBehaviour::OnStateEnter(Animator&, const AnimatorStateInfo&, int) {}
void StateMachineBehaviour::OnStateUpdate(Animator&, const AnimatorStateInfo&, int) {}
void StateMachineBehaviour::OnStateExit(Animator&, const AnimatorStateInfo&, int) {}

std::vector<std::shared_ptr<AnimationClip>> AnimatorController::AnimationClips() const {
  std::vector<std::shared_ptr<AnimationClip>> out;
  for (const auto& layer : _layers) {
    if (!layer) continue;
    for (const auto& state : layer->states) {
      if (!state) continue;
      const std::string& name = state->ClipName();
      bool seen = false;
      // The first state with a clip name wins: if two states share a clip with lengths 1 and 0.5,
      // the result holds one entry of length 1.
      for (const auto& c : out) seen = seen || c->name == name;
      if (seen) continue;
      auto clip = std::make_shared<AnimationClip>();
      clip->name = name;
      clip->length = state->length;
      clip->isLooping = state->loop;
      out.push_back(std::move(clip));
    }
  }
  return out;
}

void AnimatorController::AddParameter(const std::string& name, AnimatorControllerParameterType type) {
  auto p = std::make_shared<AnimatorControllerParameter>();
  p->name = name;
  p->type = type;
  _parameters.push_back(std::move(p));
}

// The returned pointer shares the stored layer, so states added through it land in the controller.
std::shared_ptr<AnimatorControllerLayer> AnimatorController::AddLayer(const std::string& name) {
  auto layer = std::make_shared<AnimatorControllerLayer>();
  layer->name = name;
  _layers.push_back(layer);
  return layer;
}

}  // namespace Eng
