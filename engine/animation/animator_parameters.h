#pragma once
// Serialisable descriptions of animator parameter changes applied in one
// call, the callback assets and event lists that apply them, the small
// components that set animator parameters when enabled or on request or
// randomise one periodically, the skeleton helpers, and a component that
// scrolls a material's texture.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/data_assets.h"
#include "platform/anim/skeleton.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/routine.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine::Animations {

// A named parameter with the value to set and the engine's hash of the name.
template <class T>
class AnimatorParameter {
  SYSTEM_GENERIC_CLASS(AnimatorParameter, "Quarn.Engine.Animations.AnimatorParameter`1",
                       System::Object)
  SYSTEM_TYPE_ARGUMENTS(T)
  static void Describe(auto& t) {
    t.Field("_name", &AnimatorParameter::_name)
        .Field("_value", &AnimatorParameter::_value)
        .Field("_hash", &AnimatorParameter::_hash);
  }

 public:
  const std::string& Name() const { return _name; }
  T Value() const { return _value; }
  std::int32_t Hash() const { return _hash; }
  void UpdateHash() { _hash = Eng::Animator::StringToHash(_name); }

 private:
  std::string _name;
  T _value{};
  std::int32_t _hash = 0;
};

class AnimatorParameterBool : public AnimatorParameter<bool> {
  SYSTEM_CLASS(AnimatorParameterBool, "Quarn.Engine.Animations.AnimatorParameterBool",
               AnimatorParameter<bool>)
};
class AnimatorParameterInt : public AnimatorParameter<std::int32_t> {
  SYSTEM_CLASS(AnimatorParameterInt, "Quarn.Engine.Animations.AnimatorParameterInt",
               AnimatorParameter<std::int32_t>)
};
class AnimatorParameterFloat : public AnimatorParameter<float> {
  SYSTEM_CLASS(AnimatorParameterFloat, "Quarn.Engine.Animations.AnimatorParameterFloat",
               AnimatorParameter<float>)
};

class AnimatorTrigger {
  SYSTEM_CLASS(AnimatorTrigger, "Quarn.Engine.Animations.AnimatorTrigger", System::Object)
  static void Describe(auto& t) {
    t.Field("_name", &AnimatorTrigger::_name)
        .Field("_hash", &AnimatorTrigger::_hash);
  }

 public:
  const std::string& Name() const { return _name; }
  std::int32_t Hash() const { return _hash; }
  void UpdateHash() { _hash = Eng::Animator::StringToHash(_name); }

 private:
  std::string _name;
  std::int32_t _hash = 0;
};

// One trigger, one reset trigger and one parameter of each kind; each is set
// only when present and named.
class AnimatorParameterSet {
  SYSTEM_CLASS(AnimatorParameterSet, "Quarn.Engine.Animations.AnimatorParameterSet", System::Object)
  static void Describe(auto& t) {
    t.Field("_trigger", &AnimatorParameterSet::_trigger)
        .Field("_resetTrigger", &AnimatorParameterSet::_resetTrigger)
        .Field("_parameterBool", &AnimatorParameterSet::_parameterBool)
        .Field("_parameterInt", &AnimatorParameterSet::_parameterInt)
        .Field("_parameterFloat", &AnimatorParameterSet::_parameterFloat);
  }

 public:
  bool _isHashed = false;

  // In order: trigger, reset trigger, bool, integer, float. `log` is unused.
  void Apply(Eng::Animator& animator, bool log = false);

 private:
  void Hash();

  std::shared_ptr<AnimatorTrigger> _trigger;
  std::shared_ptr<AnimatorTrigger> _resetTrigger;
  std::shared_ptr<AnimatorParameterBool> _parameterBool;
  std::shared_ptr<AnimatorParameterInt> _parameterInt;
  std::shared_ptr<AnimatorParameterFloat> _parameterFloat;
};

