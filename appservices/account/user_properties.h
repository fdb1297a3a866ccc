#pragma once
// User properties: the named texts the account server keeps per user, and
// the account that keeps the last copy of them in "Account.UserProperties".
// Names are used with every "." written "_" (RemoveDots), on reading and on
// writing. The map is kept in name order.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "appservices/account/account_base.h"
#include "core/log_util.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::Account {

struct UserProperties {
  SYSTEM_CLASS(UserProperties, "Halcyra.Gamelib.Account.UserProperties", System::Object)

 public:
  std::int64_t userLongId = 0;
  // The server's stamp of the map, compared as text only.
  Text LastModifiedDate;
  std::optional<std::map<std::string, std::string>> Data;

  static void Describe(auto& t) {
    t.Field("userLongId", &UserProperties::userLongId)
        .Field("lastModifiedDate", &UserProperties::LastModifiedDate)
        .Field("data", &UserProperties::Data);
  }

  static std::string RemoveDots(const std::string& name);
  // False (and none) without a map or an entry.
  bool TryGetUserProperty(const std::string& name, Text& value) const;
  // The value, or "".
  std::string GetString(const std::string& name) const;
  // True when the map changed (the map is made when missing).
  bool SetString(const std::string& name, const std::string& value);
  // 0 when missing or not an int32.
  int GetInt(const std::string& name) const;
  bool SetInt(const std::string& name, int value);
  bool SetLong(const std::string& name, std::int64_t value);
  // "True" / "False".
  bool SetBool(const std::string& name, bool value);
  // "True"/"False" in any letter case; false otherwise.
  bool GetBool(const std::string& name) const;
  // Field by field (what storing an equal record again compares).
  bool Equals(const UserProperties& other) const {
    return userLongId == other.userLongId && LastModifiedDate == other.LastModifiedDate && Data == other.Data;
  }
};

class IAccountWithUserProperties {
  SYSTEM_INTERFACE(IAccountWithUserProperties, "Halcyra.Gamelib.Account.IAccountWithUserProperties")

 public:
  virtual ~IAccountWithUserProperties() = default;
  virtual System::Event<>& UserPropertiesLoaded() = 0;
  virtual Setting<std::shared_ptr<UserProperties>>& UserPropertiesSetting() = 0;
  virtual void UserPropertiesLoadedInvoke() = 0;
};

// An account with the server's user record and the user's properties.
template <class TUserData>
class AccountBaseWithUserProperties : public AccountBaseOf<TUserData>, public virtual IAccountWithUserProperties {
 public:
  System::Event<>& UserPropertiesLoaded() override { return _userPropertiesLoaded; }
  Setting<std::shared_ptr<UserProperties>>& UserPropertiesSetting() override { return *_userProperties; }
  // Info line "UserPropertiesLoaded!", then the event.
  void UserPropertiesLoadedInvoke() override {
    Quarn::LogUtil::Log(static_cast<const Quarn::ILogMessager*>(this), "UserPropertiesLoaded!");
    _userPropertiesLoaded.Raise();
  }

  std::shared_ptr<Setting<std::shared_ptr<UserProperties>>> _userProperties =
      std::make_shared<Setting<std::shared_ptr<UserProperties>>>("Account.UserProperties", nullptr, nullptr);

 protected:
  AccountBaseWithUserProperties() = default;

 private:
  System::Event<> _userPropertiesLoaded;
};

template <class TUserData>
System::TypeDescription DescribeType(System::TypeTag<AccountBaseWithUserProperties<TUserData>>) {
  return System::DescribeGenericClass<AccountBaseWithUserProperties<TUserData>, AccountBaseOf<TUserData>,
                                      IAccountWithUserProperties>(
      "Halcyra.Gamelib.Account.AccountBaseWithUserProperties`1", System::TypeArgs<TUserData>());
}

}  // namespace Halcyra::Gamelib::Account
