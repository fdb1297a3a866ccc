#pragma once
// Plain records of server-side settings, read from and written to JSON under
// their JSON names (settings_json.h; this header declares what it needs of
// it, settings_json_fwd.h), and the application's id asset. Text
// members are none (null) by default, numbers 0, flags false.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appservices/services/settings/settings_json_fwd.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::Account {

using Quarn::AppServices::SettingsJson::from_json;
using Quarn::AppServices::SettingsJson::to_json;
using Text = std::optional<std::string>;
using TextArray = std::optional<std::vector<std::string>>;

struct VersionSettings {
  int Major = 0;
  int Minor = 0;
  int Patch = 0;
  // -1, 0 or 1 as major.minor.patch is below, equal to or above the text's
  // version (two to four dot-separated numbers; a component the text lacks
  // ranks below any present one). A text that is not a version is an
  // ArgumentException (wrong number of parts), FormatException or
  // OverflowException.
  int CompareToVersion(const std::string& versionString) const;
  static void Describe(auto& t) {
    t.Field("major", &VersionSettings::Major)
        .Field("minor", &VersionSettings::Minor)
        .Field("patch", &VersionSettings::Patch);
  }
};

struct BundleSettings {
  Text AppId;
  TextArray Apps;
  static void Describe(auto& t) {
    t.Field("appId", &BundleSettings::AppId)
        .Field("apps", &BundleSettings::Apps);
  }
};

struct NotificationSettings {
  std::optional<std::vector<int>> SendNotificationAfterOfflineMin;  // minutes
  static void Describe(auto& t) {
    t.Field("sendNotificationAfterOfflineMin", &NotificationSettings::SendNotificationAfterOfflineMin);
  }
};

struct CrossPromoApp {
  Text AppId, BundleId, AppIcon, AppURLInAppleStore, AppURLInPlayMarket, AppURLInAmazonStore,
      CoverImage, Name, Description, Button, IOSUrlScheme, AppIconSquare, TopBarTid,
      TopBarButtonTid, IconPath, CoverPath, IconSquarePath;
  // The address in the store this build targets (Amazon's or the Play
  // market's).
  Text GetUrl() const;
  // The app's URL scheme: none on this platform.
  Text GetUrlScheme() const { return std::nullopt; }
  static void Describe(auto& t) {
    t.Field("appID", &CrossPromoApp::AppId)
        .Field("bundleId", &CrossPromoApp::BundleId)
        .Field("appIcon", &CrossPromoApp::AppIcon)
        .Field("appURLInAppleStore", &CrossPromoApp::AppURLInAppleStore)
        .Field("appURLInPlayMarket", &CrossPromoApp::AppURLInPlayMarket)
        .Field("appURLInAmazonStore", &CrossPromoApp::AppURLInAmazonStore)
        .Field("coverImage", &CrossPromoApp::CoverImage)
        .Field("name", &CrossPromoApp::Name)
        .Field("description", &CrossPromoApp::Description)
        .Field("button", &CrossPromoApp::Button)
        .Field("iosurlScheme", &CrossPromoApp::IOSUrlScheme)
        .Field("appIconSquare", &CrossPromoApp::AppIconSquare)
        .Field("topBarTid", &CrossPromoApp::TopBarTid)
        .Field("topBarButtonTid", &CrossPromoApp::TopBarButtonTid)
        .Field("IconPath", &CrossPromoApp::IconPath)
        .Field("CoverPath", &CrossPromoApp::CoverPath)
        .Field("IconSquarePath", &CrossPromoApp::IconSquarePath);
  }
};

struct CrossPromoBottomBarItemSettings {
  Text Id, Action, TopTid, BottomTid;
  Text Variant;  // never written or read as JSON
  static void Describe(auto& t) {
    t.Field("id", &CrossPromoBottomBarItemSettings::Id)
        .Field("action", &CrossPromoBottomBarItemSettings::Action)
        .Field("topTid", &CrossPromoBottomBarItemSettings::TopTid)
        .Field("bottomTid", &CrossPromoBottomBarItemSettings::BottomTid);
  }
};

