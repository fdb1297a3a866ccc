// Right-to-left shaping over FriBidi, checked on what a label shows: the
// shaped text reversed code point by code point, as the text components do,
// which must be the left-to-right visual order of the line with Arabic and
// Persian letters in their joining forms.
#include "ui/localization/rtl_text_support.h"

#include <gtest/gtest.h>

#include "platform/runtime/utf16.h"

namespace Quarn::Engine::Localization {
namespace {

std::string Shown(const std::string& text, bool preserveNumbers = true, bool farsi = false) {
  return System::ReverseByCodePoint(RtlTextSupport::Fix(text, true, preserveNumbers, farsi));
}

TEST(RtlTextSupportTest, FindsRightToLeftCharactersAnywhereInTheText) {
  const struct {
    const char* text;
    bool rtl;
  } cases[] = {
      {"", false},          {"Hello, Ann!", false},  {"12 + 3", false},       {"Привет", false},
      {"مرحبا", true},      {"abc שלום", true},      {"x \uFEE3", true},      {"<b>\u0627</b>", true},
      {"۱۲۳", false},       {"سلام", true},
  };
  for (const auto& c : cases) EXPECT_EQ(RtlTextSupport::IsRightToLeftInput(c.text), c.rtl) << c.text;
}

TEST(RtlTextSupportTest, ArabicLettersJoinAndTheWordsRunFromTheRight) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      // "Hello world": the second word on the left; meem final, lam initial
      // (alef joins nothing after it), alef final, ain medial, ..., and
      // meem initial, reh final, hah initial, beh medial, alef final.
      {"مرحبا بالعالم",
       "\uFEE2\uFEDF\uFE8E\uFECC\uFEDF\uFE8E\uFE91 \uFE8E\uFE92\uFEA3\uFEAE\uFEE3"},
      // A letter alone is isolated; a mark does not break the join and
      // follows its letter.
      {"ب", "\uFE8F"},
      {"بَب", "\uFE90\uFE91\u064E"},
      // Lam-alef becomes one ligature (here the isolated lam-alef-madda).
      {"الآن", "\uFEE5\uFEF5\uFE8D"},
      // Brackets are mirrored, so they still open before the word.
      {"(مرحبا)", "(\uFE8E\uFE92\uFEA3\uFEAE\uFEE3)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(c.text), c.shown) << c.text;
}

TEST(RtlTextSupportTest, DigitsAndLatinWordsKeepTheirReadingOrderInside) {
  // "I have 3 apples": the number stays between the words.
  EXPECT_EQ(Shown("لدي 3 تفاحات"), "\uFE95\uFE8E\uFEA3\uFE8E\uFED4\uFE97 3 \uFEF1\uFEAA\uFEDF");
  // "Play with Ann now": a Latin name reads forwards in the middle.
  EXPECT_EQ(Shown("العب مع Ann الآن"),
            "\uFEE5\uFEF5\uFE8D Ann \uFECA\uFEE3 \uFE90\uFECC\uFEDF\uFE8D");
  // "Stage 2 of 10: Level 2": numbers of several digits, a colon and a Latin
  // phrase with its own number.
  EXPECT_EQ(Shown("مرحلة 2 من 10: Level 2"),
            "Level 2 :10 \uFEE6\uFEE3 2 \uFE94\uFEE0\uFEA3\uFEAE\uFEE3");
  EXPECT_EQ(Shown("عدد 2024").substr(0, 4), "2024");
}

TEST(RtlTextSupportTest, PersianLettersAndDigits) {
  // "Hello world" in Farsi: lam-alef final ligature, Farsi yeh medial.
  EXPECT_EQ(Shown("سلام دنیا"), "\uFE8E\uFBFF\uFEE7\uFEA9 \uFEE1\uFEFC\uFEB3");
  // "book 12 cat": keheh and gaf take their Persian forms; Persian digits
  // read forwards.
  EXPECT_EQ(Shown("کتاب ۱۲ گربه"),
            "\uFEEA\uFE91\uFEAE\uFB94 \u06F1\u06F2 \uFE8F\uFE8E\uFE98\uFB90");
}

TEST(RtlTextSupportTest, NumbersAreKeptOrBecomeArabicOrPersianDigits) {
  const std::string word = " \uFEA9\uFEAA\uFECB";  // "number": ain initial, dal final, dal isolated
  EXPECT_EQ(Shown("عدد 123"), "123" + word);
  EXPECT_EQ(Shown("عدد 123", false), "\u0661\u0662\u0663" + word);
  EXPECT_EQ(Shown("عدد 123", false, true), "\u06F1\u06F2\u06F3" + word);
  EXPECT_EQ(Shown("عدد 1.5"), "1.5" + word);
}

TEST(RtlTextSupportTest, TagsStayWellFormedAndKeepEnclosingTheirText) {
  EXPECT_EQ(Shown("<b>ب</b> <color=red>ا</color>"), "<color=red>\uFE8D</color> <b>\uFE8F</b>");
  EXPECT_EQ(Shown("<b>مرحبا</b> Ann"), "Ann <b>\uFE8E\uFE92\uFEA3\uFEAE\uFEE3</b>");
  // A tag around a Latin word inside Arabic still opens before it.
  EXPECT_EQ(Shown("ب <b>abc</b> ب"), "\uFE8F <b>abc</b> \uFE8F");
  // An unmatched tag keeps its place and reads forwards.
  EXPECT_EQ(Shown("ب<br>ب"), "\uFE8F<br>\uFE8F");
  // Without the switch a tag is plain characters: its brackets are mirrored
  // at the line's right-to-left ends.
  EXPECT_EQ(System::ReverseByCodePoint(RtlTextSupport::Fix("<b>", false, true, false)), "<b>");
  EXPECT_EQ(System::ReverseByCodePoint(RtlTextSupport::Fix("ب <b>", false, true, false)), "<b> \uFE8F");
}

TEST(RtlTextSupportTest, EachLineIsAParagraphAndTheLinesKeepTheirOrder) {
  EXPECT_EQ(Shown("سطر 1\nLine 2"), "1 \uFEAE\uFEC4\uFEB3\nLine 2");
  EXPECT_EQ(Shown("\n"), "\n");
  EXPECT_EQ(Shown(""), "");
}

}  // namespace
}  // namespace Quarn::Engine::Localization
