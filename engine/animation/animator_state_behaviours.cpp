/*
 * Reacts to an animator entering, playing and leaving a state by setting parameters, raising
 * events, restarting the state at a random time or resetting skeleton slots. The timed behaviours
 * feed one test with 0 on enter, the normalized time on update and 1 on exit, and how that test
 * treats 1 and later loops differs between them. Flags and caches live in the behaviour instance,
 * so they carry over from one visit to the next unless enter clears them. At the end, a scene
 * component subscribes to the reactors' events while enabled and passes them on.
 */
#include "engine/animation/animator_state_behaviours.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/device/engine_random.h"
#include "platform/engine/math/engine_math.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/exceptions.h"

namespace Halcyra::Lib::Animation {

// The result is true only on the call that crosses `at`. Exactly 1 wraps to 0, so the exit call
// re-arms a positive threshold instead of firing it: with `at` 0.5, a state left at 0.3 fires
// nothing.
bool detail::TryAt(float t, float at, bool& fired) {
  if (t >= 1.0f) t -= std::floor(t);
  if (t >= at) {
    if (fired) return false;
    fired = true;
    return true;
  }
  fired = false;
  return false;
}

// --- reactors -------------------------------------------------------------------------------

void AnimatorStateReactorBehaviour::Try(float t, const AnimatorStateInfo& stateInfo) {
  // The comparison is strict so that the 1 passed on exit stays 1. A threshold of 0.5 in a state
  // left at 0.3 is therefore still reached on exit.
  if (t > 1.0f) t -= std::floor(t);
  if (t >= normalizedTime) {
    if (!_fired) {
      _fired = true;
      InRange.Raise(stateInfo);
    }
  } else {
    _fired = false;
  }
}

void AnimatorStateReactorBehaviour::OnStateEnter(Animator&, const AnimatorStateInfo& stateInfo, int) {
  // The flag survives from the last visit and must be cleared before the test, or a threshold of 0
  // would stay silent on re-entry.
  _fired = false;
  Try(0.0f, stateInfo);
}

void AnimatorStateReactorBehaviour::OnStateUpdate(Animator&, const AnimatorStateInfo& stateInfo, int) {
  const float t = stateInfo.NormalizedTime();
  if (t < 1.0f) {
    Try(t, stateInfo);
    return;
  }
  // After the first loop a looping state waits for exit. If frames jump from 0.85 to 1.05 over a
  // threshold of 0.9, the event comes from the exit call.
  if (stateInfo.Loop()) return;
  // A non-looping state compares the unwrapped time. Going through Try would turn 1.2 into 0.2,
  // which could clear the flag and let the event fire twice.
  if (t >= normalizedTime && !_fired) {
    _fired = true;
    InRange.Raise(stateInfo);
  }
}

void AnimatorStateReactorBehaviour::OnStateExit(Animator&, const AnimatorStateInfo& stateInfo, int) {
  Try(1.0f, stateInfo);
}

void AnimatorStateRangeReactorBehaviour::Validate() const {
  if (ReactFrom > ReactTo)
    throw System::InvalidOperationException("ReactFrom should be less or equal than ReactTo");
}

void AnimatorStateRangeReactorBehaviour::Try(float t, const AnimatorStateInfo& stateInfo) {
  if (ReactFrom <= t && t <= ReactTo)
    InReactionRange.Raise(Eng::EngineMath::Lerp(ReactFrom, ReactTo, t - ReactFrom), stateInfo);
}

void AnimatorStateRangeReactorBehaviour::OnStateEnter(Animator&, const AnimatorStateInfo& stateInfo, int) {
  Try(0.0f, stateInfo);
}
void AnimatorStateRangeReactorBehaviour::OnStateUpdate(Animator&, const AnimatorStateInfo& stateInfo, int) {
  // The time is passed unwrapped, so later loops of a state (1.3, 2.3) fall outside a range that
  // ends at or below 1.
  Try(stateInfo.NormalizedTime(), stateInfo);
}
void AnimatorStateRangeReactorBehaviour::OnStateExit(Animator&, const AnimatorStateInfo& stateInfo, int) {
  Try(1.0f, stateInfo);
}

// --- float tween ----------------------------------------------------------------------------

void AnimatorStateFloatTweenBehaviour::Try(Animator& animator, float t) {
  // The value runs from _addValue at the start to _addValue + _factor at the end. With times 0.25
  // to 0.75, factor 2 and add 1, time 0.5 gives 1 + 0.25 * 2 / 0.5 = 2. Outside the range the
  // parameter keeps its last value.
  if (BeginReactTime <= t && t <= EndReactTime)
    animator.SetFloat(_parameterName,
                      _addValue + (t - BeginReactTime) * _factor / (EndReactTime - BeginReactTime));
}

void AnimatorStateFloatTweenBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
  Try(animator, 0.0f);
}
void AnimatorStateFloatTweenBehaviour::OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo,
                                                     int) {
  if (stateInfo.NormalizedTime() < 1.0f) Try(animator, stateInfo.NormalizedTime());
}
void AnimatorStateFloatTweenBehaviour::OnStateExit(Animator& animator, const AnimatorStateInfo&, int) {
  // Writes the end value only when the range includes 1, as the default EndReactTime does.
  Try(animator, 1.0f);
}

