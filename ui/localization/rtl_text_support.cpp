#include "ui/localization/rtl_text_support.h"

#include <fribidi.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/runtime/utf16.h"

namespace Quarn::Engine::Localization {

namespace {

// A tag stands in the bidirectional pass as one neutral character.
constexpr char32_t kTagPlaceholder = 0xFFFC;

// One unit of a line: a character, or a whole tag (its text).
struct Unit {
  char32_t c = 0;
  std::string tag;
  bool IsTag() const { return !tag.empty(); }
};

std::vector<char32_t> Decode(std::string_view text) {
  std::vector<char32_t> out;
  std::size_t pos = 0;
  while (pos < text.size()) out.push_back(System::DecodeUtf8(text, pos));
  return out;
}

// The name of a tag ("b" for "<b>" and "</b>", "color" for "<color=red>"),
// and whether it closes.
std::string TagName(const std::string& tag, bool& closing) {
  std::size_t start = 1;
  closing = tag.size() > 2 && tag[1] == '/';
  if (closing) start = 2;
  std::size_t end = start;
  while (end < tag.size() && tag[end] != '>' && tag[end] != '=' && tag[end] != ' ') ++end;
  return tag.substr(start, end - start);
}

// Splits a line into units; with tags, every "<...>" is one unit.
std::vector<Unit> Units(const std::vector<char32_t>& line, bool fixTextTags) {
  std::vector<Unit> units;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (fixTextTags && line[i] == U'<') {
      std::size_t close = i + 1;
      while (close < line.size() && line[close] != U'>' && line[close] != U'<') ++close;
      if (close < line.size() && line[close] == U'>' && close > i + 1) {
        Unit tag;
        for (std::size_t k = i; k <= close; ++k) System::AppendUtf8(tag.tag, line[k]);
        units.push_back(std::move(tag));
        i = close;
        continue;
      }
    }
    units.push_back(Unit{line[i], {}});
  }
  return units;
}

char32_t Digit(char32_t c, bool preserveNumbers, bool farsi) {
  if (preserveNumbers || c < U'0' || c > U'9') return c;
  return (farsi ? 0x06F0 : 0x0660) + (c - U'0');
}

// One paragraph in left-to-right visual order.
std::vector<Unit> VisualLine(const std::vector<char32_t>& line, bool fixTextTags, bool preserveNumbers,
                             bool farsi) {
  std::vector<Unit> units = Units(line, fixTextTags);
  const auto n = static_cast<FriBidiStrIndex>(units.size());
  if (n == 0) return units;
  std::vector<FriBidiChar> chars(units.size());
  for (std::size_t i = 0; i < units.size(); ++i)
    chars[i] = units[i].IsTag() ? kTagPlaceholder : Digit(units[i].c, preserveNumbers, farsi);

  std::vector<FriBidiCharType> types(units.size());
  std::vector<FriBidiBracketType> brackets(units.size());
  std::vector<FriBidiLevel> levels(units.size());
  std::vector<FriBidiArabicProp> joining(units.size());
  std::vector<FriBidiStrIndex> map(units.size());
  for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<FriBidiStrIndex>(i);

  fribidi_get_bidi_types(chars.data(), n, types.data());
  fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
  FriBidiParType base = FRIBIDI_PAR_RTL;
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()))
    return units;
  fribidi_get_joining_types(chars.data(), n, joining.data());
  fribidi_join_arabic(types.data(), n, levels.data(), joining.data());
  fribidi_shape(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC, levels.data(), n, joining.data(), chars.data());
  if (!fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), n, 0, base, levels.data(), chars.data(),
                            map.data()))
    return units;

  std::vector<Unit> visual;
  visual.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const Unit& source = units[static_cast<std::size_t>(map[i])];
    if (source.IsTag()) {
      visual.push_back(source);
    } else if (chars[i] != FRIBIDI_CHAR_FILL) {  // the second letter of a ligature
      visual.push_back(Unit{chars[i], {}});
    }
  }
  if (fixTextTags) {
    // In a right-to-left run a pair comes out closing tag first: put the
    // closing tag back after its opening one.
    for (std::size_t i = 0; i < visual.size(); ++i) {
      if (!visual[i].IsTag()) continue;
      bool closing = false;
      const std::string name = TagName(visual[i].tag, closing);
      if (!closing) continue;
      int depth = 0;
      for (std::size_t j = i + 1; j < visual.size(); ++j) {
        if (!visual[j].IsTag()) continue;
        bool otherClosing = false;
        if (TagName(visual[j].tag, otherClosing) != name) continue;
        if (otherClosing) {
          ++depth;
        } else if (depth > 0) {
          --depth;
        } else {
          std::swap(visual[i].tag, visual[j].tag);
          break;
        }
      }
    }
  }
  return visual;
}

}  // namespace

bool RtlTextSupport::IsRightToLeftCharacter(char32_t c) {
  const FriBidiCharType type = fribidi_get_bidi_type(c);
  return type == FRIBIDI_TYPE_RTL || type == FRIBIDI_TYPE_AL;
}

bool RtlTextSupport::IsRightToLeftInput(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size())
    if (IsRightToLeftCharacter(System::DecodeUtf8(text, pos))) return true;
  return false;
}

std::string RtlTextSupport::Fix(std::string_view text, bool fixTextTags, bool preserveNumbers, bool farsi) {
  // The visual text of every line, then all of it reversed for the caller
  // (each tag reversed too, so the caller's reversal gives it back forwards).
  const std::vector<char32_t> all = Decode(text);
  std::vector<Unit> visual;
  std::vector<char32_t> line;
  for (std::size_t i = 0; i <= all.size(); ++i) {
    if (i == all.size() || all[i] == U'\n') {
      auto shaped = VisualLine(line, fixTextTags, preserveNumbers, farsi);
      visual.insert(visual.end(), shaped.begin(), shaped.end());
      if (i < all.size()) visual.push_back(Unit{U'\n', {}});
      line.clear();
    } else {
      line.push_back(all[i]);
    }
  }
  std::string out;
  for (auto it = visual.rbegin(); it != visual.rend(); ++it) {
    if (it->IsTag())
      out += System::ReverseByCodePoint(it->tag);
    else
      System::AppendUtf8(out, it->c);
  }
  return out;
}

}  // namespace Quarn::Engine::Localization
