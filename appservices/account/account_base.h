#pragma once
// The account: what the application remembers about its user between runs,
// as stored settings under keys that begin with "Account.", and who the user
// is (user id, country, server tags). AccountBase leaves the identity to the
// application's own account; AccountBaseOf<TUserData> adds a stored copy of
// the server's user record.
//
// Language forwarding: Initialize() subscribes to GameLanguage's change
// event; each stored change goes to the localizator at once.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Core headers first: they name the platform as Engine:: inside Quarn.
#include "core/services/service.h"

#include "appservices/services/settings/server_settings.h"
#include "appservices/services/settings/settings_json.h"
#include "engine/storage/stored_setting.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Mirovast::Analytics {

// Marks the object that describes the user to the analytics.
class IUserInfo {
  SYSTEM_INTERFACE(IUserInfo, "Mirovast.Analytics.IUserInfo")

 public:
  virtual ~IUserInfo() = default;
};

}  // namespace Mirovast::Analytics

namespace Halcyra::Gamelib::Account {

template <class T>
using Setting = Quarn::Engine::Settings::StoredSetting<T>;
using Json = Quarn::AppServices::SettingsJson::Json;

// Cross-promotion records compare by their members (all of which their JSON
// form holds), so that storing an equal list again changes nothing.
inline bool operator==(const CrossPromoApp& a, const CrossPromoApp& b) {
  return Quarn::AppServices::SettingsJson::ToJson(a) == Quarn::AppServices::SettingsJson::ToJson(b);
}

class IUserData {
  SYSTEM_INTERFACE(IUserData, "Halcyra.Gamelib.Account.IUserData")

 public:
  virtual ~IUserData() = default;
  virtual std::int64_t UserId() const = 0;
  virtual Text Country() const = 0;
};

class IUserPropertiesProvider {
  SYSTEM_INTERFACE(IUserPropertiesProvider, "Halcyra.Gamelib.Account.IUserPropertiesProvider")

 public:
  virtual ~IUserPropertiesProvider() = default;
  // False (and none) when there is no such property.
  virtual bool TryGetUserProperty(const std::string& propertyName, Text& propertyValue) = 0;
};

struct UserDataAnalytics {
  static constexpr const char* InstallDetails_InternalCampaignId = "internalCampaignId";
  std::optional<std::map<std::string, Json>> InstallDetails;
  std::optional<std::map<std::string, Json>> ExtraMetaData;
  // The text of ExtraMetaData["actualInternalCampaignId"]; none when the map,
  // the entry or its value is none.
  Text ActualCampaignId() const;
  static void Describe(auto& t) {
    t.Field("installDetails", &UserDataAnalytics::InstallDetails)
        .Field("extraMetaData", &UserDataAnalytics::ExtraMetaData);
  }
};

// The server's user record.
struct UserDataBase {
  SYSTEM_CLASS(UserDataBase, "Halcyra.Gamelib.Account.UserDataBase", System::Object)

  Text Country;
  TextArray Tags;
  std::optional<std::vector<ABTestOptionId>> SelectedABTestOptionIds;
  std::optional<std::map<std::string, std::string>> UserProperties;
  std::shared_ptr<UserDataAnalytics> Analytics;

  bool TryGetUserProperty(const std::string& name, Text& value) const;
  // The property as an int32; 0 when missing or not a number.
  int GetInt(const std::string& name) const;
  // Writes the decimal text (the map is made when absent).
  void SetInt(const std::string& name, int value);
  // The text of Analytics.InstallDetails[name]; "" without analytics, map or
  // entry.
  std::string GetInstallDetailsProperty(const std::string& name) const;
  // None without analytics or extra metadata; else the analytics' value.
  Text ActualCampaignId() const;

