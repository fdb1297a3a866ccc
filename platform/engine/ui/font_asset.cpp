/*
 * Tells which characters a font asset covers, decoding UTF-8 text one code point at a time.
 */
#include "platform/engine/ui/font_asset.h"

#include <algorithm>

#include "platform/runtime/utf16.h"

namespace Eng {

bool FontAsset::HasCharacter(char32_t c) const {
  if (!_characters.empty()) {
    std::size_t pos = 0;
    // Decoding moves pos past the code point it read, which is what ends the loop.
    while (pos < _characters.size())
      if (System::DecodeUtf8(_characters, pos) == c) return true;
    return false;
  }
  return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF) || (c >= 0x400 && c <= 0x4FF) ||
         (c >= 0x600 && c <= 0x6FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

bool FontAsset::HasCharacters(std::string_view text, std::vector<char32_t>& missing) const {
  // Old contents must go first, because an empty list at the end is the answer.
  missing.clear();
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = System::DecodeUtf8(text, pos);
    if (!HasCharacter(c) && std::find(missing.begin(), missing.end(), c) == missing.end())
      missing.push_back(c);
  }
  return missing.empty();
}

}  // namespace Eng