void AnimatorStateExitSetLayerWeightBehaviour::OnStateExit(Animator& animator, const AnimatorStateInfo&,
                                                           int layerIndex) {
  (void)animator.GetAnimatorTransitionInfo(layerIndex);
}

// --- parameter setters on enter and exit ------------------------------------------------------

void SetParameterOnEnterStateMachineBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&,
                                                            int) {
  animator.SetInteger(ParameterName, Value);
}

void SetParameterOnExitStateMachineBehaviour::OnStateExit(Animator& animator, const AnimatorStateInfo&, int) {
  animator.SetInteger(ParameterName, Value);
}

void RandomParameterOnEnterStateMachineBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&,
                                                               int) {
  // Both ends included (the engine's integer range excludes its maximum).
  const std::int32_t upper = Max == INT32_MAX ? Max : Max + 1;
  // Min 1 and Max 3 draw from Range(1, 4). INT32_MAX cannot be raised without overflow, so there
  // the maximum itself is not drawn.
  animator.SetInteger(ParameterName, Eng::Random::Range(Min, upper));
}

void RandomChancedIntParameterOnEnterStateMachineBehaviour::OnStateEnter(Animator& animator,
                                                                         const AnimatorStateInfo&, int) {
  if (Chances.empty()) return;
  // Built on the first entry and kept, so later edits to Chances do not change the weights.
  if (!_chance) {
    _chance = std::make_unique<Quarn::Chance>();
    // Entries are added in list order because the rolled index is used directly on Chances.
    for (const auto& entry : Chances) _chance->Add(entry.Chance);
    _chance->Prepare();
  }
  const std::int32_t index = _chance->RollEngine();
  if (index < 0 || index >= static_cast<std::int32_t>(Chances.size())) return;
  animator.SetInteger(ParameterName, Chances[index].Value);
}

void RandomChancedParameterTriggerOnEnterStateMachineBehaviour::OnStateEnter(Animator& animator,
                                                                             const AnimatorStateInfo&, int) {
  // Draws 1 to 100. A Chance of 25 passes for 1 to 25, 0 never passes and 100 always does;
  // fractions round down, so 12.5 acts as 12.
  const std::int32_t r = Eng::Random::Range(1, 101);
  if (Chance >= static_cast<float>(r)) animator.SetTrigger(ParameterName);
}

void RandomTimeOnEnterStateMachineBehaviour::OnStateEnter(Animator& animator,
                                                          const AnimatorStateInfo& stateInfo, int) {
  if (_randomized) return;
  animator.Play(stateInfo.FullPathHash(), 0, Eng::Random::Range(Min, Max));
  _randomized = true;
}

