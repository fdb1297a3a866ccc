/*
 * Checks the encodings with tables of byte sequences written out by hand, so that writing and
 * reading are each held to fixed bytes and not merely to each other. One sample text, with
 * characters of one to four UTF-8 bytes, runs through every encoding. Further cases cover
 * malformed input, the choice of encoding by a leading mark, and equality.
 */
#include "platform/runtime/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace System::Text {
namespace {

using Bytes = Encoding::Bytes;

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// "A", e acute, the euro sign and a character outside the basic plane.
const std::string kSample = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";

// The name serves only the failure trace. Encoding has no default constructor, so each table row
// must supply one.
struct Named {
  const char* name;
  Encoding encoding;
};

// The last character of the sample, U+1F600, is the pair D83D DE00 in UTF-16, hence 3D D8 00 DE in
// little-endian order and D8 3D DE 00 in big-endian order. The mark is compared separately from
// the text bytes, and an empty text must give no bytes even where the encoding has a mark.
TEST(TextEncodingTest, EachEncodingWritesItsMarkAndBytes) {
  struct Case {
    Named encoding;
    Bytes preamble;
    Bytes sample;
  } cases[] = {
      {{"UTF8", Encoding::UTF8()},
       {0xEF, 0xBB, 0xBF},
       {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}},
      {{"UTF8WithoutBom", Encoding::UTF8WithoutBom()},
       {},
       {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}},
      {{"Unicode", Encoding::Unicode()},
       {0xFF, 0xFE},
       {0x41, 0x00, 0xE9, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE}},
      {{"BigEndianUnicode", Encoding::BigEndianUnicode()},
       {0xFE, 0xFF},
       {0x00, 0x41, 0x00, 0xE9, 0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00}},
      // One '?' per code point the encoding lacks (the pair counts once).
      {{"ASCII", Encoding::ASCII()}, {}, {0x41, 0x3F, 0x3F, 0x3F}},
      {{"Latin1", Encoding::Latin1()}, {}, {0x41, 0xE9, 0x3F, 0x3F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding.name);
    EXPECT_EQ(c.encoding.encoding.GetPreamble(), c.preamble);
    EXPECT_EQ(c.encoding.encoding.GetBytes(kSample), c.sample);
    EXPECT_EQ(c.encoding.encoding.GetBytes(""), Bytes{});
  }
}

// Pins how many replacements appear as well as where. The cut sequence E2 82 gives one U+FFFD, not
// one per byte, and after a lone surrogate the next unit is still read as "A". In ASCII a high
// byte reads as '?', while in Latin-1 the byte 0x80 is the valid code point U+0080.
TEST(TextEncodingTest, ReadingBackGivesTheTextOrTheReplacements) {
  struct Case {
    Named encoding;
    Bytes bytes;
    std::string text;
  } cases[] = {
      {{"UTF8", Encoding::UTF8()}, {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}, kSample},
      // A mark is text to GetString; only the whole-file readers skip it.
      {{"UTF8 mark", Encoding::UTF8()}, {0xEF, 0xBB, 0xBF, 0x41}, "\xEF\xBB\xBF" "A"},
      {{"UTF8 bad byte", Encoding::UTF8WithoutBom()}, {0x41, 0xFF, 0x42}, "A" + kReplacement + "B"},
      {{"UTF8 cut sequence", Encoding::UTF8()}, {0x41, 0xE2, 0x82}, "A" + kReplacement},
      {{"Unicode", Encoding::Unicode()}, {0x41, 0x00, 0xE9, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE}, kSample},
      {{"Unicode odd last byte", Encoding::Unicode()}, {0x41, 0x00, 0x42}, "A" + kReplacement},
      {{"Unicode lone surrogate", Encoding::Unicode()}, {0x3D, 0xD8, 0x41, 0x00}, kReplacement + "A"},
      {{"BigEndianUnicode", Encoding::BigEndianUnicode()},
       {0x00, 0x41, 0x00, 0xE9, 0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00},
       kSample},
      {{"ASCII", Encoding::ASCII()}, {0x41, 0x7F, 0x80, 0xE9}, "A\x7F??"},
      {{"Latin1", Encoding::Latin1()}, {0x41, 0xE9, 0xFF, 0x80}, "A\xC3\xA9\xC3\xBF\xC2\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding.name);
    EXPECT_EQ(c.encoding.encoding.GetString(c.bytes), c.text);
  }
}

// The bad byte becomes U+FFFD first and is then encoded: EF BF BD in UTF-8, FD FF in little-endian
// UTF-16. ASCII cannot hold U+FFFD, so there it ends as '?'.
TEST(TextEncodingTest, MalformedProgramTextIsWrittenAsReplacements) {
  const std::string bad = "A\xFF";
  EXPECT_EQ(Encoding::UTF8().GetBytes(bad), (Bytes{0x41, 0xEF, 0xBF, 0xBD}));
  EXPECT_EQ(Encoding::Unicode().GetBytes(bad), (Bytes{0x41, 0x00, 0xFD, 0xFF}));
  EXPECT_EQ(Encoding::ASCII().GetBytes(bad), (Bytes{0x41, 0x3F}));
}

// The same byte E9 shows the fallback at work: it is a whole character in Latin-1 but an
// unfinished sequence in UTF-8. Two bytes of the three-byte UTF-8 mark do not count as a mark and
// stay in the text, and a mark with nothing after it gives empty text.
TEST(TextEncodingTest, AByteOrderMarkWinsOverTheGivenEncoding) {
  struct Case {
    const char* name;
    Bytes bytes;
    Encoding fallback;
    std::string text;
  } cases[] = {
      {"UTF-8 mark, Latin-1 asked", {0xEF, 0xBB, 0xBF, 0xC3, 0xA9}, Encoding::Latin1(), "\xC3\xA9"},
      {"UTF-8 mark, UTF-8 without mark asked", {0xEF, 0xBB, 0xBF, 0x41}, Encoding::UTF8WithoutBom(), "A"},
      {"UTF-16 LE mark, ASCII asked", {0xFF, 0xFE, 0x41, 0x00}, Encoding::ASCII(), "A"},
      {"UTF-16 BE mark, UTF-8 asked", {0xFE, 0xFF, 0x00, 0x41}, Encoding::UTF8(), "A"},
      {"a mark alone", {0xFF, 0xFE}, Encoding::UTF8(), ""},
      {"no mark: the given encoding", {0xE9}, Encoding::Latin1(), "\xC3\xA9"},
      {"no mark: UTF-8", {0xE9}, Encoding::UTF8(), kReplacement},
      {"no mark: UTF-16", {0x41, 0x42}, Encoding::Unicode(), "\xE4\x89\x81"},  // U+4241
      {"half a UTF-8 mark", {0xEF, 0xBB}, Encoding::Latin1(), "\xC3\xAF\xC2\xBB"},
      {"empty", {}, Encoding::Unicode(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Encoding::DecodeDetectingByteOrderMark(c.bytes, c.fallback), c.text);
  }
}

// Equality compares the kind and the mark flag. The two UTF-8 forms differ only in the flag; ASCII
// and Latin-1 both lack a mark and differ only in kind.
TEST(TextEncodingTest, EncodingsAreEqualWhenTheyWriteTheSameBytes) {
  EXPECT_EQ(Encoding::UTF8(), Encoding::UTF8());
  EXPECT_NE(Encoding::UTF8(), Encoding::UTF8WithoutBom());
  EXPECT_NE(Encoding::Unicode(), Encoding::BigEndianUnicode());
  EXPECT_NE(Encoding::ASCII(), Encoding::Latin1());
}

}  // namespace
}  // namespace System::Text
