/*
 * Builds the glow effects on one driver: Blink turns a rising tween value into a triangle wave,
 * and each glow feeds that wave into a blend between two colours. Targets are held as handles and
 * tested in each callback, because a tween can outlive the object it colours. A dead target at the
 * start gives a null tween or no effect. The ping helpers combine a scale punch with these outline
 * effects, and the stop helpers kill the tweens before they set the final look.
 */
#include "engine/tween_util.h"

#include <cmath>

#include "platform/engine/scene/transform.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Engine {

using Eng::Color;
using Eng::Handle;
using Eng::SceneObject;
using Eng::SpriteRenderer;
using Eng::Vector3;

TweenUtil::TweenPtr TweenUtil::Blink(int times, float duration, std::function<void(float)> setter) {
  return Tweening::Virtual(0.0f, 2.0f * static_cast<float>(times), duration,
                           [setter](float t) {
                             const float u = std::fmod(t, 2.0f);
                             if (setter) setter(u < 1.0f ? u : 1.0f - (u - 1.0f));
                           });
}

// Looks at direct children only and returns the first with that name, or null when there is none
// or the object is dead. Callers can therefore pass an unchecked object.
SceneObject* TweenUtil::FindOutline(SceneObject* go, const std::string& name) {
  if (!Eng::IsAlive(go)) return nullptr;
  for (Eng::Transform* child : go->TransformPtr()->ChildrenRaw())
    if (child->Owner()->Name() == name) return child->Owner();
  return nullptr;
}

TweenUtil::TweenPtr TweenUtil::GlowOutlineAndStay(SpriteRenderer* renderer, float duration,
                                                  Callback onComplete, float minAlpha) {
  if (!Eng::IsAlive(renderer)) return nullptr;
  renderer->Owner()->SetActive(true);
  Handle<SpriteRenderer> h(renderer);
  const Color normal = renderer->Color();
  const Color minimum = ColorUtils::SetAlpha(normal, minAlpha);
  // Shown only until the first update: the wave starts at 0, which stands for the default colour
  // here, so the sprite then jumps to the default and dims from there.
  renderer->SetColor(minimum);
  auto tween = Blink(3, duration, [h, normal, minimum](float v) {
    // With a default alpha of 0.8 and minAlpha 0.4, v = 0.5 gives 0.6 and v = 1 gives 0.4.
    if (h) h->SetColor(Color::LerpUnclamped(normal, minimum, v));
  });
  tween->OnComplete([h, normal, onComplete] {
    if (h) h->SetColor(normal);
    if (onComplete) onComplete();
  });
  return tween;
}

TweenUtil::TweenPtr TweenUtil::GlowOutlineAndStay(const std::vector<SpriteRenderer*>& renderers,
                                                  float duration, float minAlpha,
                                                  Callback onComplete) {
  // The handles are copied into both callbacks, so the caller's vector may go away while the tween
  // runs. Null entries are skipped there.
  std::vector<Handle<SpriteRenderer>> handles(renderers.begin(), renderers.end());
  auto tween = Blink(3, duration, [handles, minAlpha](float v) {
    for (auto& h : handles) {
      if (!h) continue;
      // The colour is read again at each update, but its alpha is replaced at both ends of the
      // blend. Alpha thus swings between 1 and minAlpha whatever it was before, and r, g, b
      // changes made elsewhere during the glow are kept.
      const Color current = h->Color();
      h->SetColor(Color::LerpUnclamped(ColorUtils::SetAlpha(current, 1.0f),
                                       ColorUtils::SetAlpha(current, minAlpha), v));
    }
  });
  tween->OnComplete([handles, onComplete] {
    for (auto& h : handles)
      if (h) h->SetColor(ColorUtils::SetAlpha(h->Color(), 1.0f));
    // Runs once for the whole group, even if the list is empty or its sprites have died.
    if (onComplete) onComplete();
  });
  return tween;
}

void TweenUtil::GlowOutlineAndStay(Eng::Component* comp, float duration, float minAlpha) {
  if (!Eng::IsAlive(comp)) return;
  GlowOutlineAndStay<SpriteRenderer>(comp->Owner(), duration, minAlpha, "Outline", nullptr);
}

