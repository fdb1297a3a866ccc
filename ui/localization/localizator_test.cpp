/*
 * Checks the localizator and its configuration against small CSV tables, from the header load to
 * the text lookup. A test builds a LocalizationDevice, adds providers, lets Initialize or a read
 * of CurrentLanguage() load the headers, and then compares texts, object identity, loaded flags
 * and logged lines. The order of calls matters because the state is shared by all static calls on
 * one device: GetString gives nothing until headers are read, while CurrentLanguage() loads them
 * itself. The inline tables hold the language names in the first row, then a tag row and an rtl
 * row, then the texts.
 */
#include "core/logger_switch.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/assets/resources.h"
#include "platform/runtime/date_time.h"
#include "platform/engine/device/system_language.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/described_fields.h"
#include "ui/localization/csv_localizator_texts_provider.h"
#include "ui/localization/language_info.h"
#include "ui/localization/localization_test_support.h"
#include "ui/localization/localizator.h"
#include "ui/localization/localizator_config.h"
#include "ui/localization/name_value_pair.h"

namespace Quarn::Engine::Localization {
namespace {

using Eng::SystemLanguage;
using Testing::kThreeLanguages;
using Testing::LocalizationDevice;

std::string CurrentName() {
  auto current = Localizator::CurrentLanguage();
  return current ? current->Name() : "<none>";
}

TEST(LocalizatorTest, NothingIsLookedUpBeforeTheHeadersAreLoaded) {
  LocalizationDevice d;
  d.AddProvider("Local", kThreeLanguages);
  // These checks have to come before any read of CurrentLanguage(), which would load the headers
  // and make the next two fail.
  EXPECT_EQ(Localizator::GetString("Hello"), "") << "no load is tried by a lookup";
  EXPECT_FALSE(Localizator::IsLanguagesLoaded());
  EXPECT_EQ(Localizator::Languages(), nullptr);

  Localizator::Initialize(std::nullopt);
  EXPECT_TRUE(Localizator::IsLanguagesLoaded());
  EXPECT_EQ(Localizator::LanguageNames(), (std::vector<std::string>{"English", "Russian", "Arabic"}));
  const auto english = Localizator::CurrentLanguage();
  ASSERT_NE(english, nullptr);
  EXPECT_FALSE(english->IsLoaded()) << "texts wait for the first lookup";
  EXPECT_EQ(Localizator::GetString("Hello"), "Hello");
  // The lookup just above turned this flag on: GetString reads the current column when it finds it
  // unread. Swapping the two lines would make this check fail.
  EXPECT_TRUE(english->IsLoaded());
  EXPECT_FALSE((*Localizator::Languages())[1]->IsLoaded()) << "only the current column is read";
  EXPECT_EQ(Localizator::CurrentLanguage(), english) << "the same object while nothing changes";
  EXPECT_TRUE(d.Lines().empty());
}

TEST(LocalizatorTest, CheckLanguageIsLoadedLoadsTheHeadersAndOnlyTheCurrentColumn) {
  LocalizationDevice d;
  // Set before the first call that chooses a language; with another system language the choice
  // would not fall on index 1.
  Eng::DeviceLocale::SetSystemLanguage(SystemLanguage::Russian);
  d.AddProvider("Local", kThreeLanguages);
  Localizator::CheckLanguageIsLoaded();
  EXPECT_TRUE(Localizator::IsLanguagesLoaded());
  const auto languages = Localizator::Languages();
  ASSERT_EQ(languages->size(), 3u);
  EXPECT_EQ(Localizator::CurrentLanguage(), (*languages)[1]);
  EXPECT_FALSE((*languages)[0]->IsLoaded());
  EXPECT_TRUE((*languages)[1]->IsLoaded());
  EXPECT_FALSE((*languages)[2]->IsLoaded());
  // Asks the language object directly instead of the localizator, so the text must already be
  // there and cannot come from a load made by the lookup.
  EXPECT_EQ((*languages)[1]->GetString("Hello"), "Привет");
}

TEST(LocalizatorTest, TheLanguageIsTheNamedOneThenTheCurrentThenTheSystemOneThenTheFirst) {
  struct Case {
    const char* label;
    SystemLanguage system;
    const char* before;  // made current first (nullptr: none)
    std::optional<std::string> asked;
    const char* chosen;
  };
  // Russian is the first column here, so falling back to the first language cannot be confused
  // with following an English device. The "empty name" case differs from giving no name: it skips
  // the current Russian and ends at the system's Arabic, whereas std::nullopt in "current kept"
  // leaves Arabic in place although the system is English.
  const Case cases[] = {
      {"named", SystemLanguage::English, nullptr, "Russian", "Russian"},
      {"named over current", SystemLanguage::English, "Arabic", "Russian", "Russian"},
      {"current kept", SystemLanguage::English, "Arabic", std::nullopt, "Arabic"},
      {"system", SystemLanguage::Arabic, nullptr, std::nullopt, "Arabic"},
      {"unknown name: system", SystemLanguage::Russian, nullptr, "French", "Russian"},
      {"case differs: system", SystemLanguage::Arabic, nullptr, "russian", "Arabic"},
      {"empty name: system", SystemLanguage::Arabic, "Russian", "", "Arabic"},
      {"system not in the table: first", SystemLanguage::German, nullptr, std::nullopt, "Russian"},
  };
  for (const auto& c : cases) {
    // Each case needs a fresh device, since a language left current by the previous case would win
    // wherever no name is asked for.
    LocalizationDevice d;
    d.AddProvider("Local",
                  "Key,Russian,English,Arabic\ntag,ru,en,ar\nrtl,,,True\nHello,Привет,Hello,مرحبا\n");
    Eng::DeviceLocale::SetSystemLanguage(c.system);
    // The headers are loaded first because SetCurrentLanguage does nothing without a list, and the
    // "before" language would silently not be set.
    Localizator::LoadLanguageHeaders(false);
    if (c.before) Localizator::SetCurrentLanguage(c.before);
    Localizator::Initialize(c.asked);
    EXPECT_EQ(CurrentName(), c.chosen) << c.label;
  }
}

TEST(LocalizatorTest, ADeviceWhoseLanguageTheTableLacksStartsInTheFirstLanguage) {
  LocalizationDevice d;
  Eng::DeviceLocale::SetSystemLanguage(SystemLanguage::Japanese);
  d.AddProvider("Local", kThreeLanguages);
  // No Initialize has run, so this read loads the headers and makes the choice. Japanese has no
  // column, which leaves the first language, English.
  EXPECT_EQ(CurrentName(), "English") << "the first read chooses";
  EXPECT_EQ(Localizator::GetString("Hello"), "Hello");
}

TEST(LocalizatorTest, SetCurrentLanguageTakesExactNamesOnlyAndLoadsAtOnce) {
  LocalizationDevice d;
  d.AddProvider("Local", kThreeLanguages);
  Localizator::SetCurrentLanguage("Russian");
  EXPECT_EQ(Localizator::Languages(), nullptr) << "no list yet: nothing happens";
  Localizator::Initialize(std::nullopt);
  const auto english = Localizator::CurrentLanguage();

  // The first two names differ from listed ones only in case and the third is not listed. None may
  // move the choice away from the object saved above.
  Localizator::SetCurrentLanguage("ENGLISH");
  Localizator::SetCurrentLanguage("russian");
  Localizator::SetCurrentLanguage("French");
  EXPECT_EQ(Localizator::CurrentLanguage(), english);

  Localizator::SetCurrentLanguage("Russian");
  const auto russian = Localizator::CurrentLanguage();
  EXPECT_EQ(russian->Name(), "Russian");
  EXPECT_TRUE(russian->IsLoaded()) << "loaded before the next frame's lookups";
  EXPECT_EQ(Localizator::GetString("Hello"), "Привет");
  // The key has a text in the English column only, so an empty result shows that a gap in Russian
  // is not filled from there.
  EXPECT_EQ(Localizator::GetString("OnlyEnglish"), "") << "no other language stands in";
  EXPECT_EQ(Localizator::GetString("Absent"), "");
  // English was current for a while, but no text was looked up in that time. Being chosen by
  // Initialize(std::nullopt) does not read the column.
  EXPECT_FALSE(english->IsLoaded());
}

TEST(LocalizatorTest, RightToLeftAndTagsComeFromTheHeaderRows) {
  LocalizationDevice d;
  d.AddProvider("Local", kThreeLanguages);
  Localizator::Initialize(std::string("Arabic"));
  const auto arabic = Localizator::CurrentLanguage();
  EXPECT_TRUE(arabic->IsRightToLeft());
  EXPECT_EQ(arabic->Tag(), "ar");
  EXPECT_EQ(Localizator::GetString("Hello"), "مرحبا");
  EXPECT_FALSE((*Localizator::Languages())[0]->IsRightToLeft());
}

TEST(LocalizatorTest, ProvidersMergeTheirLanguagesAndEarlierObjectsStay) {
  LocalizationDevice d;
  d.AddProvider("Main", "Key,English,Russian\ntag,en-main,ru\nrtl,False,False\nHello,Hello,Привет\n");
  d.AddProvider("Extra", "Key,English,Arabic\ntag,en-extra,ar\nrtl,True,True\nBye,Bye,وداعا\nHello,Hi,أهلا\n");
  Localizator::LoadLanguageHeaders(false);
  EXPECT_EQ(Localizator::LanguageNames(), (std::vector<std::string>{"English", "Russian", "Arabic"}));
  const auto english = (*Localizator::Languages())[0];
  // Both tables declare English with different tag and rtl values. The first provider's object is
  // kept, so "en-main" and False stand, and the second table contributes only Arabic to the list.
  EXPECT_EQ(english->Tag(), "en-main");
  EXPECT_FALSE(english->IsRightToLeft());

  // Every provider adds the column: the later table's texts win.
  Localizator::Initialize(std::string("English"));
  EXPECT_EQ(Localizator::GetString("Hello"), "Hi");
  EXPECT_EQ(Localizator::GetString("Bye"), "Bye");
  // A language without a column in one table gets the other's texts.
  Localizator::SetCurrentLanguage("Russian");
  EXPECT_EQ(Localizator::GetString("Hello"), "Привет");
  // Only "Extra" lacks a Russian column, hence one line. The missing column is logged but does not
  // stop the text from "Main" being served.
  EXPECT_EQ(d.Lines(), (std::vector<std::string>{"Language [Russian] column not found"}));

  // Nothing new: the list stays the same object.
  const auto list = Localizator::Languages();
  // The name alone decides whether a language is new. This Arabic has another tag and direction,
  // yet it is dropped and the list object stays the same.
  Localizator::SetLanguages({std::make_shared<LanguageInfo>("Arabic", false, "x")});
  EXPECT_EQ(Localizator::Languages(), list);
  Localizator::SetLanguages({std::make_shared<LanguageInfo>("Arabic", false, "x"),
                             std::make_shared<LanguageInfo>("Hebrew", true, "he")});
  EXPECT_NE(Localizator::Languages(), list);
  EXPECT_EQ(Localizator::LanguageNames(), (std::vector<std::string>{"English", "Russian", "Arabic", "Hebrew"}));
  // The copy shares its language objects with the old list: index 2 is the same Arabic in both.
  // Hebrew makes the new list four long while the old one keeps three, so code still holding the
  // old list sees no change.
  EXPECT_EQ((*Localizator::Languages())[2], (*list)[2]);
  EXPECT_EQ(list->size(), 3u) << "the earlier list is not changed in place";
}

TEST(LocalizatorTest, FormattedStringsBreakLinesAndCutAtUtf16Units) {
  LocalizationDevice d;
  d.AddProvider("Local",
                "Key,English,Russian\ntag,en,ru\nrtl,,\n"
                "Ten,0123456789,Десять ед.\nFive,abcde,Пятью\nBreak,one<br>two<br>three,\n");
  Localizator::Initialize(std::string("English"));
  // The limit counts the kept text and not the dots: ten digits cut at 5 give eight characters. A
  // text exactly as long as the limit, as in the next two checks, stays whole.
  EXPECT_EQ(Localizator::GetFormattedString("Ten", 5), "01234...");
  EXPECT_EQ(Localizator::GetFormattedString("Five", 5), "abcde");
  EXPECT_EQ(Localizator::GetFormattedString("Ten", 10), "0123456789");
  EXPECT_EQ(Localizator::GetFormattedString("Ten", 0), "...");
  // A limit of 0 cuts any text that is not empty down to the dots, but an absent key has length 0,
  // which is not longer than 0, so no dots are added.
  EXPECT_EQ(Localizator::GetFormattedString("Absent", 0), "");
  EXPECT_EQ(Localizator::GetFormattedString("Break"), "one\ntwo\nthree");
  EXPECT_EQ(Localizator::GetString("Break"), "one<br>two<br>three");
  // The tags are replaced before the cut. The first six units of "one\ntwo\nthree" are "one", the
  // line feed and "tw"; cutting first would count the four characters of the tag.
  EXPECT_EQ(Localizator::GetFormattedString("Break", 6), "one\ntw...");
  // A negative limit is an error and does not mean "no limit".
  EXPECT_THROW(Localizator::GetFormattedString("Five", -1), System::ArgumentOutOfRangeException);
  Localizator::SetCurrentLanguage("Russian");
  // A Cyrillic letter takes two bytes in UTF-8 but one UTF-16 unit. The kept "Десят" is ten bytes
  // long, and "Пятью" is too, yet it counts as five units and is not cut. A limit in bytes would
  // fail both checks.
  EXPECT_EQ(Localizator::GetFormattedString("Ten", 5), "Десят...");
  EXPECT_EQ(Localizator::GetFormattedString("Five", 5), "Пятью");
}

TEST(LocalizatorTest, NamedParametersAreInsertedInPairOrder) {
  struct Case {
    const char* label;
    std::optional<std::vector<NameValuePair>> pairs;
    const char* result;
  };
  // Pairs run one after another over the whole text, so a later pair also sees what an earlier one
  // inserted. In "in order", user first becomes "{count}", giving "Hi, {count}! {count} has
  // {count}.", and then all three become 3. With the pairs swapped the result would be "Hi,
  // {count}! {count} has 3." A pair without a value removes its placeholder and leaves the spaces
  // around it.
  const Case cases[] = {
      {"no pairs", std::nullopt, "Hi, {user}! {user} has {count}."},
      {"empty list", std::vector<NameValuePair>{}, "Hi, {user}! {user} has {count}."},
      {"every occurrence", std::vector<NameValuePair>{{"user", "Ann"}}, "Hi, Ann! Ann has {count}."},
      {"two pairs", std::vector<NameValuePair>{{"count", "3"}, {"user", "Ann"}}, "Hi, Ann! Ann has 3."},
      {"empty name", std::vector<NameValuePair>{{"", "x"}}, "Hi, {user}! {user} has {count}."},
      {"none value", std::vector<NameValuePair>{{"user", std::nullopt}}, "Hi, !  has {count}."},
      {"exact names", std::vector<NameValuePair>{{"User", "Ann"}}, "Hi, {user}! {user} has {count}."},
      {"in order", std::vector<NameValuePair>{{"user", "{count}"}, {"count", "3"}}, "Hi, 3! 3 has 3."},
  };
  LocalizationDevice d;
  // The greeting is quoted because it contains a comma, which would otherwise end the field after
  // "Hi".
  d.AddProvider("Local", "Key,English\ntag,en\nrtl,\nGreeting,\"Hi, {user}! {user} has {count}.\"\n");
  Localizator::Initialize(std::nullopt);
  for (const auto& c : cases) {
    EXPECT_EQ(Localizator::GetString("Greeting", c.pairs), c.result) << c.label;
    // The same pairs go straight to InsertParameters, so a mismatch here points to the replacement
    // and not to the table or the lookup.
    EXPECT_EQ(NameValuePair::InsertParameters("Hi, {user}! {user} has {count}.", c.pairs), c.result) << c.label;
  }
  EXPECT_EQ(Localizator::GetString("Absent", std::vector<NameValuePair>{{"user", "Ann"}}), "");
}

TEST(LocalizatorTest, ReloadingTheHeadersWithResetChoosesAgainFromTheSystemLanguage) {
  LocalizationDevice d;
  d.AddProvider("Local", kThreeLanguages);
  Eng::DeviceLocale::SetSystemLanguage(SystemLanguage::Russian);
  Localizator::Initialize(std::string("Arabic"));
  EXPECT_EQ(CurrentName(), "Arabic");
  // Holding the old list keeps it alive, so the reloaded one cannot be allocated at the same
  // address and the inequality below really means a new object.
  const auto list = Localizator::Languages();

  Localizator::LoadLanguageHeaders(true);
  EXPECT_TRUE(Localizator::IsLanguagesLoaded());
  EXPECT_NE(Localizator::Languages(), list) << "new objects replace the old";
  // The reset forgot Arabic, which Initialize had been given by name, so the choice falls through
  // to the system's Russian.
  EXPECT_EQ(CurrentName(), "Russian");
  EXPECT_NE(Localizator::CurrentLanguage(), (*list)[1]);

  // Without reset the list and the current language stay.
  const auto russian = Localizator::CurrentLanguage();
  const auto sameList = Localizator::Languages();
  Localizator::LoadLanguageHeaders(false);
  // The provider declares the same names again, so merging finds nothing new and hands back the
  // same list.
  EXPECT_EQ(Localizator::Languages(), sameList);
  EXPECT_EQ(Localizator::CurrentLanguage(), russian);

  Localizator::Reset();
  EXPECT_FALSE(Localizator::IsLanguagesLoaded());
  EXPECT_EQ(Localizator::Languages(), nullptr);
  // Has to run before CurrentName(): the lookup leaves the state unloaded, while the name read
  // loads the headers again and would give "Hello" a text.
  EXPECT_EQ(Localizator::GetString("Hello"), "");
  EXPECT_EQ(CurrentName(), "Russian") << "a read loads and chooses again";
}

TEST(LocalizatorTest, WithoutATableEverythingIsEmptyAndNothingIsLogged) {
  LocalizationDevice d;
  d.AddProvider("Missing", std::nullopt);
  // The loaded flag stays false when no provider has a table, so every round tries the headers
  // again. The repetition shows that these attempts neither produce a language nor fill the log.
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(Localizator::CurrentLanguage(), nullptr);
    Localizator::Initialize(std::string("English"));
    EXPECT_EQ(Localizator::CurrentLanguage(), nullptr);
    EXPECT_EQ(Localizator::GetString("Hello"), "");
    EXPECT_EQ(Localizator::GetFormattedString("Hello", 3), "");
    Localizator::CheckLanguageIsLoaded();
  }
  EXPECT_FALSE(Localizator::IsLanguagesLoaded());
  EXPECT_EQ(Localizator::Languages(), nullptr);
  EXPECT_TRUE(Localizator::LanguageNames().empty());
  EXPECT_TRUE(d.Lines().empty());
}

TEST(LocalizatorTest, AnUnreadableTableIsReportedOnceAndLeftOut) {
  LocalizationDevice d;
  // The key column is headed "key" instead of "Key", and this difference in case alone makes the
  // table unreadable. The message names the found heading first and the expected one second.
  d.AddProvider("Broken", "key,English\ntag,en\nrtl,False\nHello,Broken hello\nBrokenOnly,Broken\n");
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(Localizator::CurrentLanguage(), nullptr);
    EXPECT_EQ(Localizator::GetString("Hello"), "");
  }
  EXPECT_FALSE(Localizator::IsLanguagesLoaded());
  const std::vector<std::string> reported = {
      "The localization table 'Broken' is not readable and is left out: "
      "Заголовок столбка ключевого поля не соответствует установленному key!=Key"};
  EXPECT_EQ(d.Lines(), reported);
  EXPECT_EQ(d.device.Log().Entries()[0].type, Eng::LogType::Error);

