#pragma once
// Character encodings of files, as the runtime library offers them: the
// conversion between the program's UTF-8 text and the bytes of one encoding,
// and the encoding's byte-order mark (its "preamble"), which whole-file
// writers put first.
//
//   UTF8()              UTF-8, mark EF BB BF
//   UTF8WithoutBom()    UTF-8, no mark
//   Unicode()           UTF-16 little-endian, mark FF FE
//   BigEndianUnicode()  UTF-16 big-endian, mark FE FF
//   ASCII()             7-bit; a code point above U+007F is written as '?',
//                       a byte above 0x7F reads as '?'
//   Latin1()            ISO 8859-1; a code point above U+00FF is written as
//                       '?', every byte reads as U+0000..U+00FF
//
// Malformed input (UTF-8 bytes that are no character, an unpaired UTF-16
// surrogate, an odd last byte of UTF-16) becomes U+FFFD, as in the runtime.
// An encoding is a plain value made by the functions below; two are equal
// when they write the same bytes (so UTF8() differs from UTF8WithoutBom()).
// Where an encoding may be absent (std::optional), UTF8() is meant.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace System::Text {

class Encoding {
 public:
  using Bytes = std::vector<std::uint8_t>;

  static Encoding UTF8() { return Encoding(Kind::Utf8, true); }
  static Encoding UTF8WithoutBom() { return Encoding(Kind::Utf8, false); }
  static Encoding Unicode() { return Encoding(Kind::Utf16LittleEndian, true); }
  static Encoding BigEndianUnicode() { return Encoding(Kind::Utf16BigEndian, true); }
  static Encoding ASCII() { return Encoding(Kind::Ascii, false); }
  static Encoding Latin1() { return Encoding(Kind::Latin1, false); }

  // The byte-order mark (empty for ASCII, Latin-1 and UTF-8 without a mark).
  Bytes GetPreamble() const;
  // The text's bytes, without the mark.
  Bytes GetBytes(std::string_view utf8) const;
  // The bytes as UTF-8 text; a mark at the start is not skipped here.
  std::string GetString(std::span<const std::uint8_t> bytes) const;

  // The text of a whole file as the runtime's readers decode it: a UTF-8,
  // UTF-16 LE or UTF-16 BE mark at the start selects that encoding and is
  // skipped; otherwise the bytes are read in `fallback`.
  static std::string DecodeDetectingByteOrderMark(std::span<const std::uint8_t> bytes,
                                                  const Encoding& fallback);

  bool operator==(const Encoding&) const = default;

 private:
  enum class Kind { Utf8, Utf16LittleEndian, Utf16BigEndian, Ascii, Latin1 };
  Encoding(Kind kind, bool mark) : _kind(kind), _mark(mark) {}

  Kind _kind;
  bool _mark;
};

}  // namespace System::Text
