#pragma once
// Animator controllers: data assets describing state machines that an
// Animator (animator.h) plays. A controller is content
// ({"dataAsset": {"type": "Engine.AnimatorController", "fields": {...}}}):
//
//   _parameters  [{"name", "type": "Float"|"Int"|"Bool"|"Trigger",
//                  "defaultFloat", "defaultInt", "defaultBool"}]
//   _layers      [{"name", "defaultWeight", "defaultState",
//                  "states": [{"name", "tag", "length" (seconds, default 1),
//                              "loop", "speed", "speedParameter", "clip",
//                              "events": [{"time", "functionName",
//                                          "parameterType", "intParameter",
//                                          "floatParameter", "stringParameter"}],
//                              "transitions": [transition...],
//                              "behaviours": [{"$type": ..., fields...}]}],
//                  "anyStateTransitions": [transition...]}]
//   transition   {"destinationState", "conditions": [{"mode", "parameter",
//                 "threshold"}], "hasExitTime", "exitTime", "duration"
//                 (seconds), "offset", "canTransitionToSelf"}
//
// The first layer is the base layer (its weight is always 1); a layer's
// default state is its first state when "defaultState" is empty. State and
// parameter names are matched exactly (ordinal).
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scene/data_asset.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

class Animator;
struct AnimatorStateInfo;

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

class AnimatorControllerParameter {
  SYSTEM_CLASS(AnimatorControllerParameter, "Engine.AnimatorControllerParameter", System::Object)
  static void Describe(auto& t) {
    t.Field("name", &AnimatorControllerParameter::name)
        .Field("type", &AnimatorControllerParameter::type)
        .Field("defaultFloat", &AnimatorControllerParameter::defaultFloat)
        .Field("defaultInt", &AnimatorControllerParameter::defaultInt)
        .Field("defaultBool", &AnimatorControllerParameter::defaultBool);
  }

 public:
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0.0f;
  std::int32_t defaultInt = 0;
  bool defaultBool = false;

  // The engine's hash of the name (Animator::StringToHash).
  std::int32_t NameHash() const;
};

enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

// If / IfNot test a bool or a trigger; Greater / Less a float or an int;
// Equals / NotEqual an int (the threshold is rounded to the nearest int).
class AnimatorCondition {
  SYSTEM_CLASS(AnimatorCondition, "Engine.AnimatorCondition", System::Object)
  static void Describe(auto& t) {
    t.Field("mode", &AnimatorCondition::mode)
        .Field("parameter", &AnimatorCondition::parameter)
        .Field("threshold", &AnimatorCondition::threshold);
  }

 public:
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0.0f;
};

class AnimatorStateTransition {
  SYSTEM_CLASS(AnimatorStateTransition, "Engine.AnimatorStateTransition", System::Object)
  static void Describe(auto& t) {
    t.Field("destinationState", &AnimatorStateTransition::destinationState)
        .Field("conditions", &AnimatorStateTransition::conditions)
        .Field("hasExitTime", &AnimatorStateTransition::hasExitTime)
        .Field("exitTime", &AnimatorStateTransition::exitTime)
        .Field("duration", &AnimatorStateTransition::duration)
        .Field("offset", &AnimatorStateTransition::offset)
        .Field("canTransitionToSelf", &AnimatorStateTransition::canTransitionToSelf);
  }

 public:
  std::string destinationState;
  std::vector<std::shared_ptr<AnimatorCondition>> conditions;
  // With an exit time the transition waits until the source state's
  // normalized time reaches exitTime (for a looping state and an exit time
  // below 1: the fraction of every loop). A transition with neither an exit
  // time nor a condition never fires.
  bool hasExitTime = false;
  float exitTime = 1.0f;
  // Blend length in seconds; 0 switches at once.
  float duration = 0.0f;
  // Normalized time the destination starts at.
  float offset = 0.0f;
  // For any-state transitions: whether the current state may be re-entered.
  bool canTransitionToSelf = true;
};

// Called by the animator on the instances it made for itself from its
// controller's states (one instance per animator, state and entry).
class StateMachineBehaviour {
  SYSTEM_CLASS(StateMachineBehaviour, "Engine.StateMachineBehaviour", System::Object)
  static void Describe(auto& t) { t.Abstract(); }

 public:
  SYSTEM_TYPE_ROOT()
  virtual ~StateMachineBehaviour() = default;
  // The state began (after the previous state's exit).
  virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex);
  // Every evaluation while the state plays, except the one that entered it.
  virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex);
  // The state ended (before the next state's enter).
  virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex);
};

