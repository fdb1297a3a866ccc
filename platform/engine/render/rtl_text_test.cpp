#include "platform/engine/render/rtl_text.h"

#include <gtest/gtest.h>

#include "platform/runtime/utf16.h"

namespace Eng {
namespace {

TEST(RtlTextSupportTest, FindsRightToLeftCharactersAnywhereInTheText) {
  const struct {
    const char* text;
    bool rtl;
  } cases[] = {
      {"", false},           {"Hello, Ann!", false},       {"12 + 3", false},   {"Привет", false},
      {"مرحبا", true},       {"abc שלום", true},           {"x \uFEE3", true},  {"<b>\u0627</b>", true},
  };
  for (const auto& c : cases) EXPECT_EQ(RtlTextSupport::IsRightToLeftInput(c.text), c.rtl) << c.text;
}

TEST(RtlTextSupportTest, LettersTakeTheirJoiningForms) {
  const struct {
    const char* text;
    const char* shaped;
  } cases[] = {
      // meem initial, reh final, hah initial, beh medial, alef final
      {"مرحبا", "\uFEE3\uFEAE\uFEA3\uFE92\uFE8E"},
      // a letter alone is isolated; hamza has only that form
      {"ب", "\uFE8F"},
      {"ء", "\uFE80"},
      // a mark between two letters does not break the join
      {"بَب", "\uFE91\u064E\uFE90"},
      // a Persian letter: peh initial before alef final
      {"پا", "\uFB58\uFE8E"},
      // Latin text is left as it is
      {"Ann", "Ann"},
  };
  for (const auto& c : cases) EXPECT_EQ(RtlTextSupport::Fix(c.text, true, true, false), c.shaped) << c.text;
}

TEST(RtlTextSupportTest, NumbersReadLeftToRightAfterTheReversal) {
  // ain initial, dal final, dal isolated, then the digits laid out backwards.
  const std::string letters = "\uFECB\uFEAA\uFEA9 ";
  EXPECT_EQ(RtlTextSupport::Fix("عدد 123", true, true, false), letters + "321");
  EXPECT_EQ(RtlTextSupport::Fix("عدد 123", true, false, false), letters + "\u0663\u0662\u0661");
  EXPECT_EQ(RtlTextSupport::Fix("عدد 123", true, false, true), letters + "\u06F3\u06F2\u06F1");
  EXPECT_EQ(RtlTextSupport::Fix("عدد 1.5", true, true, false), letters + "5.1");
  const std::string shown = System::ReverseByCodePoint(RtlTextSupport::Fix("عدد 2024", true, true, false));
  EXPECT_EQ(shown.substr(0, 4), "2024");
}

TEST(RtlTextSupportTest, TagsStayWellFormedAndKeepEnclosingTheirText) {
  const std::string fixed = RtlTextSupport::Fix("<b>ب</b> <color=red>ا</color>", true, true, false);
  EXPECT_EQ(System::ReverseByCodePoint(fixed), "<color=red>\uFE8D</color> <b>\uFE8F</b>");
  // An unmatched tag keeps its place and its reading order.
  EXPECT_EQ(System::ReverseByCodePoint(RtlTextSupport::Fix("ب<br>ب", true, true, false)),
            "\uFE8F<br>\uFE8F");
  // Without the switch a tag is plain characters.
  EXPECT_EQ(RtlTextSupport::Fix("<b>", false, true, false), "<b>");
}

}  // namespace
}  // namespace Eng
