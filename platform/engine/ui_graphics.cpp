/*
 * Lays text out on a fixed grid, each character half the font size wide, and caches the result
 * until the layout is marked dirty.
 */
#include "platform/engine/ui_graphics.h"

#include <cstddef>

#include "platform/runtime/utf16.h"

namespace Engine {

const TextGenerator& Text::CachedTextGenerator() {
  if (!_layoutDirty) return _generator;
  _layoutDirty = false;
  _generator._characters.clear();
  _generator._lines.clear();
  const float lineHeight = static_cast<float>(_fontSize);
  const float advance = lineHeight * 0.5f;
  int line = 0;
  int column = 0;
  bool lineOpen = false;
  std::size_t pos = 0;
  while (pos < _text.size()) {
    const char32_t c = System::DecodeUtf8(_text, pos);
    // A line opens with its first character, and a newline is stored as the last character of its
    // line, so "a\n" gives two characters and one line.
    if (!lineOpen) {
      _generator._lines.push_back(
          {static_cast<int>(_generator._characters.size()), lineHeight,
           -static_cast<float>(line) * lineHeight});
      lineOpen = true;
    }
    _generator._characters.push_back(
        {Vector2(static_cast<float>(column) * advance, -static_cast<float>(line) * lineHeight),
         advance});
    ++column;
    if (c == U'\n') {
      ++line;
      column = 0;
      lineOpen = false;
    }
  }
  return _generator;
}

}  // namespace Engine
