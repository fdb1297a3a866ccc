/*
 * Exercises the provider that turns a CSV table into languages and their texts. Each test builds
 * its own LocalizationDevice, adds a provider and changes either its built-in table or its local
 * file. Header loads are checked through the language list that Localizator holds, while column
 * loads go through Column, which fills a language that is not in that list. The device's log is
 * part of the expected result: most tests also compare its lines, so an unexpected message fails
 * them.
 */
#include "core/logger_switch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/assets/file_system.h"
#include "platform/engine/device/system_language.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/described_fields.h"
#include "ui/localization/csv_localizator_texts_provider.h"
#include "ui/localization/language_info.h"
#include "ui/localization/localization_test_support.h"
#include "ui/localization/localizator.h"

namespace Quarn::Engine::Localization {
namespace {

using Testing::kThreeLanguages;
using Testing::LocalizationDevice;

// A language's header data as plain values. LanguageInfo cannot be copied and is told apart by
// identity, so lists are compared through these rows.
struct LanguageRow {
  std::string name;
  std::string tag;
  bool isRightToLeft;
};

std::vector<LanguageRow> Rows() {
  std::vector<LanguageRow> rows;
  // A null list and an empty one both give no rows here, so a test that needs to tell them apart
  // looks at Languages() itself.
  if (const auto languages = Localizator::Languages())
    for (const auto& l : *languages) rows.push_back({l->Name(), l->Tag(), l->IsRightToLeft()});
  return rows;
}

// EXPECT_EQ on two vectors of rows ends up here. It has to stand in the namespace of LanguageRow,
// where argument-dependent lookup finds it.
bool operator==(const LanguageRow& a, const LanguageRow& b) {
  return a.name == b.name && a.tag == b.tag && a.isRightToLeft == b.isRightToLeft;
}

// The texts of one language's column, read by the provider alone (marked
// loaded here, so that lookups do not load it again through the localizator).
std::shared_ptr<LanguageInfo> Column(CsvLocalizatorTextsProvider& provider, const std::string& name) {
  // The column is found by the language's name. The flag and the tag given here play no part in
  // what the tests expect.
  auto language = std::make_shared<LanguageInfo>(name, false, "");
  provider.LoadLanguage(*language);
  language->MarkLoaded();
  return language;
}

TEST(CsvLocalizatorTextsProviderTest, HeaderRowsGiveNamesTagsAndFlagsAndNoTexts) {
  LocalizationDevice d;
  // The two empty cells at the end of the key row name no language: three languages are expected,
  // not five. The flag words are read without regard to case.
  auto provider = d.AddProvider("Local",
                                "Key,English,Arabic,Russian,,\n"
                                "tag,en-GB,,ru\n"
                                "rtl,False,TRUE, false \n"
                                "Hello,Hello,مرحبا,Привет\n");
  // Russian's flag cell is " false " (blanks kept in the cell, read as false);
  // a table whose flag cell is empty reads false too.
  ASSERT_TRUE(provider->Load());
  EXPECT_EQ(Rows(), (std::vector<LanguageRow>{{"English", "en-GB", false}, {"Arabic", "", true},
                                              {"Russian", "ru", false}}));
  // Keys() is used because it reads only what is stored. GetString would load the column on first
  // use and so spoil the check.
  for (const auto& language : *Localizator::Languages()) {
    EXPECT_FALSE(language->IsLoaded()) << language->Name();
    EXPECT_TRUE(language->Keys().empty()) << "a header load stores no texts";
  }
  EXPECT_TRUE(d.Lines().empty());

  // A new table only adds names that are not listed yet. Without the reset English and Russian
  // would keep the tags and flags of the first table, such as "en-GB".
  Localizator::Reset();
  LocalizationDevice::SetBuiltIn("Local", "Key,English,Russian,,\ntag,en,ru\nrtl,,True\n");
  ASSERT_TRUE(provider->Load());
  EXPECT_EQ(Rows(), (std::vector<LanguageRow>{{"English", "en", false}, {"Russian", "ru", true}}));
}

// The header rows are checked before the language list is touched, so a faulty table changes
// nothing: a null list stays null and a filled one stays the same object.
TEST(CsvLocalizatorTextsProviderTest, AWrongKeyColumnOrFlagIsAFormatErrorAndLeavesTheList) {
  LocalizationDevice d;
  auto provider = d.AddProvider("Local", "key,English\ntag,en\nrtl,False\n");
  try {
    provider->Load();
    FAIL() << "no format error";
  } catch (const System::FormatException& e) {
    EXPECT_EQ(e.Message(), "Заголовок столбка ключевого поля не соответствует установленному key!=Key");
  }
  EXPECT_EQ(Localizator::Languages(), nullptr);

  // Another key column name is configured per provider (exact, case-sensitive).
  System::DescribedField<std::string>(*provider, "_keyColumnName") = "key";
  ASSERT_TRUE(provider->Load());
  // Holds the list object itself, so that the loop below can compare pointers.
  const auto before = Localizator::Languages();
  EXPECT_EQ(Rows(), (std::vector<LanguageRow>{{"English", "en", false}}));

  struct Case {
    const char* table;
    const char* message;
  };
  const Case cases[] = {
      {"key,English,French\ntag,en,fr\nrtl,False,yes\n", "String was not recognized as a valid Boolean."},
      {"key,English,French\ntag,en,fr\nrtl,False, \n", "String was not recognized as a valid Boolean."},
      {"Key,English,French\ntag,en,fr\nrtl,False,False\n",
       "Заголовок столбка ключевого поля не соответствует установленному Key!=key"},
      {"\n\n", "The localization table has no header row."},
      {"key,English,French\n", "The localization table has no tags row."},
      {"key,English,French\ntag,en,fr\n", "The localization table has no right-to-left row."},
      {"key,English,French\ntag,\"en,fr\nrtl,False,False\n",
       "Malformed CSV: the quoted field opened on line 2 is never closed."},
  };
  for (const auto& c : cases) {
    LocalizationDevice::SetBuiltIn("Local", c.table);
    try {
      provider->Load();
      // Unlike FAIL(), this does not leave the test, so the remaining tables are still tried.
      ADD_FAILURE() << "no format error for " << c.table;
    } catch (const System::FormatException& e) {
      EXPECT_EQ(e.Message(), c.message) << c.table;
    }
    // Compares pointers: even a rebuilt list with equal languages would fail.
    EXPECT_EQ(Localizator::Languages(), before) << "the list stays as it was";
  }
}

TEST(CsvLocalizatorTextsProviderTest, AColumnGivesItsTextsAndMissingKeysGiveTheEmptyText) {
  LocalizationDevice d;
  auto provider = d.AddProvider("Local", kThreeLanguages);
  auto russian = Column(*provider, "Russian");
  EXPECT_EQ(russian->GetString("Hello"), "Привет");
  EXPECT_EQ(russian->GetString("Long"), "Десять ед.");
  auto keys = russian->Keys();
  // The keys come out of a hash map in no fixed order, so they are sorted before the comparison.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"Hello", "Long", "OnlyEnglish"})) << "an empty cell is a text";
  // An empty text and an absent key read alike through GetString; just Keys() tells them apart.
  EXPECT_EQ(russian->GetString("OnlyEnglish"), "");
  EXPECT_EQ(russian->GetString("Absent"), "");

  // A key row shorter than the language's column reads its text as empty.
  LocalizationDevice::SetBuiltIn("Local", "Key,English,Russian\ntag,en,ru\nrtl,,\nShort,Short\nHash,#1,#2\n");
  // Russian is the third column, but the row "Short,Short" has two cells, so its text is taken as
  // empty and no error is raised.
  auto shortRow = Column(*provider, "Russian");
  EXPECT_EQ(shortRow->GetString("Short"), "");
  EXPECT_EQ(shortRow->GetString("Hash"), "#2") << "'#' starts no comment";
  // The header rows alone: no texts.
  LocalizationDevice::SetBuiltIn("Local", "Key,English\ntag,en\nrtl,\n");
  EXPECT_TRUE(Column(*provider, "English")->Keys().empty());
  EXPECT_TRUE(d.Lines().empty());
}

TEST(CsvLocalizatorTextsProviderTest, AMissingColumnIsReportedAndAddsNothing) {
  LocalizationDevice d;
  auto provider = d.AddProvider("Local", kThreeLanguages);
  auto french = Column(*provider, "French");
  EXPECT_TRUE(french->Keys().empty());
  // A column that is not there is a plain log line, neither an error entry nor an exception.
  EXPECT_EQ(d.Lines(), (std::vector<std::string>{"Language [French] column not found"}));
  EXPECT_EQ(d.device.Log().Entries()[0].type, Eng::LogType::Log);
}

TEST(CsvLocalizatorTextsProviderTest, QuotedCellsKeepCommasQuotesBlanksAndCrLfLineBreaks) {
  LocalizationDevice d;
  auto provider = d.AddProvider("Local", std::nullopt);
  // Each kind of line end closes a row, and inside quotes each becomes "\r\n" in the text. The
  // pair "\n\r" counts as one break, otherwise "Two" would hold an empty line in the middle.
  for (const char* eol : {"\n", "\r\n", "\r", "\n\r"}) {
    const std::string table = std::string("Key,English") + eol + "tag,en" + eol + "rtl,False" + eol +
                              "Two,\"Line one" + eol + "Line two\"" + eol + "Quote,\"Say \"\"hi\"\", then go\"" +
                              eol + "Blanks, padded " + eol;
    LocalizationDevice::SetBuiltIn("Local", table);
    // A new language on each pass, so no text of the previous table can satisfy the checks.
    auto english = Column(*provider, "English");
    EXPECT_EQ(english->GetString("Two"), "Line one\r\nLine two") << "line end " << int(eol[0]);
    // The doubled quotes of the cell become single ones, and the comma inside the quotes does not
    // end it.
    EXPECT_EQ(english->GetString("Quote"), "Say \"hi\", then go");
    EXPECT_EQ(english->GetString("Blanks"), " padded ");
  }
}

TEST(CsvLocalizatorTextsProviderTest, TheLaterRowOfADuplicateKeyWinsAndIsReportedWhenAsked) {
  for (const bool logDuplicates : {false, true}) {
    // A device for each pass starts with an empty log and a configuration of its own.
    LocalizationDevice d;
    // AddString reads this setting when it meets the duplicate, so it must be set before the
    // column is read.
    d.config->LogDuplicates = logDuplicates;
    auto provider = d.AddProvider("Local",
                                  "Key,English\ntag,en\nrtl,\n"
                                  "Other,x\nTwice,first\nA,a\nB,b\nC,c\nTwice,second\n");
    auto english = Column(*provider, "English");
    EXPECT_EQ(english->GetString("Twice"), "second");
    if (logDuplicates) {
      // The reported text is the new one, "second", not the "first" that it replaces.
      EXPECT_EQ(d.Lines(), (std::vector<std::string>{"Duplicated Twice second"}));
      EXPECT_EQ(d.device.Log().Entries()[0].type, Eng::LogType::Error);
    } else {
      EXPECT_TRUE(d.Lines().empty());
    }
  }
}

TEST(CsvLocalizatorTextsProviderTest, TheLocalFileWinsOverTheBuiltInTableAndIsReadAnewEachTime) {
  LocalizationDevice d;
  // The tags "built-in" and "local" show which of the two tables a header load has read.
  auto provider = d.AddProvider("Shop", "Key,English\ntag,built-in\nrtl,\nHello,Built-in hello\n");
  EXPECT_EQ(provider->FilePath(), Eng::Path::Combine(Eng::Application::PersistentDataPath(),
                                                          "Localization_Shop.csv"));
  // With no local file yet, the built-in table's text comes back whole, header rows included.
  EXPECT_EQ(provider->LoadLocalizationFile(), "Key,English\ntag,built-in\nrtl,\nHello,Built-in hello\n");
  EXPECT_EQ(Column(*provider, "English")->GetString("Hello"), "Built-in hello");

  // If the three leading bytes stayed in the text, the first header cell would differ from "Key"
  // and the table would be refused.
  LocalizationDevice::WriteLocalTable(*provider, "\xEF\xBB\xBFKey,English\ntag,local\nrtl,\nHello,Local hello\n");
  EXPECT_EQ(Column(*provider, "English")->GetString("Hello"), "Local hello") << "read anew, its byte-order mark skipped";
  ASSERT_TRUE(provider->Load());
  // The column reads above have put no language in the list, so its first entry comes from this
  // header load.
  EXPECT_EQ(Localizator::Languages()->front()->Tag(), "local");

  // An empty local file is no table, although the build carries one.
  LocalizationDevice::WriteLocalTable(*provider, "");
  // An empty file gives false, whereas a file of blank lines alone is a format error.
  EXPECT_FALSE(provider->Load());
  EXPECT_TRUE(Column(*provider, "English")->Keys().empty());
  EXPECT_TRUE(provider->GetAllTids().empty());

  // Rewriting copies the built-in table over the local file.
  provider->RewriteLocalizationFile();
  // The copy replaces a file that already exists, here the empty one, and the next read uses it.
  EXPECT_EQ(Eng::File::ReadAllText(provider->FilePath()), "Key,English\ntag,built-in\nrtl,\nHello,Built-in hello\n");
  EXPECT_EQ(Column(*provider, "English")->GetString("Hello"), "Built-in hello");
  EXPECT_TRUE(d.Lines().empty());
}

TEST(CsvLocalizatorTextsProviderTest, WithoutAnyTableNothingLoadsAndNothingIsLogged) {
  LocalizationDevice d;
  auto provider = d.AddProvider("Missing", std::nullopt);
  // No table is nullopt rather than an empty string, and the loads below treat it as nothing to
  // do, not as a failure.
  EXPECT_EQ(provider->LoadLocalizationFile(), std::nullopt);
  EXPECT_FALSE(provider->Load());
  EXPECT_TRUE(Column(*provider, "English")->Keys().empty());
  EXPECT_TRUE(provider->GetAllTids().empty());
  EXPECT_EQ(Localizator::Languages(), nullptr);
  EXPECT_TRUE(d.Lines().empty());

  // Rewriting without a built-in table keeps the local file.
  LocalizationDevice::WriteLocalTable(*provider, "Key,English\ntag,en\nrtl,\n");
  provider->RewriteLocalizationFile();
  EXPECT_EQ(Eng::File::ReadAllText(provider->FilePath()), "Key,English\ntag,en\nrtl,\n");
  // The message is expected word for word, with the table's id and the full path of the file that
  // was kept.
  EXPECT_EQ(d.Lines(), (std::vector<std::string>{"No built-in localization table 'Missing': " +
                                                 provider->FilePath() + " is left as it is"}));
}

TEST(CsvLocalizatorTextsProviderTest, AllTidsAreTheKeyRowsInTableOrder) {
  LocalizationDevice d;
  // The blank line between Apple and Mango gives no key, and neither do the tag and rtl rows.
  auto provider = d.AddProvider("Local", "Key,English\ntag,en\nrtl,\nZebra,z\nApple,a\n\nMango,m\n");
  EXPECT_EQ(provider->GetAllTids(), (std::vector<std::string>{"Zebra", "Apple", "Mango"}));
}

TEST(CsvLocalizatorTextsProviderTest, AFullHeaderLoadFillsEveryKnownLanguage) {
  LocalizationDevice d;
  // A language known from an earlier table that this one lacks gets nothing.
  Localizator::SetLanguages({std::make_shared<LanguageInfo>("French", false, "fr")});
  // With false as the last argument the texts are stored along with the headers, and the languages
  // are marked as loaded.
  CsvLocalizatorTextsProvider::LoadLanguageHeadersFromCsv("Key", kThreeLanguages, false);
  const auto languages = Localizator::Languages();
  ASSERT_EQ(languages->size(), 4u);
  for (const auto& language : *languages) EXPECT_TRUE(language->IsLoaded()) << language->Name();
  EXPECT_EQ((*languages)[0]->Name(), "French");
  EXPECT_TRUE((*languages)[0]->Keys().empty());
  EXPECT_EQ((*languages)[1]->GetString("Hello"), "Hello");
  EXPECT_EQ((*languages)[2]->GetString("Hello"), "Привет");
  EXPECT_EQ((*languages)[3]->GetString("Long"), "عشرة وحدات");
  // French has no column here, yet this way of loading does not log it, unlike LoadLanguage for a
  // single language.
  EXPECT_TRUE(d.Lines().empty());
}

TEST(CsvLocalizatorTextsProviderTest, UpdateDateReadsTheRoundTripPattern) {
  LocalizationDevice d;
  auto provider = d.AddProvider("Local", std::nullopt);
  EXPECT_EQ(provider->UpdateDate(), System::DateTime());
  // The field starts as the text of the default DateTime, so an unset date reads without a log
  // line.
  EXPECT_EQ(System::DescribedField<std::string>(*provider, "_updateDate"), "0001-01-01T00:00:00.0000000");

  System::DescribedField<std::string>(*provider, "_updateDate") = "2025-06-01T12:30:00.5000000";
  EXPECT_EQ(provider->UpdateDate().Ticks(), System::DateTime(2025, 6, 1, 12, 30, 0, 500).Ticks());
  System::DescribedField<std::string>(*provider, "_updateDate") = "2025-06-01T12:30:00.5000000+02:00";
  // An offset is converted to UTC: 12:30 at +02:00 is 10:30.
  EXPECT_EQ(provider->UpdateDate().Ticks(), System::DateTime(2025, 6, 1, 10, 30, 0, 500).Ticks());
  EXPECT_TRUE(d.Lines().empty());

  System::DescribedField<std::string>(*provider, "_updateDate") = "2025-06-01";
  // A date without a time does not match the pattern. The result is the default date, and a line
  // is logged on each read.
  EXPECT_EQ(provider->UpdateDate(), System::DateTime());
  // The culture name shows up in the message alone; it does not make the text readable.
  Eng::DeviceLocale::SetCurrentCultureName("en-US");
  EXPECT_EQ(provider->UpdateDate(), System::DateTime());
  EXPECT_EQ(d.Lines(), (std::vector<std::string>{"Can't parse 2025-06-01 for ", "Can't parse 2025-06-01 for en-US"}));
  EXPECT_EQ(System::DescribedField<std::string>(*provider, "_updateDate"), "2025-06-01") << "an unreadable text stays";

  provider->SetUpdateDate(System::DateTime(2026, 1, 2, 3, 4, 5, 6, System::DateTimeKind::Utc));
  // The fraction is written with seven digits, so 6 milliseconds become .0060000, and the UTC kind
  // adds the Z.
  EXPECT_EQ(System::DescribedField<std::string>(*provider, "_updateDate"), "2026-01-02T03:04:05.0060000Z");
  EXPECT_EQ(provider->UpdateDate().Ticks(), System::DateTime(2026, 1, 2, 3, 4, 5, 6).Ticks());
}

TEST(CsvLocalizatorTextsProviderTest, ASingleTextCanBeAddedToALanguage) {
  LocalizationDevice d;
  LanguageInfo language("English", false, "en");
  CsvLocalizatorTextsProvider::LoadSingleLanguageText(language, "Hi", "Hi there");
  // Without the mark GetString would first load the language through the localizator.
  language.MarkLoaded();
  EXPECT_EQ(language.GetString("Hi"), "Hi there");
}

}  // namespace
}  // namespace Quarn::Engine::Localization
