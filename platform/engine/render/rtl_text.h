#pragma once
// Right-to-left text support: the stand-in for the outside shaping component
// that localized labels use. Two operations:
//
// - IsRightToLeftInput(text): whether the text holds a character of a
//   right-to-left script (Hebrew, Arabic, Syriac, Thaana, N'Ko, Samaritan,
//   Mandaic and their extensions, the Hebrew and Arabic presentation forms).
// - Fix(text, fixTextTags, preserveNumbers, farsi): the text prepared for a
//   renderer that lays characters out left to right, in the form that the
//   caller then reverses code point by code point. It does:
//     * joining forms: the Arabic letters U+0621..U+064A and the Persian
//       letters peh, tcheh, jeh, gaf, keheh and Farsi yeh become their
//       isolated, initial, medial or final presentation forms after their
//       neighbours (combining marks U+064B..U+065F and U+0670 are skipped
//       when looking for a neighbour; tatweel joins on both sides; a tag,
//       a digit or any other character ends the join);
//     * numbers: a run of digits (with '.', ',' between digits) is laid out
//       so that it reads left to right after the reversal; with
//       preserveNumbers the digits stay Western digits, otherwise they become
//       Arabic-Indic digits (U+0660..), or Persian ones (U+06F0..) with farsi;
//     * tags: with fixTextTags every rich-text tag "<...>" is laid out so
//       that it reads forwards after the reversal, and an opening tag and the
//       closing tag of the same name that matches it trade places, so the
//       pair still encloses the same characters; an unmatched tag stays where
//       it is. Without it tags are ordinary characters.
//   It does not do: ligatures (lam-alef stays two letters), the
//   bidirectional algorithm for embedded left-to-right words (Latin words
//   come out reversed), mirroring of brackets, or line breaking.
#include <string>
#include <string_view>

namespace Eng {

struct RtlTextSupport {
  static bool IsRightToLeftInput(std::string_view text);
  static bool IsRightToLeftCharacter(char32_t c);
  static std::string Fix(std::string_view text, bool fixTextTags, bool preserveNumbers, bool farsi);
};

}  // namespace Eng
