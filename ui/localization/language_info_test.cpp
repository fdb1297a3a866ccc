/*
 * Checks which characters GetMissingCharachters reports for texts in several scripts, first with a
 * newly created font and then with one limited to a few letters.
 */
#include "ui/localization/language_info.h"

#include <gtest/gtest.h>

#include "platform/engine/scene/engine_test_support.h"
#include "ui/localization/localization_test_support.h"

namespace Quarn::Engine::Localization {
namespace {

TEST(LanguageInfoTest, MissingCharactersAreTheFontsGapsInEveryTextButThoseBeyondSixteenBits) {
  Testing::LocalizationDevice d;
  LanguageInfo language("Japanese", false, "ja");
  language.AddString("greeting", "Hello, world");
  language.AddString("cyrillic", "Привет мир");
  language.AddString("japanese", "日本 語\t本");
  language.AddString("emoji", "星 😀");  // skipped: a character beyond 16 bits
  auto font = Eng::DataAsset::CreateInstance<Eng::FontAsset>();
  // The new font already covers the Latin and Cyrillic texts, so just the Japanese characters are
  // expected.
  std::set<char32_t> missing;
  language.GetMissingCharachters(*font, missing);
  EXPECT_EQ(missing, (std::set<char32_t>{U'日', U'本', U'語'})) << "white space is left out";

  // This replaces the earlier coverage: the Cyrillic letters are now missing too.
  font->SetCharacters("Helo,wrd");
  std::set<char32_t> more{U'x'};
  language.GetMissingCharachters(*font, more);
  EXPECT_EQ(more.count(U'x'), 1u) << "the set is added to";
  EXPECT_EQ(more.count(U'П'), 1u);
  EXPECT_EQ(more.count(U'H'), 0u);
  EXPECT_EQ(more.count(U'星'), 0u);
}

}  // namespace
}  // namespace Quarn::Engine::Localization
