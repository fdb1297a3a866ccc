#pragma once
// The lesson application's account: the stored account settings of the
// account base (language, sound, ...) plus the music switch the lesson views
// and lessons read and write. This application has no user identity: the
// user id is 0 and the country none for good.
#include <cstdint>
#include <memory>
#include <string>

#include "appservices/account/account_base.h"
#include "platform/runtime/type_registry.h"

namespace Lessons {

class Account : public Halcyra::Gamelib::Account::AccountBase {
  SYSTEM_CLASS(Account, "Lessons.Account", Halcyra::Gamelib::Account::AccountBase)

 public:
  static constexpr const char* IsMusicEnabledKey = "Account.IsMusicEnabled";

  // Makes the settings on the permanent layer's storage service.
  Account();

  std::int64_t UserId() const override { return 0; }
  Halcyra::Gamelib::Account::Text Country() const override { return std::nullopt; }
  Halcyra::Gamelib::Account::TextArray Tags() const override { return _tags; }
  // Appends a tag (a new array one longer; a one-tag array the first time).
  void AddTag(const std::string& tag);
  // 0 for every name.
  int GetUserPropertyIntValue(const std::string& propertyName, int defaultValue) override;

  // Stored under "Account.IsMusicEnabled", true by default.
  Halcyra::Gamelib::Account::Setting<bool>& IsMusicEnabled() { return *_isMusicEnabled; }

  static void Describe(auto& t) { t.Field("_isMusicEnabled", &Account::_isMusicEnabled); }

 private:
  Halcyra::Gamelib::Account::TextArray _tags;
  std::shared_ptr<Halcyra::Gamelib::Account::Setting<bool>> _isMusicEnabled;
};

}  // namespace Lessons
