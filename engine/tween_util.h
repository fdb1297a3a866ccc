#pragma once
// Small animated effects that draw a pupil's attention: a triangle-wave
// blink driver, outline and sprite glows, a text blink, a material glow, a
// punch-scale ping, a bounce-in appearance, and the helpers that stop them
// and kill tweens safely.
//
// The outline of an object is its direct child named "Outline" (or the name
// given). Colour changes keep r, g, b and replace alpha; the default colour
// is the target's colour when the effect starts, the minimum colour the
// default with alpha = minAlpha. Each effect returns its blink tween (a
// virtual tween without a target: Kill(target) does not stop it, which is
// why the stop helpers also take the tween). Effects on labels, UI graphics
// and materials take any type with Color() and SetColor(Color) and a
// scene object where one is activated.
#include <concepts>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/color_utils.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Quarn::Engine {

template <class T>
concept ColorTarget = requires(T& t, Eng::Color c) {
  { t.Color() } -> std::convertible_to<Eng::Color>;
  t.SetColor(c);
};

class TweenUtil {
 public:
  using TweenPtr = Tweening::TweenPtr;
  using Callback = std::function<void()>;

  // --- kill helpers ---
  static void TryKill(const TweenPtr& tween) {
    if (tween) KillIfActive(tween);
  }
  static void KillAndClear(TweenPtr& tween) {
    if (tween) KillIfActive(tween);
    tween = nullptr;
  }

  // --- the blink driver: a float from 0 to 2 * times; the setter gets the
  // triangle wave 0 -> 1 -> 0, `times` cycles over the duration ---
  static TweenPtr Blink(int times, float duration, std::function<void(float)> setter);

  // --- glows and blinks (3 cycles unless said otherwise) ---
  // Sprite: activated, dims from the default colour three times, ends on it.
  static TweenPtr GlowOutlineAndStay(Eng::SpriteRenderer* renderer, float duration = 2.0f,
                                     Callback onComplete = nullptr, float minAlpha = 0.4f);
  // UI graphic: activated, brightens from the minimum, ends on the default.
  template <ColorTarget TGraphic>
    requires(!std::is_base_of_v<Eng::SpriteRenderer, TGraphic>)
  static TweenPtr GlowOutlineAndStay(TGraphic* image, float duration = 2.0f,
                                     Callback onComplete = nullptr, float minAlpha = 0.4f) {
    return BrightenAndStay(image, duration, std::move(onComplete), minAlpha);
  }
  // Several sprites, each from its own colour; nothing activated; alpha 1 at the end.
  static TweenPtr GlowOutlineAndStay(const std::vector<Eng::SpriteRenderer*>& renderers,
                                     float duration = 2.0f, float minAlpha = 0.4f,
                                     Callback onComplete = nullptr);
  // The outline child's T: a sprite runs the sprite row, another colour
  // target the UI-graphic row; anything else (or no outline) gives none.
  template <class T = Eng::SpriteRenderer>
  static TweenPtr GlowOutlineAndStay(Eng::SceneObject* go, float duration = 2.0f,
                                     float minAlpha = 0.4f, const std::string& outLineName = "Outline",
                                     Callback onComplete = nullptr) {
    Eng::SceneObject* outline = FindOutline(go, outLineName);
    if (!outline) return nullptr;
    auto component = outline->GetComponent<T>();
    if (!component) return nullptr;
    if constexpr (std::is_base_of_v<Eng::SpriteRenderer, T>) {
      return GlowOutlineAndStay(static_cast<Eng::SpriteRenderer*>(component.Get()), duration,
                                std::move(onComplete), minAlpha);
    } else if constexpr (ColorTarget<T>) {
      return BrightenAndStay(component.Get(), duration, std::move(onComplete), minAlpha);
    } else {
      return nullptr;
    }
  }
  // The generic row with a sprite, on the component's object, no callback.
  static void GlowOutlineAndStay(Eng::Component* comp, float duration = 2.0f,
                                 float minAlpha = 0.4f);
  // A 3-D label: activated, brightens from the minimum, ends on the default.
  template <ColorTarget TLabel>
  static TweenPtr BlinkText(TLabel* text, float duration = 2.0f, Callback onComplete = nullptr,
                            float minAlpha = 0.4f) {
    return BrightenAndStay(text, duration, std::move(onComplete), minAlpha);
  }
  // A material's main colour: dims from the default three times, ends on it.
  template <ColorTarget TMaterial>
    requires(!std::is_base_of_v<Eng::SceneObject, TMaterial>)
  static TweenPtr GlowOutline(TMaterial* material, float duration = 2.0f, float minAlpha = 0.4f,
                              Callback onComplete = nullptr) {
    if (!material) return nullptr;
    auto get = Tweening::detail::ColorAccess(material);
    const Eng::Color normal = material->Color();
    const Eng::Color minimum = ColorUtils::SetAlpha(normal, minAlpha);
    material->SetColor(minimum);
    auto tween = Blink(3, duration, [get, normal, minimum](float v) {
      if (auto* m = get()) m->SetColor(Eng::Color::LerpUnclamped(normal, minimum, v));
    });
    tween->OnComplete([get, normal, onComplete] {
      if (auto* m = get()) m->SetColor(normal);
      if (onComplete) onComplete();
    });
    return tween;
  }
  // The engine's material: its main colour ("_Color").
  static TweenPtr GlowOutline(Eng::Material* material, float duration = 2.0f,
                              float minAlpha = 0.4f, Callback onComplete = nullptr);
  // The outline child's sprite: activated at initialAlpha, brightens `times`
  // times, then back to initialAlpha and deactivated; no callback.
  static TweenPtr GlowOutline(Eng::SceneObject* go, float duration = 2.0f, float minAlpha = 0.4f,
                              float initialAlpha = 0.0f, const std::string& outLineName = "Outline",
                              int times = 3);
  // A sprite shown from initialAlpha, brightening; alpha 1 at the end.
  static TweenPtr GlowSpriteAndStay(Eng::SpriteRenderer* renderer, float duration = 2.0f,
                                    float initialAlpha = 0.0f, float minAlpha = 0.4f);
  // The row above on the object's own sprite.
  static void GlowSpriteAndStay(Eng::SceneObject* go, float duration = 2.0f,
                                float initialAlpha = 0.0f, float minAlpha = 0.4f);