  static void Describe(auto& t) {
    t.Field("country", &UserDataBase::Country)
        .Field("tags", &UserDataBase::Tags)
        .Field("abTests", &UserDataBase::SelectedABTestOptionIds)
        .Field("userProperties", &UserDataBase::UserProperties)
        .Field("analytics", &UserDataBase::Analytics);
  }
};

class AccountBase : public virtual Quarn::Service::IService,
                    public virtual IUserData,
                    public virtual Mirovast::Analytics::IUserInfo {
  SYSTEM_CLASS(AccountBase, "Halcyra.Gamelib.Account.AccountBase", System::Object, Quarn::Service::IService,
               IUserData, Mirovast::Analytics::IUserInfo)

 public:
  static void Describe(auto& t) { t.Abstract(); }

  // Compared by name with the server's tag texts.
  enum class UserTags { internal_tester = 0, external_tester = 1, focus_group = 2, classroom_tester = 3 };
  static std::string TagName(UserTags tag);

  ~AccountBase() override = default;

  const std::optional<std::string>& Layer() const override { return _layer; }
  void SetLayer(std::optional<std::string> layer) override { _layer = std::move(layer); }
  // Nothing to release.
  void Dispose() override {}
  std::optional<std::string> LogName() const override { return "Account"; }
  std::optional<Eng::Color> LogColor() const override;

  std::int64_t UserId() const override = 0;
  Text Country() const override = 0;
  virtual TextArray Tags() const = 0;
  // Stores the language (forwarded to the localizator once initialised).
  virtual void SetGameLanguage(const std::string& language);
  // Tells the subscribers of OnReset; the stored settings stay.
  virtual void Reset();
  // Subscribes the language forwarder.
  void Initialize() override;
  virtual int GetUserPropertyIntValue(const std::string& propertyName, int defaultValue) = 0;

  bool UserHasTag(UserTags tag) const;
  // False without a tag list; else whether it holds the text (ordinal).
  bool UserHasTag(const std::string& tag) const;

  Setting<Text>& GameLanguage() { return *_gameLanguage; }
  Setting<Text>& ApplicationVersion() { return *_applicationVersion; }
  Setting<Text>& DynamicLink() { return *_dynamicLink; }
  Setting<Text>& AppsFlyerId() { return *_appsFlyerId; }
  Setting<bool>& IsSoundEnabled() { return *_isSoundEnabled; }
  Setting<std::optional<std::vector<CrossPromoApp>>>& CrossPromoApps() { return *_crossPromoApps; }
  Setting<int>& CrossPromoAppsWindowNextSession() { return *_crossPromoAppsWindowNextSession; }

  System::Event<> OnReset;

  // The settings as registered members (so that they can be reset together).
  std::shared_ptr<Setting<Text>> _gameLanguage;
  std::shared_ptr<Setting<Text>> _applicationVersion;
  std::shared_ptr<Setting<Text>> _dynamicLink;
  std::shared_ptr<Setting<Text>> _appsFlyerId;
  std::shared_ptr<Setting<bool>> _isSoundEnabled;
  std::shared_ptr<Setting<std::optional<std::vector<CrossPromoApp>>>> _crossPromoApps;
  std::shared_ptr<Setting<int>> _crossPromoAppsWindowNextSession;

 protected:
  // Makes the seven settings on the permanent layer's storage service (which
  // must be registered by then); reads nothing.
  AccountBase();

 private:
  std::optional<std::string> _layer;
  System::SubscriptionPtr _languageForwarder;
};

// An account with the server's last user record, stored under
// "Account.UserServerData".
template <class TUserData>
class AccountBaseOf : public AccountBase, public virtual IUserPropertiesProvider {
  static_assert(std::is_base_of_v<UserDataBase, TUserData>);

 public:
  Setting<std::shared_ptr<TUserData>>& UserServerData() { return *_userServerData; }

  // The stored record's property; false (and none) without a record or
  // properties.
  bool TryGetUserProperty(const std::string& propertyName, Text& propertyValue) override {
    const auto& record = _userServerData->Value();
    if (!record) {
      propertyValue.reset();
      return false;
    }
    return record->TryGetUserProperty(propertyName, propertyValue);
  }

  std::shared_ptr<Setting<std::shared_ptr<TUserData>>> _userServerData =
      std::make_shared<Setting<std::shared_ptr<TUserData>>>("Account.UserServerData", nullptr, nullptr);

 protected:
  AccountBaseOf() = default;
};

template <class TUserData>
System::TypeDescription DescribeType(System::TypeTag<AccountBaseOf<TUserData>>) {
  return System::DescribeGenericClass<AccountBaseOf<TUserData>, AccountBase, IUserPropertiesProvider>(
      "Halcyra.Gamelib.Account.AccountBase`1", System::TypeArgs<TUserData>());
}

namespace detail {
void RegisterAccountTypes(System::ModuleBuilder& module);
}

}  // namespace Halcyra::Gamelib::Account