struct CrossPromoBottomBarSettings {
  bool Enabled = false;
  std::optional<std::vector<CrossPromoBottomBarItemSettings>> Variants;
  static void Describe(auto& t) {
    t.Field("enabled", &CrossPromoBottomBarSettings::Enabled)
        .Field("variants", &CrossPromoBottomBarSettings::Variants);
  }
};

struct CrossPromoSettings {
  TextArray CountryCodes, AppIDs;
  static void Describe(auto& t) {
    t.Field("countryCodes", &CrossPromoSettings::CountryCodes)
        .Field("appIDs", &CrossPromoSettings::AppIDs);
  }
};

struct RateUsSettings {
  bool AskAfterEmailSharing = false;
  int MinSession = 0;
  int RepeatAfterDays = 0;
  Text Source;
  static void Describe(auto& t) {
    t.Field("askAfterEmailSharing", &RateUsSettings::AskAfterEmailSharing)
        .Field("minSession", &RateUsSettings::MinSession)
        .Field("repeatAfterDays", &RateUsSettings::RepeatAfterDays)
        .Field("source", &RateUsSettings::Source);
  }
};

struct EmailSharingSettings {
  int SessionsCountToShow = 0;
  bool ShowInMainMenu = false;
  static void Describe(auto& t) {
    t.Field("sessionsCountToShow", &EmailSharingSettings::SessionsCountToShow)
        .Field("showInMainMenu", &EmailSharingSettings::ShowInMainMenu);
  }
};

struct AccountTabShowItemSettings {
  bool Enabled = false;
  Text EnabledAbTest;
  static void Describe(auto& t) {
    t.Field("enabled", &AccountTabShowItemSettings::Enabled)
        .Field("enabledAbTest", &AccountTabShowItemSettings::EnabledAbTest);
  }
};

struct AccountViewApplicationData {
  Text Id, BundleId, CustomUrlSchema, Icon, Title, Message, StoreUrl;
  static void Describe(auto& t) {
    t.Field("id", &AccountViewApplicationData::Id)
        .Field("bundleName", &AccountViewApplicationData::BundleId)
        .Field("customUrlSchema", &AccountViewApplicationData::CustomUrlSchema)
        .Field("icon", &AccountViewApplicationData::Icon)
        .Field("title", &AccountViewApplicationData::Title)
        .Field("message", &AccountViewApplicationData::Message)
        .Field("storeUrl", &AccountViewApplicationData::StoreUrl);
  }
};

struct WindowShowBaseSettings {
  bool Enabled = false;
  int SessionsBetweenShow = 0;
  static void Describe(auto& t) {
    t.Field("enabled", &WindowShowBaseSettings::Enabled)
        .Field("sessionsBetweenShow", &WindowShowBaseSettings::SessionsBetweenShow);
  }
};

struct LoginProposalShowSettings : WindowShowBaseSettings {};

struct AccountViewSettings {
  bool CanShowApplicationList = false;
  std::optional<std::vector<AccountViewApplicationData>> Applications;
  std::optional<std::map<std::string, AccountTabShowItemSettings>> TabsShowSettings;
  std::shared_ptr<LoginProposalShowSettings> LoginProposal;
  static void Describe(auto& t) {
    t.Field("canShowApplicationList", &AccountViewSettings::CanShowApplicationList)
        .Field("applications", &AccountViewSettings::Applications)
        .Field("tabsShowSettings", &AccountViewSettings::TabsShowSettings)
        .Field("loginProposal", &AccountViewSettings::LoginProposal);
  }
};

