/*
 * Drives a strip of numbers whose state is kept in two flag lists, one for highlights and one for
 * selections, parallel to the list of number objects. Awake sizes these lists and records the
 * scale and label colours that later calls return to, so the path must have been active once
 * before its flags are touched. Each change sets the flag first and then the looks, by switching
 * children or by tweening colours. The two routines wait between numbers and have to be run by a
 * behaviour.
 */
#include "classroom/framework/numberpath/mathpath.h"

#include "engine/sound/sound_player.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/engine/scene/transform.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
constexpr Eng::Color kClear(0.0f, 0.0f, 0.0f, 0.0f);

// The search includes inactive children. A null number gives a null label, and TweenColor skips
// that, so callers can chain these helpers for an empty slot without a check.
Eng::Handle<Eng::SceneRichTextLabel> Label(Eng::SceneObject* number) {
  return number ? number->GetComponentInChildren<Eng::SceneRichTextLabel>(true) : nullptr;
}
Eng::Handle<Eng::SpriteRenderer> Plate(Eng::SceneObject* number) {
  return number ? number->GetComponentInChildren<Eng::SpriteRenderer>(true) : nullptr;
}
void TweenColor(const Eng::Handle<Eng::SceneRichTextLabel>& label, Eng::Color color) {
  if (label) Tweening::ColorTo(label.Get(), color, Mathpath::kStateTweenDuration)->SetEase(Tweening::Ease::InOutCubic);
}
void TweenColor(const Eng::Handle<Eng::SpriteRenderer>& sprite, Eng::Color color) {
  if (sprite) Tweening::ColorTo(sprite.Get(), color, Mathpath::kStateTweenDuration)->SetEase(Tweening::Ease::InOutCubic);
}
}  // namespace

Eng::SceneObject* Mathpath::NumberObject(int number) const {
  return Inside(number) ? _numbers[static_cast<std::size_t>(number)].Get() : nullptr;
}

Eng::SceneObject* Mathpath::ChildNamed(int number, const char* name) const {
  Eng::SceneObject* object = NumberObject(number);
  if (!object) return nullptr;
  auto child = object->TransformPtr()->Find(name);
  return child ? child->Owner() : nullptr;
}

void Mathpath::Awake() {
  // Taken on waking, before Show sets the scale to zero; Show tweens back up to this value.
  _initialScale = GetTransform()->LocalScale();
  _highlighted.assign(_numbers.size(), false);
  _selected.assign(_numbers.size(), false);
  // White stands in for numbers without a label, so the list has an entry for each index in both
  // modes.
  _originalColors.assign(_numbers.size(), Eng::Color::White());
  for (int i = 0; i < NumbersCount(); ++i) {
    Eng::SceneObject* number = NumberObject(i);
    if (!number) continue;
    if (_isTwoObjectNumber) {
      number->SetActive(false);
    } else if (auto label = Label(number)) {
      _originalColors[static_cast<std::size_t>(i)] = label->Color();
    }
  }
}

// If the path goes before ShowRoutine reaches its own Stop, nothing else here would end the looped
// sound.
void Mathpath::OnDestroy() { _showSoundInfo.Stop(0.0f); }

void Mathpath::Reset() {
  for (int i = 0; i < NumbersCount(); ++i) {
    if (_isTwoObjectNumber) {
      if (auto* selected = ChildNamed(i, "Selected")) selected->SetActive(false);
      if (auto* notSelected = ChildNamed(i, "NotSelected")) notSelected->SetActive(true);
    } else {
      // A colour still tweening would overwrite the reset colours.
      Eng::SceneObject* number = NumberObject(i);
      if (auto label = Label(number)) {
        Tweening::Kill(static_cast<const Eng::Object*>(label.Get()));
        label->SetColor(_originalColors[static_cast<std::size_t>(i)]);
      }
      if (auto plate = Plate(number)) {
        Tweening::Kill(static_cast<const Eng::Object*>(plate.Get()));
        plate->SetColor(kClear);
      }
    }
    _highlighted[static_cast<std::size_t>(i)] = false;
    _selected[static_cast<std::size_t>(i)] = false;
  }
}

void Mathpath::Show() {
  if (_showSound) Quarn::Sound::SoundUtil::PlayInstance(_showSound.Get());
  // Must come before Reset and the scaling: on the first activation Awake runs here, sizing the
  // flag lists Reset writes to and recording the scale the next lines replace.
  Owner()->SetActive(true);
  Reset();
  GetTransform()->SetLocalScale(Eng::Vector3::Zero());
  Tweening::Scale(GetTransform().Get(), _initialScale, kScaleDuration);
}

