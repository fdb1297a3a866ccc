/*
 * Pins the exact results of number formatting and parsing, composite formatting, UTF-16 helpers
 * and string operations. Most tests are tables of inputs and expected texts, chosen at the points
 * where a rule changes: rounding halves, switching to an exponent, leaving a type's range, cutting
 * a surrogate pair. The one-walk UTF-16 substring is instead compared with a simple reference
 * version over many cuts, including malformed text and lengths close to the largest size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/runtime/exceptions.h"
#include "platform/runtime/format.h"
#include "platform/runtime/number_format.h"
#include "platform/runtime/number_parse.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/utf16.h"

namespace System {
namespace {

// Seven significant digits are kept and trailing zeros dropped. The exponent form starts at 1E+07,
// where the whole part no longer fits in seven digits, and below 0.0001 on the small side.
// Negative zero prints without its sign.
TEST(NumberFormatTest, SingleGeneralFormHasSevenDigits) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {1.5f, "1.5"},
      {0.1000061f, "0.1000061"},
      {-2.0f, "-2"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {3.0517578125e-05f, "3.051758E-05"},
      {0.0001f, "0.0001"},
      {1234567.0f, "1234567"},
      {12345678.0f, "1.234568E+07"},
      {10000000.0f, "1E+07"},
      {0.1f, "0.1"},
      {1.0f / 3.0f, "0.3333333"},
      {100.0f, "100"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
  };
  for (auto& c : cases) EXPECT_EQ(FormatSingle(c.value), c.text) << c.text;
}

// The general form of a double has fifteen digits, so 1e15 is the first power of ten written with
// an exponent. "R" lengthens the text only when the short form would not read back to the same
// value: 0.1 stays short, a third needs seventeen digits. The literal 16777217.0f is already
// 16777216 as a float, before any formatting.
TEST(NumberFormatTest, DoubleGeneralAndRoundTrip) {
  EXPECT_EQ(FormatDouble(0.1), "0.1");
  EXPECT_EQ(FormatDouble(1.0 / 3.0), "0.333333333333333");
  EXPECT_EQ(FormatDouble(1e15), "1E+15");
  EXPECT_EQ(FormatDouble(123456789012345.0), "123456789012345");
  EXPECT_EQ(FormatDouble(0.1, "R"), "0.1");
  EXPECT_EQ(FormatDouble(1.0 / 3.0, "R"), "0.33333333333333331");
  EXPECT_EQ(FormatSingle(0.1f, "R"), "0.1");
  EXPECT_EQ(FormatSingle(16777217.0f, "R"), "16777216");
  EXPECT_EQ(FormatSingle(1.00000012f, "R"), "1.00000012");
}

// 0.125 and 2.5 are exact in binary, so they are true halves: rounding to even would give 0.12 and
// 2. A negative value that rounds to zero loses its sign, as -0.001 does under "F2".
TEST(NumberFormatTest, FixedAndNumberFormatsRoundHalfAwayFromZero) {
  struct Case {
    double value;
    const char* format;
    const char* text;
  } cases[] = {
      {1.5, "F2", "1.50"},   {0.125, "F2", "0.13"},      {-0.125, "F2", "-0.13"},
      {2.5, "F0", "3"},      {-2.5, "F0", "-3"},         {1234.5678, "F1", "1234.6"},
      {-0.001, "F2", "0.00"}, {1234567.891, "N2", "1,234,567.89"}, {0.5, "F", "0.50"},
      {0.256, "P1", "25.6 %"}, {12345.678, "E2", "1.23E+004"}, {0.0, "F3", "0.000"},
  };
  for (auto& c : cases) EXPECT_EQ(FormatDouble(c.value, c.format), c.text) << c.format;
  // Floats round their seven significant digits, not the binary value.
  EXPECT_EQ(FormatSingle(1.005f, "F2"), "1.01");
  EXPECT_EQ(FormatSingle(0.1f, "F3"), "0.100");
}

// '0' forces a digit and '#' shows one only when it is significant, so zero under "####.##" is an
// empty text. Sections after ';' serve negative values and zero; the negative section writes no
// minus of its own, hence "(3)". Commas at the end scale by a thousand each: 1234567 under "0,,"
// is 1.234567, shown as 1.
TEST(NumberFormatTest, CustomPatterns) {
  struct Case {
    double value;
    const char* format;
    const char* text;
  } cases[] = {
      {1.5, "0.##", "1.5"},       {2.0, "0.##", "2"},         {0.005, "0.##", "0.01"},
      {1.23456, "0.###", "1.235"}, {0.0, "####.##", ""},       {12.345, "####.##", "12.35"},
      {0.5, "####.##", ".5"},      {5.25, "00.0", "05.3"},      {123.0, "00.0", "123.0"},
      {1234567.0, "#,##0", "1,234,567"}, {0.25, "0%", "25%"}, {-1.5, "0.0", "-1.5"},
      {-0.001, "0.##", "0"},       {-3.0, "0;(0)", "(3)"},      {0.0, "0;(0);zero", "zero"},
      {42.0, "'n='0", "n=42"},     {1234567.0, "0,,", "1"},
  };
  for (auto& c : cases) EXPECT_EQ(FormatDouble(c.value, c.format), c.text) << c.format;
}

// "D3" counts digits without the sign, so -7 becomes -007. "X" shows the two's complement at the
// width of the type, eight digits for 32 bits and sixteen for 64. The smallest 64-bit value
// matters because it has no positive counterpart in its type, so a formatter could not simply
// negate it.
TEST(NumberFormatTest, Integers) {
  EXPECT_EQ(FormatInt32(-42), "-42");
  EXPECT_EQ(FormatInt32(7, "D3"), "007");
  EXPECT_EQ(FormatInt32(-7, "D3"), "-007");
  EXPECT_EQ(FormatInt32(255, "X2"), "FF");
  EXPECT_EQ(FormatInt32(10, "x4"), "000a");
  EXPECT_EQ(FormatInt32(-1, "X"), "FFFFFFFF");
  EXPECT_EQ(FormatInt64(-1, "X"), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(FormatInt32(5, "F2"), "5.00");
  EXPECT_EQ(FormatInt32(1234567, "N0"), "1,234,567");
  EXPECT_EQ(FormatInt32(5, "00"), "05");
  EXPECT_EQ(FormatInt64(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(FormatUInt64(18446744073709551615ull), "18446744073709551615");
  EXPECT_THROW(FormatInt32(1, "Q"), FormatException);
}

// A positive width aligns right and a negative one left. In "{{{0}}}" the outer doubled braces are
// literal and the inner pair is the item. An empty optional and nullptr both print as nothing.
// Arguments may repeat or come in any order, but an index without an argument, an unclosed item, a
// lone brace and a name in place of an index all throw.
TEST(CompositeFormatTest, ItemsAlignmentEscapesAndErrors) {
  struct Named {
    // Lets the test show that an argument of a class type is printed through its ToString.
    std::string ToString() const { return "named"; }
  };
  EXPECT_EQ(Format("{0} has {1:F2} points", "Ann", 3.14159), "Ann has 3.14 points");
  EXPECT_EQ(Format("[{0,5}|{1,-4}]", 42, "ab"), "[   42|ab  ]");
  EXPECT_EQ(Format("{{{0}}}", true), "{True}");
  EXPECT_EQ(Format("{1}{0}{1}", 'a', 'b'), "bab");
  EXPECT_EQ(Format("{0}", Named{}), "named");
  EXPECT_EQ(Format("{0}|{1}", std::optional<std::string>{}, nullptr), "|");
  EXPECT_EQ(Format("{0:0.0}", 2.25f), "2.3");
  EXPECT_EQ(Format("[{0:####.##}]", 0.0), "[]");
  EXPECT_EQ(Format("{0,3}", "ÿ"), "  ÿ");  // width counts UTF-16 units
  EXPECT_THROW(Format("{1}", 1), FormatException);
  EXPECT_THROW(Format("{0", 1), FormatException);
  EXPECT_THROW(Format("}", 1), FormatException);
  EXPECT_THROW(Format("{x}", 1), FormatException);
}

// Integer style takes white space on both sides and a leading sign, nothing more, so a group
// comma, a decimal point, parentheses, an exponent and a trailing sign are all refused.
TEST(NumberParseTest, Int32FollowsTheIntegerStyle) {
  EXPECT_EQ(TryParseInt32(" 5"), 5);
  EXPECT_EQ(TryParseInt32("+5"), 5);
  EXPECT_EQ(TryParseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(TryParseInt32("5 \t"), 5);
  for (const char* bad : {"", " ", "5x", "1,000", "1.0", "(2)", "--1", "1e3", "0x10", "5-"})
    EXPECT_FALSE(TryParseInt32(bad).has_value()) << bad;
  // One above the largest value. The Try form gives an empty result, as it does for bad syntax;
  // only the throwing form tells the two failures apart.
  EXPECT_FALSE(TryParseInt32("2147483648").has_value());
  EXPECT_THROW(ParseInt32("2147483648"), OverflowException);
  EXPECT_THROW(ParseInt32("abc"), FormatException);
  EXPECT_EQ(ParseInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
}

// Group commas are accepted without checking group sizes, so "1,5" is 15, but a comma before the
// first digit is refused. A digit may be missing on one side of the point, while an exponent needs
// digits both before and after the 'e'.
TEST(NumberParseTest, FloatsAllowGroupsExponentAndSurroundingWhiteSpace) {
  struct Case {
    const char* text;
    float value;
  } cases[] = {
      {"1.5", 1.5f},  {" -2 ", -2.0f}, {"1,000.5", 1000.5f}, {"1,5", 15.0f},   {".5", 0.5f},
      {"5.", 5.0f},   {"1e3", 1000.0f}, {"1E-2", 0.01f},     {"+0.1", 0.1f},   {"0.1", 0.1f},
  };
  for (auto& c : cases) {
    auto v = TryParseSingle(c.text);
    // ASSERT, not EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_EQ(*v, c.value) << c.text;
  }
  for (const char* bad : {"", "abc", "1.2.3", "(2)", "1e", "e5", ",5", "2-", "1 2"})
    EXPECT_FALSE(TryParseSingle(bad).has_value()) << bad;
  // Both inputs were refused just above under the default style; Any adds the flags for
  // parentheses and a trailing sign, and either notation makes the value negative.
  EXPECT_EQ(TryParseSingle("(2)", NumberStyles::Any), -2.0f);
  EXPECT_EQ(TryParseSingle("2-", NumberStyles::Any), -2.0f);
  // Too large and too small are treated differently: 1e39 exceeds the largest float and throws,
  // while 1e-50 quietly becomes zero.
  EXPECT_THROW(ParseSingle("1e39"), OverflowException);
  EXPECT_EQ(ParseSingle("1e-50"), 0.0f);
  EXPECT_DOUBLE_EQ(ParseDouble("0.1"), 0.1);
}

// Case and surrounding blanks are ignored, but the words must be exact: "1" and "yes" are not
// booleans, and an empty text is a format error.
TEST(NumberParseTest, Booleans) {
  EXPECT_EQ(TryParseBool("True"), true);
  EXPECT_EQ(TryParseBool(" false "), false);
  EXPECT_EQ(TryParseBool("TRUE"), true);
  EXPECT_FALSE(TryParseBool("1").has_value());
  EXPECT_FALSE(TryParseBool("yes").has_value());
  EXPECT_THROW(ParseBool(""), FormatException);
}

// Positions and lengths count UTF-16 units, not bytes or characters. The emoji text has 1 + 2 + 1
// = 4 units in 6 bytes, so a prefix of 3 units is 5 bytes long, and a prefix of 2 units cuts the
// pair and leaves U+FFFD in its place. Unit 4 is one past the end and throws.
TEST(Utf16Test, LengthsConversionsAndCuts) {
  const std::string cyrillic = "Привет";
  const std::string arabic = "مرحبا";
  const std::string emoji = "a\xF0\x9F\x98\x80z";  // U+1F600 needs a surrogate pair
  EXPECT_EQ(Utf16Length(cyrillic), 6u);
  EXPECT_EQ(Utf16Length(arabic), 5u);
  EXPECT_EQ(Utf16Length(emoji), 4u);
  EXPECT_EQ(ToUtf16(emoji).size(), 4u);
  EXPECT_EQ(FromUtf16(ToUtf16(emoji)), emoji);
  EXPECT_EQ(Utf16Substring(cyrillic, 1, 3), "рив");
  EXPECT_EQ(Utf16Prefix(emoji, 3), emoji.substr(0, 5));
  EXPECT_EQ(Utf16Prefix(emoji, 2), "a\xEF\xBF\xBD");  // the cut pair becomes U+FFFD
  EXPECT_EQ(Utf16UnitAt(emoji, 1), 0xD83D);
  EXPECT_THROW(Utf16UnitAt(emoji, 4), IndexOutOfRangeException);
  EXPECT_THROW(Utf16Substring(cyrillic, 7), ArgumentOutOfRangeException);
  EXPECT_EQ(FromUtf16(u"\xD800x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(Utf16Length("\xFF\xFE"), 2u);  // malformed bytes count as U+FFFD each
  EXPECT_EQ(ReverseByCodePoint("abв"), "вba");
}

// The substring as the whole text converted to UTF-16 and cut there: what
// the one-walk Utf16Substring must give, result and exception alike.
std::string SubstringOfWholeConversion(std::string_view utf8, std::size_t start,
                                       std::size_t length) {
  const std::u16string units = ToUtf16(utf8);
  // This check must come first, because the subtractions below would wrap for a start beyond the
  // end.
  if (start > units.size()) throw ArgumentOutOfRangeException("startIndex");
  if (length == std::string::npos) length = units.size() - start;
  // Compares with what is left instead of adding start and length, since a length near the largest
  // size would make that sum wrap.
  if (length > units.size() - start) throw ArgumentOutOfRangeException("length");
  return FromUtf16(std::u16string_view(units).substr(start, length));
}

std::string SubstringOrThrown(std::string (*substring)(std::string_view, std::size_t, std::size_t),
                              std::string_view utf8, std::size_t start, std::size_t length) {
  // Turns the exception into text, so that results and failures go through the same comparison.
  // The parameter name is part of it: when both arguments are out of range, the two versions must
  // also agree on which one they report.
  try {
    return substring(utf8, start, length);
  } catch (const ArgumentOutOfRangeException& e) {
    return "throws " + e.ParamName();
  }
}

// Each text is cut at every start and length up to two units past its end, so the sweep covers
// cuts inside surrogate pairs as well as both exceptions. The shorter lists of awkward bytes check
// that both versions count the same units for malformed input.
TEST(Utf16Test, SubstringMatchesTheWholeConversionAtEveryCut) {
  const std::string texts[] = {
      "",
      "plain",
      "\xF0\x9F\x98\x80",                          // one surrogate pair
      "a\xF0\x9F\x98\x80z\xF0\x9F\x8E\x88",          // pairs inside and at the end
      "\xF0\x9F\x98\x80\xF0\x9F\x98\x81Пр",          // pairs at the start, two-byte letters
      "x\xFF\xC3(\xE2\x82y\xF0\x9F\x98",              // malformed and cut-short sequences
      "\xED\xA0\x80q\xF4\x90\x80\x80",                // an encoded surrogate, beyond U+10FFFF
  };
  const std::size_t npos = std::string::npos;
  for (const auto& text : texts) {
    const std::size_t units = Utf16Length(text);
    for (std::size_t start = 0; start <= units + 2; ++start) {
      // These lengths probe overflow. npos means "to the end", whereas npos - 1 is an ordinary
      // length that is far too long; added to a start of 2 it would wrap to 0. npos - start is the
      // length whose sum with start lands exactly on npos.
      std::vector<std::size_t> lengths{npos, npos - 1, npos - start};
      for (std::size_t length = 0; length <= units + 2; ++length) lengths.push_back(length);
      for (std::size_t length : lengths) {
        // Utf16Substring is passed as a function pointer, so its signature must match the
        // reference version's, and its default arguments do not apply: both numbers are always
        // given.
        EXPECT_EQ(SubstringOrThrown(&Utf16Substring, text, start, length),
                  SubstringOrThrown(&SubstringOfWholeConversion, text, start, length))
            << "text of " << text.size() << " bytes, start " << start << ", length " << length;
      }
    }
  }
}

// Empty pieces survive a split by default, including the one after a trailing comma, and splitting
// an empty text gives one empty piece, not none. The no-break space is two bytes in UTF-8, which a
// trim working byte by byte would miss. "B" sorts before "a" by code (0x42 against 0x61), but
// after it once case is ignored.
TEST(StringUtilTest, SplitTrimAndCase) {
  EXPECT_EQ(Split("a,,b,", ','), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(Split("a,,b,", ',', SplitOptions::RemoveEmptyEntries),
            (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Split("a | b", "|", SplitOptions::TrimEntries),
            (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Split("", ','), (std::vector<std::string>{""}));
  EXPECT_EQ(SplitAny("a;b,c", ";,"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Trim("\xC2\xA0 x y\t\n"), "x y");  // no-break space is white space
  EXPECT_EQ(Trim("--x--", "-"), "x");
  EXPECT_TRUE(IsNullOrWhiteSpace(" \t"));
  EXPECT_EQ(ToUpperInvariant("lessonId ёж"), "LESSONID ЁЖ");
  EXPECT_EQ(ToLowerInvariant("ANY Привет"), "any привет");
  EXPECT_TRUE(EqualsIgnoreCase("Teacher", "TEACHER"));
  EXPECT_FALSE(EqualsIgnoreCase("Teacher", "Teachers"));
  EXPECT_LT(CompareOrdinal("B", "a"), 0);
  EXPECT_GT(CompareOrdinalIgnoreCase("B", "a"), 0);
  EXPECT_TRUE(ContainsIgnoreCase("OpenStore", "store"));
  EXPECT_EQ(Replace("a-b-c", "-", "+"), "a+b+c");
}

// The first character is a surrogate pair and fills units 0 and 1, so the match is at 2, although
// its byte offset is 4. A start equal to the length is still valid, as the empty value found at 4
// shows; one step further throws, and so does -1.
TEST(StringUtilTest, IndexOfCountsUtf16UnitsAndComparesOrdinally) {
  using C = StringComparison;
  EXPECT_EQ(IndexOf("abab", "ab", 1, C::Ordinal), 2);
  EXPECT_EQ(IndexOf("abab", "ab", 3, C::Ordinal), -1);
  EXPECT_EQ(IndexOf("abab", "", 4, C::Ordinal), 4);
  EXPECT_EQ(IndexOf("xAB", "ab", 0, C::Ordinal), -1);
  EXPECT_EQ(IndexOf("xAB", "ab", 0, C::OrdinalIgnoreCase), 1);
  EXPECT_EQ(IndexOf("xAB", "ab", 0, C::CurrentCultureIgnoreCase), 1);
  EXPECT_EQ(IndexOf("xAB", "AB", 0, C::InvariantCulture), 1);
  EXPECT_EQ(IndexOf("\xF0\x9F\x98\x80\xC3\xA9t\xC3\xA9", "\xC3\x89T", 0, C::OrdinalIgnoreCase), 2);  // after a surrogate pair
  EXPECT_EQ(IndexOf("\xF0\x9F\x98\x80\xC3\xA9t\xC3\xA9", "\xC3\x89T", 0, C::Ordinal), -1);
  EXPECT_THROW(IndexOf("ab", "a", 3, C::Ordinal), ArgumentOutOfRangeException);
  EXPECT_THROW(IndexOf("ab", "a", -1, C::Ordinal), ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace System
