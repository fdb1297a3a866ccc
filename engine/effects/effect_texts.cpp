/*
 * Drives three kinds of text display from component callbacks. A rising text finds its effect on
 * creation, then starts a height tween and an alpha tween each time it is enabled, and the height
 * tween may stop the effect. An argument text reads the running effect's context on enable, so the
 * effect must be active with its context before that. A UI text gets up to two image lines on
 * creation, which are laid again each frame from the text generator's character positions.
 */
#include "engine/effects/effect_texts.h"

#include <cmath>

#include "platform/engine/scene/camera.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/math/engine_math.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/format.h"

namespace Vimo {

using Quarn::Engine::Effects::VisualEffect;

// --- FlyUpTextComponent ------------------------------------------------------

void FlyUpTextComponent::Awake() { _visualEffect = GetComponent<VisualEffect>(); }

void FlyUpTextComponent::OnEnable() {
  Eng::Transform* transform = Owner()->TransformPtr();
  // The target counts from the local y at the moment of enabling, so the object must be placed
  // first: from y 1 with _distance 2 it rises to 3.
  _moveTween = Tweening::LocalMoveY(transform, transform->LocalPosition().y + _distance, _duration);
  if (_stopEffect) {
    // The callback holds the effect's handle, not this component, and tests it because the effect
    // may be gone by then.
    _moveTween->OnComplete([effect = _visualEffect] {
      if (effect) effect->Stop(false);
    });
  }
  // An earlier fade may have left the alpha at 0, so it is restored before the new one; the other
  // channels stay.
  if (_textMesh) {
    Eng::Color color = _textMesh->Color();
    color.a = 1.0f;
    _textMesh->SetColor(color);
  }
  _colorTween = Tweening::Virtual(1.0f, 0.0f, _duration, [text = _textMesh](float alpha) {
    if (!text) return;
    Eng::Color color = text->Color();
    color.a = alpha;
    text->SetColor(color);
  });
}

void FlyUpTextComponent::Update() {
  if (Eng::Camera* camera = Eng::Camera::Main())
    Owner()->TransformPtr()->LookAt(*camera->Owner()->TransformPtr());
}

void FlyUpTextComponent::OnDestroy() {
  // Killing without completing keeps the completion callback from stopping the effect. Both
  // pointers are empty if the component was never enabled.
  if (_moveTween) _moveTween->Kill(false);
  if (_colorTween) _colorTween->Kill(false);
}

// --- TextFromEffectArgument --------------------------------------------------

void TextFromEffectArgument::Awake() {
  _effectContainer = GetComponent<VisualEffect>();
  if (!_effectContainer) _effectContainer = GetComponentInParent<VisualEffect>();
}

void TextFromEffectArgument::OnEnable() {
  if (!_effectContainer || _effectContainer->State() != TaskState::Active) return;
  const TaskContext& context = _effectContainer->Context();
  if (context.IsNull()) return;
  std::string value;
  if (auto number = context.Get<float>())
    value = System::Format("{0}", Eng::EngineMath::RoundToInt(*number));
  else
    value = context.ToString();
  std::string shown = value;
  if (!_template.empty()) {
    static const std::string kKey = "{value}";
    shown = _template;
    // The search resumes behind the inserted text. With the value "{value}" a search from the same
    // place would find it again and never finish.
    for (std::size_t at = shown.find(kKey); at != std::string::npos;
         at = shown.find(kKey, at + value.size()))
      shown.replace(at, kKey.size(), value);
  }
  if (_textMesh) _textMesh->SetText(std::move(shown));
}

}  // namespace Vimo

// --- TextEffect --------------------------------------------------------------

void TextEffect::Awake() {
  _text = GetComponent<Eng::Text>();
  CreateUnderline(_underlineRectTransform, "Underline", _underlineWidthMultiplier);
  CreateUnderline(_strikeRectTransform, "Strike", _strikeWidthMultiplier);
}

void TextEffect::CreateUnderline(Eng::Handle<Eng::RectTransform>& line,
                                 const std::string& name, float width) {
  Eng::Transform* own = Owner()->TransformPtr();
  if (width == 0.0f) {
    if (line) Eng::Object::Destroy(line->Owner());
    if (auto child = own->Find(name)) Eng::Object::Destroy(child->Owner());
    return;
  }
  if (line) return;
  _text = GetComponent<Eng::Text>();
  _textGenerator = _text ? &_text->CachedTextGenerator() : nullptr;
  Eng::Handle<Eng::SceneObject> object;
  // A child of this name that came with the template is reused, so the line is not doubled.
  if (auto child = own->Find(name))
    object = child->GetSceneObject();
  else
    object = Eng::SceneObject::Create(name);
  auto rect = object->GetComponent<Eng::RectTransform>();
  if (!rect) rect = object->AddComponent<Eng::RectTransform>();
  auto image = object->GetComponent<Eng::Image>();
  if (!image) image = object->AddComponent<Eng::Image>();
  if (_text) image->SetColor(_text->Color());
  line = rect;
  line->SetParent(own, false);
  // With both anchors at the pivot, the anchored position is an offset from the pivot and the size
  // does not depend on the parent's.
  if (auto* textRect = dynamic_cast<Eng::RectTransform*>(own)) {
    line->SetAnchorMin(textRect->Pivot());
    line->SetAnchorMax(textRect->Pivot());
  }
}

void TextEffect::LateUpdate() {
  if (_underlineWidthMultiplier > 0.0f)
    UpdateUnderline(_underlineShift + 1.0f, _underlineRectTransform, _underlineWidthMultiplier);
  if (_strikeWidthMultiplier > 0.0f)
    UpdateUnderline(_strikeShift + 0.5f, _strikeRectTransform, _strikeWidthMultiplier);
}

void TextEffect::UpdateUnderline(float yShift, const Eng::Handle<Eng::RectTransform>& line,
                                 float widthMultiplier) {
  // The layout lives in the text: without a live text there is none.
  _textGenerator = _text ? &_text->CachedTextGenerator() : nullptr;
  if (!line) return;
  Eng::SceneObject* object = line->Owner();
  if (!_textGenerator || _textGenerator->CharacterCount() == 0) {
    object->SetActive(false);
    return;
  }
  if (!object->ActiveSelf()) object->SetActive(true);
  // Lines()[0] below needs at least one line; without one the image keeps its last place.
  if (_textGenerator->LineCount() == 0) return;
  const float h = _textGenerator->Lines()[0].height;
  const auto canvas = _text->GetComponentInParent<Eng::Canvas>();
  const float s = 1.0f / (canvas ? canvas->ScaleFactor() : 1.0f);
  const auto& characters = _textGenerator->Characters();
  const float x0 = characters.front().cursorPos.x;
  const float y0 = characters.front().cursorPos.y;
  const float xn = characters.back().cursorPos.x;
  // For cursors from x 0 to 10 at y 0, h 10, scale factor 2 and yShift 1, the centre is (2.5, -5)
  // and the width 5. Only the first line's height and the two end characters count, even when the
  // text wraps.
  line->SetAnchoredPosition(Eng::Vector2(s * (x0 + xn) * 0.5f, s * (y0 - h * yShift)));
  line->SetSizeWithCurrentAnchors(Eng::RectTransform::Axis::Horizontal, s * std::fabs(x0 - xn));
  line->SetSizeWithCurrentAnchors(Eng::RectTransform::Axis::Vertical, h * widthMultiplier / 10.0f);
}
