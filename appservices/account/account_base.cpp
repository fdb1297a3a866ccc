/*
 * Looks up the user's properties, campaign details and tags in optional, partly filled records,
 * and sets up the account's stored settings. Missing levels (no record part, no map, no entry) end
 * in none, false, 0 or "" rather than an exception. Values from the analytics maps pass through
 * one JSON-to-text conversion, while user properties are already text. Language changes reach the
 * localizator only after Initialize has subscribed to the setting.
 */
#include "appservices/account/account_base.h"

#include <algorithm>

#include "platform/runtime/number_parse.h"
#include "ui/localization/localizator.h"

namespace Halcyra::Gamelib::Account {

namespace {
// The text a JSON value shows: a string's own text, a boolean as "True" or
// "False", none as none, anything else as its JSON text.
Text JsonText(const Json& value) {
  if (value.is_null()) return std::nullopt;
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
  // A number 5 gives "5"; objects and arrays give their compact JSON.
  return value.dump();
}
}  // namespace

Text UserDataAnalytics::ActualCampaignId() const {
  if (!ExtraMetaData) return std::nullopt;
  auto it = ExtraMetaData->find("actualInternalCampaignId");
  if (it == ExtraMetaData->end()) return std::nullopt;
  return JsonText(it->second);
}

bool UserDataBase::TryGetUserProperty(const std::string& name, Text& value) const {
  // Cleared first, so that a caller reusing its variable never keeps an old value after a false
  // return.
  value.reset();
  if (!UserProperties) return false;
  auto it = UserProperties->find(name);
  if (it == UserProperties->end()) return false;
  value = it->second;
  return true;
}

// A stored "0", a missing property and text that does not parse all read as 0; use
// TryGetUserProperty to tell them apart.
int UserDataBase::GetInt(const std::string& name) const {
  Text text;
  if (!TryGetUserProperty(name, text) || !text) return 0;
  return System::TryParseInt32(*text).value_or(0);
}

void UserDataBase::SetInt(const std::string& name, int value) {
  // Made only when absent, so the other properties survive.
  if (!UserProperties) UserProperties.emplace();
  (*UserProperties)[name] = std::to_string(value);
}

std::string UserDataBase::GetInstallDetailsProperty(const std::string& name) const {
  if (!Analytics || !Analytics->InstallDetails) return "";
  auto it = Analytics->InstallDetails->find(name);
  if (it == Analytics->InstallDetails->end()) return "";
  // An entry holding JSON null converts to none and so reads as "", the same as a missing entry.
  return JsonText(it->second).value_or("");
}

Text UserDataBase::ActualCampaignId() const {
  if (!Analytics || !Analytics->ExtraMetaData) return std::nullopt;
  return Analytics->ActualCampaignId();
}

std::string AccountBase::TagName(UserTags tag) {
  switch (tag) {
    case UserTags::internal_tester: return "internal_tester";
    case UserTags::external_tester: return "external_tester";
    case UserTags::focus_group: return "focus_group";
    case UserTags::classroom_tester: return "classroom_tester";
  }
  // Reached only by a number outside the enumeration: 7 gives "7".
  return std::to_string(static_cast<int>(tag));
}

// The second argument is the value a setting has when nothing is stored: sound is on, the counter
// is 0 and the others are none.
AccountBase::AccountBase()
    : _gameLanguage(std::make_shared<Setting<Text>>("Account.GameLanguage", Text{}, nullptr)),
      _applicationVersion(std::make_shared<Setting<Text>>("Account.ApplicationVersion", Text{}, nullptr)),
      _dynamicLink(std::make_shared<Setting<Text>>("Account.DynamicLink", Text{}, nullptr)),
      _appsFlyerId(std::make_shared<Setting<Text>>("Account.AppsFlyerId", Text{}, nullptr)),
      _isSoundEnabled(std::make_shared<Setting<bool>>("Account.IsSoundEnabled", true, nullptr)),
      _crossPromoApps(std::make_shared<Setting<std::optional<std::vector<CrossPromoApp>>>>(
          "Account.CrossPromoApps", std::optional<std::vector<CrossPromoApp>>{}, nullptr)),
      _crossPromoAppsWindowNextSession(
          std::make_shared<Setting<int>>("Account.CrossPromoAppsWindowNextSession", 0, nullptr)) {}

std::optional<Eng::Color> AccountBase::LogColor() const { return Eng::Color::Blue(); }

void AccountBase::SetGameLanguage(const std::string& language) { _gameLanguage->SetValue(language); }

void AccountBase::Reset() { OnReset.Raise(); }

// The subscription is kept in a member, so calling this again replaces the forwarder. The language
// already held is not sent; only later changes are.
void AccountBase::Initialize() {
  // The localizator takes names only: a language set to none is not
  // forwarded.
  _languageForwarder = _gameLanguage->OnChanged.Subscribe(
      [](Setting<Text>&, const Quarn::ChangedEventArgument<Text>& change) {
        if (change.NewValue) Quarn::Engine::Localization::Localizator::SetCurrentLanguage(*change.NewValue);
      });
}

bool AccountBase::UserHasTag(UserTags tag) const { return UserHasTag(TagName(tag)); }

bool AccountBase::UserHasTag(const std::string& tag) const {
  // Tags() returns by value; the copy makes begin and end below belong to the same list.
  const auto tags = Tags();
  if (!tags) return false;
  return std::find(tags->begin(), tags->end(), tag) != tags->end();
}

}  // namespace Halcyra::Gamelib::Account