struct SurveySettings {
  bool AskWhenParentSectionOpened = false;
  int IntervalDaysIfRejected = 0;
  int IntervalDaysIfAccepted = 0;
  Text Link, LinkFollowOnSurvey;
  static void Describe(auto& t) {
    t.Field("askWhenParentSectionOpened", &SurveySettings::AskWhenParentSectionOpened)
        .Field("intervalDaysIfRejected", &SurveySettings::IntervalDaysIfRejected)
        .Field("intervalDaysIfAccepted", &SurveySettings::IntervalDaysIfAccepted)
        .Field("link", &SurveySettings::Link)
        .Field("linkFollowOnSurvey", &SurveySettings::LinkFollowOnSurvey);
  }
};

struct UpdateDetails {
  Text Lang, Upcoming, Past;
  static void Describe(auto& t) {
    t.Field("language", &UpdateDetails::Lang)
        .Field("upcoming", &UpdateDetails::Upcoming)
        .Field("past", &UpdateDetails::Past);
  }
};

struct LocalizationUpdateDetails {
  Text Id, Url;
  std::int64_t DateLong = 0;  // milliseconds since 1970-01-01 00:00 UTC
  System::DateTime Date() const;
  static void Describe(auto& t) {
    t.Field("id", &LocalizationUpdateDetails::Id)
        .Field("url", &LocalizationUpdateDetails::Url)
        .Field("date", &LocalizationUpdateDetails::DateLong);
  }
};

struct LinkSourceData {
  Text Source, Sub, Email;
  static void Describe(auto& t) {
    t.Field("source", &LinkSourceData::Source)
        .Field("SUB", &LinkSourceData::Sub)
        .Field("email", &LinkSourceData::Email);
  }
};

// The server's A/B test names.
struct ServerSettingsBase {
  static constexpr const char* OnBoardingAbTest = "Onboarding";
  static constexpr const char* ShowAccountLoginInMainMenuAbTest = "ShowAccountLoginInMainMenu";
  static constexpr const char* CrossPromoTopBarTests = "CrossPromoTopBarTests";
  static constexpr const char* CrossPromoBottomBarTests = "CrossPromoBottomBarTests";
};

// The data asset with the application's id.
class ApplicationConfig : public Eng::DataAsset {
  SYSTEM_CLASS(ApplicationConfig, "Halcyra.Gamelib.Account.ApplicationConfig", Eng::DataAsset)

 public:
  static void Describe(auto& t) {
    t.Field("ApplicationId", &ApplicationConfig::ApplicationId)
        .Field("ApplicationNewId", &ApplicationConfig::ApplicationNewId);
  }

  std::string ApplicationId;     // install-id key prefix, user-service path prefix
  std::string ApplicationNewId;  // not read
};

// --- A/B tests ----------------------------------------------------------------------

struct ABTestSelectiveReplaceOption {
  Text SourceTestOption, TargetTestOption;
  static void Describe(auto& t) {
    t.Field("sourceTestOption", &ABTestSelectiveReplaceOption::SourceTestOption)
        .Field("targetTestOption", &ABTestSelectiveReplaceOption::TargetTestOption);
  }
};

struct ABTest {
  TextArray Languages = std::vector<std::string>{};
  TextArray CountryCodes = std::vector<std::string>{};
  Text OverrideTestOption;
  std::optional<std::vector<ABTestSelectiveReplaceOption>> SelectiveReplaceTestOptions;
  TextArray TestOptions;
  // True when the list is none, empty or holds "Default"; else whether it
  // holds the text exactly.
  bool IsSuitableForLanguage(const std::string& language) const;
  bool IsSuitableForCountry(const std::string& countryCode) const;
  static void Describe(auto& t) {
    t.Field("languages", &ABTest::Languages)
        .Field("countryCodes", &ABTest::CountryCodes)
        .Field("overrideTestOption", &ABTest::OverrideTestOption)
        .Field("selectiveReplaceTestOptions", &ABTest::SelectiveReplaceTestOptions)
        .Field("testOptions", &ABTest::TestOptions);
  }
};

