/*
 * Keeps the account's sign-in data and the device's ids by wrapping stored settings, with the
 * access tokens and the time of the last challenge held in memory. The constructor binds each
 * setting to its key and store, and Initialize then subscribes to the account's reset, which runs
 * the logout clearing plus the steps a logout leaves out. The account id is read on demand from
 * the current ID token and remembered together with that token.
 */
#include "appservices/account/auth_info_provider.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include <jwt.h>

#include "appservices/account/device_id_helper.h"
#include "appservices/config/config.h"
#include "engine/util/device_util.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/device/system_info.h"
#include "platform/runtime/exceptions.h"

namespace Halcyra::Gamelib::Account {

namespace {

std::shared_ptr<Quarn::Storage::IStorageService> PermanentStorage() {
  return Quarn::Service::ServiceContainer::PermanentServices()->TryGetService<Quarn::Storage::IStorageService>();
}

// Gives each application its own key: the id "kids.app" yields "kids.app_install_token". It runs
// inside the constructor's initializer list, so a throw here means no provider is made.
std::string InstallIdKey() {
  auto applicationConfig = Halcyra::Core::Config::Require().ApplicationConfig();
  if (!applicationConfig)
    throw System::NullReferenceException("The configuration asset names no application config.");
  return applicationConfig->ApplicationId + "_install_token";
}

}  // namespace

// _secureStorage is declared first in the class and so is built first; the refresh token and
// challenge settings copy that pointer, so the declaration order must stay. The install id gets a
// function as its default, which puts off the device lookup until a read.
AuthInfoProvider::AuthInfoProvider()
    : _secureStorage(std::make_shared<SecureStorageService>(PermanentStorage())),
      _deviceId(std::make_shared<Setting<Text>>("Account.DeviceId", Text{}, nullptr)),
      _refreshToken(std::make_shared<Setting<Text>>("Account.RefreshToken", Text{}, _secureStorage)),
      _accountEmail(std::make_shared<Setting<Text>>("Account.Email", Text{}, nullptr)),
      _lastEmailChallengeSessionEmail(
          std::make_shared<Setting<Text>>("Account.LastEmailChallengeSessionEmail", Text{}, nullptr)),
      _emailChallengeSession(std::make_shared<Setting<std::shared_ptr<EmailChallengeSessionData>>>(
          "Account.LastCodeRequestEmail", std::shared_ptr<EmailChallengeSessionData>{}, _secureStorage)),
      _installId(std::make_shared<Setting<Text>>(InstallIdKey(), [] { return Text(GenerateInstallId()); },
                                                 nullptr)) {}

void AuthInfoProvider::Initialize() {
  _account = PermanentServices()->GetService<AccountBase>();
  AddDisposable(_account->OnReset.Subscribe([this] { HandleOnReset(); }));
}

std::string AuthInfoProvider::DeviceId() {
  if (DeviceIdHelper::IsEmptyId(_deviceId->Value())) _deviceId->SetValue(DeviceIdHelper::GetOrGenerateUniqueDeviceId());
  return _deviceId->Value().value_or("");
}

std::string AuthInfoProvider::InstallId() { return _installId->Value().value_or(""); }

Text AuthInfoProvider::RefreshToken() { return _refreshToken->Value(); }
void AuthInfoProvider::SetRefreshToken(Text value) { _refreshToken->SetValue(std::move(value)); }

Text AuthInfoProvider::AccountEmail() { return _accountEmail->Value(); }

void AuthInfoProvider::SetAccountEmail(Text value) {
  // Copied before the write, as the old value is needed for the comparison. Listeners get the
  // value read back from the setting, not the argument.
  const Text before = _accountEmail->Value();
  _accountEmail->SetValue(std::move(value));
  const Text now = _accountEmail->Value();
  if (before != now) AccountEmailChanged.Raise(now);
}

bool AuthInfoProvider::LoggedIn() {
  const auto& email = _accountEmail->Value();
  return email && !email->empty();
}

void AuthInfoProvider::SetEmailChallengeSessionData(const std::string& emailChallengeSession,
                                                    const std::string& userName) {
  auto data = std::make_shared<EmailChallengeSessionData>();
  data->EmailChallengeSession = emailChallengeSession;
  data->UserName = userName;
  _emailChallengeSession->SetValue(std::move(data));
  // The time stays out of storage. The address the challenge was sent to is not recorded here
  // either; LastEmailChallengeSessionEmail has to be set separately.
  _lastEmailChallengeRequestTime = Eng::Time::RealtimeSinceStartup();
}

namespace {

// The payload member "AccountId" of a compact JSON Web Token, as JSON, read
// by libjwt without checking the signature (no key is given, so none is
// checked; nothing but the diagnostic account id rests on it). None when
// the payload has no such member; a FormatException when the token does
// not decode.
std::optional<Json> ReadAccountIdClaim(const std::string& token) {
  jwt_t* decoded = nullptr;
  if (jwt_decode(&decoded, token.c_str(), nullptr, 0) != 0 || !decoded)
    throw System::FormatException("The token does not decode as a JSON Web Token.");
  // Frees the decoded token on each way out, the throw below included.
  std::unique_ptr<jwt_t, void (*)(jwt_t*)> owner(decoded, &jwt_free);
  char* grant = jwt_get_grants_json(decoded, "AccountId");
  if (!grant) return std::nullopt;
  // The claim arrives as JSON text, so acc-7 still has its quotes here and 12345 has none. It is
  // copied and freed before parsing, so a parse error cannot leak it.
  const std::string text(grant);
  std::free(grant);
  try {
    return Json::parse(text);
  } catch (const std::exception&) {
    throw System::FormatException("The token's AccountId is not JSON.");
  }
}

}  // namespace

Text AuthInfoProvider::GetAccountId() {
  if (!_accessTokens || !_accessTokens->IdToken) return std::nullopt;
  const std::string& idToken = *_accessTokens->IdToken;
  // Both halves must be filled for a hit, so a token without an account id is decoded again on
  // each call.
  if (_lastIdToken && !_lastIdToken->empty() && _lastAccountIdFromToken && !_lastAccountIdFromToken->empty() &&
      *_lastIdToken == idToken)
    return _lastAccountIdFromToken;
  try {
    IdTokenData data;
    if (auto claim = ReadAccountIdClaim(idToken); claim && !claim->is_null()) {
      if (claim->is_string())
        data.AccountId = claim->get<std::string>();
      else if (claim->is_number())
        data.AccountId = claim->dump();
      else
        throw System::FormatException("The token's AccountId is not a text.");
    }
    // Reached only after a good decode, so a failing token leaves the earlier pair in place.
    _lastIdToken = idToken;
    _lastAccountIdFromToken = data.AccountId;
    return data.AccountId;
  } catch (const std::exception& e) {
    // The reader's message may quote the token: the kind of error only.
    Quarn::LogUtil::Log(this, "The ID token does not decode: " + System::ExceptionTypeName(e));
    return std::nullopt;
  }
}

void AuthInfoProvider::HandleOnReset() {
  _jwtAccessToken.reset();
  ResetAccountAuthInfo();
  DeviceIdHelper::ResetIdfvInKeyChain();
  // Written even when it equals the id generated on an earlier read: the
  // reset is what stores it.
  _installId->AssignAndSave(GenerateInstallId());
}

void AuthInfoProvider::ResetAccountAuthInfo() {
  _refreshToken->SetValue(std::nullopt);
  _accessTokens.reset();
  // Listeners run inside this call: the tokens are already gone, but the challenge session and its
  // time are still set.
  SetAccountEmail(std::nullopt);
  _emailChallengeSession->SetValue(nullptr);
  _lastEmailChallengeSessionEmail->SetValue(std::nullopt);
  _lastEmailChallengeRequestTime = 0;
}

std::string AuthInfoProvider::GenerateInstallId() {
  std::string id = Quarn::Engine::DeviceUtil::GetAndroidId();
  if (!DeviceIdHelper::IsEmptyId(id)) return id;
  id = Quarn::Engine::DeviceUtil::GetAdid();
  if (!id.empty()) return id;
  return Eng::SystemInfo::DeviceUniqueIdentifier();
}

}  // namespace Halcyra::Gamelib::Account
