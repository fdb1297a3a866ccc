#include "appservices/account/auth_info_provider.h"

#include <vector>

#include "appservices/account/device_id_helper.h"
#include "appservices/config/config.h"
#include "engine/util/device_util.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/device/system_info.h"
#include "platform/runtime/base64.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/string_util.h"

namespace Halcyra::Gamelib::Account {

namespace {

std::shared_ptr<Quarn::Storage::IStorageService> PermanentStorage() {
  return Quarn::Service::ServiceContainer::PermanentServices()->TryGetService<Quarn::Storage::IStorageService>();
}

std::string InstallIdKey() {
  auto applicationConfig = Halcyra::Core::Config::Require().ApplicationConfig();
  if (!applicationConfig)
    throw System::NullReferenceException("The configuration asset names no application config.");
  return applicationConfig->ApplicationId + "_install_token";
}

}  // namespace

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
  _lastEmailChallengeRequestTime = Eng::Time::RealtimeSinceStartup();
}

std::string AuthInfoProvider::DecodeTokenPayload(const std::string& token) {
  const auto parts = System::Split(token, '.');
  if (parts.size() != 3) throw System::FormatException("A JSON Web Token has three parts.");
  std::string text = parts[1];
  while (!text.empty() && text.back() == '=') text.pop_back();
  for (char& c : text) {
    if (c == '-')
      c = '+';
    else if (c == '_')
      c = '/';
    else if (c == '+' || c == '/')
      throw System::FormatException("The token part is not Base64url.");
  }
  if (text.size() % 4 == 1) throw System::FormatException("The token part is not Base64url.");
  text.append((4 - text.size() % 4) % 4, '=');
  const auto bytes = System::Convert::FromBase64String(text);
  return std::string(bytes.begin(), bytes.end());
}

Text AuthInfoProvider::GetAccountId() {
  if (!_accessTokens || !_accessTokens->IdToken) return std::nullopt;
  const std::string& idToken = *_accessTokens->IdToken;
  if (_lastIdToken && !_lastIdToken->empty() && _lastAccountIdFromToken && !_lastAccountIdFromToken->empty() &&
      *_lastIdToken == idToken)
    return _lastAccountIdFromToken;
  try {
    const auto payload = Json::parse(DecodeTokenPayload(idToken));
    if (!payload.is_object()) throw System::FormatException("The token payload is not a JSON object.");
    IdTokenData data;
    auto it = payload.find("AccountId");
    if (it != payload.end() && !it->is_null()) {
      if (it->is_string())
        data.AccountId = it->get<std::string>();
      else if (it->is_number())
        data.AccountId = it->dump();
      else
        throw System::FormatException("The token's AccountId is not a text.");
    }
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
