/*
 * Draws a number and then records it, storing _currentNumber only after the sprite or label has
 * changed, and also switches how a label looks, sits or sorts.
 */
#include "appservices/numbers/simple_numbers.h"

#include "platform/engine/scene/transform.h"

namespace Halcyra::Gamelib::Numbers {

void Number::SetNumber(int value) {
  // value - 1 in 64 bits: the smallest int has no predecessor.
  const long long index = static_cast<long long>(value) - 1;
  // With a table of ten sprites, 10 gives index 9 and passes, while 11 gives index 10 and throws.
  if (index < 0 || index >= static_cast<long long>(_numbers.size())) throw System::IndexOutOfRangeException();
  _sprite->SetSprite(_numbers[static_cast<std::size_t>(index)]);
  _currentNumber = value;
}

void TextNumber::SetNumber(int value) {
  _text->SetText(std::to_string(value));
  _currentNumber = value;
}

void SelectableTextNumber::Select(bool select) {
  // A fresh number is unselected, so Select(false) returns here and the label keeps its own colour
  // until a first Select(true).
  if (select == _isSelected) return;
  _isSelected = select;
  _selected->SetActive(select);
  _text->SetColor(select ? _selectedColor : _normalColor);
}

Eng::Vector3 LightableTextNumber::Position() const { return GetTransform()->Position(); }

void LightableTextNumber::SetPosition(Eng::Vector3 position) { GetTransform()->SetPosition(position); }

void LightableTextNumber::Highlight() { _text->GetRenderer()->SetSharedMaterial(_textHighlightedMaterial); }

void LightableTextNumber::Unhighlight() { _text->GetRenderer()->SetSharedMaterial(_textDefaultMaterial); }

void DraggableTextNumberWithOutline::RestoreLayers() {
  _draggableObject->RestoreLayers();
  _draggableObject->RestoreSortingLayers();
}

}  // namespace Halcyra::Gamelib::Numbers
