/*
 * Checks the rules of session schedules, A/B test texts, version comparison and settings records
 * against small literal inputs. Most cases feed a text to a static parser or to FromJson and
 * compare the result, while the JSON cases also go back through ToJson, so both directions of a
 * record's member list are exercised. Tests that declare a ServicesDevice can read from it what
 * was logged, and they compare the complete list, so an extra message fails them as surely as a
 * missing one. Within a test, order matters wherever log entries accumulate or a registered asset
 * changes a later answer.
 */
#include "appservices/services/settings/server_settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "appservices/services/services_test_support.h"
#include "appservices/services/settings/settings_json.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/assets/text_asset.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/exceptions.h"

namespace Halcyra::Gamelib::Account {
namespace {

using GameLib::Code::Account::AbTestsHelper;
using GameLib::Code::Account::SessionBasedParameters;
using GameLib::Code::Account::SessionBasedSet;
using Quarn::AppServices::SettingsJson::FromJson;
using Quarn::AppServices::SettingsJson::ToJson;
using Quarn::AppServices::Testing::ServicesDevice;

TEST(SessionBasedParametersTest, NewAndOldUserSetsSelectTheirSessions) {
  ServicesDevice d;
  struct Case {
    std::string text;
    std::vector<int> newUserDue, newUserNotDue, oldUserDue, oldUserNotDue;
  };
  // The part before the semicolon lists sessions, and the number after it is the step that
  // continues from the last listed one. "{1,3,5;2}" gives 1, 3, 5, then 7, 9, 11. Four parts hold
  // two such pairs, new users first: "{1;5;2,4;3}" gives new users 1, 6, 11, 16 and old users 2,
  // 4, 7, 10, 13.
  const std::vector<Case> cases = {
      {"Test_{1,3,5;2}", {1, 3, 5, 7, 9, 11}, {0, 2, 4, 6, 8}, {1, 3, 5, 7}, {2, 4, 6}},
      {"Test_{1;5;2,4;3}", {1, 6, 11, 16}, {2, 3, 4, 5, 7, 10}, {2, 4, 7, 10, 13}, {1, 3, 5, 6, 8}},
      {"Pages_{;3}x", {}, {}, {}, {}},  // an empty number does not parse
  };
  for (const auto& c : cases) {
    std::optional<SessionBasedParameters> parsed;
    const bool ok = SessionBasedParameters::TryParse(c.text, parsed);
    // An empty newUserDue list marks a text that must be refused. The loop moves on here because
    // parsed holds nothing to call Check on.
    if (c.newUserDue.empty()) {
      EXPECT_FALSE(ok) << c.text;
      EXPECT_FALSE(parsed) << c.text;
      continue;
    }
    ASSERT_TRUE(ok) << c.text;
    for (int s : c.newUserDue) EXPECT_TRUE(parsed->Check(s, true)) << c.text << " new " << s;
    for (int s : c.newUserNotDue) EXPECT_FALSE(parsed->Check(s, true)) << c.text << " new " << s;
    for (int s : c.oldUserDue) EXPECT_TRUE(parsed->Check(s, false)) << c.text << " old " << s;
    for (int s : c.oldUserNotDue) EXPECT_FALSE(parsed->Check(s, false)) << c.text << " old " << s;
  }
  std::optional<SessionBasedParameters> one;
  ASSERT_TRUE(SessionBasedParameters::TryParse("Test_{1,3,5;2}", one));
  // With just two parts, the one pair serves both kinds of user.
  EXPECT_EQ(one->OldUserSet, one->NewUserSet);
  EXPECT_EQ(one->NewUserSet, (SessionBasedSet{{1, 3, 5}, 2}));
  // The refused "{;3}" text leaves no error behind, unlike a wrong number of parts, which the next
  // test shows being logged.
  EXPECT_TRUE(d.Errors().empty());
}

TEST(SessionBasedParametersTest, MalformedTextsGiveFalse) {
  ServicesDevice d;
  std::optional<SessionBasedParameters> result;
  EXPECT_FALSE(SessionBasedParameters::TryParse("Test_{1;2;3}", result));
  // Three parts are neither one pair nor two, and this is reported with the whole text.
  EXPECT_EQ(d.Errors(), (std::vector<std::string>{"Invalid format Test_{1;2;3}"}));
  for (const std::optional<std::string>& text :
       std::vector<std::optional<std::string>>{std::nullopt, "", "Test", "Test_{a;2}", "Test_{1;x}"}) {
    EXPECT_FALSE(SessionBasedParameters::TryParse(text, result)) << text.value_or("<none>");
    EXPECT_FALSE(result);
  }
  // The five texts in the loop fail silently, so the count stays at the one error from the
  // three-part text.
  EXPECT_EQ(d.Errors().size(), 1u);
}

TEST(SessionBasedParametersTest, AnIntervalOfZeroOrBelowIsNeverDueAndLoggedOnce) {
  ServicesDevice d;
  std::optional<SessionBasedParameters> parsed;
  ASSERT_TRUE(SessionBasedParameters::TryParse("T_{1;0}", parsed));
  // The list is consulted independently of the step, so an unusable interval does not cancel
  // session 1.
  EXPECT_TRUE(parsed->Check(1, true)) << "a listed session is still due";
  EXPECT_FALSE(parsed->Check(2, true));
  EXPECT_FALSE(parsed->Check(3, true));
  // Two sessions beyond the list were checked, yet one error is expected in total, not one per
  // call.
  EXPECT_EQ(d.Errors(), (std::vector<std::string>{"Session interval must be above 0: 0"}));
  ASSERT_TRUE(SessionBasedParameters::TryParse("T_{;-2}", parsed) == false);
}

TEST(AbTestsHelperTest, NamesAndPages) {
  // The pages are what follows the first underscore, with the braces dropped, split at semicolons.
  // Empty pieces are kept, so positions stay stable, and text after the closing brace joins the
  // last page: "{a;;c}_d" ends in "c_d".
  EXPECT_EQ(AbTestsHelper::GetAbTestPages("Pages_{a;b;c}"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(AbTestsHelper::GetAbTestPages("Pages_{a;;c}_d"),
            (std::vector<std::string>{"a", "", "c_d"}));
  EXPECT_EQ(AbTestsHelper::GetAbTestPages("Pages"), std::nullopt);
  EXPECT_EQ(AbTestsHelper::GetAbTestPages(""), std::nullopt);
  EXPECT_EQ(AbTestsHelper::GetAbTestPages(std::nullopt), std::nullopt);
  // The name stops at the first underscore, so "Pages_x_y" does not give "Pages_x". Without an
  // underscore the whole text is the name.
  EXPECT_EQ(AbTestsHelper::GetAbTestName("Pages_x_y"), "Pages");
  EXPECT_EQ(AbTestsHelper::GetAbTestName("Pages"), "Pages");
  EXPECT_EQ(AbTestsHelper::GetAbTestName(""), std::nullopt);
}

TEST(ABTestOptionIdTest, ShortNamesAndIntegerParameters) {
  ServicesDevice d;
  const std::string plain = R"(B#{"count":"3"})";
  // Being a raw string, this holds real backslashes before the quotes. Both forms of the option
  // must yield the same parameter.
  const std::string escaped = R"(B#{\"count\":\"3\"})";
  EXPECT_EQ(ABTestOptionId::ExtractShortOptionName(plain), "B");
  EXPECT_EQ(ABTestOptionId::ExtractShortOptionName(std::string("B")), "B");
  EXPECT_EQ(ABTestOptionId::ExtractShortOptionName(std::nullopt), std::nullopt);
  ABTestOptionId id;
  id.SelectedOption = escaped;
  EXPECT_EQ(id.ShortOptionName(), "B");

  EXPECT_EQ(ABTestOptionId::ExtractABTestParameterInt(plain, "count", 9), 3);
  EXPECT_EQ(ABTestOptionId::ExtractABTestParameterInt(escaped, "count", 9), 3);
  // The fallback value covers a key that is absent from otherwise readable JSON.
  EXPECT_EQ(ABTestOptionId::ExtractABTestParameterInt(plain, "size", 9), 9);
  // Each of the three integer extractions logs the part after the '#' as it was received,
  // backslashes included, even when the fallback is returned. The short name calls above add
  // nothing.
  EXPECT_EQ(d.Logs(), (std::vector<std::string>{
                          R"(<color=#FF0000>{"count":"3"}</color>)",
                          R"(<color=#FF0000>{\"count\":\"3\"}</color>)",
                          R"(<color=#FF0000>{"count":"3"}</color>)"}));
  // An option without a '#' part throws instead of returning the fallback, and so does a value
  // that is not a number.
  EXPECT_THROW(ABTestOptionId::ExtractABTestParameterInt("B", "count", 1), System::FormatException);
  EXPECT_THROW(ABTestOptionId::ExtractABTestParameterInt(R"(B#{"count":"x"})", "count", 1),
               System::FormatException);
}

TEST(ABTestTest, SuitabilityByLanguageAndCountry) {
  ABTest test;
  EXPECT_TRUE(test.IsSuitableForLanguage("German")) << "empty at construction";
  // The entry "Default" opens the test to countries that are not listed, here FR.
  test.CountryCodes = std::vector<std::string>{"Default", "US"};
  EXPECT_TRUE(test.IsSuitableForCountry("FR"));
  test.CountryCodes = std::vector<std::string>{"US"};
  EXPECT_TRUE(test.IsSuitableForCountry("US"));
  EXPECT_FALSE(test.IsSuitableForCountry("us"));
  // No list at all restricts as little as an empty one.
  test.Languages = std::nullopt;
  EXPECT_TRUE(test.IsSuitableForLanguage("German"));

  const auto set = FromJson<ABTestSet>(
      R"({"testSetName":"Onboarding","tests":[{"languages":["English"],"testOptions":["A","B#{}"]}]})");
  ASSERT_TRUE(set.Tests);
  EXPECT_EQ(set.TestSetName, "Onboarding");
  EXPECT_FALSE((*set.Tests)[0].IsSuitableForLanguage("German"));
  // JsonReader skips a name it does not find, so the member keeps the empty list from construction
  // and does not become none.
  EXPECT_EQ((*set.Tests)[0].CountryCodes, std::vector<std::string>{}) << "absent: the default";
  EXPECT_EQ((*set.Tests)[0].TestOptions, (std::vector<std::string>{"A", "B#{}"}));
}

TEST(VersionSettingsTest, ComparesComponentByComponent) {
  const VersionSettings v{1, 4, 2};
  struct Case {
    const char* text;
    int expected;
  };
  // The result is the sign of the settings version relative to the text: 1.4.2 against "1.5" is
  // decided at 4 < 5 and gives -1. Components compare as numbers, so patch 2 is below 10, where
  // comparing characters would say the opposite.
  for (const Case& c : std::vector<Case>{{"1.4.2", 0},
                                        {"1.4.3", -1},
                                        {"1.5", -1},
                                        {"1.4", 1},  // a missing patch ranks below 2
                                        {"1.4.2.0", -1},  // a fourth component ranks above none
                                        {"0.9.9.9", 1},
                                        {"2.0", -1},
                                        {"1.4.10", -1}})
    EXPECT_EQ(v.CompareToVersion(c.text), c.expected) << c.text;
  // A missing patch is not the same as zero: 1.4.0 still ranks above "1.4".
  EXPECT_EQ((VersionSettings{1, 4, 0}).CompareToVersion("1.4"), 1);
  // Two to four components are accepted. A wrong count, a non-numeric component and a negative one
  // each raise their own exception type, which callers can tell apart.
  EXPECT_THROW(v.CompareToVersion("1"), System::ArgumentException);
  EXPECT_THROW(v.CompareToVersion("1.2.3.4.5"), System::ArgumentException);
  EXPECT_THROW(v.CompareToVersion("1.x"), System::FormatException);
  EXPECT_THROW(v.CompareToVersion("1.-2"), System::ArgumentOutOfRangeException);
}

TEST(ServerSettingsJsonTest, RecordsReadTheirJsonNamesAndKeepDefaults) {
  ServicesDevice d;
  const auto details = FromJson<LocalizationUpdateDetails>(R"({"id":"en","date":86400000})");
  EXPECT_EQ(details.Id, "en");
  EXPECT_EQ(details.Url, std::nullopt);
  // The date counts milliseconds from the start of 1970 in UTC: 86400000 is 24 * 60 * 60 * 1000,
  // exactly one day later.
  EXPECT_EQ(details.Date().ToString("yyyy-MM-dd HH:mm:ss"), "1970-01-02 00:00:00");
  EXPECT_EQ(details.Date().Kind(), System::DateTimeKind::Utc);

  const auto view = FromJson<AccountViewSettings>(
      R"({"canShowApplicationList":true,"applications":[{"id":"1","bundleName":"org.x"}],)"
      R"("tabsShowSettings":{"videos":{"enabled":true,"enabledAbTest":"T"}},)"
      R"("loginProposal":{"enabled":true,"sessionsBetweenShow":3}})");
  EXPECT_TRUE(view.CanShowApplicationList);
  // The JSON name differs from the member name here: "bundleName" fills BundleId.
  EXPECT_EQ((*view.Applications)[0].BundleId, "org.x");
  EXPECT_EQ(view.TabsShowSettings->at("videos").EnabledAbTest, "T");
  ASSERT_TRUE(view.LoginProposal);
  EXPECT_EQ(view.LoginProposal->SessionsBetweenShow, 3);

  CrossPromoBottomBarItemSettings item;
  item.Id = "a";
  // Variant has no row in the record's description, so writing omits it and the reader below
  // ignores a key of that name.
  item.Variant = "never written";
  // Unset members still appear, as null, and the keys follow the order of the description.
  // Comparing whole texts therefore also fixes that order.
  EXPECT_EQ(ToJson(item), R"({"id":"a","action":null,"topTid":null,"bottomTid":null})");
  EXPECT_EQ(FromJson<CrossPromoBottomBarItemSettings>(R"({"Variant":"x"})").Variant, std::nullopt);
  EXPECT_EQ(ToJson(LinkSourceData{"ad", "7", std::nullopt}),
            R"({"source":"ad","SUB":"7","email":null})");
  // 0.5 is exact in binary. A float such as 0.1f would be widened to double before writing and
  // come out with extra digits.
  EXPECT_EQ(ToJson(Halcyra::App::CrossPromoAppsWindowSettings{true, 2, 1, 0.5f, std::nullopt}),
            R"({"Enable":true,"SessionsCountToShow":2,"StartShowFromSession":1,"TimeToChangeApp":0.5,"AppIDs":null})");
  EXPECT_EQ(FromJson<VersionSettings>(R"({"major":2,"patch":7})").Patch, 7);
}

TEST(ServerSettingsJsonTest, ANumberThatDoesNotFitItsMemberIsAnErrorOrAnInfinity) {
  // An integer member: a number beyond its range is refused, whatever its form.
  for (const char* text : {R"({"major":1e300})", R"({"major":-1e10})", R"({"major":2147483648})",
                           R"({"major":-2147483649})", R"({"major":18446744073709551615})"}) {
    SCOPED_TRACE(text);
    // The texts take different branches of Kind::Number: exponent forms arrive as floating point,
    // 2147483648 as unsigned and -2147483649 as signed. Without the unsigned check,
    // 18446744073709551615 would be narrowed to -1.
    EXPECT_THROW(FromJson<VersionSettings>(text), nlohmann::json::out_of_range);
  }
  EXPECT_THROW(FromJson<RateUsSettings>(R"({"minSession":1e19})"), nlohmann::json::out_of_range);
  // Within range: as before (a fraction cut off).
  const auto v = FromJson<VersionSettings>(R"({"major":2147483647,"minor":-2147483648,"patch":7.9})");
  // Both limits of a 32-bit integer are still accepted, which guards the range checks against
  // being one too strict.
  EXPECT_EQ(v.Major, 2147483647);
  EXPECT_EQ(v.Minor, -2147483648);
  EXPECT_EQ(v.Patch, 7);
  // A quoted number is not converted for an integer member, although A/B option parameters do
  // accept one.
  EXPECT_THROW(FromJson<VersionSettings>(R"({"major":"2"})"), nlohmann::json::type_error);
  // A float member: too large reads as an infinity.
  using Halcyra::App::CrossPromoAppsWindowSettings;
  // 1e300 is finite as a double but above the largest float, about 3.4e38, so the reader picks the
  // infinity by sign before narrowing.
  EXPECT_EQ(FromJson<CrossPromoAppsWindowSettings>(R"({"TimeToChangeApp":1e300})").TimeToChangeApp,
            std::numeric_limits<float>::infinity());
  EXPECT_EQ(FromJson<CrossPromoAppsWindowSettings>(R"({"TimeToChangeApp":-1e39})").TimeToChangeApp,
            -std::numeric_limits<float>::infinity());
  EXPECT_EQ(FromJson<CrossPromoAppsWindowSettings>(R"({"TimeToChangeApp":0.25})").TimeToChangeApp, 0.25f);
  // An infinity is written as a text that reads back as it (JSON has no
  // number for it; null would not read back into the member).
  for (const char* number : {"1e300", "-1e39"}) {
    const auto once = ToJson(
        FromJson<CrossPromoAppsWindowSettings>(std::string(R"({"TimeToChangeApp":)") + number + "}"));
    // The record's other members are written too, so the test searches for the one pair. The first
    // character of the input tells which sign to expect.
    EXPECT_NE(once.find(number[0] == '-' ? R"("TimeToChangeApp":"-Infinity")" : R"("TimeToChangeApp":"Infinity")"),
              std::string::npos)
        << once;
    // The second reading starts from the quoted text, not a number, and must reproduce the same
    // output.
    EXPECT_EQ(ToJson(FromJson<CrossPromoAppsWindowSettings>(once)), once);
  }
  // Just the two exact spellings are recognised. Other text falls through to the ordinary number
  // conversion, which throws.
  EXPECT_THROW(FromJson<CrossPromoAppsWindowSettings>(R"({"TimeToChangeApp":"Infinite"})"),
               nlohmann::json::type_error);
}

TEST(CrossPromoAppTest, TheUrlFollowsTheTargetStore) {
  ServicesDevice d;
  const auto app = FromJson<CrossPromoApp>(
      R"({"appURLInPlayMarket":"https://play.example/x","appURLInAmazonStore":"amzn://x"})");
  EXPECT_EQ(app.GetUrl(), "https://play.example/x");
  EXPECT_EQ(app.GetUrlScheme(), std::nullopt);
  auto billing = std::make_shared<Eng::TextAsset>(R"({"androidStore":"AmazonAppStore"})");
  // The asset is registered after the first GetUrl call, and the same app object then answers with
  // the Amazon link. The store is thus looked up per call and not fixed when the record is read.
  Eng::Resources::Register(
      "BillingMode", Eng::Handle<Eng::Object>(Eng::World::Current().AdoptAsset(billing)));
  EXPECT_EQ(app.GetUrl(), "amzn://x");
}

}  // namespace
}  // namespace Halcyra::Gamelib::Account
