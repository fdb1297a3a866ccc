/*
 * Holds the values that describe a piece of scene text, with plain accessors that store what they
 * are given without checking it. Describe lists the same fields by name for the runtime's type
 * description, so a new field has to be added there as well as in the class.
 */
#pragma once
// A 3-D text in the scene: its text, colour and size as data (nothing is
// drawn).
#include <string>

#include "platform/engine/scene/component.h"
#include "platform/engine/math/color.h"
#include "platform/runtime/described.h"

namespace Eng {

class TextMesh : public Component {
  SYSTEM_CLASS(TextMesh, "Engine.TextMesh", Component)
  static void Describe(auto& t) {
    t.Field("_text", &TextMesh::_text)
        .Field("_color", &TextMesh::_color)
        .Field("_fontSize", &TextMesh::_fontSize)
        .Field("_characterSize", &TextMesh::_characterSize);
  }

 public:
  // The class does no work per frame, so it opts out of frame calls.
  TextMesh() { SetReceivesFrameCalls(false); }

  const std::string& Text() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }
  Eng::Color Color() const { return _color; }
  void SetColor(Eng::Color color) { _color = color; }
  int FontSize() const { return _fontSize; }
  void SetFontSize(int size) { _fontSize = size; }
  float CharacterSize() const { return _characterSize; }
  void SetCharacterSize(float size) { _characterSize = size; }

  std::string _text;
  Eng::Color _color = Eng::Color::White();
  int _fontSize = 0;
  float _characterSize = 1.0f;
};

}  // namespace Eng
