#pragma once
// Behaviours that designers put on animator states: parameter setters at a
// point of the state's playback, reactors that raise events, randomisers of
// parameters and start times, and resets of a skeleton's pose and slots; and
// the component that turns reactor events into a component event.
//
// The animator makes its own instance of each behaviour (animator.h), so the
// run-time fields (_fired, _chance, _randomized, the skeleton cache) belong
// to one animator and outlive leaving and re-entering the state.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/numeric/chance.h"
#include "engine/generic_delegates.h"
#include "platform/anim/skeleton.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/device/engine_event.h"
#include "platform/runtime/event.h"

namespace Halcyra::Lib::Animation {

using Eng::Animator;
using Eng::AnimatorStateInfo;

namespace detail {
// The once-per-visit test of the timed setters: t' = t - floor(t) from 1 on;
// reaching `at` fires once, falling below it re-arms.
bool TryAt(float t, float at, bool& fired);
}  // namespace detail

// The timed setters: once per visit, when the first pass reaches
// NormalizedTime, the kind applies _value to the parameter _parameterName.
// T is the value's type; each kind is a registered class that lists these
// fields as its own (this generic base is not a registered class).
template <class T>
class AnimatorStateSetBehaviour : public Eng::StateMachineBehaviour {
 public:
  float NormalizedTime = 0.0f;

  void OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) final {
    _fired = false;
    Try(animator, 0.0f);
  }
  void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo, int) final {
    if (stateInfo.NormalizedTime() < 1.0f) Try(animator, stateInfo.NormalizedTime());
  }
  void OnStateExit(Animator& animator, const AnimatorStateInfo&, int) final { Try(animator, 1.0f); }

 protected:
  static void DescribeSetter(auto& t) {
    t.Field("NormalizedTime", &AnimatorStateSetBehaviour::NormalizedTime)
        .Field("_parameterName", &AnimatorStateSetBehaviour::_parameterName)
        .Field("_value", &AnimatorStateSetBehaviour::_value);
  }
  virtual void Apply(Animator& animator) = 0;

  std::string _parameterName;
  T _value{};

 private:
  void Try(Animator& animator, float t) {
    if (detail::TryAt(t, NormalizedTime, _fired)) Apply(animator);
  }

  bool _fired = false;  // run-time
};

class AnimatorStateSetBoolBehaviour final : public AnimatorStateSetBehaviour<bool> {
  SYSTEM_CLASS(AnimatorStateSetBoolBehaviour, "Halcyra.Lib.Animation.AnimatorStateSetBoolBehaviour",
               Eng::StateMachineBehaviour)
  static void Describe(auto& t) { DescribeSetter(t); }
  void Apply(Animator& animator) override { animator.SetBool(_parameterName, _value); }
};

class AnimatorStateSetFloatBehaviour final : public AnimatorStateSetBehaviour<float> {
  SYSTEM_CLASS(AnimatorStateSetFloatBehaviour,
               "Halcyra.Lib.Animation.AnimatorStateSetFloatBehaviour", Eng::StateMachineBehaviour)
  static void Describe(auto& t) { DescribeSetter(t); }
  void Apply(Animator& animator) override { animator.SetFloat(_parameterName, _value); }
};

class AnimatorStateSetIntBehaviour final : public AnimatorStateSetBehaviour<std::int32_t> {
  SYSTEM_CLASS(AnimatorStateSetIntBehaviour, "Halcyra.Lib.Animation.AnimatorStateSetIntBehaviour",
               Eng::StateMachineBehaviour)
  static void Describe(auto& t) { DescribeSetter(t); }
  void Apply(Animator& animator) override { animator.SetInteger(_parameterName, _value); }
};

// _value true sets the trigger, false resets it.
class AnimatorStateSetTriggerBehaviour final : public AnimatorStateSetBehaviour<bool> {
  SYSTEM_CLASS(AnimatorStateSetTriggerBehaviour,
               "Halcyra.Lib.Animation.AnimatorStateSetTriggerBehaviour", Eng::StateMachineBehaviour)
  static void Describe(auto& t) { DescribeSetter(t); }
  void Apply(Animator& animator) override {
    if (_value)
      animator.SetTrigger(_parameterName);
    else
      animator.ResetTrigger(_parameterName);
  }
};