  // A good table beside it still serves.
  d.AddProvider("Good", kThreeLanguages);
  // The failed loads left the flag false, so this read tries the headers again and finds the new
  // provider without a reset or Initialize.
  EXPECT_EQ(CurrentName(), "English");
  EXPECT_EQ(Localizator::GetString("Hello"), "Hello");
  EXPECT_EQ(Localizator::GetString("BrokenOnly"), "") << "the left-out table gives no column either";
  // The broken provider is still in the configuration while the headers and the column are loaded,
  // yet no second error line appears.
  EXPECT_EQ(d.Lines(), reported);
}

TEST(LocalizatorTest, AFaultLaterInATableKeepsTheRowsBeforeItAndIsReportedOnce) {
  LocalizationDevice d;
  // The quote opened in the fifth line never closes. The header rows and "Hello" come before it,
  // so the languages are known and that text survives, while "Bad" is lost.
  d.AddProvider("Local", "Key,English,Russian\ntag,en,ru\nrtl,,\nHello,Hello,Привет\nBad,\"never closed,x\n");
  Localizator::Initialize(std::nullopt);
  EXPECT_EQ(Localizator::GetString("Hello"), "Hello");
  EXPECT_EQ(Localizator::GetString("Bad"), "");
  EXPECT_TRUE(Localizator::CurrentLanguage()->IsLoaded()) << "no parse again on every lookup";
  // A second column is now loaded from the same faulty table. It too keeps the rows before the
  // fault, and the log below still holds a single line.
  Localizator::SetCurrentLanguage("Russian");
  EXPECT_EQ(Localizator::GetString("Hello"), "Привет");
  EXPECT_EQ(d.Lines(), (std::vector<std::string>{
                           "The localization table 'Local' is not readable and is left out: "
                           "Malformed CSV: the quoted field opened on line 5 is never closed."}));
}

