#pragma once
// The right-to-left text shaping component the localized labels use, over
// GNU FriBidi (the Unicode bidirectional algorithm and Arabic shaping).
//
// - IsRightToLeftInput(text): whether the text holds a character whose
//   bidirectional class is right-to-left (R: Hebrew and the like) or Arabic
//   letter (AL).
// - Fix(text, fixTextTags, preserveNumbers, farsi): the text prepared for a
//   label that lays characters out from the left, in the form the caller
//   then reverses code point by code point. After that reversal the text is
//   in left-to-right visual order, read as a right-to-left paragraph:
//     * Arabic and Persian letters take their joining forms (isolated,
//       initial, medial, final presentation forms) and lam-alef its
//       ligature; combining marks stay with their letters;
//     * runs of left-to-right text (Latin words, digits with their
//       separators) keep their own reading order inside the right-to-left
//       line, mirrored characters (brackets) are mirrored;
//     * without preserveNumbers the digits 0-9 become Arabic-Indic digits
//       (U+0660..), or Persian ones (U+06F0..) with farsi;
//     * with fixTextTags a rich-text tag "<...>" is one neutral unit that
//       reads forwards, and an opening tag and the closing tag of the same
//       name that follows it in the result trade places, so the pair still
//       encloses the same characters; without it tags are plain characters.
//   Each line (split at '\n') is a paragraph of its own; the lines keep
//   their order.
#include <string>
#include <string_view>

namespace Quarn::Engine::Localization {

struct RtlTextSupport {
  static bool IsRightToLeftInput(std::string_view text);
  static bool IsRightToLeftCharacter(char32_t c);
  static std::string Fix(std::string_view text, bool fixTextTags, bool preserveNumbers, bool farsi);
};

}  // namespace Quarn::Engine::Localization