// Raises InRange at most once per visit when normalizedTime is reached (a
// state left earlier raises it on exit; a looping state only in its first
// loop).
class AnimatorStateReactorBehaviour : public Eng::StateMachineBehaviour {
  SYSTEM_CLASS(AnimatorStateReactorBehaviour, "Halcyra.Lib.Animation.AnimatorStateReactorBehaviour",
               Eng::StateMachineBehaviour)
  static void Describe(auto& t) {
    t.Field("normalizedTime", &AnimatorStateReactorBehaviour::normalizedTime)
        .Field("_tag", &AnimatorStateReactorBehaviour::_tag)
        .Property("Tag", &AnimatorStateReactorBehaviour::Tag);
  }

 public:
  Util::GenericArgEvent<const AnimatorStateInfo&> InRange;
  float normalizedTime = 0.0f;
  bool _fired = false;

  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }

  void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;
  void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;
  void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;

 private:
  void Try(float t, const AnimatorStateInfo& stateInfo);

  std::string _tag;
};

// Raises InReactionRange on every call whose time lies in [ReactFrom,
// ReactTo], with lerp(ReactFrom, ReactTo, clamp01(t - ReactFrom)).
class AnimatorStateRangeReactorBehaviour : public Eng::StateMachineBehaviour {
  SYSTEM_CLASS(AnimatorStateRangeReactorBehaviour,
               "Halcyra.Lib.Animation.AnimatorStateRangeReactorBehaviour",
               Eng::StateMachineBehaviour)
  static void Describe(auto& t) {
    t.Field("ReactFrom", &AnimatorStateRangeReactorBehaviour::ReactFrom)
        .Field("ReactTo", &AnimatorStateRangeReactorBehaviour::ReactTo);
  }

 public:
  System::Event<float, const AnimatorStateInfo&> InReactionRange;
  float ReactFrom = 0.0f;
  float ReactTo = 0.0f;

  // The validity check (not run during play): an InvalidOperationException
  // "ReactFrom should be less or equal than ReactTo" when it is not.
  void Validate() const;

  void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;
  void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;
  void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;

 private:
  void Try(float t, const AnimatorStateInfo& stateInfo);
};

// Drives a float parameter from the normalized time within [BeginReactTime,
// EndReactTime].
class AnimatorStateFloatTweenBehaviour : public Eng::StateMachineBehaviour {
  SYSTEM_CLASS(AnimatorStateFloatTweenBehaviour,
               "Halcyra.Lib.Animation.AnimatorStateFloatTweenBehaviour", Eng::StateMachineBehaviour)
  static void Describe(auto& t) {
    t.Field("BeginReactTime", &AnimatorStateFloatTweenBehaviour::BeginReactTime)
        .Field("EndReactTime", &AnimatorStateFloatTweenBehaviour::EndReactTime)
        .Field("_parameterName", &AnimatorStateFloatTweenBehaviour::_parameterName)
        .Field("_factor", &AnimatorStateFloatTweenBehaviour::_factor)
        .Field("_addValue", &AnimatorStateFloatTweenBehaviour::_addValue);
  }

 public:
  float BeginReactTime = 0.0f;
  float EndReactTime = 1.0f;
  bool _fired = false;

  void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;
  void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;
  void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;

 private:
  void Try(Animator& animator, float t);

  std::string _parameterName;
  float _factor = 1.0f;
  float _addValue = 0.0f;
};

// Reads the layer's transition info on exit and changes nothing.
class AnimatorStateExitSetLayerWeightBehaviour : public Eng::StateMachineBehaviour {
  SYSTEM_CLASS(AnimatorStateExitSetLayerWeightBehaviour,
               "Halcyra.Lib.Animation.AnimatorStateExitSetLayerWeightBehaviour",
               Eng::StateMachineBehaviour)
  static void Describe(auto& t) {
    t.Field("_parameterName", &AnimatorStateExitSetLayerWeightBehaviour::_parameterName)
        .Field("_value", &AnimatorStateExitSetLayerWeightBehaviour::_value);
  }

