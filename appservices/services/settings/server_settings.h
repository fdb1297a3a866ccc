#pragma once
// Plain records of server-side settings, read from and written to JSON under
// their JSON names (settings_json.h), and the application's id asset. Text
// members are none (null) by default, numbers 0, flags false.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appservices/services/settings/settings_json.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/runtime/date_time.h"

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
  template <class S, class V>
  static void Visit(S& s, V&& v) {
    v("major", s.Major);
    v("minor", s.Minor);
    v("patch", s.Patch);
  }
};

struct BundleSettings {
  Text AppId;
  TextArray Apps;
  template <class S, class V>
  static void Visit(S& s, V&& v) {
    v("appId", s.AppId);
    v("apps", s.Apps);
  }
};

struct NotificationSettings {
  std::optional<std::vector<int>> SendNotificationAfterOfflineMin;  // minutes
  template <class S, class V>
  static void Visit(S& s, V&& v) {
    v("sendNotificationAfterOfflineMin", s.SendNotificationAfterOfflineMin);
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
  template <class S, class V>
  static void Visit(S& s, V&& v) {
    v("appID", s.AppId);
    v("bundleId", s.BundleId);
    v("appIcon", s.AppIcon);
    v("appURLInAppleStore", s.AppURLInAppleStore);
    v("appURLInPlayMarket", s.AppURLInPlayMarket);
    v("appURLInAmazonStore", s.AppURLInAmazonStore);
    v("coverImage", s.CoverImage);
    v("name", s.Name);
    v("description", s.Description);
    v("button", s.Button);
    v("iosurlScheme", s.IOSUrlScheme);
    v("appIconSquare", s.AppIconSquare);
    v("topBarTid", s.TopBarTid);
    v("topBarButtonTid", s.TopBarButtonTid);
    v("IconPath", s.IconPath);
    v("CoverPath", s.CoverPath);
    v("IconSquarePath", s.IconSquarePath);
  }
};

struct CrossPromoBottomBarItemSettings {
  Text Id, Action, TopTid, BottomTid;
  Text Variant;  // never written or read as JSON
  template <class S, class V>
  static void Visit(S& s, V&& v) {
    v("id", s.Id);
    v("action", s.Action);
    v("topTid", s.TopTid);
    v("bottomTid", s.BottomTid);
  }
};

struct CrossPromoBottomBarSettings {
  bool Enabled = false;
  std::optional<std::vector<CrossPromoBottomBarItemSettings>> Variants;
  template <class S, class V>
  static void Visit(S& s, V&& v) {
    v("enabled", s.Enabled);
    v("variants", s.Variants);
  }
};

struct CrossPromoSettings {
  TextArray CountryCodes, AppIDs;
  template <class S, class V>
  static void Visit(S& s, V&& v) {
    v("countryCodes", s.CountryCodes);
    v("appIDs", s.AppIDs);
  }
};

struct RateUsSettings {
  bool AskAfterEmailSharing = false;
  int MinSession = 0;
  int RepeatAfterDays = 0;
  Text Source;
  template <class S, class V>
  static void Visit(S& s, V&& v) {
    v("askAfterEmailSharing", s.AskAfterEmailSharing);
    v("minSession", s.MinSession);
    v("repeatAfterDays", s.RepeatAfterDays);
    v("source", s.Source);
  }
};

struct EmailSharingSettings {
  int SessionsCountToShow = 0;
  bool ShowInMainMenu = false;
  template <class S, class V>
  static void Visit(S& s, V&& v) {
    v("sessionsCountToShow", s.SessionsCountToShow);
    v("showInMainMenu", s.ShowInMainMenu);
  }
};

struct AccountTabShowItemSettings {
  bool Enabled = false;
  Text EnabledAbTest;
  template <class S, class V>
  static void Visit(S& s, V&& v) {
    v("enabled", s.Enabled);
    v("enabledAbTest", s.EnabledAbTest);
  }
};

struct AccountViewApplicationData {
  Text Id, BundleId, CustomUrlSchema, Icon, Title, Message, StoreUrl;
  template <class S, class V>
  static void Visit(S& s, V&& v) {
    v("id", s.Id);
    v("bundleName", s.BundleId);
    v("customUrlSchema", s.CustomUrlSchema);
    v("icon", s.Icon);
    v("title", s.Title);
    v("message", s.Message);
    v("storeUrl", s.StoreUrl);
  }
};

struct WindowShowBaseSettings {
  bool Enabled = false;
  int SessionsBetweenShow = 0;
  template <class S, class V>
  static void Visit(S& s, V&& v) {
    v("enabled", s.Enabled);
    v("sessionsBetweenShow", s.SessionsBetweenShow);
  }
};

struct LoginProposalShowSettings : WindowShowBaseSettings {};

struct AccountViewSettings {
  bool CanShowApplicationList = false;
  std::optional<std::vector<AccountViewApplicationData>> Applications;
  std::optional<std::map<std::string, AccountTabShowItemSettings>> TabsShowSettings;
  std::shared_ptr<LoginProposalShowSettings> LoginProposal;
  template <class S, class V>
  static void Visit(S& s, V&& v) {
    v("canShowApplicationList", s.CanShowApplicationList);
    v("applications", s.Applications);
    v("tabsShowSettings", s.TabsShowSettings);
    v("loginProposal", s.LoginProposal);
  }
};

struct SurveySettings {
  bool AskWhenParentSectionOpened = false;
  int IntervalDaysIfRejected = 0;
  int IntervalDaysIfAccepted = 0;
  Text Link, LinkFollowOnSurvey;
  template <class S, class V>
  static void Visit(S& s, V&& v) {
    v("askWhenParentSectionOpened", s.AskWhenParentSectionOpened);
    v("intervalDaysIfRejected", s.IntervalDaysIfRejected);
    v("intervalDaysIfAccepted", s.IntervalDaysIfAccepted);
    v("link", s.Link);
    v("linkFollowOnSurvey", s.LinkFollowOnSurvey);
  }
};

struct UpdateDetails {
  Text Lang, Upcoming, Past;
  template <class S, class V>
  static void Visit(S& s, V&& v) {
    v("language", s.Lang);
    v("upcoming", s.Upcoming);
    v("past", s.Past);
  }
};

struct LocalizationUpdateDetails {
  Text Id, Url;
  std::int64_t DateLong = 0;  // milliseconds since 1970-01-01 00:00 UTC
  System::DateTime Date() const;
  template <class S, class V>
  static void Visit(S& s, V&& v) {
    v("id", s.Id);
    v("url", s.Url);
    v("date", s.DateLong);
  }
};

struct LinkSourceData {
  Text Source, Sub, Email;
  template <class S, class V>
  static void Visit(S& s, V&& v) {
    v("source", s.Source);
    v("SUB", s.Sub);
    v("email", s.Email);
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
 public:
  std::string ApplicationId;     // install-id key prefix, user-service path prefix
  std::string ApplicationNewId;  // not read
};

// --- A/B tests ----------------------------------------------------------------------

struct ABTestSelectiveReplaceOption {
  Text SourceTestOption, TargetTestOption;
  template <class S, class V>
  static void Visit(S& s, V&& v) {
    v("sourceTestOption", s.SourceTestOption);
    v("targetTestOption", s.TargetTestOption);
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
  template <class S, class V>
  static void Visit(S& s, V&& v) {
    v("languages", s.Languages);
    v("countryCodes", s.CountryCodes);
    v("overrideTestOption", s.OverrideTestOption);
    v("selectiveReplaceTestOptions", s.SelectiveReplaceTestOptions);
    v("testOptions", s.TestOptions);
  }
};

struct ABTestSet {
  Text TestSetName;
  std::optional<std::vector<ABTest>> Tests;
  template <class S, class V>
  static void Visit(S& s, V&& v) {
    v("testSetName", s.TestSetName);
    v("tests", s.Tests);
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
  template <class S, class V>
  static void Visit(S& s, V&& v) {
    v("testSetName", s.TestSetName);
    v("selectedOption", s.SelectedOption);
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
  template <class S, class V>
  static void Visit(S& s, V&& v) {
    v("Enable", s.Enable);
    v("SessionsCountToShow", s.SessionsCountToShow);
    v("StartShowFromSession", s.StartShowFromSession);
    v("TimeToChangeApp", s.TimeToChangeApp);
    v("AppIDs", s.AppIDs);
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
