/*
 * Shapes right-to-left text for a caller that reverses the result code point by code point. Fix
 * decodes the UTF-8, cuts it into character, number and tag tokens, swaps the texts of matching
 * tags, and then writes the tokens out in their original order. Characters are shaped from their
 * neighbours, while numbers and tags are written backwards so that the caller's reversal turns
 * them forwards again. The tokens must keep their unshaped letters until the end, because the
 * joining rules look letters up by their base code points.
 */
#include "platform/engine/render/rtl_text.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/runtime/utf16.h"

namespace Eng {
namespace {

// How a letter connects: Right joins only to the letter before it in the text, Dual to both sides,
// None to neither.
enum class Joining : std::uint8_t { None, Right, Dual };

struct Letter {
  char32_t letter;
  char32_t isolated;  // isolated, final, initial, medial follow in that order
  Joining joining;
};

// The forms are reached by adding 0 to 3 to the isolated one: beh is 0xFE8F alone, 0xFE90 final,
// 0xFE91 initial and 0xFE92 medial. Right letters have just the first two, so a letter wrongly
// marked Dual would be given the code point of some other letter.
constexpr Letter kLetters[] = {
    {0x0621, 0xFE80, Joining::None},  {0x0622, 0xFE81, Joining::Right}, {0x0623, 0xFE83, Joining::Right},
    {0x0624, 0xFE85, Joining::Right}, {0x0625, 0xFE87, Joining::Right}, {0x0626, 0xFE89, Joining::Dual},
    {0x0627, 0xFE8D, Joining::Right}, {0x0628, 0xFE8F, Joining::Dual},  {0x0629, 0xFE93, Joining::Right},
    {0x062A, 0xFE95, Joining::Dual},  {0x062B, 0xFE99, Joining::Dual},  {0x062C, 0xFE9D, Joining::Dual},
    {0x062D, 0xFEA1, Joining::Dual},  {0x062E, 0xFEA5, Joining::Dual},  {0x062F, 0xFEA9, Joining::Right},
    {0x0630, 0xFEAB, Joining::Right}, {0x0631, 0xFEAD, Joining::Right}, {0x0632, 0xFEAF, Joining::Right},
    {0x0633, 0xFEB1, Joining::Dual},  {0x0634, 0xFEB5, Joining::Dual},  {0x0635, 0xFEB9, Joining::Dual},
    {0x0636, 0xFEBD, Joining::Dual},  {0x0637, 0xFEC1, Joining::Dual},  {0x0638, 0xFEC5, Joining::Dual},
    {0x0639, 0xFEC9, Joining::Dual},  {0x063A, 0xFECD, Joining::Dual},  {0x0641, 0xFED1, Joining::Dual},
    {0x0642, 0xFED5, Joining::Dual},  {0x0643, 0xFED9, Joining::Dual},  {0x0644, 0xFEDD, Joining::Dual},
    {0x0645, 0xFEE1, Joining::Dual},  {0x0646, 0xFEE5, Joining::Dual},  {0x0647, 0xFEE9, Joining::Dual},
    {0x0648, 0xFEED, Joining::Right}, {0x0649, 0xFEEF, Joining::Right}, {0x064A, 0xFEF1, Joining::Dual},
    {0x067E, 0xFB56, Joining::Dual},  {0x0686, 0xFB7A, Joining::Dual},  {0x0698, 0xFB8A, Joining::Right},
    {0x06A9, 0xFB8E, Joining::Dual},  {0x06AF, 0xFB92, Joining::Dual},  {0x06CC, 0xFBFC, Joining::Dual},
};

constexpr char32_t kTatweel = 0x0640;

const Letter* FindLetter(char32_t c) {
  for (const Letter& l : kLetters)
    if (l.letter == c) return &l;
  return nullptr;
}

bool IsMark(char32_t c) { return (c >= 0x064B && c <= 0x065F) || c == 0x0670; }

// Serves as both test and value: -1 means no digit. Western, Arabic-Indic and Persian digits give
// the same 0 to 9, so Fix can turn one set into another.
int DigitValue(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= 0x0660 && c <= 0x0669) return static_cast<int>(c - 0x0660);
  if (c >= 0x06F0 && c <= 0x06F9) return static_cast<int>(c - 0x06F0);
  return -1;
}

enum class Kind : std::uint8_t { Char, Number, Tag };

// A Char token holds exactly one code point, which Shape and Neighbour rely on when they read
// text[0]. Number and Tag tokens hold a whole run.
struct Token {
  Kind kind;
  std::vector<char32_t> text;
};

// The tag's name: after "<" and an optional "/", up to "=", a blank or ">".
std::u32string TagName(const std::vector<char32_t>& tag, bool& closing) {
  // Index 0 is the "<". Both "<color=red>" and "</color>" give "color", which is how Fix pairs
  // them.
  std::size_t i = 1;
  closing = i < tag.size() && tag[i] == U'/';
  if (closing) ++i;
  std::u32string name;
  for (; i < tag.size() && tag[i] != U'=' && tag[i] != U' ' && tag[i] != U'>'; ++i) name.push_back(tag[i]);
  return name;
}

std::vector<Token> Tokenize(const std::vector<char32_t>& cps, bool fixTextTags) {
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < cps.size();) {
    if (fixTextTags && cps[i] == U'<') {
      const auto end = std::find(cps.begin() + static_cast<long>(i), cps.end(), U'>');
      // Without a ">" further on, the "<" falls through and becomes an ordinary character.
      if (end != cps.end()) {
        const auto stop = static_cast<std::size_t>(end - cps.begin()) + 1;
        tokens.push_back({Kind::Tag, {cps.begin() + static_cast<long>(i), cps.begin() + static_cast<long>(stop)}});
        i = stop;
        continue;
      }
    }
    if (DigitValue(cps[i]) >= 0) {
      Token number{Kind::Number, {}};
      while (i < cps.size()) {
        if (DigitValue(cps[i]) >= 0) {
          number.text.push_back(cps[i++]);
        } else if ((cps[i] == U'.' || cps[i] == U',') && i + 1 < cps.size() && DigitValue(cps[i + 1]) >= 0) {
          // A separator joins the number only when a digit follows it directly: "1.5" is one
          // token, but in "12." the point is left to become a Char token.
          number.text.push_back(cps[i++]);
        } else {
          break;
        }
      }
      tokens.push_back(std::move(number));
      continue;
    }
    tokens.push_back({Kind::Char, {cps[i++]}});
  }
  return tokens;
}