// --- skeletons ------------------------------------------------------------------------------------

Anim::SkeletonRenderer* ResetPoseBehaviour::Renderer(Animator& animator) {
  // A failed lookup is remembered too, so the component is searched for once per instance.
  // Validity is checked on each call, since it can change later.
  if (!_gotSkeletonRenderer) {
    _gotSkeletonRenderer = true;
    _skeletonRenderer = animator.GetComponent<Anim::SkeletonRenderer>();
  }
  Anim::SkeletonRenderer* renderer = _skeletonRenderer.Get();
  return renderer && renderer->IsValid() ? renderer : nullptr;
}

void ResetPoseBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
  Anim::SkeletonRenderer* renderer = Renderer(animator);
  if (!renderer) return;
  const auto& skeleton = renderer->GetSkeleton();
  // Names of hidden slots must be collected before the reset, which restores the setup attachments
  // and would lose which slots were empty.
  std::vector<std::string> hidden;
  if (!ControlledSlots.empty())
    for (const auto& slot : skeleton->Slots())
      if (!slot->Attachment() &&
          std::find(ControlledSlots.begin(), ControlledSlots.end(), slot->Name()) != ControlledSlots.end())
        hidden.push_back(slot->Name());
  skeleton->SetBonesToSetupPose();
  skeleton->SetSlotsToSetupPose();
  for (const auto& name : hidden)
    if (auto slot = skeleton->FindSlot(name)) slot->SetAttachment(std::nullopt);
}

void SkeletonSlotDisablerBehaviour::Disable(Animator& animator) {
  auto renderer = animator.GetComponent<Anim::SkeletonRenderer>();
  if (!renderer || !renderer->IsValid()) return;
  for (const auto& slot : renderer->GetSkeleton()->Slots())
    if (std::find(Slots.begin(), Slots.end(), slot->Name()) != Slots.end()) slot->SetAttachment(std::nullopt);
}

void SkeletonSlotDisablerBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
  if (Mode == DisableMode::OnEnter) Disable(animator);
}

void SkeletonSlotDisablerBehaviour::OnStateExit(Animator& animator, const AnimatorStateInfo&, int) {
  if (Mode == DisableMode::OnExit) Disable(animator);
}

// --- the reactor handler ----------------------------------------------------------------------------

void AnimatorStateReactorHandler::OnEnable() {
  // Dropping old subscriptions first keeps a repeated call from making one event react twice.
  Unsubscribe();
  if (!_animator) _animator = GetComponent<Animator>();
  if (!_animator) return;
  // The callback holds a handle rather than `this`, so it can detect that the component has been
  // destroyed.
  Eng::Handle<AnimatorStateReactorHandler> self(this);
  for (const auto& reactor : _animator->GetBehaviours<AnimatorStateReactorBehaviour>()) {
    const std::string& tag = reactor->Tag();
    const bool listed =
        std::find(_stateReactorTags.begin(), _stateReactorTags.end(), tag) != _stateReactorTags.end();
    // An untagged reactor is accepted only when the tag list is empty; a tagged one must be
    // listed, so an empty list skips it.
    if (tag.empty() ? !_stateReactorTags.empty() : !listed) continue;
    _subscriptions.push_back(reactor->InRange.Subscribe([self](const AnimatorStateInfo&) {
      AnimatorStateReactorHandler* handler = self.Get();
      if (!handler) return;  // the handler is gone: nothing to react with
      handler->OnReact.Invoke();
      handler->Reacted.Raise();
    }));
  }
}

void AnimatorStateReactorHandler::OnDisable() { Unsubscribe(); }

void AnimatorStateReactorHandler::Unsubscribe() {
  for (const auto& subscription : _subscriptions)
    if (subscription) subscription->Dispose();
  // Clearing the list makes a second call do nothing.
  _subscriptions.clear();
}

}  // namespace Halcyra::Lib::Animation