enum class AnimationEventParameterType { None = 0, Int = 1, Float = 2, String = 3 };

// A method called by name (SendMessage) on the animator's object when the
// state's normalized time passes `time` (once per loop for looping states).
class AnimationEvent {
  SYSTEM_CLASS(AnimationEvent, "Engine.AnimationEvent", System::Object)
  static void Describe(auto& t) {
    t.Field("time", &AnimationEvent::time)
        .Field("functionName", &AnimationEvent::functionName)
        .Field("parameterType", &AnimationEvent::parameterType)
        .Field("intParameter", &AnimationEvent::intParameter)
        .Field("floatParameter", &AnimationEvent::floatParameter)
        .Field("stringParameter", &AnimationEvent::stringParameter);
  }

 public:
  float time = 0.0f;
  std::string functionName;
  AnimationEventParameterType parameterType = AnimationEventParameterType::None;
  std::int32_t intParameter = 0;
  float floatParameter = 0.0f;
  std::string stringParameter;
};

class AnimatorState {
  SYSTEM_CLASS(AnimatorState, "Engine.AnimatorState", System::Object)
  static void Describe(auto& t) {
    t.Field("name", &AnimatorState::name)
        .Field("tag", &AnimatorState::tag)
        .Field("length", &AnimatorState::length)
        .Field("loop", &AnimatorState::loop)
        .Field("speed", &AnimatorState::speed)
        .Field("speedParameter", &AnimatorState::speedParameter)
        .Field("clip", &AnimatorState::clip)
        .Field("events", &AnimatorState::events)
        .Field("transitions", &AnimatorState::transitions)
        .Field("behaviours", &AnimatorState::behaviours);
  }

 public:
  std::string name;
  std::string tag;
  float length = 1.0f;
  bool loop = false;
  float speed = 1.0f;
  // A float parameter multiplying the speed; empty for none.
  std::string speedParameter;
  // The clip the state plays; empty: the state's name.
  std::string clip;
  std::vector<std::shared_ptr<AnimationEvent>> events;
  std::vector<std::shared_ptr<AnimatorStateTransition>> transitions;
  std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;

  const std::string& ClipName() const { return clip.empty() ? name : clip; }
};

class AnimatorControllerLayer {
  SYSTEM_CLASS(AnimatorControllerLayer, "Engine.AnimatorControllerLayer", System::Object)
  static void Describe(auto& t) {
    t.Field("name", &AnimatorControllerLayer::name)
        .Field("defaultWeight", &AnimatorControllerLayer::defaultWeight)
        .Field("defaultState", &AnimatorControllerLayer::defaultState)
        .Field("states", &AnimatorControllerLayer::states)
        .Field("anyStateTransitions", &AnimatorControllerLayer::anyStateTransitions);
  }

 public:
  std::string name = "Base Layer";
  float defaultWeight = 1.0f;
  std::string defaultState;
  std::vector<std::shared_ptr<AnimatorState>> states;
  std::vector<std::shared_ptr<AnimatorStateTransition>> anyStateTransitions;
};

// The clip a state plays, as far as the engine knows it: a name and a length.
class AnimationClip {
  SYSTEM_CLASS(AnimationClip, "Engine.AnimationClip", System::Object)
  static void Describe(auto& t) {
    t.Field("name", &AnimationClip::name)
        .Field("length", &AnimationClip::length)
        .Field("isLooping", &AnimationClip::isLooping);
  }

 public:
  std::string name;
  float length = 0.0f;
  bool isLooping = false;
};

class AnimatorController : public DataAsset {
  SYSTEM_CLASS(AnimatorController, "Engine.AnimatorController", DataAsset)
  static void Describe(auto& t) {
    t.Field("_parameters", &AnimatorController::_parameters)
        .Field("_layers", &AnimatorController::_layers);
  }

 public:
  AnimatorController() = default;

  const std::vector<std::shared_ptr<AnimatorControllerParameter>>& Parameters() const {
    return _parameters;
  }
  const std::vector<std::shared_ptr<AnimatorControllerLayer>>& Layers() const { return _layers; }
  // One clip per distinct clip name, in layer and state order.
  std::vector<std::shared_ptr<AnimationClip>> AnimationClips() const;

  // Building in code (tests, tools).
  void AddParameter(const std::string& name, AnimatorControllerParameterType type);
  std::shared_ptr<AnimatorControllerLayer> AddLayer(const std::string& name);

  std::vector<std::shared_ptr<AnimatorControllerParameter>> _parameters;
  std::vector<std::shared_ptr<AnimatorControllerLayer>> _layers;
};

}  // namespace Eng
