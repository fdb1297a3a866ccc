#include "engine/behaviours/behaviour_types.h"

#include "engine/behaviours/draggable_camera.h"
#include "engine/behaviours/draggable_object.h"
#include "engine/behaviours/small_behaviours.h"
#include "engine/sound/sound_components.h"
#include "engine/sound/sound_player.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Lib::detail {

void RegisterInteractionBehaviourTypes(System::ModuleBuilder& module) {
  using namespace Halcyra::Lib::Util;
  module.Class<BaseDraggableObject, Eng::Behaviour>("Halcyra.Lib.Util.BaseDraggableObject",
                                                        [](auto& t) {
                                                          t.Abstract()
                                                              .Field("Shift", &BaseDraggableObject::Shift)
                                                              .Field("SortingLayerOnDrag",
                                                                     &BaseDraggableObject::SortingLayerOnDrag)
                                                              .Field("LayerOnDrag", &BaseDraggableObject::LayerOnDrag)
                                                              .Field("Centered", &BaseDraggableObject::Centered);
                                                        });
  module.Class<DraggableObject, BaseDraggableObject>("Halcyra.Lib.Util.DraggableObject");
  module.Class<DraggableObjectForButton, BaseDraggableObject>(
      "Halcyra.Lib.Util.DraggableObjectForButton");
  module.Class<DraggableEventTrigger, Eng::Behaviour>("Halcyra.Lib.Util.DraggableEventTrigger");
  module.Class<DraggableBehaviour, Eng::Behaviour>("Halcyra.Lib.Util.DraggableBehaviour");
  module.Class<SimpleDraggableBehaviour, Eng::Behaviour>(
      "Halcyra.Lib.Util.SimpleDraggableBehaviour");
  module.Class<SimpleClickableBehaviour, Eng::Behaviour>(
      "Halcyra.Lib.Util.SimpleClickableBehaviour");
  module.Class<ColliderEventTrigger, Eng::Behaviour>("Halcyra.Lib.Util.ColliderEventTrigger");

  using namespace Halcyra::Lib::Cameras;
  module.Class<DraggableCamera, Eng::Behaviour>("Halcyra.Lib.Cameras.DraggableCamera", [](auto& t) {
    t.Field("AllowXAxisDrag", &DraggableCamera::AllowXAxisDrag)
        .Field("AllowYAxisDrag", &DraggableCamera::AllowYAxisDrag)
        .Field("IntertiaEasing", &DraggableCamera::IntertiaEasing)
        .Field("IntertiaFalloff", &DraggableCamera::IntertiaFalloff)
        .Field("AverageOffsetMeasureTime", &DraggableCamera::AverageOffsetMeasureTime)
        .Field("InertiaFactor", &DraggableCamera::InertiaFactor);
  });
  module.Class<BoundedDraggableObject, Eng::Behaviour>(
      "Halcyra.Lib.Cameras.BoundedDraggableObject", [](auto& t) {
        t.Field("AllowXAxisDrag", &BoundedDraggableObject::AllowXAxisDrag)
            .Field("AllowYAxisDrag", &BoundedDraggableObject::AllowYAxisDrag)
            .Field("IntertiaEasing", &BoundedDraggableObject::IntertiaEasing)
            .Field("IntertiaFalloff", &BoundedDraggableObject::IntertiaFalloff)
            .Field("AverageOffsetMeasureTime", &BoundedDraggableObject::AverageOffsetMeasureTime)
            .Field("InertiaFactor", &BoundedDraggableObject::InertiaFactor)
            .Field("ObjectBorderBounds", &BoundedDraggableObject::ObjectBorderBounds)
            .Field("ConstraintCamera", &BoundedDraggableObject::ConstraintCamera);
      });
  module.Class<BoundedCamera, Eng::Behaviour>(
      "Halcyra.Lib.Cameras.BoundedCamera",
      [](auto& t) { t.Field("CameraBounds", &BoundedCamera::CameraBounds); });
  module.Class<BoundedBlickMover, Eng::Behaviour>("Halcyra.Lib.Cameras.BoundedBlickMover", [](auto& t) {
    t.Field("_moveBounds", &BoundedBlickMover::_moveBounds)
        .Field("_blick", &BoundedBlickMover::_blick)
        .Field("_speedX", &BoundedBlickMover::_speedX)
        .Field("_startDelay", &BoundedBlickMover::_startDelay)
        .Field("_hideDuration", &BoundedBlickMover::_hideDuration)
        .Field("_enableOnStart", &BoundedBlickMover::_enableOnStart)
        .Field("_enabled", &BoundedBlickMover::_enabled);
  });
  module.Class<Anchor2Camera, Eng::Behaviour>("Halcyra.Lib.Cameras.Anchor2Camera", [](auto& t) {
    t.Field("_camera", &Anchor2Camera::_camera)
        .Field("_offset", &Anchor2Camera::_offset)
        .Field("_left", &Anchor2Camera::_left)
        .Field("_top", &Anchor2Camera::_top)
        .Field("_constraintHorizontal", &Anchor2Camera::_constraintHorizontal)
        .Field("_constraintVertical", &Anchor2Camera::_constraintVertical);
  });
  module.Class<Quarn::Components::CameraOrthographicSizeSetter, Eng::Behaviour>(
      "Quarn.Components.CameraOrthographicSizeSetter", [](auto& t) {
        t.Field("_renderer", &Quarn::Components::CameraOrthographicSizeSetter::_renderer)
            .Field("_coef", &Quarn::Components::CameraOrthographicSizeSetter::_coef);
      });
  module.Class<Quarn::Components::LookAtCamera, Eng::Behaviour>("Quarn.Components.LookAtCamera");

  using namespace Quarn::Sound;
  module.Struct<Sound::SoundData>("Quarn.Sound.Sound+SoundData", [](auto& t) {
    t.Field("Clip", &Sound::SoundData::Clip)
        .Field("Volume", &Sound::SoundData::Volume)
        .Field("Delay", &Sound::SoundData::Delay)
        .Field("IsLooping", &Sound::SoundData::IsLooping);
  });
  module.Struct<Sound::SoundSetting>("Quarn.Sound.Sound+SoundSetting", [](auto& t) {
    t.Field("Volume", &Sound::SoundSetting::Volume)
        .Field("Delay", &Sound::SoundSetting::Delay)
        .Field("IsLooping", &Sound::SoundSetting::IsLooping);
  });
  module.Class<Sound, Eng::DataAsset>("Quarn.Sound.Sound", [](auto& t) { t.Abstract(); });
  module.Class<AudioClipSound, Sound>("Quarn.Sound.AudioClipSound",
                                      [](auto& t) { t.Field("Data", &AudioClipSound::Data); });
  module.Class<RandomSound, Sound>("Quarn.Sound.RandomSound",
                                   [](auto& t) { t.Field("Sounds", &RandomSound::Sounds); });
  module.Class<AudioTask, Vimo::ContainerTask>("Quarn.Sound.AudioTask");
  module.Class<SoundPlayer, Eng::Behaviour>("Quarn.Sound.SoundPlayer", [](auto& t) {
    t.Field("_mixer", &SoundPlayer::_mixer)
        .Field("_defaultAudioSource", &SoundPlayer::_defaultAudioSource)
        .Field("_defaultAudioInstanceTemplate", &SoundPlayer::_defaultAudioInstanceTemplate)
        .Field("_defaultMusicAudioSourceTemplate", &SoundPlayer::_defaultMusicAudioSourceTemplate)
        .Field("_overallSoundVolume", &SoundPlayer::_overallSoundVolume)
        .Field("_fxVolumeParameterName", &SoundPlayer::_fxVolumeParameterName)
        .Field("_musicVolumeParameterName", &SoundPlayer::_musicVolumeParameterName)
        .Field("_masterVolume", &SoundPlayer::_masterVolume);
  });
  module.Class<SoundCycle, Eng::Behaviour>("Quarn.Sound.SoundCycle", [](auto& t) {
    t.Field("_startSound", &SoundCycle::_startSound)
        .Field("_cycleSound", &SoundCycle::_cycleSound)
        .Field("_endSound", &SoundCycle::_endSound);
  });
  module.Class<SoundPlayBase, Eng::Behaviour>("Quarn.Sound.SoundPlayBase", [](auto& t) {
    t.Abstract()
        .Field("_audioClip", &SoundPlayBase::_audioClip)
        .Field("_onlyOnInteractable", &SoundPlayBase::_onlyOnInteractable)
        .Field("_selectable", &SoundPlayBase::_selectable);
  });
  module.Class<OnClickSoundPlay, SoundPlayBase>("Quarn.Sound.OnClickSoundPlay");
  module.Class<OnPointerDownSoundPlay, SoundPlayBase>("Quarn.Sound.OnPointerDownSoundPlay");
  module.Class<OnClickBumpScale, Eng::Behaviour>(
      "Quarn.Sound.OnClickBumpScale",
      [](auto& t) { t.Field("ScaleFactor", &OnClickBumpScale::ScaleFactor); });
  module.Class<PingObject, Eng::Behaviour>(
      "Quarn.Sound.PingObject", [](auto& t) { t.Field("_scale", &PingObject::_scale).Method("Invoke", &PingObject::Invoke); });
  module.Class<PingObjectOnEnable, Eng::Behaviour>(
      "Quarn.Sound.PingObjectOnEnable", [](auto& t) { t.Field("_scale", &PingObjectOnEnable::_scale); });
  module.Class<::AudioSpectrumDataAnimatorBooleanSwitcher, Eng::Behaviour>(
      "AudioSpectrumDataAnimatorBooleanSwitcher", [](auto& t) {
        using S = ::AudioSpectrumDataAnimatorBooleanSwitcher;
        t.Field("_animator", &S::_animator)
            .Field("_booleanName", &S::_booleanName)
            .Field("_audioSource", &S::_audioSource);
      });

  RegisterSmallBehaviourTypes(module);
}