TEST(LocalizatorTest, TablesWithoutLanguagesLeaveNoCurrentLanguageAndSayItOnce) {
  LocalizationDevice d;
  d.AddProvider("Local", "Key,,\ntag\nrtl\nHello\n");
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(Localizator::CurrentLanguage(), nullptr);
    EXPECT_EQ(Localizator::GetString("Hello"), "");
  }
  // Unlike the case without a table, the table was read here, so the flag is true and the list
  // exists but is empty. Callers of Languages() must handle both null and an empty list.
  EXPECT_TRUE(Localizator::IsLanguagesLoaded());
  ASSERT_NE(Localizator::Languages(), nullptr);
  EXPECT_TRUE(Localizator::Languages()->empty());
  EXPECT_EQ(d.Lines(),
            (std::vector<std::string>{"The localization tables list no language: no language is current"}));
}

TEST(LocalizatorTest, AllStringsAvailableLanguageAndSplitTitles) {
  LocalizationDevice d;
  d.AddProvider("Local", kThreeLanguages);
  EXPECT_TRUE(Localizator::GetAllString("Hello").empty()) << "no list yet";
  Localizator::Initialize(std::string("Russian"));
  EXPECT_EQ(Localizator::GetAllString("Hello"),
            (std::vector<std::string>{"English 'Hello'", "Russian 'Привет'", "Arabic 'مرحبا'"}));
  // A language without the text still gets its entry, with nothing between the quotes, so the
  // result has one entry per listed language, in list order.
  EXPECT_EQ(Localizator::GetAllString("OnlyEnglish"),
            (std::vector<std::string>{"English 'Only English'", "Russian ''", "Arabic ''"}));
  // GetAllString reads every column as a side effect, whereas GetString reads only the current
  // one.
  for (const auto& language : *Localizator::Languages()) EXPECT_TRUE(language->IsLoaded());

  // Russian is current: the first array contains it, the second does not and so gives its first
  // entry. "РУССКИЙ" is not the name "Russian" either, and as first entry it shows that
  // lower-casing reaches beyond ASCII. An empty array has no first entry to fall back on, so it
  // throws.
  EXPECT_EQ(Localizator::GetAvailableLanguage({"English", "Russian"}), "russian");
  EXPECT_EQ(Localizator::GetAvailableLanguage({"Arabic", "English"}), "arabic");
  EXPECT_EQ(Localizator::GetAvailableLanguage({"РУССКИЙ"}), "русский");
  EXPECT_THROW(Localizator::GetAvailableLanguage({}), System::IndexOutOfRangeException);

  using V = std::vector<std::string>;
  // Only the first placeholder found is used: with "{0}" present, "{1}" stays as plain text in the
  // last part. The result has three parts in each of these cases, even without a placeholder, so
  // indexes 0 to 2 can be read.
  EXPECT_EQ(Localizator::GetSplittedTitle("Learn {0} with {1}", "English", "Russian"),
            (V{"Learn ", "English", " with {1}"}));
  EXPECT_EQ(Localizator::GetSplittedTitle("Learn {1}", "English", "Russian"), (V{"Learn ", "Russian", ""}));
  EXPECT_EQ(Localizator::GetSplittedTitle("{0}", "English", "Russian"), (V{"", "English", ""}));
  EXPECT_EQ(Localizator::GetSplittedTitle("Learn", "English", "Russian"), (V{"Learn", "", ""}));
}

