/*
 * Turns pointer input and state changes into a tint on the target graphic, and clicks into an
 * event. The handlers change the pressed mark or the interactable switch, then
 * EvaluateAndTransition works out the colour afresh from the whole current state, so no previous
 * state has to be remembered.
 */
#include "platform/engine/ui/ui_button.h"

#include "platform/engine/ui/canvas_group.h"

namespace Eng {

// --- Selectable -------------------------------------------------------------------

void Selectable::SetInteractable(bool value) {
  if (_interactable == value) return;
  _interactable = value;
  // Forgets a press in progress, so that switching the control back on does not show it as
  // pressed.
  if (!value) _isPointerDown = false;
  if (IsActiveAndEnabled()) EvaluateAndTransition(false);
}

void Selectable::OnEnable() { EvaluateAndTransition(true); }

void Selectable::OnDisable() {
  _isPointerDown = false;
  // Takes the tint off at once: a duration of 0 also stops a fade still running.
  if (_transition == Transition::ColorTint && _targetGraphic)
    _targetGraphic->CrossFadeColor(Color::White(), 0.0f, true, true);
}

bool Selectable::IsInteractable() const {
  if (!_interactable || !IsActiveAndEnabled()) return false;
  const SceneObject* owner = Owner();
  return !owner || CanvasGroup::GroupsAllowInteraction(*owner);
}

void Selectable::OnCanvasGroupChanged() {
  if (IsActiveAndEnabled()) EvaluateAndTransition(false);
}

void Selectable::OnPointerDown(const PointerEventDataPtr& eventData) {
  // A null event passes as a primary press.
  if (eventData && eventData->Button() != InputButton::Left) return;
  if (IsInteractable())
    if (EventSystem* system = EventSystem::Current())
      system->SetSelectedGameObject(Handle<SceneObject>(Owner()));
  // Set even when the control is not interactable; the disabled colour then wins over the pressed
  // one.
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

}  // namespace Eng
