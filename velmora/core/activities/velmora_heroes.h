#pragma once
// Small building blocks many activity kinds share: the heroes of an
// environment (animated characters reacting to answers), the speaker
// button that replays an item's word, and the activity helper's rich-text
// sprite sequences and distractor numbers.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/disposable/disposable_base.h"
#include "core/disposable/disposable_token.h"
#include "engine/assets/asset_reference.h"
#include "engine/behaviours/draggable_object.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Velmora {

// A hero of an environment template (editor-set).
class VelmoraHeroHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraHeroHierarchy, "Halcyra.Velmora.VelmoraHeroHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("Transform", &VelmoraHeroHierarchy::Transform).Field("Animator", &VelmoraHeroHierarchy::Animator);
  }

 public:
  Eng::Handle<Eng::Transform> Transform;
  Eng::Handle<Eng::Animator> Animator;
};

class VelmoraHeroWithSignHierarchy : public VelmoraHeroHierarchy {
  SYSTEM_CLASS(VelmoraHeroWithSignHierarchy, "Halcyra.Velmora.VelmoraHeroWithSignHierarchy", VelmoraHeroHierarchy)
  static void Describe(auto& t) { t.Field("SignText", &VelmoraHeroWithSignHierarchy::SignText); }

 public:
  Eng::Handle<Eng::RichTextLabel> SignText;
};

class VelmoraHeroController : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraHeroController, "Halcyra.Velmora.VelmoraHeroController", Quarn::Disposable::DisposableBase)

 public:
  static constexpr const char* WrongAnswer1 = "WrongAnswer_1";
  static constexpr const char* WrongAnswer2 = "WrongAnswer_2";
  static constexpr const char* RightAnswer1 = "RightAnswer_1";
  static constexpr const char* RightAnswer2 = "RightAnswer_2";
  static constexpr const char* RightAnswerShort = "RightAnswer_Short";
  static const std::vector<std::string>& RightAnswerVariants();

  explicit VelmoraHeroController(Eng::Handle<VelmoraHeroHierarchy> hierarchy) : _hierarchy(std::move(hierarchy)) {}
  // Sets the animator trigger of that name.
  virtual void PlayAnimation(const std::string& name);
  const Eng::Handle<VelmoraHeroHierarchy>& Hierarchy() const { return _hierarchy; }

 private:
  Eng::Handle<VelmoraHeroHierarchy> _hierarchy;
};

// The tappable loudspeaker of an activity item (editor-set).
class SpeakerButtonHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(SpeakerButtonHierarchy, "Halcyra.Velmora.SpeakerButtonHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = SpeakerButtonHierarchy;
    t.Field("SpriteRenderer", &C::SpriteRenderer).Field("LinkedSound", &C::LinkedSound)
        .Field("SimpleDraggableBehaviour", &C::SimpleDraggableBehaviour).Field("ClickAudioSource", &C::ClickAudioSource);
  }

 public:
  Eng::Handle<Eng::SpriteRenderer> SpriteRenderer;
  std::shared_ptr<Quarn::Engine::AudioClipReference> LinkedSound = std::make_shared<Quarn::Engine::AudioClipReference>();
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> SimpleDraggableBehaviour;
  Eng::Handle<Eng::AudioSource> ClickAudioSource;
};

class SpeakerButtonController : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(SpeakerButtonController, "Halcyra.Velmora.SpeakerButtonController", Quarn::Disposable::DisposableBase)

 public:
  using ClipReferencePtr = std::shared_ptr<Quarn::Engine::AudioClipReference>;
  using ClickedEvent = System::Event<SpeakerButtonController&, const ClipReferencePtr&>;
  static constexpr float FadeDuration = 0.2f;
  static constexpr float PressedShade = 0.7f;

  // Remembers the sprite's colour and becomes the handler of the button's
  // pointer-down and pointer-up events (replacing earlier handlers).
  explicit SpeakerButtonController(Eng::Handle<SpeakerButtonHierarchy> hierarchy);

  ClickedEvent& Clicked() { return _clicked; }
  const ClipReferencePtr& AudioClipReference() const { return _hierarchy->LinkedSound; }
  void Show(float duration);
  void Hide(float duration);
  const Eng::Handle<SpeakerButtonHierarchy>& Hierarchy() const { return _hierarchy; }

  void OnPointerDown();
  void OnPointerUp();

 private:
  void FadeTo(Eng::Color color);

  Eng::Handle<SpeakerButtonHierarchy> _hierarchy;
  Quarn::Disposable::DisposableToken<> _fade;
  Quarn::Disposable::DisposableToken<> _showHide;
  Eng::Color _startColor;
  ClickedEvent _clicked;
};

struct VelmoraActivityHelper {
  // 0 to maximum inclusive, ascending, without the excluded numbers.
  static std::vector<int> GetOtherNumbers(int maximum, const std::vector<int>& excluded);
  // One "<sprite=d tint=1>" per decimal digit (cached per number).
  static std::string ConvertIntToSpriteSequence(int number);
  // Digits: sprites 0-9, A-Z: 10-35, a-z: 36-61; anything else unchanged.
  static std::string ConvertToSpriteSequence(const std::string& text);
};

}  // namespace Halcyra::Velmora