Eng::Routine Mathpath::ShowRoutine() {
  // The looped instance is kept so that it can be stopped later; Show plays the same clip once
  // more on its own.
  if (_showSound) _showSoundInfo = Quarn::Sound::SoundUtil::PlayInstance(_showSound.Get(), std::nullopt, std::nullopt, true);
  Show();
  for (int i = 0; i < NumbersCount(); ++i) {
    if (auto* number = NumberObject(i)) number->SetActive(true);
    // The first number appears at once and the wait also follows the last one: five numbers appear
    // at 0 to 0.4 s, and the loop starts fading at 0.5 s.
    co_await Eng::Seconds(kNumberStep);
  }
  _showSoundInfo.Stop(0.2f);
}

Eng::Routine Mathpath::HideRoutine() {
  for (int i = NumbersCount() - 1; i >= 0; --i) {
    if (auto* number = NumberObject(i)) number->SetActive(false);
    co_await Eng::Seconds(kNumberStep);
  }
  // The completion comes 0.42 s later, when the path may already be destroyed, so it holds a
  // handle it can test and not this.
  auto owner = Eng::Handle<Eng::SceneObject>(Owner());
  Tweening::Scale(GetTransform().Get(), Eng::Vector3::Zero(), kScaleDuration)->OnComplete([owner] {
    if (owner) owner->SetActive(false);
  });
}

void Mathpath::Ping(int number) {
  if (!Inside(number)) return;
  if (Eng::SceneObject* object = NumberObject(number)) {
    auto* transform = object->TransformPtr();
    // A fifth of the current scale, so the kick suits the number's size: a scale of 1.5 gives 0.3
    // on each axis.
    const float kick = transform->LocalScale().x / 5.0f;
    Tweening::PunchScale(transform, Eng::Vector3(kick, kick, kick), 0.6f, 10, 1.0f)
        ->SetEase(Tweening::Ease::InOutCubic);
  }
  if (_pingSound) Quarn::Sound::SoundUtil::PlayInstance(_pingSound.Get());
}

void Mathpath::Highlight(int number, bool hideOthers) {
  if (hideOthers)
    for (int i = 0; i < NumbersCount(); ++i)
      if (i != number && _highlighted[static_cast<std::size_t>(i)]) HighlightOff(i);
  // Checked after the others are switched off, so an index outside the path still clears them.
  if (number < 0 || !Inside(number)) return;
  _highlighted[static_cast<std::size_t>(number)] = true;
  Eng::SceneObject* object = NumberObject(number);
  if (_isTwoObjectNumber) {
    // Numbers in this mode start hidden, so a highlight has to show the number too. HighlightOff
    // swaps the children back but leaves the number shown.
    if (object) object->SetActive(true);
    if (auto* selected = ChildNamed(number, "Selected")) selected->SetActive(true);
    if (auto* notSelected = ChildNamed(number, "NotSelected")) notSelected->SetActive(false);
  } else {
    TweenColor(Label(object), Eng::Color::White());
  }
}

void Mathpath::HighlightOff(int number) {
  if (!Inside(number)) return;
  _highlighted[static_cast<std::size_t>(number)] = false;
  if (_isTwoObjectNumber) {
    if (auto* selected = ChildNamed(number, "Selected")) selected->SetActive(false);
    if (auto* notSelected = ChildNamed(number, "NotSelected")) notSelected->SetActive(true);
  } else {
    TweenColor(Label(NumberObject(number)), _originalColors[static_cast<std::size_t>(number)]);
  }
}

void Mathpath::HighlightFromStart(int number) {
  // The end is exclusive and capped at the path's length: 3 highlights indexes 0, 1 and 2.
  for (int i = 0; i < number && i < NumbersCount(); ++i) Highlight(i, false);
}

void Mathpath::Select(int number, bool hideOthers) {
  if (hideOthers)
    for (int i = 0; i < NumbersCount(); ++i)
      if (i != number && _selected[static_cast<std::size_t>(i)]) {
        _selected[static_cast<std::size_t>(i)] = false;
        if (!_isTwoObjectNumber) TweenColor(Plate(NumberObject(i)), kClear);
      }
  if (number < 0 || !Inside(number)) return;
  _selected[static_cast<std::size_t>(number)] = true;
  // In two-object mode a selection has no look of its own and is kept as the flag alone.
  if (!_isTwoObjectNumber) TweenColor(Plate(NumberObject(number)), Eng::Color::White());
}

void Mathpath::PingSelectAndHighlight(int number, bool hideOthers) {
  Select(number, hideOthers);
  // The other highlights stay even when hideOthers is true; that argument reaches the selection
  // alone.
  Highlight(number, false);
  Ping(number);
}

void Mathpath::HideAll() {
  // No index equals -1, so the loop switches off each highlight that is on, and the range check
  // then ends the call. Select works the same way.
  Highlight(-1, true);
  Select(-1, true);
}

void Mathpath::SetNumberText(int number, const std::string& text) {
  if (!Inside(number)) return;
  if (auto label = Label(NumberObject(number))) label->SetText(text);
}

}  // namespace Halcyra::App::Classroom::Activities
