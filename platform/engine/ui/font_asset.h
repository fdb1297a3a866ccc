#pragma once
// A font asset of rich-text labels, as far as text code asks it: which
// characters it has. Its character set is `_characters` (the code points of
// that text) or, while that is empty, the default set: Basic Latin
// (U+0020..U+007E), Latin-1 (U+00A0..U+00FF), Cyrillic (U+0400..U+04FF),
// Arabic (U+0600..U+06FF) and the Arabic presentation forms
// (U+FB50..U+FDFF, U+FE70..U+FEFF). Nothing is rendered.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/scene/data_asset.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

class FontAsset : public DataAsset {
  SYSTEM_CLASS(FontAsset, "Engine.FontAsset", DataAsset)

 public:
  static void Describe(auto& t) { t.Field("_characters", &FontAsset::_characters); }

  FontAsset() = default;

  const std::string& Characters() const { return _characters; }
  void SetCharacters(std::string characters) { _characters = std::move(characters); }
  bool HasCharacter(char32_t c) const;
  // Whether every code point of the text is in the set; the missing ones,
  // each once, in the order they first appear, go to `missing`.
  bool HasCharacters(std::string_view text, std::vector<char32_t>& missing) const;

 private:
  std::string _characters;
};

}  // namespace Eng
