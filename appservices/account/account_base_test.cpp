/*
 * Checks the account's stored settings, its language forwarding, its tag lookup and the reading of
 * the server's user record. The fixture gives each account test a device with storage and a
 * localizator set to English, and the tests compare the account's values with the raw text in that
 * storage. The record tests need no device, as they work on plain structures or on parsed JSON.
 */
#include "appservices/account/account_test_support.h"

#include <gtest/gtest.h>

#include "ui/localization/language_info.h"
#include "ui/localization/localizator.h"

namespace Halcyra::Gamelib::Account {
namespace {

using Quarn::Engine::Localization::Localizator;
using Testing::AccountDevice;
using Testing::TestAccount;

// The localizator is reached through static calls, so its language would carry over from one test
// to the next without this reset. The member d is constructed before the constructor's body runs,
// so the device exists by then.
struct AccountFixture : ::testing::Test {
  AccountFixture() { Localizator::Initialize(std::string("English")); }
  // Registers the account without initialising it; a test that needs the language forwarder calls
  // Initialize itself.
  std::shared_ptr<TestAccount> AddAccount() {
    auto account = std::make_shared<TestAccount>();
    Quarn::Service::ServiceContainer::Add<AccountBase>(Quarn::Service::ServiceContainer::PermanentLayerId, account);
    return account;
  }
  std::string Current() { return Localizator::CurrentLanguage()->Name(); }
  AccountDevice d;
};

// Three steps: keys and defaults of an untouched account, the JSON text each change leaves in
// storage, and a second account reading it back.
TEST_F(AccountFixture, SettingsUseTheirKeysDefaultsAndJson) {
  auto account = AddAccount();
  EXPECT_EQ(account->GameLanguage().StorageKey(), "Account.GameLanguage");
  EXPECT_EQ(account->ApplicationVersion().StorageKey(), "Account.ApplicationVersion");
  EXPECT_EQ(account->DynamicLink().StorageKey(), "Account.DynamicLink");
  EXPECT_EQ(account->AppsFlyerId().StorageKey(), "Account.AppsFlyerId");
  EXPECT_EQ(account->IsSoundEnabled().StorageKey(), "Account.IsSoundEnabled");
  EXPECT_EQ(account->CrossPromoApps().StorageKey(), "Account.CrossPromoApps");
  EXPECT_EQ(account->CrossPromoAppsWindowNextSession().StorageKey(), "Account.CrossPromoAppsWindowNextSession");
  EXPECT_EQ(account->GameLanguage().Value(), std::nullopt);
  EXPECT_TRUE(account->IsSoundEnabled().Value());
  EXPECT_EQ(account->CrossPromoAppsWindowNextSession().Value(), 0);
  EXPECT_EQ(account->CrossPromoApps().Value(), std::nullopt);
  EXPECT_EQ(account->LogName(), "Account");
  EXPECT_EQ(Quarn::Service::ServiceContainer::PermanentServices()->GetService<AccountBase>(), account);

  account->IsSoundEnabled().SetValue(false);
  account->CrossPromoAppsWindowNextSession().SetValue(4);
  account->SetGameLanguage("Russian");
  CrossPromoApp app;
  app.AppId = "maths";
  app.IconPath = "/icons/maths.png";
  account->CrossPromoApps().SetValue(std::vector<CrossPromoApp>{app});
  // Storage holds JSON, not bare text: a boolean is false, a number 4, and a string keeps its
  // quotation marks.
  EXPECT_EQ(d.storage->Get("Account.IsSoundEnabled"), "false");
  EXPECT_EQ(d.storage->Get("Account.CrossPromoAppsWindowNextSession"), "4");
  EXPECT_EQ(d.storage->Get("Account.GameLanguage"), "\"Russian\"");
  const auto apps = Json::parse(d.storage->Get("Account.CrossPromoApps"));
  ASSERT_TRUE(apps.is_array());
  // The JSON names are case-sensitive and do not all follow the member names: AppId is written as
  // "appID", IconPath as "IconPath".
  EXPECT_EQ(apps[0]["appID"], "maths");
  EXPECT_EQ(apps[0]["IconPath"], "/icons/maths.png");
  // A member left unset is written as null instead of being left out.
  EXPECT_TRUE(apps[0]["name"].is_null());

  // A second account on the same storage reads them back.
  auto again = std::make_shared<TestAccount>();
  // This account has its own setting objects, so false, which is not the default, can only have
  // come from storage.
  EXPECT_FALSE(again->IsSoundEnabled().Value());
  ASSERT_TRUE(again->CrossPromoApps().Value());
  EXPECT_EQ((*again->CrossPromoApps().Value())[0].IconPath, "/icons/maths.png");
}

TEST_F(AccountFixture, AStoredLanguageGoesToTheLocalizatorOnceInitialized) {
  auto account = AddAccount();
  account->SetGameLanguage("Russian");  // before Initialize: not forwarded
  EXPECT_EQ(Current(), "English");
  // Initialises the account through its container, which is what subscribes the forwarder.
  Quarn::Service::ServiceContainer::PermanentServices()->Initialize();
  EXPECT_EQ(Current(), "English");  // the stored value is not pushed
  account->SetGameLanguage("Arabic");
  EXPECT_EQ(Current(), "Arabic");
  account->SetGameLanguage("Klingon");  // unknown: ignored by the localizator
  EXPECT_EQ(Current(), "Arabic");
  // The setting keeps a name the localizator refused, so the two can differ.
  EXPECT_EQ(account->GameLanguage().Value(), "Klingon");
}

TEST_F(AccountFixture, SettingTheHeldLanguageAgainChangesNothing) {
  // Written before the account exists, as if left by an earlier run.
  d.storage->Set("Account.GameLanguage", "\"Russian\"");
  auto account = AddAccount();
  account->Initialize();
  int changes = 0;
  auto counter = account->GameLanguage().OnChanged.Subscribe([&](auto&, auto&) { ++changes; });
  // The first assignment before any read notifies even with the stored value.
  account->SetGameLanguage("Russian");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Current(), "Russian");
  // Moves the localizator away without touching the setting. If the second assignment were
  // forwarded, the language would return to Russian, so English at the end shows that nothing was
  // sent.
  Localizator::SetCurrentLanguage("English");
  account->SetGameLanguage("Russian");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Current(), "English");  // the localizator was not called
}

