/*
 * Turns answers into animator triggers, gives an item's loudspeaker its press, fade and scale
 * behaviour, and builds sprite markup and distractor numbers. Pointer events reach the button
 * through weakly guarded handlers; a press tints the sprite, and a release raises the click event,
 * plays the click sound and restores the colour. Fades have one tween slot, while showing and
 * hiding share another that is emptied before a new tween starts. The markup for whole numbers is
 * kept in one table behind a mutex.
 */
#include "velmora/core/activities/velmora_heroes.h"

#include <algorithm>
#include <mutex>

#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora {

const std::vector<std::string>& VelmoraHeroController::RightAnswerVariants() {
  static const std::vector<std::string> variants{RightAnswer1, RightAnswer2};
  return variants;
}

// Does nothing when the hero has no hierarchy or no animator, so callers need not check first.
void VelmoraHeroController::PlayAnimation(const std::string& name) {
  if (_hierarchy && _hierarchy->Animator) _hierarchy->Animator->SetTrigger(name);
}

// ------------------------------------------------------------ speaker button

SpeakerButtonController::SpeakerButtonController(Eng::Handle<SpeakerButtonHierarchy> hierarchy)
    : _hierarchy(std::move(hierarchy)) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  if (_hierarchy->SpriteRenderer) _startColor = _hierarchy->SpriteRenderer->Color();
  if (auto& behaviour = _hierarchy->SimpleDraggableBehaviour) {
    // The handlers die with this controller: they hold it weakly.
    auto* self = this;
    // The lasting strong reference is the one held by the disposable added below; once that resets
    // it, the weak copies expire and late pointer events are ignored.
    auto alive = std::make_shared<bool>(true);
    std::weak_ptr<bool> weak = alive;
    behaviour->PointerDown.Assign([self, weak](const Eng::PointerEventDataPtr&) {
      if (!weak.expired()) self->OnPointerDown();
    });
    behaviour->PointerUp.Assign([self, weak](const Eng::PointerEventDataPtr&) {
      if (!weak.expired()) self->OnPointerUp();
    });
    AddDisposable([alive]() mutable { alive.reset(); });
  }
}

void SpeakerButtonController::FadeTo(Eng::Color color) {
  if (!_hierarchy || !_hierarchy->SpriteRenderer) return;
  if (auto owned = AddDisposable(Tweening::ColorTo(_hierarchy->SpriteRenderer.Get(), color, FadeDuration)))
    _fade.SetValue(owned);
}

// Shades from the remembered start colour, not the current one, so quick repeated presses do not
// darken it further: a red of 0.5 gives 0.35 each time. Alpha stays as it was.
void SpeakerButtonController::OnPointerDown() {
  Eng::Color pressed = _startColor;
  pressed.r *= PressedShade;
  pressed.g *= PressedShade;
  pressed.b *= PressedShade;
  FadeTo(pressed);
}

void SpeakerButtonController::OnPointerUp() {
  _clicked.Raise(*this, _hierarchy->LinkedSound);
  if (auto& source = _hierarchy->ClickAudioSource) source->PlayOneShot(source->Clip());
  FadeTo(_startColor);
}

void SpeakerButtonController::Show(float duration) {
  // An unfinished show or hide is let go first, so two tweens do not drive the same scale.
  _showHide.DisposeValue();
  if (!_hierarchy) return;
  auto object = _hierarchy->GetSceneObject();
  object->SetActive(true);
  Eng::Transform* transform = _hierarchy->GetTransform().Get();
  if (duration > 0) {
    auto tween = Tweening::Scale(transform, 1.0f, duration);
    tween->SetEase(Tweening::Ease::OutBack);
    if (auto owned = AddDisposable(tween)) _showHide.SetValue(owned);
  } else {
    transform->SetLocalScale(Eng::Vector3(1, 1, 1));
  }
}

void SpeakerButtonController::Hide(float duration) {
  _showHide.DisposeValue();
  if (!_hierarchy) return;
  Eng::Handle<Eng::SceneObject> object = _hierarchy->GetSceneObject();
  Eng::Transform* transform = _hierarchy->GetTransform().Get();
  if (duration > 0) {
    auto tween = Tweening::Scale(transform, 0.0f, duration);
    tween->SetEase(Tweening::Ease::InBack);
    // The object is switched off only at the end, so the shrinking stays visible. The callback
    // holds the object's handle, not this controller, and checks it because the object may be gone
    // by then.
    tween->OnComplete([object] {
      if (object) object->SetActive(false);
    });
    if (auto owned = AddDisposable(tween)) _showHide.SetValue(owned);
  } else {
    transform->SetLocalScale(Eng::Vector3(0, 0, 0));
    object->SetActive(false);
  }
}

// ------------------------------------------------------------ helper

namespace {
std::string Sprite(int index) { return "<sprite=" + std::to_string(index) + " tint=1>"; }

// Process-wide: an immutable function of the number, so one table serves
// every device.
struct SpriteCache {
  std::mutex lock;
  std::map<int, std::string> texts;
};
SpriteCache& Cache() {
  static SpriteCache cache;
  return cache;
}
}  // namespace

// With maximum 4 and 1 and 3 excluded the result is 0, 2, 4; a negative maximum gives an empty
// list.
std::vector<int> VelmoraActivityHelper::GetOtherNumbers(int maximum, const std::vector<int>& excluded) {
  std::vector<int> numbers;
  for (int n = 0; n <= maximum; ++n)
    if (std::find(excluded.begin(), excluded.end(), n) == excluded.end()) numbers.push_back(n);
  return numbers;
}

std::string VelmoraActivityHelper::ConvertIntToSpriteSequence(int number) {
  auto& cache = Cache();
  // Held from the lookup to the insertion, and the text is returned as a copy, so no caller reads
  // the table outside the lock.
  std::lock_guard guard(cache.lock);
  if (auto it = cache.texts.find(number); it != cache.texts.end()) return it->second;
  std::string text;
  for (char c : std::to_string(number)) text += "<sprite=" + std::string(1, c) + " tint=1>";
  cache.texts.emplace(number, text);
  return text;
}

// "B7c" becomes sprites 11, 7 and 38. The ranges are plain ASCII, so the bytes of a multi-byte
// UTF-8 character pass through untouched.
std::string VelmoraActivityHelper::ConvertToSpriteSequence(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c >= '0' && c <= '9')
      result += Sprite(c - '0');
    else if (c >= 'A' && c <= 'Z')
      result += Sprite(10 + (c - 'A'));
    else if (c >= 'a' && c <= 'z')
      result += Sprite(36 + (c - 'a'));
    else
      result += c;
  }
  return result;
}

}  // namespace Halcyra::Velmora