TEST(LocalizatorTest, ForcedAndListedLanguagesAreTakenAsGiven) {
  LocalizationDevice d;
  d.AddProvider("Local", kThreeLanguages);
  Localizator::Initialize(std::nullopt);
  auto stranger = std::make_shared<LanguageInfo>("Klingon", false, "tlh");
  Localizator::SetForcedLanguage(stranger);
  EXPECT_EQ(Localizator::CurrentLanguage(), stranger);
  EXPECT_FALSE(stranger->IsLoaded());
  // The forced language is in no list and no table, but the lookup still tries to load it. It then
  // counts as loaded, so later lookups do not search for the column again.
  EXPECT_EQ(Localizator::GetString("Hello"), "") << "loaded (no table has its column), then looked up";
  EXPECT_TRUE(stranger->IsLoaded());
  EXPECT_EQ(d.Lines(), (std::vector<std::string>{"Language [Klingon] column not found"}));

  auto list = std::make_shared<const LanguageList>(LanguageList{stranger});
  Localizator::SetLanguageList(list);
  // The very object passed in is handed back, and the table's three languages are gone from the
  // list, because nothing is merged here.
  EXPECT_EQ(Localizator::Languages(), list);
  EXPECT_EQ(Localizator::LanguageNames(), (std::vector<std::string>{"Klingon"}));
}