 public:
  void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;

 private:
  std::string _parameterName;
  std::int32_t _value = 0;
};

class SetParameterOnEnterStateMachineBehaviour : public Eng::StateMachineBehaviour {
  SYSTEM_CLASS(SetParameterOnEnterStateMachineBehaviour,
               "Halcyra.Lib.Animation.SetParameterOnEnterStateMachineBehaviour",
               Eng::StateMachineBehaviour)
  static void Describe(auto& t) {
    t.Field("ParameterName", &SetParameterOnEnterStateMachineBehaviour::ParameterName)
        .Field("Value", &SetParameterOnEnterStateMachineBehaviour::Value);
  }

 public:
  std::string ParameterName;
  std::int32_t Value = 0;
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;
};

class SetParameterOnExitStateMachineBehaviour : public Eng::StateMachineBehaviour {
  SYSTEM_CLASS(SetParameterOnExitStateMachineBehaviour,
               "Halcyra.Lib.Animation.SetParameterOnExitStateMachineBehaviour",
               Eng::StateMachineBehaviour)
  static void Describe(auto& t) {
    t.Field("ParameterName", &SetParameterOnExitStateMachineBehaviour::ParameterName)
        .Field("Value", &SetParameterOnExitStateMachineBehaviour::Value);
  }

 public:
  std::string ParameterName;
  std::int32_t Value = 0;
  void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;
};

// On enter: the integer gets an engine random value in [Min, Max].
class RandomParameterOnEnterStateMachineBehaviour : public Eng::StateMachineBehaviour {
  SYSTEM_CLASS(RandomParameterOnEnterStateMachineBehaviour,
               "Halcyra.Lib.Animation.RandomParameterOnEnterStateMachineBehaviour",
               Eng::StateMachineBehaviour)
  static void Describe(auto& t) {
    t.Field("ParameterName", &RandomParameterOnEnterStateMachineBehaviour::ParameterName)
        .Field("Min", &RandomParameterOnEnterStateMachineBehaviour::Min)
        .Field("Max", &RandomParameterOnEnterStateMachineBehaviour::Max);
  }

 public:
  std::string ParameterName;
  std::int32_t Min = 0;
  std::int32_t Max = 0;
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;
};

struct ValueAndChance {
  SYSTEM_STRUCT(ValueAndChance, "Halcyra.Lib.Animation.ValueAndChance")
  static void Describe(auto& t) {
    t.Field("Value", &ValueAndChance::Value)
        .Field("Chance", &ValueAndChance::Chance);
  }

  std::int32_t Value = 0;
  std::int32_t Chance = 0;
};

// On enter: the integer gets the value of an entry rolled by weight (the
// weighted table is built once per instance).
class RandomChancedIntParameterOnEnterStateMachineBehaviour : public Eng::StateMachineBehaviour {
  SYSTEM_CLASS(RandomChancedIntParameterOnEnterStateMachineBehaviour,
               "Halcyra.Lib.Animation.RandomChancedIntParameterOnEnterStateMachineBehaviour",
               Eng::StateMachineBehaviour)
  static void Describe(auto& t) {
    t.Field("ParameterName", &RandomChancedIntParameterOnEnterStateMachineBehaviour::ParameterName)
        .Field("Chances", &RandomChancedIntParameterOnEnterStateMachineBehaviour::Chances);
  }

 public:
  std::string ParameterName;
  std::vector<ValueAndChance> Chances;

  void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;

 private:
  std::unique_ptr<Quarn::Chance> _chance;
};