class AnimatorParameterTriggerSet {
  SYSTEM_CLASS(AnimatorParameterTriggerSet, "Quarn.Engine.Animations.AnimatorParameterTriggerSet",
               System::Object)
  static void Describe(auto& t) {
    t.Field("_trigger", &AnimatorParameterTriggerSet::_trigger)
        .Field("_resetTrigger", &AnimatorParameterTriggerSet::_resetTrigger);
  }

 public:
  bool _isHashed = false;

  void Apply(Eng::Animator& animator, bool log = false);

 private:
  void Hash();

  std::shared_ptr<AnimatorTrigger> _trigger;
  std::shared_ptr<AnimatorTrigger> _resetTrigger;
};

class AnimatorParameterTriggerIntSet {
  SYSTEM_CLASS(AnimatorParameterTriggerIntSet,
               "Quarn.Engine.Animations.AnimatorParameterTriggerIntSet", System::Object)
  static void Describe(auto& t) {
    t.Field("_trigger", &AnimatorParameterTriggerIntSet::_trigger)
        .Field("_resetTrigger", &AnimatorParameterTriggerIntSet::_resetTrigger)
        .Field("_parameterInt", &AnimatorParameterTriggerIntSet::_parameterInt);
  }

 public:
  bool _isHashed = false;

  void Apply(Eng::Animator& animator, bool log = false);

 private:
  void Hash();

  std::shared_ptr<AnimatorTrigger> _trigger;
  std::shared_ptr<AnimatorTrigger> _resetTrigger;
  std::shared_ptr<AnimatorParameterInt> _parameterInt;
};

// Arrays of each; every entry is applied, empty names included (an empty
// array is the absent one).
class AnimatorParametersSet {
  SYSTEM_CLASS(AnimatorParametersSet, "Quarn.Engine.Animations.AnimatorParametersSet",
               System::Object)
  static void Describe(auto& t) {
    t.Field("_triggers", &AnimatorParametersSet::_triggers)
        .Field("_resetTriggers", &AnimatorParametersSet::_resetTriggers)
        .Field("_parameterBools", &AnimatorParametersSet::_parameterBools)
        .Field("_parameterInts", &AnimatorParametersSet::_parameterInts)
        .Field("_parameterFloats", &AnimatorParametersSet::_parameterFloats);
  }

 public:
  bool _isHashed = false;

  void Apply(Eng::Animator& animator, bool log = false);

 private:
  void Hash();

  std::vector<std::shared_ptr<AnimatorTrigger>> _triggers;
  std::vector<std::shared_ptr<AnimatorTrigger>> _resetTriggers;
  std::vector<std::shared_ptr<AnimatorParameterBool>> _parameterBools;
  std::vector<std::shared_ptr<AnimatorParameterInt>> _parameterInts;
  std::vector<std::shared_ptr<AnimatorParameterFloat>> _parameterFloats;
};

// Callback assets over an animator (the children of the animator event
// lists below).

// Applies its one parameter set (nothing when it has none).
class AnimatorParameterSetCallback : public Eng::DataAsset, public IEventCallback<Eng::Animator&> {
  SYSTEM_CLASS(AnimatorParameterSetCallback, "Quarn.Engine.Animations.AnimatorParameterSetCallback",
               Eng::DataAsset)
  static void Describe(auto& t) {
    t.Field("_parameterSet", &AnimatorParameterSetCallback::_parameterSet);
  }

 public:
  void Invoke(Eng::Animator& animator) override;

 private:
  std::shared_ptr<AnimatorParameterSet> _parameterSet;
};

