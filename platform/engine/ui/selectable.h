#pragma once
// The base of the UI controls a pointer can operate (buttons, toggles,
// sliders, ...): whether the control takes input now, its transition (how a
// state change shows on its target graphic), and its own press handling.
//
// Press handling (OnPointerDown / OnPointerUp, callable by subclasses): only
// the primary (left) button counts. A press marks the control pressed, a
// release clears the mark; each change re-evaluates the shown state
// (disabled when not interactable, pressed while pressed, else normal).
// With the colour-tint transition the target graphic cross-fades to the
// state's colour x the colour multiplier over the fade duration, on
// unscaled time, alpha included. Highlight and selection states are not
// shown: the pointer's enter and exit change nothing. A canvas group that
// forbids interaction makes the control non-interactable (and shown so).
#include "platform/engine/scene/component.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/math/color.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

struct ColorBlock {
  SYSTEM_STRUCT(ColorBlock, "Engine.UI.ColorBlock")

 public:
  static void Describe(auto& t) {
    t.Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("selectedColor", &ColorBlock::selectedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier)
        .Field("fadeDuration", &ColorBlock::fadeDuration);
  }

  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
  Color pressedColor{0.78431374f, 0.78431374f, 0.78431374f, 1.0f};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
  Color disabledColor{0.78431374f, 0.78431374f, 0.78431374f, 0.5019608f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;
};

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  SYSTEM_CLASS(Selectable, "Engine.UI.Selectable", UIBehaviour)

 public:
  static void Describe(auto& t) {
    t.Abstract()
        .Field("_interactable", &Selectable::_interactable)
        .Field("_transition", &Selectable::_transition)
        .Field("_colors", &Selectable::_colors)
        .Field("_targetGraphic", &Selectable::_targetGraphic);
  }

  enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };

  bool Interactable() const { return _interactable; }
  void SetInteractable(bool value);
  // Interactable, enabled, on an active object, and allowed by the canvas
  // groups at and above it.
  bool IsInteractable() const;

  Selectable::Transition GetTransition() const { return _transition; }
  void SetTransition(Selectable::Transition value) { _transition = value; }
  const ColorBlock& Colors() const { return _colors; }
  void SetColors(const ColorBlock& colors) { _colors = colors; }
  Handle<Graphic> TargetGraphic() const { return _targetGraphic; }
  void SetTargetGraphic(Handle<Graphic> graphic) { _targetGraphic = std::move(graphic); }
  // Pressed by the primary button and active.
  bool IsPressed() const { return IsActiveAndEnabled() && _isPointerDown; }

  // A primary press marks the control pressed and, when it is
  // interactable, makes it the current event system's selection.
  void OnPointerDown(const PointerEventDataPtr& eventData) override;
  void OnPointerUp(const PointerEventDataPtr& eventData) override;
  void OnSelect(const BaseEventDataPtr&) override {}
  void OnDeselect(const BaseEventDataPtr&) override {}

  bool _interactable = true;
  Selectable::Transition _transition = Selectable::Transition::ColorTint;
  ColorBlock _colors;
  Handle<Graphic> _targetGraphic;

 protected:
  Selectable() = default;
  void OnEnable() override;
  void OnDisable() override;
  void OnCanvasGroupChanged() override;
  void EvaluateAndTransition(bool instant);

 private:
  bool _isPointerDown = false;
};

}  // namespace Eng
