#pragma once
// Serialisable descriptions of animator parameter changes applied in one
// call, the small components that set animator parameters when enabled or
// on request or randomise one periodically, and the skeleton helpers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/skeleton.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/render/material.h"
#include "platform/engine/scene/routine.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine::Animations {

// A named parameter with the value to set and the engine's hash of the name.
template <class T>
class AnimatorParameter {
 public:
  std::string _name;
  T _value{};
  std::int32_t _hash = 0;

  const std::string& Name() const { return _name; }
  T Value() const { return _value; }
  std::int32_t Hash() const { return _hash; }
  void UpdateHash() { _hash = Eng::Animator::StringToHash(_name); }
};

template <class T>
System::TypeDescription DescribeType(System::TypeTag<AnimatorParameter<T>>) {
  return System::DescribeGenericClass<AnimatorParameter<T>, System::Object>(
      "Quarn.Engine.Animations.AnimatorParameter`1", System::TypeArgs<T>(), [](auto& t) {
        t.Field("_name", &AnimatorParameter<T>::_name)
            .Field("_value", &AnimatorParameter<T>::_value)
            .Field("_hash", &AnimatorParameter<T>::_hash);
      });
}

class AnimatorParameterBool : public AnimatorParameter<bool> {};
class AnimatorParameterInt : public AnimatorParameter<std::int32_t> {};
class AnimatorParameterFloat : public AnimatorParameter<float> {};

class AnimatorTrigger {
 public:
  std::string _name;
  std::int32_t _hash = 0;

  const std::string& Name() const { return _name; }
  std::int32_t Hash() const { return _hash; }
  void UpdateHash() { _hash = Eng::Animator::StringToHash(_name); }
};

// One trigger, one reset trigger and one parameter of each kind; each is set
// only when present and named.
class AnimatorParameterSet {
 public:
  std::shared_ptr<AnimatorTrigger> _trigger;
  std::shared_ptr<AnimatorTrigger> _resetTrigger;
  std::shared_ptr<AnimatorParameterBool> _parameterBool;
  std::shared_ptr<AnimatorParameterInt> _parameterInt;
  std::shared_ptr<AnimatorParameterFloat> _parameterFloat;
  bool _isHashed = false;

  // In order: trigger, reset trigger, bool, integer, float. `log` is unused.
  void Apply(Eng::Animator& animator, bool log = false);

 private:
  void Hash();
};

class AnimatorParameterTriggerSet {
 public:
  std::shared_ptr<AnimatorTrigger> _trigger;
  std::shared_ptr<AnimatorTrigger> _resetTrigger;
  bool _isHashed = false;

  void Apply(Eng::Animator& animator, bool log = false);

 private:
  void Hash();
};

class AnimatorParameterTriggerIntSet {
 public:
  std::shared_ptr<AnimatorTrigger> _trigger;
  std::shared_ptr<AnimatorTrigger> _resetTrigger;
  std::shared_ptr<AnimatorParameterInt> _parameterInt;
  bool _isHashed = false;

  void Apply(Eng::Animator& animator, bool log = false);

 private:
  void Hash();
};

// Arrays of each; every entry is applied, empty names included (an empty
// array is the absent one).
class AnimatorParametersSet {
 public:
  std::vector<std::shared_ptr<AnimatorTrigger>> _triggers;
  std::vector<std::shared_ptr<AnimatorTrigger>> _resetTriggers;
  std::vector<std::shared_ptr<AnimatorParameterBool>> _parameterBools;
  std::vector<std::shared_ptr<AnimatorParameterInt>> _parameterInts;
  std::vector<std::shared_ptr<AnimatorParameterFloat>> _parameterFloats;
  bool _isHashed = false;

  void Apply(Eng::Animator& animator, bool log = false);

 private:
  void Hash();
};

}  // namespace Quarn::Engine::Animations

namespace Halcyra::Lib::SceneObjects {

// When enabled: sets the integer of its object's animator.
class AnimatorIntegerSetter : public Eng::Behaviour {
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
 public:
  std::string ParameterName;
  std::vector<std::int32_t> Values;

 protected:
  void OnEnable() override;
};

// When enabled: the integer gets an engine random value in [MinValue, MaxValue].
class AnimatorIntegerRandomFromRangeSetter : public Eng::Behaviour {
 public:
  std::string ParameterName;
  std::int32_t MinValue = 0;
  std::int32_t MaxValue = 0;

 protected:
  void OnEnable() override;
};

class AnimatorSetBool : public Eng::Behaviour {
 public:
  std::string _parameterName;
  Eng::Handle<Eng::Animator> _animator;

  // Its own object's animator, fetched on first use when unset.
  Eng::Animator* Animator();
  void SetTrue();
  void SetFalse();
};

// Each frame: every float parameter named in _parameters gets _value.
class AnimatorUpdateFloats : public Eng::Behaviour {
 public:
  float _value = 0.0f;
  std::vector<std::string> _parameters;
  Eng::Handle<Eng::Animator> _animator;

  Eng::Animator* Animator();

 protected:
  void Update() override;
};

// Switches an integer parameter to a new weighted-random index every
// [_periodFrom, _periodTo] seconds, never repeating the current one (but
// through the fallback to the last index).
class AnimationParameterRandomizer : public Eng::Behaviour {
 public:
  std::string _parameterName = "RandomizedIndex";
  std::int32_t _initialParameterValue = 0;
  std::vector<float> _weights{1.0f, 0.0f};
  float _periodFrom = 5.0f;
  float _periodTo = 10.0f;
  Eng::Handle<Eng::Animator> _animator;
  std::int32_t _currentValue = 0;
  float _weightSum = 0.0f;

  // The next index after _currentValue (one engine float draw).
  std::int32_t PickNext();

 protected:
  void Start() override;

 private:
  Eng::Routine Run();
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
