/*
 * Draws the composite number forms by switching renderers and child objects on and off. For each
 * form CheckNumber decides whether a value is accepted, and SetNumber draws it and then stores it
 * in _currentNumber. Forms that use pictures look them up before touching a renderer, so a failed
 * lookup leaves both the display and the stored value as they were. The mixed number draws through
 * one active child, and the masked variants pass a mask mode on to the sprites.
 */
#include "appservices/numbers/composite_numbers.h"

#include <string>

namespace Halcyra::Gamelib::Numbers {

using Eng::Handle;
using Eng::SpriteRenderer;

// --- TenFrame ------------------------------------------------------------

bool TenFrame::CheckNumber(int value) {
  // With ten cells, 0 to 10 pass and 11 is refused. The current value is refused as well, so a
  // repeat draws nothing.
  return value != _currentNumber && value >= 0 && static_cast<std::size_t>(value) <= _items.size();
}

void TenFrame::SetNumber(int value) {
  for (int i = 0; i < value; ++i) _items[static_cast<std::size_t>(i)]->SetEnabled(true);
  // Going from 7 to 2 disables cells 2 to 6. On the first drawing _currentNumber is -1, so this
  // loop does not run and the cells above keep their template state.
  for (int i = value; i < _currentNumber; ++i) _items[static_cast<std::size_t>(i)]->SetEnabled(false);
  _currentNumber = value;
}

// --- Hands ---------------------------------------------------------------

bool Hands::CheckNumber(int value) { return value != _currentNumber && value >= 1 && value <= 10; }

void Hands::SetNumber(int value) {
  if (value <= 5) {
    const std::string& picture = SpriteAt(_numbers, value - 1);
    _sprite->SetEnabled(true);
    _sprite->SetSprite(picture);
    _left->SetEnabled(false);
    _right->SetEnabled(false);
  } else {
    // The right hand shares the one-hand table: 8 reads index 2, the entry that 3 uses above.
    const std::string& picture = SpriteAt(_numbers, value - 6);
    _sprite->SetEnabled(false);
    _left->SetEnabled(true);
    _right->SetEnabled(true);
    _right->SetSprite(picture);
  }
  _currentNumber = value;
}

// --- DoubleNumber --------------------------------------------------------

void DoubleNumber::Awake() { _transform = GetTransform(); }

void DoubleNumber::SetNumber(int value) {
  if (_text) {
    _text->SetText(std::to_string(value));
  } else if (value > 9) {
    // For 42 these are entries 4 and 2. With ten entries, 100 asks for entry 10 and fails here,
    // before anything changes.
    const std::string& ten = SpriteAt(_numbers, value / 10);
    const std::string& unit = SpriteAt(_numbers, value % 10);
    _sprite->SetEnabled(false);
    _ten->SetActive(true);
    _tenSprite->SetSprite(ten);
    _unitSprite->SetSprite(unit);
  } else {
    const std::string& digit = SpriteAt(_numbers, value);
    _sprite->SetEnabled(true);
    _sprite->SetSprite(digit);
    _ten->SetActive(false);
  }
  _currentNumber = value;
}

void DoubleNumber::Highlight(Eng::Color color) {
  Handle<Eng::Renderer> renderer = _text->GetRenderer();
  // Through the shared slot, so that the renderer makes its own instance and
  // the highlighted material itself keeps its glow.
  renderer->SetSharedMaterial(_textHighlightedMaterial);
  renderer->GetMaterial()->SetColor("_GlowColor", color);
}

void DoubleNumber::Unhighlight() { _text->GetRenderer()->SetMaterial(_textDefaultMaterial); }

void MaskInteractiveDoubleNumber::SetMaskInteraction(Eng::SpriteMaskInteraction mode) {
  _sprite->SetMaskInteraction(mode);
  _tenSprite->SetMaskInteraction(mode);
  _unitSprite->SetMaskInteraction(mode);
  for (const auto& sprite : _maskInteractiveSprites) sprite->SetMaskInteraction(mode);
}

// --- MixedNumber ---------------------------------------------------------

void MixedNumber::Awake() {
  if (_type != Type::Count) SetInfo(_type, _number);
}

int MixedNumber::_minValue() const { return _current ? _current->MinValue() : 1; }

// The current value is not compared, so a repeat passes. The minimum belongs to the child drawn
// last: after hands, a switch to the ten frame with 0 is refused.
bool MixedNumber::CheckNumber(int value) { return value >= _minValue(); }

void MixedNumber::SetNumber(int value) {
  if (_current) _current->GetSceneObject()->SetActive(false);
  switch (_currentType) {
    case Type::Dice: _current = _dice; break;
    case Type::Hands: _current = _hands; break;
    case Type::TenFrame: _current = _tenFrame; break;
    default: _current = _simpleNumber; break;
  }
  _current->GetSceneObject()->SetActive(true);
  // The child may refuse the value by its own rules; the mixed number stores it regardless.
  _current->SetCurrentNumber(value);
  _currentNumber = value;
}

void MixedNumber::SetInfo(Type type, int number) {
  // The form must be set before the number, because SetNumber picks the child from _currentType.
  _currentType = type;
  SetCurrentNumber(number);
}

void MaskInteractiveMixedNumber::Awake() {
  // The base step comes first so that sprites made while drawing the template's number are
  // collected too.
  MixedNumber::Awake();
  _maskInteractiveSprites = GetComponentsInChildren<SpriteRenderer>(true);
}

void MaskInteractiveMixedNumber::SetMaskInteraction(Eng::SpriteMaskInteraction mode) {
  for (const auto& sprite : _maskInteractiveSprites) sprite->SetMaskInteraction(mode);
  if (CurrentType() == Type::Dice)
    for (const auto& sprite : GetComponentsInChildren<SpriteRenderer>(true)) sprite->SetMaskInteraction(mode);
}

void MaskInteractiveMixedNumber::SetNumber(int value) {
  MixedNumber::SetNumber(value);
  // Nothing collected yet while the awake step draws the template's number.
  if (CurrentType() != Type::Dice || _maskInteractiveSprites.empty()) return;
  const auto mode = _maskInteractiveSprites.front()->MaskInteraction();
  for (const auto& sprite : GetComponentsInChildren<SpriteRenderer>(true)) sprite->SetMaskInteraction(mode);
}

}  // namespace Halcyra::Gamelib::Numbers
