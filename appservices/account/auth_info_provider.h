#pragma once
// The authentication data of the account server and the device's identity:
// device id, install id, refresh token, account e-mail and e-mail challenge
// session in stored settings; the session's access tokens in memory. The
// account's reset clears them (HandleOnReset).
//
// Secrets: the refresh token ("Account.RefreshToken") and the challenge
// session ("Account.LastCodeRequestEmail") are kept in the secure storage
// (secure_storage_service.h) under those keys, not among the general
// preferences; values an older build left there in the clear are moved on
// first read. No token, session or identifier is ever logged.
//
// The ID token is decoded with libjwt and its payload read without checking
// the signature: the account id it gives is for diagnostics only and must
// never decide access.
#include <memory>
#include <optional>
#include <string>

// Core headers first: they name the platform as Engine:: inside Quarn.
#include "core/services/service_base.h"

#include "appservices/account/account_base.h"
#include "appservices/account/secure_storage_service.h"
#include "appservices/services/settings/server_settings.h"
#include "engine/storage/stored_setting.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::Account {

struct EmailChallengeSessionData {
  Text EmailChallengeSession;
  Text UserName;
  static void Describe(auto& t) {
    t.Field("EmailChallengeSession", &EmailChallengeSessionData::EmailChallengeSession)
        .Field("UserName", &EmailChallengeSessionData::UserName);
  }
};

// The payload member read from the ID token.
struct IdTokenData {
  Text AccountId;
};

struct AccessTokensCollection {
  Text AccessToken;
  Text IdToken;  // a JSON Web Token
  int ExpiresInSec = 0;  // as the server sent it; nothing expires by it
};

class AuthInfoProvider : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(AuthInfoProvider, "Halcyra.Gamelib.Account.AuthInfoProvider", Quarn::Service::ServiceBase)

 public:
  // Makes the settings (reads none of them). The configuration asset must
  // load and name an application config (the install id's key is its
  // ApplicationId + "_install_token"), and the permanent layer must hold
  // the storage service.
  AuthInfoProvider();

  // Takes the account from the permanent layer (it must be there) and
  // follows its reset.
  void Initialize() override;

  // A stored id that IsEmptyId is replaced by a new one first.
  std::string DeviceId();
  // Generated on every first read until one is assigned (on reset).
  std::string InstallId();
  Text RefreshToken();
  void SetRefreshToken(Text value);
  Text AccountEmail();
  // Raises AccountEmailChanged with the stored value when it differs from
  // the one before (none and "" differ).
  void SetAccountEmail(Text value);
  const Text& JwtAccessToken() const { return _jwtAccessToken; }
  void SetJwtAccessToken(Text value) { _jwtAccessToken = std::move(value); }
  const std::shared_ptr<AccessTokensCollection>& AccessTokens() const { return _accessTokens; }
  void SetAccessTokens(std::shared_ptr<AccessTokensCollection> value) { _accessTokens = std::move(value); }
  // Real seconds since start-up when the last challenge session was stored
  // (0: none this run).
  float LastEmailChallengeRequestTime() const { return _lastEmailChallengeRequestTime; }
  bool EmailChallengedThisSession() const { return _lastEmailChallengeRequestTime > 0; }
  bool LoggedIn();
  Setting<Text>& LastEmailChallengeSessionEmail() { return *_lastEmailChallengeSessionEmail; }
  Setting<std::shared_ptr<EmailChallengeSessionData>>& EmailChallengeSession() { return *_emailChallengeSession; }

  void SetEmailChallengeSessionData(const std::string& emailChallengeSession, const std::string& userName);
  // The "AccountId" of the ID token's payload (cached per token); none
  // without tokens or when the token does not decode (an info line names the
  // kind of error only).
  Text GetAccountId();
  // Logout: tokens, e-mail and challenge data go; the JWT header token, the
  // vendor id and the install id stay.
  void ResetAccountAuthInfo();

  // Android id, else advertising id, else the device unique identifier.
  static std::string GenerateInstallId();

  System::Event<const Text&> AccountEmailChanged;

  std::shared_ptr<SecureStorageService> SecureStorage() const { return _secureStorage; }

 private:
  void HandleOnReset();

  std::shared_ptr<SecureStorageService> _secureStorage;
  std::shared_ptr<Setting<Text>> _deviceId;
  std::shared_ptr<Setting<Text>> _refreshToken;
  std::shared_ptr<Setting<Text>> _accountEmail;
  std::shared_ptr<Setting<Text>> _lastEmailChallengeSessionEmail;
  std::shared_ptr<Setting<std::shared_ptr<EmailChallengeSessionData>>> _emailChallengeSession;
  std::shared_ptr<Setting<Text>> _installId;

  Text _jwtAccessToken;
  std::shared_ptr<AccessTokensCollection> _accessTokens;
  float _lastEmailChallengeRequestTime = 0;
  Text _lastIdToken;
  Text _lastAccountIdFromToken;
  std::shared_ptr<AccountBase> _account;
};

}  // namespace Halcyra::Gamelib::Account