TEST_F(AccountFixture, ResetTellsSubscribersAndKeepsTheSettings) {
  auto account = AddAccount();
  account->SetGameLanguage("Russian");
  int resets = 0;
  auto subscription = account->OnReset.Subscribe([&] { ++resets; });
  account->Reset();
  EXPECT_EQ(resets, 1);
  // Both the value in memory and the text in storage must survive, since Reset only raises the
  // event.
  EXPECT_EQ(account->GameLanguage().Value(), "Russian");
  EXPECT_EQ(d.storage->Get("Account.GameLanguage"), "\"Russian\"");
}

// The enumeration overload goes through TagName, so both overloads are tried against an absent
// list first.
TEST_F(AccountFixture, UserHasTagComparesTheTagTexts) {
  auto account = AddAccount();
  EXPECT_FALSE(account->UserHasTag(AccountBase::UserTags::classroom_tester));  // no list
  EXPECT_FALSE(account->UserHasTag("classroom_tester"));
  struct Case {
    std::vector<std::string> tags;
    bool tester;
  };
  // An empty list, another tag, a different capital and a trailing space must all fail; the last
  // case finds the tag in second place, so the whole list is searched.
  for (const Case& c : std::vector<Case>{{{}, false},
                                        {{"internal_tester"}, false},
                                        {{"Classroom_tester"}, false},
                                        {{"classroom_tester "}, false},
                                        {{"focus_group", "classroom_tester"}, true}}) {
    account->tags = c.tags;
    // The last tag is printed on failure to tell the cases apart; the empty list has none, hence
    // the test before back().
    EXPECT_EQ(account->UserHasTag(AccountBase::UserTags::classroom_tester), c.tester)
        << (c.tags.empty() ? "" : c.tags.back());
  }
  // Covers the remaining enumeration values, whose texts must be spelled exactly as the server's
  // tags.
  account->tags = std::vector<std::string>{"internal_tester", "external_tester", "focus_group"};
  EXPECT_TRUE(account->UserHasTag(AccountBase::UserTags::internal_tester));
  EXPECT_TRUE(account->UserHasTag(AccountBase::UserTags::external_tester));
  EXPECT_TRUE(account->UserHasTag(AccountBase::UserTags::focus_group));
}

TEST(UserDataBase, IntegerPropertiesReadAsZeroUnlessTheyAreNumbers) {
  UserDataBase data;
  EXPECT_EQ(data.GetInt("lessons"), 0);
  data.SetInt("lessons", -12);  // makes the map
  ASSERT_TRUE(data.UserProperties);
  EXPECT_EQ(data.UserProperties->at("lessons"), "-12");
  EXPECT_EQ(data.GetInt("lessons"), -12);
  // Trailing letters, empty or blank text and a fraction are not integers, and 99999999999 is
  // beyond the int32 limit of 2147483647. Each gives 0 rather than a partial number such as 12 or
  // 1.
  for (const char* text : {"12a", "", " ", "1.5", "99999999999"}) {
    (*data.UserProperties)["x"] = text;
    EXPECT_EQ(data.GetInt("x"), 0) << text;
  }
  (*data.UserProperties)["x"] = " 7 ";
  // Spaces around a number are accepted, unlike a space alone.
  EXPECT_EQ(data.GetInt("x"), 7);
  EXPECT_EQ(data.GetInt("missing"), 0);
}

