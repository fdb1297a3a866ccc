#pragma once
// Designer-set components that give scene objects sound or a little motion:
// a three-part looping sound that follows its object, click and press
// sounds for UI controls, a press bump of the scale, scale pings, and an
// animator switch driven by whether an audio source sounds.
#include <string>
#include <utility>

#include "engine/sound/sound_player.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/selectable.h"

namespace Quarn::Sound {

// Start sound, then (when it ends by itself) a looping cycle sound that
// follows the object, and an end sound when the object is destroyed.
class SoundCycle : public Eng::Behaviour {
  SYSTEM_CLASS(SoundCycle, "Quarn.Sound.SoundCycle", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_startSound", &SoundCycle::_startSound)
        .Field("_cycleSound", &SoundCycle::_cycleSound)
        .Field("_endSound", &SoundCycle::_endSound);
  }

 public:
  const AudioInfo& CycleAudioInfo() const { return _cycleAudioInfo; }

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Eng::Vector3 Position() const;
  AudioInfo _cycleAudioInfo;
  Eng::Handle<Sound> _startSound;
  Eng::Handle<Sound> _cycleSound;
  Eng::Handle<Sound> _endSound;
};

class SoundPlayBase : public Eng::Behaviour {
  SYSTEM_CLASS(SoundPlayBase, "Quarn.Sound.SoundPlayBase", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Abstract()
        .Field("_audioClip", &SoundPlayBase::_audioClip)
        .Field("_onlyOnInteractable", &SoundPlayBase::_onlyOnInteractable)
        .Field("_selectable", &SoundPlayBase::_selectable);
  }

 public:
  // Plays the clip as a one-shot at the sound player (only while the
  // control on this object is interactable, when asked; without a control
  // nothing plays then).
  void TryPlay();

 protected:
  SoundPlayBase() = default;

 private:
  Eng::Handle<Eng::AudioClip> _audioClip;
  bool _onlyOnInteractable = false;
  Eng::Handle<Eng::Selectable> _selectable;
};

class OnClickSoundPlay : public SoundPlayBase, public Eng::IPointerClickHandler {
  SYSTEM_CLASS(OnClickSoundPlay, "Quarn.Sound.OnClickSoundPlay", SoundPlayBase)

 public:
  void OnPointerClick(const Eng::PointerEventDataPtr&) override { TryPlay(); }
};

class OnPointerDownSoundPlay : public SoundPlayBase, public Eng::IPointerDownHandler {
  SYSTEM_CLASS(OnPointerDownSoundPlay, "Quarn.Sound.OnPointerDownSoundPlay", SoundPlayBase)

 public:
  void OnPointerDown(const Eng::PointerEventDataPtr&) override { TryPlay(); }
};

// The local scale grows by ScaleFactor while pressed.
class OnClickBumpScale : public Eng::Behaviour,
                         public Eng::IPointerDownHandler,
                         public Eng::IPointerUpHandler {
  SYSTEM_CLASS(OnClickBumpScale, "Quarn.Sound.OnClickBumpScale", Eng::Behaviour)
  static void Describe(auto& t) { t.Field("ScaleFactor", &OnClickBumpScale::ScaleFactor); }

 public:
  float ScaleFactor = 1.2f;
  Eng::Vector3 _defaultScale;

  void OnPointerDown(const Eng::PointerEventDataPtr&) override;
  void OnPointerUp(const Eng::PointerEventDataPtr&) override;
};

// A springy pulse of the scale by (_scale, _scale, _scale) over 0.6 s.
class PingObject : public Eng::Behaviour {
  SYSTEM_CLASS(PingObject, "Quarn.Sound.PingObject", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_scale", &PingObject::_scale)
        .Method("Invoke", &PingObject::Invoke);
  }

 public:
  void Invoke();

 private:
  float _scale = 0.2f;
};

class PingObjectOnEnable : public Eng::Behaviour {
  SYSTEM_CLASS(PingObjectOnEnable, "Quarn.Sound.PingObjectOnEnable", Eng::Behaviour)
  static void Describe(auto& t) { t.Field("_scale", &PingObjectOnEnable::_scale); }

 protected:
  void OnEnable() override;

 private:
  float _scale = 0.2f;
};

}  // namespace Quarn::Sound

// Each frame, sets the animator bool to whether the source sounds in its
// lowest band (ln(band 0) + 10 > 0, band 0 above e^-10); once the source is
// gone or has stopped, sets it false and disables itself until enabled
// again. The 256-band buffer is shared by every switcher of the device.
class AudioSpectrumDataAnimatorBooleanSwitcher : public Eng::Behaviour {
  SYSTEM_CLASS(AudioSpectrumDataAnimatorBooleanSwitcher, "AudioSpectrumDataAnimatorBooleanSwitcher",
               Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_animator", &AudioSpectrumDataAnimatorBooleanSwitcher::_animator)
        .Field("_booleanName", &AudioSpectrumDataAnimatorBooleanSwitcher::_booleanName)
        .Field("_audioSource", &AudioSpectrumDataAnimatorBooleanSwitcher::_audioSource);
  }

 public:
  static constexpr int kSpectrumBands = 256;

  const Eng::Handle<Eng::AudioSource>& AudioSource() const { return _audioSource; }
  void SetAudioSource(Eng::Handle<Eng::AudioSource> source) {
    _audioSource = std::move(source);
  }

 protected:
  void Update() override;

 private:
  Eng::Handle<Eng::Animator> _animator;
  std::string _booleanName;
  Eng::Handle<Eng::AudioSource> _audioSource;
};