TweenUtil::TweenPtr TweenUtil::GlowOutline(Eng::Material* material, float duration,
                                           float minAlpha, Callback onComplete) {
  if (!Eng::IsAlive(material)) return nullptr;
  Handle<Eng::Material> h(material);
  const Color normal = material->MainColor();
  const Color minimum = ColorUtils::SetAlpha(normal, minAlpha);
  material->SetMainColor(minimum);
  auto tween = Blink(3, duration, [h, normal, minimum](float v) {
    if (h) h->SetMainColor(Color::LerpUnclamped(normal, minimum, v));
  });
  tween->OnComplete([h, normal, onComplete] {
    if (h) h->SetMainColor(normal);
    if (onComplete) onComplete();
  });
  return tween;
}

// Three alphas are in play. With a default of 1, minAlpha 0.4 and initialAlpha 0.2, the outline
// appears at 0.2, swings from 0.4 up to 1 and back, then returns to 0.2 and is hidden.
TweenUtil::TweenPtr TweenUtil::GlowOutline(SceneObject* go, float duration, float minAlpha,
                                           float initialAlpha, const std::string& outLineName,
                                           int times) {
  SceneObject* outline = FindOutline(go, outLineName);
  if (!outline) return nullptr;
  auto renderer = outline->GetComponent<SpriteRenderer>();
  if (!renderer) return nullptr;
  outline->SetActive(true);
  // Must be read before the colour is overwritten below, as it is the bright end of the blend.
  const Color normal = renderer->Color();
  const Color minimum = ColorUtils::SetAlpha(normal, minAlpha);
  renderer->SetColor(ColorUtils::SetAlpha(normal, initialAlpha));
  auto tween = Blink(times, duration, [renderer, normal, minimum](float v) {
    if (renderer) renderer->SetColor(Color::LerpUnclamped(minimum, normal, v));
  });
  tween->OnComplete([renderer, initialAlpha] {
    if (!renderer) return;
    renderer->SetColor(ColorUtils::SetAlpha(renderer->Color(), initialAlpha));
    renderer->Owner()->SetActive(false);
  });
  return tween;
}

TweenUtil::TweenPtr TweenUtil::GlowSpriteAndStay(SpriteRenderer* renderer, float duration,
                                                 float initialAlpha, float minAlpha) {
  if (!Eng::IsAlive(renderer)) return nullptr;
  renderer->Owner()->SetActive(true);
  Handle<SpriteRenderer> h(renderer);
  const Color normal = renderer->Color();
  const Color minimum = ColorUtils::SetAlpha(normal, minAlpha);
  renderer->SetColor(ColorUtils::SetAlpha(normal, initialAlpha));
  // The blend peaks at the sprite's own alpha, and only completion raises it to 1: a sprite at 0.5
  // swings between 0.4 and 0.5, then ends opaque.
  auto tween = Blink(3, duration, [h, normal, minimum](float v) {
    if (h) h->SetColor(Color::LerpUnclamped(minimum, normal, v));
  });
  tween->OnComplete([h] {
    if (h) h->SetColor(ColorUtils::SetAlpha(h->Color(), 1.0f));
  });
  return tween;
}

void TweenUtil::GlowSpriteAndStay(SceneObject* go, float duration, float initialAlpha,
                                  float minAlpha) {
  if (!Eng::IsAlive(go)) return;
  auto renderer = go->GetComponent<SpriteRenderer>();
  if (renderer) GlowSpriteAndStay(renderer.Get(), duration, initialAlpha, minAlpha);
}

TweenUtil::TweenPtr TweenUtil::PingObject(SceneObject* go, float scale) {
  if (!Eng::IsAlive(go)) return nullptr;
  return Tweening::PunchScale(go->TransformPtr(), Vector3(scale, scale, scale), 0.6f, 10, 1.0f);
}

TweenUtil::TweenPtr TweenUtil::PingObject(Eng::Component* go, float scale) {
  return Eng::IsAlive(go) ? PingObject(go->Owner(), scale) : nullptr;
}