TEST(LocalizatorTest, TheConfigurationListsProvidersAndAnswersLanguageQueries) {
  LocalizationDevice d;
  // These queries run before any header load, so the list is still null: the override finds
  // nothing, a real name scores 0, and only "Empty" has a value that needs no list.
  EXPECT_EQ(d.config->LanguageOverride(), nullptr) << "no list yet";
  EXPECT_EQ(d.config->GetLanguageValue("English"), 0);
  EXPECT_EQ(d.config->GetLanguageValue("Empty"), 200);

  auto first = d.AddProvider("First", kThreeLanguages);
  // The empty entry is put between the two providers to show that skipping it keeps the order of
  // the others. "Second" has no table but is still listed, since the listing does not look at
  // tables.
  auto items = d.config->_localizatorTextsProviders->SerializedItems();
  items.push_back(nullptr);
  d.config->_localizatorTextsProviders->SetItems(items);
  auto second = d.AddProvider("Second", std::nullopt);
  const auto providers = d.config->LocalizatorTextsProviders();
  ASSERT_EQ(providers.size(), 2u) << "a none entry is left out";
  EXPECT_EQ(providers[0]->Id(), "First");
  EXPECT_EQ(providers[1]->Id(), "Second");
  d.config->_localizatorTextsProviders->SetItems(std::nullopt);
  EXPECT_TRUE(d.config->LocalizatorTextsProviders().empty());
  // A configuration is itself a data asset, so the list accepts it, but it is no texts provider
  // and the cast fails when the list is read.
  d.config->_localizatorTextsProviders->SetItems(
      std::vector<Eng::Handle<Eng::DataAsset>>{Eng::DataAsset::CreateInstance<LocalizatorConfig>()});
  EXPECT_THROW(d.config->LocalizatorTextsProviders(), System::InvalidCastException);
  // The wrong asset has to leave the list before the headers load, because the localizator takes
  // its providers from this same configuration.
  d.config->_localizatorTextsProviders->SetItems(std::vector<Eng::Handle<Eng::DataAsset>>{first});

  Localizator::LoadLanguageHeaders(false);
  // The field is private and has no setter, so the test writes it through the type description,
  // under its serialised name.
  System::DescribedField<std::string>(*d.config, "_languageOverride") = "Russian";
  EXPECT_EQ(d.config->LanguageOverride(), (*Localizator::Languages())[1]);
  System::DescribedField<std::string>(*d.config, "_languageOverride") = "russian";
  EXPECT_EQ(d.config->LanguageOverride(), nullptr);
  struct Case {
    const char* name;
    int value;
  };
  // Case is ignored for "EMPTY" only: "eMpTy" still gives 200, but "english" matches no listed
  // name and gives 0.
  for (const Case& c : {Case{"English", 25}, Case{"Russian", 0}, Case{"French", 0}, Case{"EMPTY", 200},
                        Case{"eMpTy", 200}, Case{"english", 0}}) {
    EXPECT_EQ(d.config->GetLanguageValue(c.name), c.value) << c.name;
  }
  Eng::DeviceLocale::SetSystemLanguage(SystemLanguage::Russian);
  // The system language is asked for on every call, so the 25 moves from English to Russian
  // without reloading the headers.
  EXPECT_EQ(d.config->GetLanguageValue("Russian"), 25);
  EXPECT_EQ(d.config->GetLanguageValue("English"), 0);

  Quarn::ILoggerSwitch& logging = *d.config;
  EXPECT_FALSE(logging.IsLogging());
  logging.SetIsLogging(true);
  // Reads the serialised field itself, which shows that the switch set through the interface is
  // stored in the asset.
  EXPECT_TRUE(System::DescribedField<bool>(*d.config, "_isLogging"));
}

