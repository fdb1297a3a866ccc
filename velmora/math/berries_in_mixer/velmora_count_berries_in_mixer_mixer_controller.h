#pragma once
// The mixer of the berries-in-the-mixer activity.
//
//   ShowHint   the label shows the target as sprite digits; bool "Hint" set
//   Start      "Liquid_color" = the berries' colour variant, opacity 1, the
//              drops' trails in the berries' colour, level 0; "BlendRight"
//              or "BlendWrong"; the motor on; then opacity 0 -> 1 in 0.1 s
//              and five steps of 0.5 s raising the level by 0.2 each, every
//              step first hiding the bowl's berries that reached the bottom
//              line (the last step hides all of them); then JuiceReady,
//              "Mixed", the motor off, AfterMixed
//   AfterMixed right: the right clip, the level 1 -> 0 in 3 s, the opacity
//              1 -> 0 in 0.3 s; wrong: the wrong clip, 1 s and 0.2 s; then
//              AnimationCompleted
//
// Every step runs on unscaled time and belongs to the mixer.
#include <cstdint>
#include <string>
#include <vector>

#include "core/disposable/disposable_base.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"
#include "velmora/math/berries_in_mixer/velmora_count_berries_in_mixer_activity.h"
#include "velmora/math/berries_in_mixer/velmora_count_berries_in_mixer_bowl_controller.h"

namespace Halcyra::Velmora::Math::Activities::CountBerriesInMixer {

class VelmoraCountBerriesInMixerMixerController final : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraCountBerriesInMixerMixerController,
               "Halcyra.Velmora.Math.Activities.CountBerriesInMixer.VelmoraCountBerriesInMixerMixerController",
               Quarn::Disposable::DisposableBase)

 public:
  static constexpr float OpacityInDuration = 0.1f;
  static constexpr int LevelSteps = 5;
  static constexpr float LevelStepDuration = 0.5f;
  static constexpr float RightDrainDuration = 3.0f;
  static constexpr float RightFadeDuration = 0.3f;
  static constexpr float WrongDrainDuration = 1.0f;
  static constexpr float WrongFadeDuration = 0.2f;
  static std::int32_t Hint();
  static std::int32_t LiquidColor();
  static std::int32_t LiquidLevel();
  static std::int32_t LiquidOpacity();
  static std::int32_t Mixed();
  static std::int32_t BlendRight();
  static std::int32_t BlendWrong();

  explicit VelmoraCountBerriesInMixerMixerController(Eng::Handle<VelmoraCountBerriesInMixerMixerHierarchy> hierarchy);

  System::Event<> JuiceReady;
  System::Event<> AnimationCompleted;

  const Eng::Handle<VelmoraCountBerriesInMixerMixerHierarchy>& Hierarchy() const { return _hierarchy; }
  // The clips played as one-shots so far.
  const std::vector<std::string>& Sounds() const { return _sounds; }

  void ShowHint(std::int32_t target);
  void HideHint();
  void PlayBerryFault();
  void ChangeLevel(float level);
  void Start(const BerriesFaultResult& result);
  void AfterMixed(const BerriesFaultResult& result);
  // Blending or draining runs.
  bool IsAnimating() const { return _running && _running->IsActive(); }
  // The blending and the draining that still run end at once, with their
  // JuiceReady and AnimationCompleted.
  void FinishAnimation();

 private:
  void SetFloat(std::int32_t id, float value);
  void PlayOnce(const Eng::Handle<Eng::AudioClip>& clip);

  Eng::Handle<VelmoraCountBerriesInMixerMixerHierarchy> _hierarchy;
  std::vector<std::string> _sounds;
  Tweening::TweenPtr _running;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Halcyra::Velmora::Math::Activities::CountBerriesInMixer