// On enter: sets the trigger when Chance (percent) >= a draw in [1, 100].
class RandomChancedParameterTriggerOnEnterStateMachineBehaviour : public Eng::StateMachineBehaviour {
  SYSTEM_CLASS(RandomChancedParameterTriggerOnEnterStateMachineBehaviour,
               "Halcyra.Lib.Animation.RandomChancedParameterTriggerOnEnterStateMachineBehaviour",
               Eng::StateMachineBehaviour)
  static void Describe(auto& t) {
    t.Field("ParameterName", &RandomChancedParameterTriggerOnEnterStateMachineBehaviour::ParameterName)
        .Field("Chance", &RandomChancedParameterTriggerOnEnterStateMachineBehaviour::Chance);
  }

 public:
  std::string ParameterName;
  float Chance = 0.0f;
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;
};

// On the first entry only: replays the state on layer 0 at a random
// normalized time in [Min, Max].
class RandomTimeOnEnterStateMachineBehaviour : public Eng::StateMachineBehaviour {
  SYSTEM_CLASS(RandomTimeOnEnterStateMachineBehaviour,
               "Halcyra.Lib.Animation.RandomTimeOnEnterStateMachineBehaviour",
               Eng::StateMachineBehaviour)
  static void Describe(auto& t) {
    t.Field("Min", &RandomTimeOnEnterStateMachineBehaviour::Min)
        .Field("Max", &RandomTimeOnEnterStateMachineBehaviour::Max);
  }

 public:
  float Min = 0.0f;
  float Max = 0.0f;
  bool _randomized = false;
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;
};

// On enter: the skeleton back to its setup pose, keeping hidden the
// controlled slots that were hidden. Without a skeleton renderer on the
// animator's object it does nothing.
class ResetPoseBehaviour : public Eng::StateMachineBehaviour {
  SYSTEM_CLASS(ResetPoseBehaviour, "Halcyra.Lib.Animation.ResetPoseBehaviour",
               Eng::StateMachineBehaviour)
  static void Describe(auto& t) {
    t.Field("ControlledSlots", &ResetPoseBehaviour::ControlledSlots);
  }

 public:
  bool _gotSkeletonRenderer = false;
  Eng::Handle<Anim::SkeletonRenderer> _skeletonRenderer;
  std::vector<std::string> ControlledSlots;

  void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;

 private:
  Anim::SkeletonRenderer* Renderer(Animator& animator);
};

enum class DisableMode { OnExit = 0, OnEnter = 1 };

// Hides the listed slots on exit or on enter. Without a skeleton renderer on
// the animator's object it does nothing.
class SkeletonSlotDisablerBehaviour : public Eng::StateMachineBehaviour {
  SYSTEM_CLASS(SkeletonSlotDisablerBehaviour, "Halcyra.Lib.Animation.SkeletonSlotDisablerBehaviour",
               Eng::StateMachineBehaviour)
  static void Describe(auto& t) {
    t.Field("Slots", &SkeletonSlotDisablerBehaviour::Slots)
        .Field("Mode", &SkeletonSlotDisablerBehaviour::Mode);
  }

 public:
  std::vector<std::string> Slots;
  DisableMode Mode = DisableMode::OnExit;

  void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;
  void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;

 private:
  void Disable(Animator& animator);
};

// Listens to the reactors of an animator (those whose tag it lists, or the
// untagged ones when it lists none) while it is enabled: each InRange invokes
// OnReact, then raises Reacted. Enabling subscribes, disabling disposes the
// subscriptions, so a handler enabled again listens once.
class AnimatorStateReactorHandler : public Eng::Behaviour {
  SYSTEM_CLASS(AnimatorStateReactorHandler, "Halcyra.Lib.Animation.AnimatorStateReactorHandler",
               Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_animator", &AnimatorStateReactorHandler::_animator)
        .Field("_stateReactorTags", &AnimatorStateReactorHandler::_stateReactorTags);
  }

 public:
  System::Event<> Reacted;
  Eng::EngineEvent<> OnReact;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Unsubscribe();

  Eng::Handle<Animator> _animator;
  std::vector<std::string> _stateReactorTags;
  std::vector<System::SubscriptionPtr> _subscriptions;
};

}  // namespace Halcyra::Lib::Animation