// Applies one of its sets, picked with one engine draw (nothing when the
// list is empty or the pick is none).
class AnimatorParameterRandomSetCallback : public Eng::DataAsset,
                                           public IEventCallback<Eng::Animator&> {
  SYSTEM_CLASS(AnimatorParameterRandomSetCallback,
               "Quarn.Engine.Animations.AnimatorParameterRandomSetCallback", Eng::DataAsset)
  static void Describe(auto& t) {
    t.Field("_parameterSets", &AnimatorParameterRandomSetCallback::_parameterSets);
  }

 public:
  void Invoke(Eng::Animator& animator) override;

 private:
  std::vector<std::shared_ptr<AnimatorParameterSet>> _parameterSets;
};

}  // namespace Quarn::Engine::Animations

namespace Quarn::Engine {

// Lists of animator callback assets: Invoke calls every child that is not
// none with the animator, in order. Their generic bases are not registered
// classes, so both register under the child-asset list.
class AnimatorEventCallback : public EventChildAssetProperty<Eng::Animator&> {
  SYSTEM_CLASS(AnimatorEventCallback, "Quarn.Engine.AnimatorEventCallback", ChildAssetProperty<>)
};

class AnimatorEventProperty : public BaseChildAssetEvent<Eng::Animator&> {
  SYSTEM_CLASS(AnimatorEventProperty, "Quarn.Engine.AnimatorEventProperty", ChildAssetProperty<>)
};

}  // namespace Quarn::Engine

namespace Halcyra::Lib::SceneObjects {

// When enabled: sets the integer of its object's animator.
class AnimatorIntegerSetter : public Eng::Behaviour {
  SYSTEM_CLASS(AnimatorIntegerSetter, "Halcyra.Lib.SceneObjects.AnimatorIntegerSetter",
               Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("ParameterName", &AnimatorIntegerSetter::ParameterName)
        .Field("Value", &AnimatorIntegerSetter::Value);
  }

 public:
  std::string ParameterName;
  std::int32_t Value = 0;

 protected:
  void OnEnable() override;
};

}  // namespace Halcyra::Lib::SceneObjects

namespace Halcyra::Lib::Animation {

// When enabled: the integer gets a random element of Values (0 when empty).
class AnimatorIntegerRandomFromArraySetter : public Eng::Behaviour {
  SYSTEM_CLASS(AnimatorIntegerRandomFromArraySetter,
               "Halcyra.Lib.Animation.AnimatorIntegerRandomFromArraySetter", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("ParameterName", &AnimatorIntegerRandomFromArraySetter::ParameterName)
        .Field("Values", &AnimatorIntegerRandomFromArraySetter::Values);
  }

 public:
  std::string ParameterName;
  std::vector<std::int32_t> Values;

 protected:
  void OnEnable() override;
};

// When enabled: the integer gets an engine random value in [MinValue, MaxValue].
class AnimatorIntegerRandomFromRangeSetter : public Eng::Behaviour {
  SYSTEM_CLASS(AnimatorIntegerRandomFromRangeSetter,
               "Halcyra.Lib.Animation.AnimatorIntegerRandomFromRangeSetter", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("ParameterName", &AnimatorIntegerRandomFromRangeSetter::ParameterName)
        .Field("MinValue", &AnimatorIntegerRandomFromRangeSetter::MinValue)
        .Field("MaxValue", &AnimatorIntegerRandomFromRangeSetter::MaxValue);
  }

 public:
  std::string ParameterName;
  std::int32_t MinValue = 0;
  std::int32_t MaxValue = 0;

 protected:
  void OnEnable() override;
};

class AnimatorSetBool : public Eng::Behaviour {
  SYSTEM_CLASS(AnimatorSetBool, "Halcyra.Lib.Animation.AnimatorSetBool", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_parameterName", &AnimatorSetBool::_parameterName)
        .Field("_animator", &AnimatorSetBool::_animator)
        .Method("SetTrue", &AnimatorSetBool::SetTrue)
        .Method("SetFalse", &AnimatorSetBool::SetFalse);
  }

 public:
  // Its own object's animator, fetched on first use when unset.
  Eng::Animator* Animator();
  void SetTrue();
  void SetFalse();

