/*
 * Switches a crystal between its plain and lit pictures and arms its button for one click at a
 * time. The lit state is not stored: IsLit reads it back from the renderer's current sprite.
 */
#include "classroom/framework/props/crystal.h"

namespace Halcyra::App::Classroom::Activities {

void Crystal::SetCrystalVisible(bool visible) {
  SetLighting(false);
  SetInteractable(false, nullptr);
  if (_spriteRenderer) _spriteRenderer->SetEnabled(visible);
}

void Crystal::SetInteractable(bool on, std::function<void()> handler) {
  if (_button) _button->SetEnabled(on);
  _handler = std::move(handler);
}

void Crystal::SetLighting(bool on) {
  if (_spriteRenderer) _spriteRenderer->SetSprite(on ? _lightSprite : _sprite);
}

void Crystal::ButtonClickHandler() {
  SetLighting(true);
  // The handler may make this crystal tappable again: take it first.
  auto handler = std::move(_handler);
  _handler = nullptr;
  // Has to run before the handler, or it would switch off a button the handler had just switched
  // on.
  SetInteractable(false, nullptr);
  if (handler) handler();
}

bool Crystal::IsLit() const { return _spriteRenderer && _spriteRenderer->Sprite() == _lightSprite; }

bool Crystal::IsInteractable() const { return _button && _button->Enabled(); }

}  // namespace Halcyra::App::Classroom::Activities