TweenUtil::TweenPtr TweenUtil::BumpAppearObject(SceneObject* go) {
  if (!Eng::IsAlive(go)) return nullptr;
  Eng::Transform* t = go->TransformPtr();
  // Kept before the scale is zeroed, since it is the end value of the tween.
  const Vector3 scale = t->LocalScale();
  t->SetLocalScale(Vector3());
  return Tweening::Scale(t, scale, 0.6f)->SetEase(Tweening::Ease::OutBounce);
}

void TweenUtil::PingAndOutline(SceneObject* go) {
  if (!Eng::IsAlive(go)) return;
  if (SceneObject* outline = FindOutline(go, "Outline")) outline->SetActive(true);
  // Only x is read and it sets the punch on all three axes: a local scale x of 1.5 gives a punch
  // of 0.3. The ping runs even when there is no outline.
  PingObject(go, go->TransformPtr()->LocalScale().x / 5.0f);
}

void TweenUtil::PingAndOutline(Eng::Component* go) {
  if (Eng::IsAlive(go)) PingAndOutline(go->Owner());
}

void TweenUtil::PingAndGlowOutlineAndStay(SceneObject* go, float pingScale, float duration,
                                          const std::string& outLineName) {
  if (!Eng::IsAlive(go)) return;
  PingObject(go, go->TransformPtr()->LocalScale().x * pingScale);
  GlowOutlineAndStay<SpriteRenderer>(go, duration, 0.4f, outLineName, nullptr);
}

void TweenUtil::PingAndGlowOutlineAndStay(Eng::Component* go, float pingScale, float duration,
                                          const std::string& outLineName) {
  if (Eng::IsAlive(go)) PingAndGlowOutlineAndStay(go->Owner(), pingScale, duration, outLineName);
}

void TweenUtil::PingAndGlowOutline(SceneObject* go, float pingScale, float duration) {
  if (!Eng::IsAlive(go)) return;
  PingObject(go, go->TransformPtr()->LocalScale().x * pingScale);
  // Minimum alpha 0.4 and initial alpha 0: the outline is hidden again after three cycles, unlike
  // in the AndStay variant.
  GlowOutline(go, duration, 0.4f, 0.0f, "Outline", 3);
}

void TweenUtil::PingAndGlowOutline(Eng::Component* go, float pingScale, float duration) {
  if (Eng::IsAlive(go)) PingAndGlowOutline(go->Owner(), pingScale, duration);
}

void TweenUtil::DeactivateOutline(Eng::Component* component) {
  if (Eng::IsAlive(component)) DeactivateOutline(component->Owner());
}

void TweenUtil::DeactivateOutline(SceneObject* go, const std::string& outLineName) {
  if (SceneObject* outline = FindOutline(go, outLineName)) outline->SetActive(false);
}

void TweenUtil::StopSpriteBlink(SpriteRenderer* renderer, bool active) {
  if (!Eng::IsAlive(renderer)) return;
  // Killing comes first so that no running tween can overwrite the colour set next. This reaches
  // only tweens that have the renderer as their target, which a blink tween does not.
  Tweening::Kill(static_cast<const Eng::Object*>(renderer));
  renderer->SetColor(ColorUtils::SetAlpha(renderer->Color(), 1.0f));
  renderer->Owner()->SetActive(active);
}

void TweenUtil::StopSpriteBlink(SpriteRenderer* renderer, TweenPtr& tween, bool active) {
  // An unset tween means there is no blink to stop, so the sprite's alpha and active flag stay as
  // they are.
  if (!tween) return;
  KillAndClear(tween);
  StopSpriteBlink(renderer, active);
}

void TweenUtil::StopOutlineBlink(SpriteRenderer* outline, int index,
                                 const std::vector<TweenPtr>* tweens) {
  // KillAndClear resets the pointer it is given, so a copy is passed and the array keeps its
  // entry. Without an array the copy stays null and the call below does nothing; the index is then
  // not checked.
  TweenPtr local;
  if (tweens) {
    if (index < 0 || index >= static_cast<int>(tweens->size()))
      throw System::IndexOutOfRangeException();
    local = (*tweens)[static_cast<std::size_t>(index)];
  }
  StopSpriteBlink(outline, local, false);
}

}  // namespace Quarn::Engine
