#include "platform/engine/ui/ui_button.h"

namespace Eng {

// --- Selectable -------------------------------------------------------------------

void Selectable::SetInteractable(bool value) {
  if (_interactable == value) return;
  _interactable = value;
  if (!value) _isPointerDown = false;
  if (IsActiveAndEnabled()) EvaluateAndTransition(false);
}

void Selectable::OnEnable() { EvaluateAndTransition(true); }

void Selectable::OnDisable() {
  _isPointerDown = false;
  if (_transition == Transition::ColorTint && _targetGraphic)
    _targetGraphic->CrossFadeColor(Color::White(), 0.0f, true, true);
}

void Selectable::OnPointerDown(const PointerEventDataPtr& eventData) {
  if (eventData && eventData->Button() != InputButton::Left) return;
  _isPointerDown = true;
  EvaluateAndTransition(false);
}

void Selectable::OnPointerUp(const PointerEventDataPtr& eventData) {
  if (eventData && eventData->Button() != InputButton::Left) return;
  _isPointerDown = false;
  EvaluateAndTransition(false);
}

void Selectable::EvaluateAndTransition(bool instant) {
  if (_transition != Transition::ColorTint || !_targetGraphic) return;
  Color color = _colors.normalColor;
  if (!IsInteractable())
    color = _colors.disabledColor;
  else if (_isPointerDown)
    color = _colors.pressedColor;
  _targetGraphic->CrossFadeColor(color * _colors.colorMultiplier, instant ? 0.0f : _colors.fadeDuration, true,
                                 true);
}

// --- Button -------------------------------------------------------------------------

void Button::OnPointerClick(const PointerEventDataPtr& eventData) {
  if (eventData && eventData->Button() != InputButton::Left) return;
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  _onClick.Raise();
}

void Toggle::SetIsOn(bool value) {
  if (_isOn == value) return;
  _isOn = value;
  _onValueChanged.Raise(value);
}

void Toggle::OnPointerClick(const PointerEventDataPtr& eventData) {
  if (eventData && eventData->Button() != InputButton::Left) return;
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!_isOn);
}

}  // namespace Eng
