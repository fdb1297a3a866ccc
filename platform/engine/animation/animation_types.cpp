// Registration of the animators, their controllers, particle systems, legacy
// animations and 3-D texts (called by RegisterEngineTypes).
#include "platform/engine/animation/animator.h"
#include "platform/engine/animation/animator_controller.h"
#include "platform/engine/animation/legacy_animation.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/engine/render/text_mesh.h"
#include "platform/runtime/type_registry.h"

namespace Eng::detail {

// Each call pairs a type name with a description that ties field names to member pointers.
// Templates refer to types and fields by such strings, so changing a string changes what the
// serialised text has to say, while renaming a C++ member only needs its pointer updated here. The
// animator descriptions run from the inside out: conditions, transitions, states, layers, then the
// controller.
void RegisterAnimationTypes(System::ModuleBuilder& module) {
  using PT = AnimatorControllerParameterType;
  // The names are listed by hand, so a new enumerator needs its own pair here before the module
  // has a name for it.
  module.Enum<PT>("Engine.AnimatorControllerParameterType",
                  {{"Float", PT::Float}, {"Int", PT::Int}, {"Bool", PT::Bool}, {"Trigger", PT::Trigger}});
  using CM = AnimatorConditionMode;
  module.Enum<CM>("Engine.AnimatorConditionMode",
                  {{"If", CM::If},
                   {"IfNot", CM::IfNot},
                   {"Greater", CM::Greater},
                   {"Less", CM::Less},
                   {"Equals", CM::Equals},
                   {"NotEqual", CM::NotEqual}});
  using EP = AnimationEventParameterType;
  module.Enum<EP>("Engine.AnimationEventParameterType",
                  {{"None", EP::None}, {"Int", EP::Int}, {"Float", EP::Float}, {"String", EP::String}});
  module.Enum<AnimatorUpdateMode>(
      "Engine.AnimatorUpdateMode",
      {{"Normal", AnimatorUpdateMode::Normal}, {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});

  // There are three default fields for four parameter types: Float, Int and Bool have one of their
  // own, and Trigger has none named for it.
  module.Class<AnimatorControllerParameter>("Engine.AnimatorControllerParameter", [](auto& t) {
    t.Field("name", &AnimatorControllerParameter::name)
        .Field("type", &AnimatorControllerParameter::type)
        .Field("defaultFloat", &AnimatorControllerParameter::defaultFloat)
        .Field("defaultInt", &AnimatorControllerParameter::defaultInt)
        .Field("defaultBool", &AnimatorControllerParameter::defaultBool);
  });
  // One threshold field is described whatever the mode, so the modes have no separate operand
  // fields.
  module.Class<AnimatorCondition>("Engine.AnimatorCondition", [](auto& t) {
    t.Field("mode", &AnimatorCondition::mode)
        .Field("parameter", &AnimatorCondition::parameter)
        .Field("threshold", &AnimatorCondition::threshold);
  });
  module.Class<AnimatorStateTransition>("Engine.AnimatorStateTransition", [](auto& t) {
    t.Field("destinationState", &AnimatorStateTransition::destinationState)
        .Field("conditions", &AnimatorStateTransition::conditions)
        .Field("hasExitTime", &AnimatorStateTransition::hasExitTime)
        .Field("exitTime", &AnimatorStateTransition::exitTime)
        .Field("duration", &AnimatorStateTransition::duration)
        .Field("offset", &AnimatorStateTransition::offset)
        .Field("canTransitionToSelf", &AnimatorStateTransition::canTransitionToSelf);
  });
  // Described as abstract and without fields; it stands as a base type, and concrete behaviours
  // need registrations of their own.
  module.Class<StateMachineBehaviour>("Engine.StateMachineBehaviour",
                                      [](auto& t) { t.Abstract(); });
  // All three parameter fields are described whatever parameterType says, so an event's data can
  // carry values for types other than the one it selects.
  module.Class<AnimationEvent>("Engine.AnimationEvent", [](auto& t) {
    t.Field("time", &AnimationEvent::time)
        .Field("functionName", &AnimationEvent::functionName)
        .Field("parameterType", &AnimationEvent::parameterType)
        .Field("intParameter", &AnimationEvent::intParameter)
        .Field("floatParameter", &AnimationEvent::floatParameter)
        .Field("stringParameter", &AnimationEvent::stringParameter);
  });
  // A state has its own length and loop fields beside clip, so its data can give timing separately
  // from the clip's length and isLooping.
  module.Class<AnimatorState>("Engine.AnimatorState", [](auto& t) {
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
  });
  // Transitions are described in two places: those of a single state under that state, and
  // anyStateTransitions here on the layer.
  module.Class<AnimatorControllerLayer>("Engine.AnimatorControllerLayer", [](auto& t) {
    t.Field("name", &AnimatorControllerLayer::name)
        .Field("defaultWeight", &AnimatorControllerLayer::defaultWeight)
        .Field("defaultState", &AnimatorControllerLayer::defaultState)
        .Field("states", &AnimatorControllerLayer::states)
        .Field("anyStateTransitions", &AnimatorControllerLayer::anyStateTransitions);
  });
  // The loop flag is called isLooping here but loop in AnimatorState and LegacyAnimationClip, so
  // field text cannot be copied between them unchanged.
  module.Class<AnimationClip>("Engine.AnimationClip", [](auto& t) {
    t.Field("name", &AnimationClip::name)
        .Field("length", &AnimationClip::length)
        .Field("isLooping", &AnimationClip::isLooping);
  });
  // The second template argument names the base type, and the lambda lists only the fields this
  // type adds.
  module.Class<AnimatorController, DataAsset>("Engine.AnimatorController", [](auto& t) {
    t.Field("_parameters", &AnimatorController::_parameters)
        .Field("_layers", &AnimatorController::_layers);
  });
  // Taking these member pointers compiles only while the members are accessible from this
  // function, so making one private breaks the build here.
  module.Class<Animator, Behaviour>("Engine.Animator", [](auto& t) {
    t.Field("_controller", &Animator::_controller)
        .Field("_speed", &Animator::_speed)
        .Field("_updateMode", &Animator::_updateMode)
        .Field("_keepAnimatorControllerStateOnDisable",
               &Animator::_keepAnimatorControllerStateOnDisable);
  });

  module.Enum<ParticleSystemStopBehavior>(
      "Engine.ParticleSystemStopBehavior",
      {{"StopEmittingAndClear", ParticleSystemStopBehavior::StopEmittingAndClear},
       {"StopEmitting", ParticleSystemStopBehavior::StopEmitting}});
  // Emission settings are plain fields of the system, _emissionEnabled and _rateOverTime, and not
  // a nested object, so serialised data has to keep them at the same level as the start values.
  module.Class<ParticleSystem, Behaviour>("Engine.ParticleSystem", [](auto& t) {
    t.Field("_duration", &ParticleSystem::_duration)
        .Field("_looping", &ParticleSystem::_looping)
        .Field("_playOnAwake", &ParticleSystem::_playOnAwake)
        .Field("_startDelay", &ParticleSystem::_startDelay)
        .Field("_startLifetime", &ParticleSystem::_startLifetime)
        .Field("_startSpeed", &ParticleSystem::_startSpeed)
        .Field("_startSize", &ParticleSystem::_startSize)
        .Field("_startColor", &ParticleSystem::_startColor)
        .Field("_maxParticles", &ParticleSystem::_maxParticles)
        .Field("_simulationSpeed", &ParticleSystem::_simulationSpeed)
        .Field("_useUnscaledTime", &ParticleSystem::_useUnscaledTime)
        .Field("_emissionEnabled", &ParticleSystem::_emissionEnabled)
        .Field("_rateOverTime", &ParticleSystem::_rateOverTime);
  });
  // Registered by name and base alone: with no description passed, it adds no fields of its own.
  module.Class<ParticleSystemRenderer, Renderer>("Engine.ParticleSystemRenderer");

  // Registered with Struct where the other descriptions in this function use Class, in line with
  // the SYSTEM_STRUCT form used for plain data such as Keyframe.
  module.Struct<LegacyAnimationClip>("Engine.LegacyAnimationClip", [](auto& t) {
    t.Field("name", &LegacyAnimationClip::name)
        .Field("length", &LegacyAnimationClip::length)
        .Field("loop", &LegacyAnimationClip::loop);
  });
  // Inside this namespace the name means Eng::Animation, a behaviour, and not Anim::Animation, the
  // name and duration pair used by skeletons.
  module.Class<Animation, Behaviour>("Engine.Animation", [](auto& t) {
    t.Field("_clip", &Animation::_clip)
        .Field("_playAutomatically", &Animation::_playAutomatically)
        .Field("_clips", &Animation::_clips);
  });
  // The base is Component, while RichTextLabel below has Behaviour; the template argument has to
  // agree with the C++ base class.
  module.Class<TextMesh, Component>("Engine.TextMesh", [](auto& t) {
    t.Field("_text", &TextMesh::_text)
        .Field("_color", &TextMesh::_color)
        .Field("_fontSize", &TextMesh::_fontSize)
        .Field("_characterSize", &TextMesh::_characterSize);
  });
  // Comes before SceneRichTextLabel, which names this type as its base.
  module.Class<RichTextLabel, Behaviour>("Engine.RichTextLabel",
                                         [](auto& t) {
                                           t.Field("_text", &RichTextLabel::_text)
                                               .Field("_alignment", &RichTextLabel::_alignment)
                                               .Field("_isRightToLeftText", &RichTextLabel::_isRightToLeftText);
                                         });
  // Only the added colour is listed; text, alignment and direction are described once, on
  // RichTextLabel.
  module.Class<SceneRichTextLabel, RichTextLabel>(
      "Engine.SceneRichTextLabel", [](auto& t) { t.Field("_color", &SceneRichTextLabel::_color); });
}

}  // namespace Eng::detail
