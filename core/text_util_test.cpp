/*
 * Checks the text helpers mainly through tables of input and expected output, with the input as
 * the failure label. Two of the helpers are also called through Util, which has to give the same
 * results. The tables concentrate on borders: unclosed tags, mixed line breaks, rounding halves,
 * the extreme byte counts and absent text.
 */
#include "core/text_util.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/util.h"

namespace Quarn {
namespace {

TEST(TextUtilTest, StripHTMLRemovesShortestTagsWithinALine) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"<b>Hi</b> <i>there</i>", "Hi there"},
               {"a < b and c > d", "a  d"},
               {"a <b\n> c", "a <b\n> c"},  // a tag does not cross a line
               {"<<b>>", ">"},
               {"no tags", "no tags"},
               {"<color=#FF0000>red</color>", "red"}};
  for (auto& c : cases) {
    EXPECT_EQ(TextUtil::StripHTML(c.in), c.out) << c.in;
    // The same rows run through Util's entry point, so a change to one of the two that alters a
    // result shows up here.
    EXPECT_EQ(Util::StripHTML(c.in), c.out) << c.in;
  }
}

TEST(TextUtilTest, NormalizeLineEndings) {
  EXPECT_EQ(TextUtil::NormalizeLineEndings("a\rb\nc\r\nd\n\re"), "a\r\nb\r\nc\r\nd\r\ne");
  // Four characters make three breaks: the middle "\n\r" counts as one, the outer "\n" and "\r" as
  // one each.
  EXPECT_EQ(Util::NormalizeLineEndings("\n\n\r\r"), "\r\n\r\n\r\n");
  EXPECT_EQ(TextUtil::NormalizeLineEndings(""), "");
}

// The half cases are exact in binary: 1280 / 1024 is 1.25, so 12.5 tenths round to the even 12,
// while 1792 gives 17.5 and rounds to 18. LLONG_MIN guards the negation, as its magnitude does not
// fit a signed 64-bit value.
TEST(TextUtilTest, FormatBytes) {
  struct Case {
    std::int64_t bytes;
    const char* text;
  } cases[] = {{0, "0 B"},          {1, "1 B"},           {1023, "1023 B"},
               {1024, "1 KB"},      {1536, "1.5 KB"},     {-2048, "-2 KB"},
               {1 << 20, "1 MB"},   {1126, "1.1 KB"},     {1075, "1 KB"},  // 1.0498 -> 1
               {1177, "1.1 KB"},    {1280, "1.2 KB"},     {1792, "1.8 KB"},  // halves to even
               {5LL << 40, "5 TB"},  {LLONG_MAX, "8 EB"},
               {LLONG_MIN, "-8 EB"}};
  for (auto& c : cases) EXPECT_EQ(TextUtil::FormatBytes(c.bytes), c.text) << c.bytes;
}

TEST(TextUtilTest, IsValidEmail) {
  struct Case {
    // Optional, so that absent text can be a row; every row thereby enters through the optional
    // overload, which forwards present text to the other one.
    std::optional<std::string> text;
    bool valid;
  } cases[] = {{"pupil@school.example", true},
               {"first.last+tag@sub.school.example", true},
               {"\"quoted name\"@school.example", true},
               {"x@[192.0.2.1]", true},
               {"Pupil <pupil@school.example>", false},  // the address is not the whole text
               {"", false},
               {std::nullopt, false},
               {"no-at-sign", false},
               {"@school.example", false},
               {"pupil@", false},
               {"two..dots@school.example", false},
               {".lead@school.example", false},
               {" pupil@school.example", false}};
  for (auto& c : cases) EXPECT_EQ(TextUtil::IsValidEmail(c.text), c.valid) << c.text.value_or("<none>");
}

// Covers word breaks by separator and by case change, the digit rule and two-byte Cyrillic
// letters, which change case only if whole code points are handled.
TEST(TextUtilTest, ToCamelCase) {
  struct Case {
    const char* text;
    bool upper;
    const char* expected;
  } cases[] = {{"hello_world-fooBar", false, "helloWorldFooBar"},
               {"hello_world-fooBar", true, "HelloWorldFooBar"},
               {"level 2a and 2a", true, "Level2AAnd2A"},
               {"level 2a 3b", true, "Level2A3b"},
               {"SCREAMING_CASE", true, "ScreamingCase"},
               {"apple.png", true, "ApplePng"},
               {"<tag>`x`", false, "tagX"},
               {"__", true, ""},
               {"Ёлка-зелёная", false, "ёлкаЗелёная"}};
  for (auto& c : cases) EXPECT_EQ(TextUtil::ToCamelCase(std::string(c.text), c.upper), c.expected) << c.text;
  // Absent text stays absent, whereas "__" in the table gives a present but empty string.
  EXPECT_EQ(TextUtil::ToCamelCase(std::nullopt, true), std::nullopt);
}

}  // namespace
}  // namespace Quarn
