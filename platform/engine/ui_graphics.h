#pragma once
// UI graphics as data: the colour of a graphic, the image, and the text with
// its cached layout. Nothing is drawn.
//
// Text layout (the headless stand-in, monospaced): the text is read as code
// points; '\n' ends a line (it is the last character of that line). Every
// character advances FontSize x 0.5 units; every line is FontSize high. A
// character's cursor position is (column x advance, -line x FontSize), so
// the first character sits at the origin and lines grow downwards. An empty
// text has no characters and no lines. The layout is made again on the
// first read after the text or the font size changed.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"

namespace Engine {

// The base of UI elements that show something: a colour.
class Graphic : public Behaviour {
 public:
  Engine::Color Color() const { return _color; }
  void SetColor(Engine::Color color) { _color = color; }

  Engine::Color _color = Engine::Color::White();

 protected:
  Graphic() { SetReceivesFrameCalls(false); }
};

class Image : public Graphic {
 public:
  Image() = default;
};

struct UICharInfo {
  // The character's top-left point in the text's own space.
  Vector2 cursorPos;
  float charWidth = 0.0f;
};

struct UILineInfo {
  int startCharIdx = 0;
  float height = 0.0f;
  float topY = 0.0f;
};

// What the text's layout gave.
class TextGenerator {
 public:
  int CharacterCount() const { return static_cast<int>(_characters.size()); }
  const std::vector<UICharInfo>& Characters() const { return _characters; }
  int LineCount() const { return static_cast<int>(_lines.size()); }
  const std::vector<UILineInfo>& Lines() const { return _lines; }

 private:
  friend class Text;
  std::vector<UICharInfo> _characters;
  std::vector<UILineInfo> _lines;
};

class Text : public Graphic {
 public:
  Text() = default;

  const std::string& GetText() const { return _text; }
  void SetText(std::string text) {
    _text = std::move(text);
    _layoutDirty = true;
  }
  int FontSize() const { return _fontSize; }
  void SetFontSize(int size) {
    _fontSize = size;
    _layoutDirty = true;
  }
  // The layout of the current text (made again when the text changed).
  const TextGenerator& CachedTextGenerator();

  std::string _text;
  int _fontSize = 14;

 protected:
  void OnAfterDeserialize() override { _layoutDirty = true; }

 private:
  TextGenerator _generator;
  bool _layoutDirty = true;
};

}  // namespace Engine
