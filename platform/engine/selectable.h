#pragma once
// The base of the UI controls a pointer can operate (buttons, toggles,
// sliders, ...): whether the control takes input now. The controls
// themselves come with the UI layer.
#include "platform/engine/component.h"

namespace Engine {

class Selectable : public Behaviour {
 public:
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool value) { _interactable = value; }
  // Interactable, enabled and on an active object.
  bool IsInteractable() const { return _interactable && IsActiveAndEnabled(); }

  bool _interactable = true;

 protected:
  Selectable() = default;
};

}  // namespace Engine
