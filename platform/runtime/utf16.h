#pragma once
// Text is UTF-8 inside the program. Wherever the application counts
// characters, indexes them or writes a string to the wire it means UTF-16 code
// units (as its runtime library does); these helpers convert at that boundary.
// Malformed UTF-8 bytes and unpaired surrogates become U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

namespace System {

// Number of UTF-16 code units the text takes.
std::size_t Utf16Length(std::string_view utf8);
std::u16string ToUtf16(std::string_view utf8);
std::string FromUtf16(std::u16string_view utf16);

// The code unit at a UTF-16 index (throws IndexOutOfRangeException).
char16_t Utf16UnitAt(std::string_view utf8, std::size_t index);
// Substring by UTF-16 index and length, as the runtime's Substring does
// (throws ArgumentOutOfRangeException when out of range). A cut through a
// surrogate pair leaves a U+FFFD in the result.
std::string Utf16Substring(std::string_view utf8, std::size_t start,
                           std::size_t length = std::string::npos);
// The first `count` code units (the whole text when it is shorter).
std::string Utf16Prefix(std::string_view utf8, std::size_t count);

// Decodes one code point at `pos`, advancing it; U+FFFD for a malformed byte.
char32_t DecodeUtf8(std::string_view utf8, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t codePoint);

// Reverses the text code point by code point.
std::string ReverseByCodePoint(std::string_view utf8);

}  // namespace System
