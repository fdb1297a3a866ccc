#include "engine/animation/animation_types.h"

#include "engine/animation/animator_parameters.h"
#include "engine/animation/animator_state_behaviours.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Lib::Animation::detail {

void RegisterAnimationBehaviourTypes(System::ModuleBuilder& module) {
  using SMB = Eng::StateMachineBehaviour;
  module.Class<AnimatorStateSetBoolBehaviour, SMB>(
      "Halcyra.Lib.Animation.AnimatorStateSetBoolBehaviour", [](auto& t) {
        using B = AnimatorStateSetBoolBehaviour;
        t.Field("NormalizedTime", &B::NormalizedTime)
            .Field("_parameterName", &B::_parameterName)
            .Field("_value", &B::_value);
      });
  module.Class<AnimatorStateSetFloatBehaviour, SMB>(
      "Halcyra.Lib.Animation.AnimatorStateSetFloatBehaviour", [](auto& t) {
        using B = AnimatorStateSetFloatBehaviour;
        t.Field("NormalizedTime", &B::NormalizedTime)
            .Field("_parameterName", &B::_parameterName)
            .Field("_value", &B::_value);
      });
  module.Class<AnimatorStateSetIntBehaviour, SMB>(
      "Halcyra.Lib.Animation.AnimatorStateSetIntBehaviour", [](auto& t) {
        using B = AnimatorStateSetIntBehaviour;
        t.Field("NormalizedTime", &B::NormalizedTime)
            .Field("_parameterName", &B::_parameterName)
            .Field("_value", &B::_value);
      });
  module.Class<AnimatorStateSetTriggerBehaviour, SMB>(
      "Halcyra.Lib.Animation.AnimatorStateSetTriggerBehaviour", [](auto& t) {
        using B = AnimatorStateSetTriggerBehaviour;
        t.Field("NormalizedTime", &B::NormalizedTime)
            .Field("_parameterName", &B::_parameterName)
            .Field("_value", &B::_value);
      });
  module.Class<AnimatorStateReactorBehaviour, SMB>(
      "Halcyra.Lib.Animation.AnimatorStateReactorBehaviour", [](auto& t) {
        using B = AnimatorStateReactorBehaviour;
        t.Field("normalizedTime", &B::normalizedTime)
            .Field("_tag", &B::_tag)
            .Property("Tag", &B::Tag);
      });
  module.Class<AnimatorStateRangeReactorBehaviour, SMB>(
      "Halcyra.Lib.Animation.AnimatorStateRangeReactorBehaviour", [](auto& t) {
        using B = AnimatorStateRangeReactorBehaviour;
        t.Field("ReactFrom", &B::ReactFrom).Field("ReactTo", &B::ReactTo);
      });
  module.Class<AnimatorStateFloatTweenBehaviour, SMB>(
      "Halcyra.Lib.Animation.AnimatorStateFloatTweenBehaviour", [](auto& t) {
        using B = AnimatorStateFloatTweenBehaviour;
        t.Field("BeginReactTime", &B::BeginReactTime)
            .Field("EndReactTime", &B::EndReactTime)
            .Field("_parameterName", &B::_parameterName)
            .Field("_factor", &B::_factor)
            .Field("_addValue", &B::_addValue);
      });
  module.Class<AnimatorStateExitSetLayerWeightBehaviour, SMB>(
      "Halcyra.Lib.Animation.AnimatorStateExitSetLayerWeightBehaviour", [](auto& t) {
        using B = AnimatorStateExitSetLayerWeightBehaviour;
        t.Field("_parameterName", &B::_parameterName).Field("_value", &B::_value);
      });
  module.Class<SetParameterOnEnterStateMachineBehaviour, SMB>(
      "Halcyra.Lib.Animation.SetParameterOnEnterStateMachineBehaviour", [](auto& t) {
        using B = SetParameterOnEnterStateMachineBehaviour;
        t.Field("ParameterName", &B::ParameterName).Field("Value", &B::Value);
      });
  module.Class<SetParameterOnExitStateMachineBehaviour, SMB>(
      "Halcyra.Lib.Animation.SetParameterOnExitStateMachineBehaviour", [](auto& t) {
        using B = SetParameterOnExitStateMachineBehaviour;
        t.Field("ParameterName", &B::ParameterName).Field("Value", &B::Value);
      });
  module.Class<RandomParameterOnEnterStateMachineBehaviour, SMB>(
      "Halcyra.Lib.Animation.RandomParameterOnEnterStateMachineBehaviour", [](auto& t) {
        using B = RandomParameterOnEnterStateMachineBehaviour;
        t.Field("ParameterName", &B::ParameterName).Field("Min", &B::Min).Field("Max", &B::Max);
      });
  module.Struct<ValueAndChance>("Halcyra.Lib.Animation.ValueAndChance", [](auto& t) {
    t.Field("Value", &ValueAndChance::Value).Field("Chance", &ValueAndChance::Chance);
  });
  module.Class<RandomChancedIntParameterOnEnterStateMachineBehaviour, SMB>(
      "Halcyra.Lib.Animation.RandomChancedIntParameterOnEnterStateMachineBehaviour", [](auto& t) {
        using B = RandomChancedIntParameterOnEnterStateMachineBehaviour;
        t.Field("ParameterName", &B::ParameterName).Field("Chances", &B::Chances);
      });
  module.Class<RandomChancedParameterTriggerOnEnterStateMachineBehaviour, SMB>(
      "Halcyra.Lib.Animation.RandomChancedParameterTriggerOnEnterStateMachineBehaviour", [](auto& t) {
        using B = RandomChancedParameterTriggerOnEnterStateMachineBehaviour;
        t.Field("ParameterName", &B::ParameterName).Field("Chance", &B::Chance);
      });
  module.Class<RandomTimeOnEnterStateMachineBehaviour, SMB>(
      "Halcyra.Lib.Animation.RandomTimeOnEnterStateMachineBehaviour", [](auto& t) {
        using B = RandomTimeOnEnterStateMachineBehaviour;
        t.Field("Min", &B::Min).Field("Max", &B::Max);
      });
  module.Class<ResetPoseBehaviour, SMB>("Halcyra.Lib.Animation.ResetPoseBehaviour", [](auto& t) {
    t.Field("ControlledSlots", &ResetPoseBehaviour::ControlledSlots);
  });
  module.Enum<DisableMode>("Halcyra.Lib.Animation.DisableMode",
                           {{"OnExit", DisableMode::OnExit}, {"OnEnter", DisableMode::OnEnter}});
  module.Class<SkeletonSlotDisablerBehaviour, SMB>(
      "Halcyra.Lib.Animation.SkeletonSlotDisablerBehaviour", [](auto& t) {
        t.Field("Slots", &SkeletonSlotDisablerBehaviour::Slots)
            .Field("Mode", &SkeletonSlotDisablerBehaviour::Mode);
      });
  module.Class<AnimatorStateReactorHandler, Eng::Behaviour>(
      "Halcyra.Lib.Animation.AnimatorStateReactorHandler", [](auto& t) {
        t.Field("_animator", &AnimatorStateReactorHandler::_animator)
            .Field("_stateReactorTags", &AnimatorStateReactorHandler::_stateReactorTags);
      });

  // Parameter descriptions and sets.
  namespace A = Quarn::Engine::Animations;
  module.GenericDefinition("Quarn.Engine.Animations.AnimatorParameter`1");
  module.Class<A::AnimatorParameterBool, A::AnimatorParameter<bool>>(
      "Quarn.Engine.Animations.AnimatorParameterBool");
  module.Class<A::AnimatorParameterInt, A::AnimatorParameter<std::int32_t>>(
      "Quarn.Engine.Animations.AnimatorParameterInt");
  module.Class<A::AnimatorParameterFloat, A::AnimatorParameter<float>>(
      "Quarn.Engine.Animations.AnimatorParameterFloat");
  module.Class<A::AnimatorTrigger>("Quarn.Engine.Animations.AnimatorTrigger", [](auto& t) {
    t.Field("_name", &A::AnimatorTrigger::_name).Field("_hash", &A::AnimatorTrigger::_hash);
  });
  module.Class<A::AnimatorParameterSet>("Quarn.Engine.Animations.AnimatorParameterSet", [](auto& t) {
    using S = A::AnimatorParameterSet;
    t.Field("_trigger", &S::_trigger)
        .Field("_resetTrigger", &S::_resetTrigger)
        .Field("_parameterBool", &S::_parameterBool)
        .Field("_parameterInt", &S::_parameterInt)
        .Field("_parameterFloat", &S::_parameterFloat);
  });
  module.Class<A::AnimatorParameterTriggerSet>(
      "Quarn.Engine.Animations.AnimatorParameterTriggerSet", [](auto& t) {
        using S = A::AnimatorParameterTriggerSet;
        t.Field("_trigger", &S::_trigger).Field("_resetTrigger", &S::_resetTrigger);
      });
  module.Class<A::AnimatorParameterTriggerIntSet>(
      "Quarn.Engine.Animations.AnimatorParameterTriggerIntSet", [](auto& t) {
        using S = A::AnimatorParameterTriggerIntSet;
        t.Field("_trigger", &S::_trigger)
            .Field("_resetTrigger", &S::_resetTrigger)
            .Field("_parameterInt", &S::_parameterInt);
      });
  module.Class<A::AnimatorParametersSet>("Quarn.Engine.Animations.AnimatorParametersSet", [](auto& t) {
    using S = A::AnimatorParametersSet;
    t.Field("_triggers", &S::_triggers)
        .Field("_resetTriggers", &S::_resetTriggers)
        .Field("_parameterBools", &S::_parameterBools)
        .Field("_parameterInts", &S::_parameterInts)
        .Field("_parameterFloats", &S::_parameterFloats);
  });

  // Components.
  module.Class<Halcyra::Lib::SceneObjects::AnimatorIntegerSetter, Eng::Behaviour>(
      "Halcyra.Lib.SceneObjects.AnimatorIntegerSetter", [](auto& t) {
        using C = Halcyra::Lib::SceneObjects::AnimatorIntegerSetter;
        t.Field("ParameterName", &C::ParameterName).Field("Value", &C::Value);
      });
  module.Class<AnimatorIntegerRandomFromArraySetter, Eng::Behaviour>(
      "Halcyra.Lib.Animation.AnimatorIntegerRandomFromArraySetter", [](auto& t) {
        using C = AnimatorIntegerRandomFromArraySetter;
        t.Field("ParameterName", &C::ParameterName).Field("Values", &C::Values);
      });
  module.Class<AnimatorIntegerRandomFromRangeSetter, Eng::Behaviour>(
      "Halcyra.Lib.Animation.AnimatorIntegerRandomFromRangeSetter", [](auto& t) {
        using C = AnimatorIntegerRandomFromRangeSetter;
        t.Field("ParameterName", &C::ParameterName)
            .Field("MinValue", &C::MinValue)
            .Field("MaxValue", &C::MaxValue);
      });
  module.Class<AnimatorSetBool, Eng::Behaviour>("Halcyra.Lib.Animation.AnimatorSetBool", [](auto& t) {
    t.Field("_parameterName", &AnimatorSetBool::_parameterName)
        .Field("_animator", &AnimatorSetBool::_animator)
        .Method("SetTrue", &AnimatorSetBool::SetTrue)
        .Method("SetFalse", &AnimatorSetBool::SetFalse);
  });
  module.Class<AnimatorUpdateFloats, Eng::Behaviour>(
      "Halcyra.Lib.Animation.AnimatorUpdateFloats", [](auto& t) {
        t.Field("_value", &AnimatorUpdateFloats::_value)
            .Field("_parameters", &AnimatorUpdateFloats::_parameters)
            .Field("_animator", &AnimatorUpdateFloats::_animator);
      });
  module.Class<AnimationParameterRandomizer, Eng::Behaviour>(
      "Halcyra.Lib.Animation.AnimationParameterRandomizer", [](auto& t) {
        using C = AnimationParameterRandomizer;
        t.Field("_parameterName", &C::_parameterName)
            .Field("_initialParameterValue", &C::_initialParameterValue)
            .Field("_weights", &C::_weights)
            .Field("_periodFrom", &C::_periodFrom)
            .Field("_periodTo", &C::_periodTo)
            .Field("_animator", &C::_animator);
      });
}

}  // namespace Halcyra::Lib::Animation::detail