// The neighbouring letter for joining, skipping marks; none at a tag, a
// number or any other character.
const Letter* Neighbour(const std::vector<Token>& tokens, std::size_t index, int step, bool& tatweel) {
  tatweel = false;
  // The index is signed so that stepping back from token 0 gives -1 and ends the loop instead of
  // wrapping round.
  for (long i = static_cast<long>(index) + step; i >= 0 && i < static_cast<long>(tokens.size()); i += step) {
    const Token& t = tokens[static_cast<std::size_t>(i)];
    if (t.kind != Kind::Char) return nullptr;
    const char32_t c = t.text[0];
    if (IsMark(c)) continue;
    if (c == kTatweel) {
      // Tatweel has no entry in the table, so its join is reported through the flag and the result
      // stays null.
      tatweel = true;
      return nullptr;
    }
    return FindLetter(c);
  }
  return nullptr;
}

char32_t Shape(const std::vector<Token>& tokens, std::size_t index) {
  const char32_t c = tokens[index].text[0];
  const Letter* letter = FindLetter(c);
  if (!letter) return c;
  if (letter->joining == Joining::None) return letter->isolated;
  bool prevTatweel = false, nextTatweel = false;
  const Letter* prev = Neighbour(tokens, index, -1, prevTatweel);
  const Letter* next = Neighbour(tokens, index, +1, nextTatweel);
  // The letter before must be Dual, since a Right letter does not connect onwards. In meem, reh,
  // hah the reh ends the join and hah starts a new one in its initial form.
  const bool joinsBefore = prevTatweel || (prev && prev->joining == Joining::Dual);
  // The letter after may be Right or Dual, as both accept a join from the letter before them.
  const bool joinsAfter =
      letter->joining == Joining::Dual && (nextTatweel || (next && next->joining != Joining::None));
  if (joinsBefore && joinsAfter) return letter->isolated + 3;
  if (joinsAfter) return letter->isolated + 2;
  if (joinsBefore) return letter->isolated + 1;
  return letter->isolated;
}

}  // namespace

bool RtlTextSupport::IsRightToLeftCharacter(char32_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
         (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

bool RtlTextSupport::IsRightToLeftInput(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();)
    if (IsRightToLeftCharacter(System::DecodeUtf8(text, pos))) return true;
  return false;
}

std::string RtlTextSupport::Fix(std::string_view text, bool fixTextTags, bool preserveNumbers, bool farsi) {
  std::vector<char32_t> cps;
  for (std::size_t pos = 0; pos < text.size();) cps.push_back(System::DecodeUtf8(text, pos));
  std::vector<Token> tokens = Tokenize(cps, fixTextTags);

  // Opening and matching closing tags trade places.
  std::vector<std::size_t> open;
  // Open tags are kept as a stack of token indexes, and a closing tag looks for the nearest open
  // one of its name. Only the texts are swapped: the tokens stay where they are, so after the
  // reversal the opening tag comes first again.
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != Kind::Tag) continue;
    bool closing = false;
    const auto name = TagName(tokens[i].text, closing);
    if (!closing) {
      open.push_back(i);
      continue;
    }
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
      bool c = false;
      if (TagName(tokens[*it].text, c) == name) {
        std::swap(tokens[*it].text, tokens[i].text);
        // std::next(it).base() is the forward iterator to the matched entry itself. Tags opened
        // after it and still unclosed are dropped with it and keep their places, so a later
        // closing tag cannot pair across this one.
        open.erase(std::next(it).base(), open.end());
        break;
      }
    }
  }

  std::string out;
  // A basic Arabic letter takes two bytes in UTF-8 and its presentation form three, hence the
  // factor of 3/2. It is only an estimate; the string still grows when needed.
  out.reserve(text.size() * 3 / 2);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    switch (t.kind) {
      case Kind::Char:
        // The shaped form goes to the output and not back into the token, or FindLetter would no
        // longer know this letter as its neighbour's neighbour.
        System::AppendUtf8(out, Shape(tokens, i));
        break;
      case Kind::Number:
        // "1.5" is written as "5.1" and reads "1.5" once the caller has reversed it.
        for (auto it = t.text.rbegin(); it != t.text.rend(); ++it) {
          const int digit = DigitValue(*it);
          // Separators have no digit value and are copied as they are. With preserveNumbers the
          // digits also stay as the text had them.
          if (digit < 0 || preserveNumbers)
            System::AppendUtf8(out, *it);
          else
            System::AppendUtf8(out, static_cast<char32_t>((farsi ? 0x06F0 : 0x0660) + digit));
        }
        break;
      case Kind::Tag:
        for (auto it = t.text.rbegin(); it != t.text.rend(); ++it) System::AppendUtf8(out, *it);
        break;
    }
  }
  return out;
}

}  // namespace Eng