  // --- ping and appear ---
  // A punch of the scale by (scale, scale, scale) over 0.6 s, 10 vibrations, elasticity 1.
  static TweenPtr PingObject(Eng::SceneObject* go, float scale = 0.2f);
  static TweenPtr PingObject(Eng::Component* go, float scale = 0.2f);
  // From zero back to the local scale over 0.6 s, out-bounce.
  static TweenPtr BumpAppearObject(Eng::SceneObject* go);
  // Shows the outline, then pings by local scale x / 5.
  static void PingAndOutline(Eng::SceneObject* go);
  static void PingAndOutline(Eng::Component* go);
  static void PingAndGlowOutlineAndStay(Eng::SceneObject* go, float pingScale = 0.1f,
                                        float duration = 2.0f,
                                        const std::string& outLineName = "Outline");
  static void PingAndGlowOutlineAndStay(Eng::Component* go, float pingScale = 0.1f,
                                        float duration = 2.0f,
                                        const std::string& outLineName = "Outline");
  static void PingAndGlowOutline(Eng::SceneObject* go, float pingScale = 0.1f,
                                 float duration = 2.0f);
  static void PingAndGlowOutline(Eng::Component* go, float pingScale = 0.1f,
                                 float duration = 2.0f);
  static void DeactivateOutline(Eng::Component* component);
  static void DeactivateOutline(Eng::SceneObject* go, const std::string& outLineName = "Outline");

  // --- stop helpers ---
  // Kills the sprite's tweens (not completed), alpha 1, active flag set.
  static void StopSpriteBlink(Eng::SpriteRenderer* renderer, bool active);
  // Only when the tween is set: KillAndClear, then the row above.
  static void StopSpriteBlink(Eng::SpriteRenderer* renderer, TweenPtr& tween, bool active);
  // The element at `index` of `tweens` (none without an array), then the
  // row above with active false; the array is not changed.
  static void StopOutlineBlink(Eng::SpriteRenderer* outline, int index,
                               const std::vector<TweenPtr>* tweens);
  // Only when the tween is set: KillAndClear, kill the label's tweens,
  // alpha 1, active flag set.
  template <ColorTarget TLabel>
  static void StopTextBlink(TLabel* text, TweenPtr& tween, bool active) {
    if (!tween) return;
    KillAndClear(tween);
    if (!text) return;
    Tweening::Kill(static_cast<const void*>(TargetOf(text)));
    text->SetColor(ColorUtils::SetAlpha(text->Color(), 1.0f));
    if (auto* o = SceneObjectOf(text)) o->SetActive(active);
  }

 private:
  static void KillIfActive(const TweenPtr& tween) {
    if (tween->IsActive()) tween->Kill();
  }
  static Eng::SceneObject* FindOutline(Eng::SceneObject* go, const std::string& name);

  template <class T>
  static const void* TargetOf(T* target) {
    if constexpr (std::is_base_of_v<Eng::Object, T>)
      return static_cast<const Eng::Object*>(target);
    else
      return target;
  }
  template <class T>
  static Eng::SceneObject* SceneObjectOf(T* target) {
    if constexpr (std::is_base_of_v<Eng::Component, T>)
      return target->Owner();
    else if constexpr (requires { target->Owner(); })
      return target->Owner();
    else
      return nullptr;
  }
  // Activated; colour = minimum; Lerp(minimum, default, v); ends on default.
  template <ColorTarget T>
  static TweenPtr BrightenAndStay(T* target, float duration, Callback onComplete, float minAlpha) {
    if (!target) return nullptr;
    if (auto* o = SceneObjectOf(target)) o->SetActive(true);
    auto get = Tweening::detail::ColorAccess(target);
    const Eng::Color normal = target->Color();
    const Eng::Color minimum = ColorUtils::SetAlpha(normal, minAlpha);
    target->SetColor(minimum);
    auto tween = Blink(3, duration, [get, normal, minimum](float v) {
      if (auto* t = get()) t->SetColor(Eng::Color::LerpUnclamped(minimum, normal, v));
    });
    tween->OnComplete([get, normal, onComplete] {
      if (auto* t = get()) t->SetColor(normal);
      if (onComplete) onComplete();
    });
    return tween;
  }
};

}  // namespace Quarn::Engine
