/*
 * Plays a mixer run as two tween sequences, one started by the end of the other, and drives the
 * animator, the sounds and the hiding of the berries from them. Start raises the level while the
 * berries vanish, then raises JuiceReady and calls AfterMixed, which drains and fades the liquid
 * and raises AnimationCompleted. _running holds the sequence of the present phase, which is what
 * FinishAnimation lands. The tween callbacks test a shared flag, cleared on disposal, before they
 * touch the mixer.
 */
#include "velmora/math/berries_in_mixer/velmora_count_berries_in_mixer_mixer_controller.h"

#include "platform/runtime/exceptions.h"
#include "platform/tween/tweens.h"
#include "velmora/core/activities/velmora_catch_up.h"
#include "velmora/core/activities/velmora_heroes.h"

namespace Halcyra::Velmora::Math::Activities::CountBerriesInMixer {

namespace {

std::int32_t Hash(const char* name) { return Eng::Animator::StringToHash(name); }

}  // namespace

// The hash is computed at the first call and kept, so later calls cost no string work. The ids
// below are made the same way, and each text must equal the animator's parameter name.
std::int32_t VelmoraCountBerriesInMixerMixerController::Hint() {
  static const std::int32_t id = Hash("Hint");
  return id;
}
std::int32_t VelmoraCountBerriesInMixerMixerController::LiquidColor() {
  static const std::int32_t id = Hash("Liquid_color");
  return id;
}
std::int32_t VelmoraCountBerriesInMixerMixerController::LiquidLevel() {
  static const std::int32_t id = Hash("Liquid_level");
  return id;
}
std::int32_t VelmoraCountBerriesInMixerMixerController::LiquidOpacity() {
  static const std::int32_t id = Hash("Liquid_opacity");
  return id;
}
std::int32_t VelmoraCountBerriesInMixerMixerController::Mixed() {
  static const std::int32_t id = Hash("Mixed");
  return id;
}
std::int32_t VelmoraCountBerriesInMixerMixerController::BlendRight() {
  static const std::int32_t id = Hash("BlendRight");
  return id;
}
std::int32_t VelmoraCountBerriesInMixerMixerController::BlendWrong() {
  static const std::int32_t id = Hash("BlendWrong");
  return id;
}

VelmoraCountBerriesInMixerMixerController::VelmoraCountBerriesInMixerMixerController(
    Eng::Handle<VelmoraCountBerriesInMixerMixerHierarchy> hierarchy)
    : _hierarchy(std::move(hierarchy)) {
  // Later methods use _hierarchy without testing it; they test only its parts, so a template may
  // lack an animator or an audio source.
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  // The action holds its own reference to the flag and does not need this object when it runs.
  AddDisposable([alive = _alive]() mutable { *alive = false; });
}

void VelmoraCountBerriesInMixerMixerController::SetFloat(std::int32_t id, float value) {
  if (_hierarchy->Animator) _hierarchy->Animator->SetFloat(id, value);
}

void VelmoraCountBerriesInMixerMixerController::PlayOnce(const Eng::Handle<Eng::AudioClip>& clip) {
  if (!clip) return;
  // Recorded before the audio source is tested, so _sounds also lists a clip that had no source to
  // play it; a null clip leaves no entry.
  _sounds.push_back(clip->Name());
  if (_hierarchy->AudioSource) _hierarchy->AudioSource->PlayOneShot(clip);
}

void VelmoraCountBerriesInMixerMixerController::ShowHint(std::int32_t target) {
  if (_hierarchy->HintLabel) _hierarchy->HintLabel->SetText(VelmoraActivityHelper::ConvertIntToSpriteSequence(target));
  if (_hierarchy->Animator) _hierarchy->Animator->SetBool(Hint(), true);
}

void VelmoraCountBerriesInMixerMixerController::HideHint() {
  if (_hierarchy->Animator) _hierarchy->Animator->SetBool(Hint(), false);
}

void VelmoraCountBerriesInMixerMixerController::PlayBerryFault() { PlayOnce(_hierarchy->BerriesFallAudioClip); }

void VelmoraCountBerriesInMixerMixerController::ChangeLevel(float level) { SetFloat(LiquidLevel(), level); }

void VelmoraCountBerriesInMixerMixerController::Start(const BerriesFaultResult& result) {
  if (_hierarchy->Animator) _hierarchy->Animator->SetInteger(LiquidColor(), result.LiquidColorIndex);
  SetFloat(LiquidOpacity(), 1.0f);
  if (_hierarchy->DropsParticleSystem) _hierarchy->DropsParticleSystem->SetTrailsColorOverLifetime(result.DropsColor);
  // Colour, opacity and an empty level are set before the trigger, so the blend does not begin
  // with the values of the last run.
  ChangeLevel(0.0f);
  if (_hierarchy->Animator) _hierarchy->Animator->SetTrigger(result.Result ? BlendRight() : BlendWrong());
  if (_hierarchy->WorksAudioSource) _hierarchy->WorksAudioSource->Play();

  // Held weakly, so a waiting tween does not keep the flag alive. A flag that is gone and one set
  // to false both mean that `this` must not be used.
  std::weak_ptr<bool> weak = _alive;
  auto living = [weak] {
    auto alive = weak.lock();
    return alive && *alive;
  };
  auto sequence = Tweening::NewSequence();
  sequence->Append(Tweening::Virtual(0.0f, 1.0f, OpacityInDuration, [this, living](float value) {
    if (living()) SetFloat(LiquidOpacity(), value);
  }));
  auto* bowl = result.Bowl;
  for (int i = 0; i < LevelSteps; ++i) {
    const bool last = i == LevelSteps - 1;
    // Runs at the start of its step, before the level rises. The earlier steps hide only berries
    // that have reached the bottom line; the last hides the rest at any height, so none outlasts
    // the blend.
    sequence->AppendCallback([bowl, last, living] {
      if (!living() || !bowl) return;
      if (last)
        bowl->HideAllBerries();
      else
        bowl->HideBerriesNearBottom();
    });
    // Step 2, for example, runs from 0.4 to 0.6. The share of 0.2 fits five steps, which end at 1,
    // the level AfterMixed drains from; another LevelSteps needs another share.
    const float from = 0.2f * static_cast<float>(i);
    const float to = 0.2f * static_cast<float>(i + 1);
    sequence->Append(Tweening::Virtual(from, to, LevelStepDuration, [this, living](float value) {
      if (living()) ChangeLevel(value);
    }));
  }
  // The result is captured by value because the caller's reference need not live until the blend
  // ends. AfterMixed comes last, as it puts the draining sequence into _running.
  sequence->AppendCallback([this, result, living] {
    if (!living()) return;
    JuiceReady.Raise();
    if (_hierarchy->Animator) _hierarchy->Animator->SetTrigger(Mixed());
    if (_hierarchy->WorksAudioSource) _hierarchy->WorksAudioSource->Stop();
    AfterMixed(result);
  });
  sequence->SetUpdate(true);
  AddDisposable(Tweening::TweenPtr(sequence));
  _running = sequence;
}

void VelmoraCountBerriesInMixerMixerController::FinishAnimation() {
  // The blending's end starts the draining.
  LandChain(_running, 2);
}

void VelmoraCountBerriesInMixerMixerController::AfterMixed(const BerriesFaultResult& result) {
  PlayOnce(result.Result ? _hierarchy->RightAudioClip : _hierarchy->WrongAudioClip);
  const float drain = result.Result ? RightDrainDuration : WrongDrainDuration;
  const float fade = result.Result ? RightFadeDuration : WrongFadeDuration;
  std::weak_ptr<bool> weak = _alive;
  auto living = [weak] {
    auto alive = weak.lock();
    return alive && *alive;
  };
  auto sequence = Tweening::NewSequence();
  sequence->Append(Tweening::Virtual(1.0f, 0.0f, drain, [this, living](float value) {
    if (living()) ChangeLevel(value);
  }));
  // Appended, not joined: the opacity falls only once the level is at 0, so the run lasts drain
  // plus fade.
  sequence->Append(Tweening::Virtual(1.0f, 0.0f, fade, [this, living](float value) {
    if (living()) SetFloat(LiquidOpacity(), value);
  }));
  // Raised as the last step, so whatever a listener starts, such as the bowls' way out, begins
  // with the mixer empty.
  sequence->AppendCallback([this, living] {
    if (living()) AnimationCompleted.Raise();
  });
  sequence->SetUpdate(true);
  AddDisposable(Tweening::TweenPtr(sequence));
  _running = sequence;
}

}  // namespace Halcyra::Velmora::Math::Activities::CountBerriesInMixer
