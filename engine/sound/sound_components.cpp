/*
 * Turns object, pointer and frame events into sounds, scale changes and an animator bool. In the
 * sound cycle, the end handler of the start sound stores the handle of the cycle sound, which
 * Update then uses to move that sound and OnDestroy to stop it. The spectrum switcher reads its
 * source each frame and turns itself off when there is nothing left to follow.
 */
#include "engine/sound/sound_components.h"

#include <cmath>
#include <vector>

#include "engine/tween_util.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Quarn::Sound {

using Eng::Handle;
using Eng::Vector3;

Vector3 SoundCycle::Position() const { return Owner()->TransformPtr()->Position(); }

void SoundCycle::OnEnable() {
  AudioInfo start = SoundUtil::PlayInstance(_startSound.Get(), Position(), 0.0f, std::nullopt, 1.0f);
  if (!start.IsPlaying() || !start.Task()) return;
  // The start sound's task can outlive this component, so the handler keeps a Handle it can test
  // rather than a bare this.
  Handle<SoundCycle> self(this);
  start.Task()->End().Subscribe([self](Vimo::ITask&, const Vimo::TaskContext&, bool cancelled) {
    // A cycle destroyed while its start sound played has nowhere to play.
    if (cancelled || !self) return;
    self->_cycleAudioInfo =
        SoundUtil::PlayInstance(self->_cycleSound.Get(), self->Position(), 0.0f, std::nullopt, 1.0f);
  });
}

void SoundCycle::Update() {
  if (!_cycleAudioInfo.IsPlaying()) return;
  if (auto& task = _cycleAudioInfo.Task(); task && task->Transform)
    task->Transform->SetPosition(Position());
}

void SoundCycle::OnDestroy() {
  SoundUtil::PlayInstance(_endSound.Get(), Position(), 0.0f, std::nullopt, 1.0f);
  if (_cycleAudioInfo.IsPlaying()) _cycleAudioInfo.Stop(0.0f);
}

void SoundPlayBase::TryPlay() {
  if (_onlyOnInteractable) {
    // Looked up on first need and kept, so a control set in the asset is used as it is.
    if (!_selectable) _selectable = GetComponent<Eng::Selectable>();
    if (!_selectable || !_selectable->IsInteractable()) return;
  }
  SoundUtil::PlayInstance(_audioClip.Get(), std::nullopt, std::nullopt, false, std::nullopt);
}

void OnClickBumpScale::OnPointerDown(const Eng::PointerEventDataPtr&) {
  auto* t = Owner()->TransformPtr();
  // Read at each press, so the release restores whatever scale the object had just before it.
  _defaultScale = t->LocalScale();
  t->SetLocalScale(_defaultScale * ScaleFactor);
}

void OnClickBumpScale::OnPointerUp(const Eng::PointerEventDataPtr&) {
  Owner()->TransformPtr()->SetLocalScale(_defaultScale);
}

void PingObject::Invoke() { Quarn::Engine::TweenUtil::PingObject(Owner(), _scale); }

void PingObjectOnEnable::OnEnable() { Quarn::Engine::TweenUtil::PingObject(Owner(), _scale); }

}  // namespace Quarn::Sound

namespace {

struct SharedSpectrum {
  std::vector<float> bands =
      std::vector<float>(AudioSpectrumDataAnimatorBooleanSwitcher::kSpectrumBands, 0.0f);
};

}  // namespace

void AudioSpectrumDataAnimatorBooleanSwitcher::Update() {
  if (_audioSource) {
    auto& spectrum = Eng::Device::Current().Slot<SharedSpectrum>().bands;
    _audioSource->GetSpectrumData(spectrum, 0, Eng::FFTWindow::Rectangular);
    // A silent band gives ln(0), which is minus infinity, so the test below is simply false.
    const float level = static_cast<float>(std::log(static_cast<double>(spectrum[0])));
    _animator->SetBool(_booleanName, level + 10.0f > 0.0f);
    if (_audioSource->IsPlaying()) return;
  }
  // Reached with no source or a stopped one; in the second case the bool has already been written
  // once this frame.
  _animator->SetBool(_booleanName, false);
  SetEnabled(false);
}