TEST(LocalizatorTest, EachDeviceHasItsOwnLanguagesAndChoice) {
  // Two devices on two threads, with different system languages and tables.
  std::string first, second;
  std::thread a([&] {
    LocalizationDevice d;
    Eng::DeviceLocale::SetSystemLanguage(SystemLanguage::Arabic);
    d.AddProvider("Local", kThreeLanguages);
    // Only the last round's value is kept. In the first round the lookup may run before
    // CurrentName() has loaded the headers and give an empty text, as the order of the operands is
    // not fixed. The many rounds also give the two threads time to overlap.
    for (int i = 0; i < 200; ++i) first = Localizator::GetString("Hello") + "/" + CurrentName();
  });
  std::thread b([&] {
    LocalizationDevice d;
    // The only column is Russian, so this device ends there whatever its system language, and a
    // leak from the other device would show as Arabic.
    d.AddProvider("Local", "Key,Russian\ntag,ru\nrtl,\nHello,Здравствуйте\n");
    for (int i = 0; i < 200; ++i) second = Localizator::GetString("Hello") + "/" + CurrentName();
  });
  // Both threads must have ended before the strings are read, since each writes its own string
  // without a lock.
  a.join();
  b.join();
  EXPECT_EQ(first, "مرحبا/Arabic");
  EXPECT_EQ(second, "Здравствуйте/Russian");
}