// Parses one record with every part filled, then empties the parts step by step on a second one.
TEST(UserDataBase, ReadsTheServerRecordAndItsAnalytics) {
  const auto data = Quarn::AppServices::SettingsJson::FromJson<UserDataBase>(
      R"({"country":"DE","tags":["classroom_tester"],"abTests":[{"testSetName":"Onboarding","selectedOption":"B"}],)"
      R"("userProperties":{"level":"3"},"analytics":{"installDetails":{"internalCampaignId":"spring","n":5,)"
      R"("ok":true,"none":null},"extraMetaData":{"actualInternalCampaignId":"summer"}}})");
  EXPECT_EQ(data.Country, "DE");
  ASSERT_TRUE(data.SelectedABTestOptionIds);
  EXPECT_EQ((*data.SelectedABTestOptionIds)[0].SelectedOption, "B");
  Text value;
  EXPECT_TRUE(data.TryGetUserProperty("level", value));
  EXPECT_EQ(value, "3");
  // value still holds "3" from the lookup above, so the next check shows that a failed lookup
  // clears it.
  EXPECT_FALSE(data.TryGetUserProperty("nope", value));
  EXPECT_EQ(value, std::nullopt);
  EXPECT_EQ(data.GetInstallDetailsProperty(UserDataAnalytics::InstallDetails_InternalCampaignId), "spring");
  // One entry for each kind of JSON value: the number keeps its JSON text, true becomes "True",
  // and null reads as "", like an absent entry.
  EXPECT_EQ(data.GetInstallDetailsProperty("n"), "5");
  EXPECT_EQ(data.GetInstallDetailsProperty("ok"), "True");
  EXPECT_EQ(data.GetInstallDetailsProperty("none"), "");
  EXPECT_EQ(data.GetInstallDetailsProperty("absent"), "");
  EXPECT_EQ(data.ActualCampaignId(), "summer");

  // Goes one level deeper each time: no analytics, analytics without maps, then a map whose entry
  // is null. The campaign is none at each level.
  UserDataBase bare;
  EXPECT_EQ(bare.GetInstallDetailsProperty("n"), "");
  EXPECT_EQ(bare.ActualCampaignId(), std::nullopt);
  bare.Analytics = std::make_shared<UserDataAnalytics>();
  EXPECT_EQ(bare.GetInstallDetailsProperty("n"), "");
  EXPECT_EQ(bare.ActualCampaignId(), std::nullopt);
  bare.Analytics->ExtraMetaData.emplace();
  (*bare.Analytics->ExtraMetaData)["actualInternalCampaignId"] = nullptr;
  EXPECT_EQ(bare.ActualCampaignId(), std::nullopt);
}

// An account with the server's record.
class ServerAccount : public AccountBaseOf<UserDataBase> {
 public:
  // Fixed answers, as the test below looks only at the stored record, which the base template
  // handles.
  std::int64_t UserId() const override { return 1; }
  Text Country() const override { return std::nullopt; }
  TextArray Tags() const override { return std::nullopt; }
  int GetUserPropertyIntValue(const std::string&, int defaultValue) override { return defaultValue; }
};

TEST_F(AccountFixture, TheStoredRecordAnswersUserProperties) {
  ServerAccount account;
  // Starts with a value, so that the check for none shows it was cleared and not merely left
  // empty.
  Text value = "stale";
  EXPECT_FALSE(account.TryGetUserProperty("level", value));  // no record
  EXPECT_EQ(value, std::nullopt);
  auto record = std::make_shared<UserDataBase>();
  // A record without a property map takes a different path from no record: the base template now
  // passes the question on to the record itself.
  account.UserServerData().SetValue(record);
  value = "stale";
  EXPECT_FALSE(account.TryGetUserProperty("level", value));  // no properties
  EXPECT_EQ(value, std::nullopt);
  // A new record, not a change to the held one, so that SetValue is given a different object to
  // store.
  auto withLevel = std::make_shared<UserDataBase>();
  withLevel->SetInt("level", 3);
  account.UserServerData().SetValue(withLevel);
  EXPECT_TRUE(account.TryGetUserProperty("level", value));
  EXPECT_EQ(value, "3");
  // SetInt keeps the number as text, so the stored JSON has the string "3" and not the number 3.
  EXPECT_EQ(Json::parse(d.storage->Get("Account.UserServerData"))["userProperties"]["level"], "3");
  // The registered name carries the type argument in brackets, so each user record type gives the
  // account template a distinct name.
  EXPECT_EQ(System::TypeOf<AccountBaseOf<UserDataBase>>().FullName(),
            "Halcyra.Gamelib.Account.AccountBase`1[Halcyra.Gamelib.Account.UserDataBase]");
}

}  // namespace
}  // namespace Halcyra::Gamelib::Account
