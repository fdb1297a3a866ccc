#pragma once
// Texts shown by effects, and lines drawn under a UI text.
//
//   Vimo::FlyUpTextComponent      (on an effect template) lets a 3-D text
//                                 rise and fade out while it faces the main
//                                 camera; it may end its effect when the
//                                 rise ends.
//   Vimo::TextFromEffectArgument  (on an effect template) writes the
//                                 effect's context into a 3-D text when the
//                                 effect starts.
//   TextEffect                    an underline and a strike-through line
//                                 under a UI text, as two child images that
//                                 follow the laid-out text every frame.
#include <string>

#include "engine/effects/visual_effect.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/render/text_mesh.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/tween/tweens.h"

namespace Vimo {

// When enabled: a rise of the local y by _distance over _duration seconds
// (the tween library's default ease), which stops the effect (not
// cancelled) as it completes when _stopEffect is set; the text's alpha set
// to 1 and faded to 0 over the same time. Every frame it turns to look at
// the main camera. Its tweens are killed (not completed) when it is
// destroyed; disabling does not kill them.
class FlyUpTextComponent : public Eng::Behaviour {
  SYSTEM_CLASS(FlyUpTextComponent, "Vimo.FlyUpTextComponent", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_distance", &FlyUpTextComponent::_distance)
        .Field("_duration", &FlyUpTextComponent::_duration)
        .Field("_textMesh", &FlyUpTextComponent::_textMesh)
        .Field("_stopEffect", &FlyUpTextComponent::_stopEffect);
  }

 public:
  Tweening::FloatTweenPtr MoveTween() const { return _moveTween; }
  Tweening::FloatTweenPtr ColorTween() const { return _colorTween; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Eng::Handle<Quarn::Engine::Effects::VisualEffect> _visualEffect;
  Tweening::FloatTweenPtr _moveTween;
  Tweening::FloatTweenPtr _colorTween;
  // Editor-set.
  float _distance = 0.0f;
  float _duration = 0.0f;
  Eng::Handle<Eng::TextMesh> _textMesh;
  bool _stopEffect = false;
};

// When enabled while its effect is Active with a context: writes the
// context's text into the 3-D text. A float context is rounded to an
// integer (halves to even); any other context gives its own text form. A
// non-empty _template is shown with every "{value}" replaced by that text.
class TextFromEffectArgument : public Eng::Behaviour {
  SYSTEM_CLASS(TextFromEffectArgument, "Vimo.TextFromEffectArgument", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_textMesh", &TextFromEffectArgument::_textMesh)
        .Field("_template", &TextFromEffectArgument::_template);
  }

 public:
  Eng::Handle<Quarn::Engine::Effects::VisualEffect> EffectContainer() const {
    return _effectContainer;
  }

 protected:
  // The effect of its own object, else the first among its parents.
  void Awake() override;
  void OnEnable() override;

 private:
  Eng::Handle<Quarn::Engine::Effects::VisualEffect> _effectContainer;
  // Editor-set.
  Eng::Handle<Eng::TextMesh> _textMesh;
  std::string _template;
};

}  // namespace Vimo

// Two lines under the UI text of its object: the underline (child
// "Underline", height line height x _underlineWidthMultiplier / 10, at
// _underlineShift + 1 line heights below the first character's cursor) and
// the strike-through (child "Strike", at _strikeShift + 0.5). A multiplier
// of 0 at creation makes no line (and removes a child of that name). The
// lines are images in the text's colour whose anchors sit at the text's
// pivot; each frame, after the updates, they are laid from the first to the
// last character's cursor x, in the canvas's units (divided by its scale
// factor), and hidden while the text has no characters.
class TextEffect : public Eng::Behaviour {
  SYSTEM_CLASS(TextEffect, "TextEffect", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_underlineWidthMultiplier", &TextEffect::_underlineWidthMultiplier)
        .Field("_underlineShift", &TextEffect::_underlineShift)
        .Field("_strikeWidthMultiplier", &TextEffect::_strikeWidthMultiplier)
        .Field("_strikeShift", &TextEffect::_strikeShift);
  }

 public:
  Eng::Handle<Eng::RectTransform> UnderlineRectTransform() const {
    return _underlineRectTransform;
  }
  Eng::Handle<Eng::RectTransform> StrikeRectTransform() const { return _strikeRectTransform; }

 protected:
  void Awake() override;
  void LateUpdate() override;
  void CreateUnderline(Eng::Handle<Eng::RectTransform>& line, const std::string& name,
                       float width);
  void UpdateUnderline(float yShift, const Eng::Handle<Eng::RectTransform>& line,
                       float widthMultiplier);

 private:
  Eng::Handle<Eng::Text> _text;
  // The text's layout (none while there is no text).
  const Eng::TextGenerator* _textGenerator = nullptr;
  Eng::Handle<Eng::RectTransform> _underlineRectTransform;
  Eng::Handle<Eng::RectTransform> _strikeRectTransform;
  // Editor-set.
  float _underlineWidthMultiplier = 1.0f;
  float _underlineShift = 0.0f;
  float _strikeWidthMultiplier = 0.0f;
  float _strikeShift = 0.0f;
};