TEST(LocalizatorTest, TheContentsTestTableServesThroughItsConfiguration) {
  LocalizationDevice d;
  auto config = Eng::Resources::Load<LocalizatorConfig>("Tests/Localization/LocalizatorConfig");
  ASSERT_TRUE(config);
  // Registering under kFileName makes Instance() return this asset. It has to happen before the
  // first localizator call, which would otherwise load its headers from another configuration.
  Eng::Resources::Register(LocalizatorConfig::kFileName, config);
  ASSERT_EQ(LocalizatorConfig::Instance(), config);
  const auto providers = config->LocalizatorTextsProviders();
  ASSERT_EQ(providers.size(), 1u);
  auto* provider = dynamic_cast<CsvLocalizatorTextsProvider*>(providers[0]);
  ASSERT_NE(provider, nullptr);
  EXPECT_EQ(provider->Id(), "Tests");
  EXPECT_EQ(provider->DownloadUrl(), "https://example.invalid/localization/tests.csv");
  EXPECT_EQ(provider->UpdateDate().Ticks(), System::DateTime(2025, 6, 1, 12, 0, 0).Ticks());

  Localizator::Initialize(std::nullopt);
  EXPECT_EQ(Localizator::LanguageNames(), (std::vector<std::string>{"English", "Russian", "Arabic"}));
  EXPECT_EQ(CurrentName(), "English");
  // The table defines "Hello" twice and the later row wins. The duplicate line checked below
  // reports the key together with that winning text.
  EXPECT_EQ(Localizator::GetString("Hello"), "Hello again");
  EXPECT_EQ(Localizator::GetString("Farewell"), "Good, bye");
  // The key exists, but its English cell is empty; the Russian column has a text for it, as
  // checked further down.
  EXPECT_EQ(Localizator::GetString("Empty"), "");
  // The line break inside the field is kept as CR LF and is not reduced to a line feed.
  EXPECT_EQ(Localizator::GetString("Multi"), "Line one\r\nLine two");
  EXPECT_EQ(Localizator::GetString("Greeting", std::vector<NameValuePair>{{"user", "Ann"}}), "Hi, Ann!");
  EXPECT_EQ(d.Lines(), (std::vector<std::string>{"Duplicated Hello Hello again"}));

  Localizator::SetCurrentLanguage("Arabic");
  EXPECT_TRUE(Localizator::CurrentLanguage()->IsRightToLeft());
  EXPECT_EQ(Localizator::GetString("Farewell"), "وداعا");
  EXPECT_EQ(Localizator::GetString("Greeting"), "");
  Localizator::SetCurrentLanguage("Russian");
  EXPECT_FALSE(Localizator::CurrentLanguage()->IsRightToLeft());
  EXPECT_EQ(Localizator::CurrentLanguage()->Tag(), "ru");
  EXPECT_EQ(Localizator::GetString("Empty"), "Пусто");
  // The key list follows the table's rows and keeps repeats, so "Hello" stands first and last
  // although a lookup knows only one text for it.
  EXPECT_EQ(provider->GetAllTids(),
            (std::vector<std::string>{"Hello", "Farewell", "Empty", "Multi", "Greeting", "Hello"}));

  // Loaded as the abstract base, which is enough for the names; the flag records exist only on the
  // derived type, hence the cast below.
  auto flags = Eng::Resources::Load<Mirovast::Lib::Localization::LocalizationConfigBase>(
      "Tests/Localization/LanguageFlags");
  ASSERT_TRUE(flags);
  EXPECT_EQ(flags->GetLanguageName(), (std::vector<std::string>{"English", "Russian"}));
  auto* plain = dynamic_cast<Mirovast::Lib::Localization::LocalizationConfig*>(flags.Get());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->FlagsSprites()[1].Sprite, "Flags/Russian");
}

}  // namespace
}  // namespace Quarn::Engine::Localization