struct ABTestSet {
  Text TestSetName;
  std::optional<std::vector<ABTest>> Tests;
  static void Describe(auto& t) {
    t.Field("testSetName", &ABTestSet::TestSetName)
        .Field("tests", &ABTestSet::Tests);
  }
};

// An option text is a name, optionally followed by "#" and a JSON object of
// text parameters (its quotes possibly escaped as \").
struct ABTestOptionId {
  Text TestSetName, SelectedOption;
  Text ShortOptionName() const { return ExtractShortOptionName(SelectedOption); }
  // None for none; the text before the first "#" (all of it without one).
  static Text ExtractShortOptionName(const Text& fullName);
  // The parameter's value as an int32, else the default. Logs the
  // parameters' text in red. A text that is not such an object is a
  // FormatException, a value that is not an int32 a FormatException or
  // OverflowException.
  static int ExtractABTestParameterInt(const std::string& test, const std::string& paramName,
                                       int defaultValue);
  static void Describe(auto& t) {
    t.Field("testSetName", &ABTestOptionId::TestSetName)
        .Field("selectedOption", &ABTestOptionId::SelectedOption);
  }
};

}  // namespace Halcyra::Gamelib::Account

namespace Halcyra::App {

using Quarn::AppServices::SettingsJson::from_json;
using Quarn::AppServices::SettingsJson::to_json;

struct CrossPromoAppsWindowSettings {
  bool Enable = false;
  int SessionsCountToShow = 0;
  int StartShowFromSession = 0;
  float TimeToChangeApp = 0;
  std::optional<std::vector<std::string>> AppIDs;
  static void Describe(auto& t) {
    t.Field("Enable", &CrossPromoAppsWindowSettings::Enable)
        .Field("SessionsCountToShow", &CrossPromoAppsWindowSettings::SessionsCountToShow)
        .Field("StartShowFromSession", &CrossPromoAppsWindowSettings::StartShowFromSession)
        .Field("TimeToChangeApp", &CrossPromoAppsWindowSettings::TimeToChangeApp)
        .Field("AppIDs", &CrossPromoAppsWindowSettings::AppIDs);
  }
};

}  // namespace Halcyra::App

namespace GameLib::Code::Account {

struct AbTestsHelper {
  // None for none or empty; the text before the first "_" (all of it
  // without one).
  static std::optional<std::string> GetAbTestName(const std::optional<std::string>& abTest);
  // None for none, empty or without "_"; else the text after the first "_"
  // without any "{" or "}", split at ";" (empty pieces kept).
  static std::optional<std::vector<std::string>> GetAbTestPages(
      const std::optional<std::string>& abTest);
};

// Which sessions a test applies to: fixed session numbers, then every
// SessionInterval-th session after the last of them.
struct SessionBasedSet {
  std::vector<int> SessionNumbers;  // ascending
  int SessionInterval = 0;
  // Numbers split at ",", each an int32; the interval an int32 (Format- or
  // OverflowException otherwise).
  static SessionBasedSet Create(const std::string& numbers, const std::string& session);
  bool operator==(const SessionBasedSet&) const = default;
};

class SessionBasedParameters {
 public:
  SessionBasedSet NewUserSet;
  SessionBasedSet OldUserSet;

  // Reads "{N;I}" or "{N;I;N2;I2}" inside a longer text (the first pair for
  // new users, the second for old ones, the first again when absent). Any
  // other shape logs "Invalid format <text>" when the piece count is wrong
  // and gives false.
  static bool TryParse(const std::optional<std::string>& abTestString,
                       std::optional<SessionBasedParameters>& result);
  // Whether the session is one of the set's numbers or a whole number of
  // intervals after the last one (after session 1 when there are none). With
  // an interval of 0 or below only the listed sessions are due (the
  // interval step gives false, logged once per object).
  bool Check(int session, bool isNewUser) const;

 private:
  mutable bool _reportedInterval = false;
};

}  // namespace GameLib::Code::Account

namespace Quarn::AppServices::detail {
void RegisterServerSettingsTypes(System::ModuleBuilder& module);
}