void RegisterSmallBehaviourTypes(System::ModuleBuilder& module) {
  // Reporters register with the engine's behaviour as their base: the
  // registry cannot describe a base that names the class being registered.
  using namespace Halcyra::Lib::ComponentEventReporters;
  using namespace Halcyra::Lib::Util;
  module.GenericDefinition("Halcyra.Lib.ComponentEventReporters.Reporter`1");
  module.Class<UpdateRepoter, Eng::Behaviour>("Halcyra.Lib.ComponentEventReporters.UpdateRepoter");
  module.Class<FixedUpdateReporter, Eng::Behaviour>(
      "Halcyra.Lib.ComponentEventReporters.FixedUpdateReporter");

  module.Class<::Rotator, Eng::Behaviour>("Rotator", [](auto& t) {
    t.Field("speed", &::Rotator::speed).Field("eulers", &::Rotator::eulers);
  });
  module.Class<::Rotor3d, Eng::Behaviour>("Rotor3d",
                                               [](auto& t) { t.Field("Speed", &::Rotor3d::Speed); });
  module.Class<::FixedRotation, Eng::Behaviour>(
      "FixedRotation", [](auto& t) { t.Field("_eulers", &::FixedRotation::_eulers); });
  module.Class<ConstantMovement, Eng::Behaviour>(
      "Halcyra.Lib.Util.ConstantMovement", [](auto& t) { t.Field("Speed", &ConstantMovement::Speed); });
  module.Class<::RandomSprite, Eng::Behaviour>("RandomSprite", [](auto& t) {
    t.Field("_sprites", &::RandomSprite::_sprites).Field("_renderer", &::RandomSprite::_renderer);
  });
  module.Class<::RenderQueueSetter, Eng::Behaviour>("RenderQueueSetter");
  module.Class<SortingLayerSetter, Eng::Behaviour>("Halcyra.Lib.Util.SortingLayerSetter", [](auto& t) {
    t.Field("_sortingLayer", &SortingLayerSetter::_sortingLayer)
        .Field("_sortingOrder", &SortingLayerSetter::_sortingOrder);
  });
  module.Class<ToggleActive, Eng::Behaviour>(
      "Halcyra.Lib.Util.ToggleActive", [](auto& t) { t.Method("ToggleState", &ToggleActive::ToggleState); });
  module.Class<DelayedEventExecution, Eng::Behaviour>(
      "Halcyra.Lib.Util.DelayedEventExecution",
      [](auto& t) { t.Method("Execute", &DelayedEventExecution::Execute); });

  using namespace Halcyra::Lib::Animation;
  module.Class<DelayedEngineEvent>("Halcyra.Lib.Animation.DelayedEngineEvent",
                                   [](auto& t) { t.Field("Delay", &DelayedEngineEvent::Delay); });
  module.Class<DelayedEngineEventBehaviour, Eng::Behaviour>(
      "Halcyra.Lib.Animation.DelayedEngineEventBehaviour", [](auto& t) {
        t.Field("_delayedEngineEvents", &DelayedEngineEventBehaviour::_delayedEngineEvents)
            .Method("InvokeDelayedEvents", &DelayedEngineEventBehaviour::InvokeDelayedEvents);
      });

  module.Class<RandomTriggerSwitcher, Eng::Behaviour>("Halcyra.Lib.Util.RandomTriggerSwitcher", [](auto& t) {
    t.Field("_enabledTriggersCount", &RandomTriggerSwitcher::_enabledTriggersCount)
        .Field("_triggers", &RandomTriggerSwitcher::_triggers)
        .Field("_animator", &RandomTriggerSwitcher::_animator)
        .Field("_audioSource", &RandomTriggerSwitcher::_audioSource)
        .Field("_enableClip", &RandomTriggerSwitcher::_enableClip)
        .Method("UseTrigger", &RandomTriggerSwitcher::UseTrigger);
  });
  module.Class<::RichText_TextHyperLinkIndexHandler, Eng::Behaviour>(
      "RichText_TextHyperLinkIndexHandler", [](auto& t) {
        t.Field("OverrideLinks", &::RichText_TextHyperLinkIndexHandler::OverrideLinks)
            .Field("_text", &::RichText_TextHyperLinkIndexHandler::_text);
      });
}

}  // namespace Halcyra::Lib::detail