 private:
  std::string _parameterName;
  Eng::Handle<Eng::Animator> _animator;
};

// Each frame: every float parameter named in _parameters gets _value.
class AnimatorUpdateFloats : public Eng::Behaviour {
  SYSTEM_CLASS(AnimatorUpdateFloats, "Halcyra.Lib.Animation.AnimatorUpdateFloats", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_value", &AnimatorUpdateFloats::_value)
        .Field("_parameters", &AnimatorUpdateFloats::_parameters)
        .Field("_animator", &AnimatorUpdateFloats::_animator);
  }

 public:
  Eng::Animator* Animator();

 protected:
  void Update() override;

 private:
  float _value = 0.0f;
  std::vector<std::string> _parameters;
  Eng::Handle<Eng::Animator> _animator;
};

// Switches an integer parameter to a new weighted-random index every
// [_periodFrom, _periodTo] seconds, never repeating the current one (but
// through the fallback to the last index).
class AnimationParameterRandomizer : public Eng::Behaviour {
  SYSTEM_CLASS(AnimationParameterRandomizer, "Halcyra.Lib.Animation.AnimationParameterRandomizer",
               Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_parameterName", &AnimationParameterRandomizer::_parameterName)
        .Field("_initialParameterValue", &AnimationParameterRandomizer::_initialParameterValue)
        .Field("_weights", &AnimationParameterRandomizer::_weights)
        .Field("_periodFrom", &AnimationParameterRandomizer::_periodFrom)
        .Field("_periodTo", &AnimationParameterRandomizer::_periodTo)
        .Field("_animator", &AnimationParameterRandomizer::_animator);
  }

 public:
  std::int32_t _currentValue = 0;
  float _weightSum = 0.0f;

  // The next index after _currentValue (one engine float draw).
  std::int32_t PickNext();

 protected:
  void Start() override;

 private:
  Eng::Routine Run();

  std::string _parameterName = "RandomizedIndex";
  std::int32_t _initialParameterValue = 0;
  std::vector<float> _weights{1.0f, 0.0f};
  float _periodFrom = 5.0f;
  float _periodTo = 10.0f;
  Eng::Handle<Eng::Animator> _animator;
};

}  // namespace Halcyra::Lib::Animation

namespace Halcyra::Lib {

struct SkeletonUtil {
  // The material of every entry of the renderer's current submesh
  // instructions, over the list's whole storage (entries past its count
  // give none).
  static std::vector<Eng::Handle<Eng::Material>> GetSubmeshMaterials(
      const Anim::SkeletonRenderer& renderer);
  static void SetOverridenMaterial(Anim::SkeletonRenderer& renderer,
                                   const Eng::Handle<Eng::Material>& originalMaterial,
                                   Eng::Handle<Eng::Material> newMaterial);
  // Every skeleton animation below go (inactive included) whose animation
  // differs plays animationName on track 0 with its loop flag; a skeleton
  // that lacks it logs "<animationName> not found!".
  static void SetSkeletonAnimationInChildren(Eng::SceneObject& go, const std::string& animationName);
};

}  // namespace Halcyra::Lib

// Scrolls the main texture of its renderer's own material by a speed in
// texture units per second, each offset component kept within [-1, 1] by
// one wrap (above 1 loses 1, below -1 gains 1).
class MaterialOffsetAnimator : public Eng::Behaviour {
  SYSTEM_CLASS(MaterialOffsetAnimator, "MaterialOffsetAnimator", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = MaterialOffsetAnimator;
    t.Field("mainTextureOffsetAnimationSpeed_", &C::mainTextureOffsetAnimationSpeed_)
        .Field("renderer_", &C::renderer_);
  }

 protected:
  // Takes its object's renderer.
  void Start() override;
  // Nothing without a renderer.
  void Update() override;

 private:
  Eng::Vector2 mainTextureOffsetAnimationSpeed_;
  Eng::Handle<Eng::Renderer> renderer_;
};
