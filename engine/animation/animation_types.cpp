// Part of the engine integration layer's registration (module
// "Quarn.Engine", engine_integration_types.cpp calls the parts in order).
#include "engine/engine_integration_parts.h"

#include "engine/animation/animator_parameters.h"
#include "engine/animation/animator_state_behaviours.h"
#include "platform/anim/skeleton.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine::detail {

// Adds the animation types to the builder passed in and keeps no state of its own. The lists are
// written by hand and nothing here notices a class that was left out, so a new animation type that
// must be known at run time has to be added to one of them.
void RegisterAnimationTypes(System::ModuleBuilder& module) {
  // Animator state behaviours, parameter sets and animator components.
  module.Types<Halcyra::Lib::Animation::AnimatorStateSetBoolBehaviour,
               Halcyra::Lib::Animation::AnimatorStateSetFloatBehaviour,
               Halcyra::Lib::Animation::AnimatorStateSetIntBehaviour,
               Halcyra::Lib::Animation::AnimatorStateSetTriggerBehaviour,
               Halcyra::Lib::Animation::AnimatorStateReactorBehaviour,
               Halcyra::Lib::Animation::AnimatorStateRangeReactorBehaviour,
               Halcyra::Lib::Animation::AnimatorStateFloatTweenBehaviour,
               Halcyra::Lib::Animation::AnimatorStateExitSetLayerWeightBehaviour,
               Halcyra::Lib::Animation::SetParameterOnEnterStateMachineBehaviour,
               Halcyra::Lib::Animation::SetParameterOnExitStateMachineBehaviour,
               Halcyra::Lib::Animation::RandomParameterOnEnterStateMachineBehaviour,
               Halcyra::Lib::Animation::ValueAndChance,
               Halcyra::Lib::Animation::RandomChancedIntParameterOnEnterStateMachineBehaviour,
               Halcyra::Lib::Animation::RandomChancedParameterTriggerOnEnterStateMachineBehaviour,
               Halcyra::Lib::Animation::RandomTimeOnEnterStateMachineBehaviour,
               Halcyra::Lib::Animation::ResetPoseBehaviour>();
  using DisableMode = Halcyra::Lib::Animation::DisableMode;
  // C++ enumerators cannot be listed from the type itself, so each name is paired with its value
  // by hand. A new DisableMode value needs its own pair here, and the text must match the name by
  // which it is to be found.
  module.Enum<DisableMode>("Halcyra.Lib.Animation.DisableMode",
                           {{"OnExit", DisableMode::OnExit}, {"OnEnter", DisableMode::OnEnter}});
  module.Types<Halcyra::Lib::Animation::SkeletonSlotDisablerBehaviour,
               Halcyra::Lib::Animation::AnimatorStateReactorHandler>();
  // Given by name only, since a C++ template is not a type until it has its arguments and so
  // cannot stand in a Types list. The "`1" is the .NET notation for one type parameter.
  module.GenericDefinition("Quarn.Engine.Animations.AnimatorParameter`1");
  // Names without a leading "::" are looked up from this namespace outwards, through Quarn::Engine
  // and Quarn. The "::" before the last entry takes it straight from the global namespace.
  module.Types<Animations::AnimatorParameterBool, Animations::AnimatorParameterInt,
               Animations::AnimatorParameterFloat, Animations::AnimatorTrigger,
               Animations::AnimatorParameterSet, Animations::AnimatorParameterTriggerSet,
               Animations::AnimatorParameterTriggerIntSet, Animations::AnimatorParametersSet,
               Animations::AnimatorParameterSetCallback,
               Animations::AnimatorParameterRandomSetCallback, AnimatorEventCallback,
               AnimatorEventProperty,
               Halcyra::Lib::SceneObjects::AnimatorIntegerSetter,
               Halcyra::Lib::Animation::AnimatorIntegerRandomFromArraySetter,
               Halcyra::Lib::Animation::AnimatorIntegerRandomFromRangeSetter,
               Halcyra::Lib::Animation::AnimatorSetBool,
               Halcyra::Lib::Animation::AnimatorUpdateFloats,
               Halcyra::Lib::Animation::AnimationParameterRandomizer, ::MaterialOffsetAnimator>();
}

}  // namespace Quarn::Engine::detail
