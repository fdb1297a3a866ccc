#pragma once
// The commands of the account server: one HTTP request each, with its JSON
// body, its answer and its error handling (RemoteCommandBase, V2 with the
// "x-jwt-token" header, V3 with the access and ID token headers), the mock
// command that completes without a request, the debug result mapping and
// the device-id encryption.
//
// Addresses: the command's path replaces the base address's path; only the
// token refresh replaces its query. Path segments that come from callers
// (the window id) and the refresh token are percent-encoded; an empty
// window id builds no request. While the live environment config is
// selected, a base address must be https or loopback, else no request is
// built.
//
// Logs never carry a secret: header tokens, the refresh-token query value,
// and the body values of tokens, sessions, answers, e-mail addresses,
// install and device ids, device properties and property values are written
// as "***" (LogMask).
//
// Every failure ends in a status and a completion; nothing is thrown to the
// service.
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Core headers first: they name the platform as Engine:: inside Quarn.
#include "core/log_util.h"
#include "core/services/service_container.h"

#include "appservices/account/account_base.h"
#include "appservices/account/auth_info_provider.h"
#include "appservices/remote/remote_command.h"
#include "appservices/services/settings/settings_json.h"
#include "engine/assets/data_assets.h"
#include "platform/engine/scene/create_asset_menu.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/web/http_request.h"

namespace Halcyra::Gamelib::RemoteServices::Commands {

using Json = Quarn::AppServices::SettingsJson::Json;
using Account::AccessTokensCollection;
using Account::AuthInfoProvider;

// How secrets are kept out of log lines.
struct LogMask {
  static constexpr const char* Masked = "***";
  // Body members whose values are secret, wherever they stand.
  static const std::set<std::string>& SecretMembers();
  // The JSON with every secret member's value (and every value inside
  // "deviceProperties") masked; with `allValues`, every text and number.
  static Json Apply(const Json& json, bool allValues = false);
  // A body text for a log line: masked JSON; a body that is not JSON only
  // as its size and content type ("(812 bytes of text/html, not JSON)").
  static std::string Body(const std::string& text, bool allValues = false,
                          const std::optional<std::string>& contentType = std::nullopt);
  // An address with the value of every "refresh_token" query entry masked.
  static std::string Address(const std::string& address);
  // A header's value for a log line (the token headers masked).
  static std::string HeaderValue(const std::string& name, const std::string& value);
};

// The key text of the device-id encryption: a deployment setting shared
// with the account server (16 ASCII characters), supplied at deploy time as
// the data asset "Configs/DeviceIdEncryption". The repository holds only a
// test key; the key is never logged.
class DeviceIdEncryptionConfig : public Quarn::Engine::DataAssetSingleton<DeviceIdEncryptionConfig> {
  SYSTEM_CLASS(DeviceIdEncryptionConfig, "Halcyra.Gamelib.RemoteServices.Commands.DeviceIdEncryptionConfig",
               Eng::DataAsset)

 public:
  static constexpr const char* kFileName = "Configs/DeviceIdEncryption";
  static constexpr const char* kMenuName = "Configs/DeviceIdEncryption";
  static void Describe(auto& t) {
    t.Field("KeyText", &DeviceIdEncryptionConfig::KeyText)
        .AddAttribute(System::MakeAttribute<Eng::CreateAssetMenuAttribute>(kFileName, kMenuName));
  }
  std::string KeyText;
};

struct RemoteCommandUtils {
  // AES-128-CBC with PKCS7: key = MD5 of the key text's ASCII bytes, IV =
  // the key text's bytes; the plain text's ASCII bytes (each other
  // character a "?"); the Base64 of the cipher text. Without a configured
  // key of 16 ASCII characters: an InvalidOperationException.
  static std::string Encrypt(const std::string& text);
  // The same with the key text given.
  static std::string Encrypt(const std::string& text, const std::string& keyText);
};

enum class RemoteCommandDebugResult { DoNotChanged = 0, NetworkError = 1, ServerInternalError = 500 };

struct RemoteCommandDebug {
  // NetworkError 0, ServerInternalError 500; anything else an
  // ArgumentException "Error code not defined for {0} value" ("result").
  static int GetErrorCodeByDebugResult(RemoteCommandDebugResult result);
};

class RemoteCommandBase : public virtual IRemoteCommand, public virtual Quarn::ILogMessager {
  SYSTEM_CLASS(RemoteCommandBase, "Halcyra.Gamelib.RemoteServices.Commands.RemoteCommandBase", System::Object,
               IRemoteCommand, Quarn::ILogMessager)

 public:
  static void Describe(auto& t) { t.Abstract(); }
  static constexpr const char* DatePropertyName = "date";
  static constexpr std::size_t kMaxLoggedBody = 30000;

  CommandEvent& Completed() override { return _completed; }
  CommandEvent& Delayed() override { return _delayed; }
  void Init(std::string serverUrl, const std::shared_ptr<RemoteService>& remoteService,
            CommandCallback onComplete) override;
  void Start() override;
  // Canceled, the request aborted, then the completion; nothing once the
  // command has completed (until it is started again), so a command
  // completes once however often it is stopped.
  void Stop() override;
  CommandStatus Status() const override { return _status; }
  bool IsDone() const override { return _status == CommandStatus::Done; }
  bool IsError() const override { return _status == CommandStatus::Error; }
  int ErrorCode() const override { return _response ? _response->StatusCode() : 0; }
  Text ServerErrorMessage() const override { return _serverErrorMessage; }
  std::string Error() const override;
  std::string Name() const override;
  float Delay() const override { return _delay; }
  void SetDelay(float seconds) override { _delay = seconds; }
  const RemoteParameters& Parameters() const override { return _parameters; }
  void SetParameters(RemoteParameters parameters) override { _parameters = std::move(parameters); }
  std::optional<std::string> LogName() const override { return "Remote"; }
  std::optional<Eng::Color> LogColor() const override { return Eng::Color(0.2f, 1.0f, 0.5f); }

  // Seconds from start to answer.
  float Ping() const { return _ping; }
  // The request of the current try (none before Start).
  const std::shared_ptr<Web::HttpRequest>& Request() const { return _request; }

 protected:
  RemoteCommandBase() = default;

  // The request of one try; none when it cannot be built.
  virtual std::shared_ptr<Web::HttpRequest> CreateRequest() = 0;
  // Handles a successful answer; an exception ends in ParsingError.
  virtual void ProcessCommand() = 0;
  // A failed try: retried (Delayed) while tries remain, else an error.
  virtual void TryEndWithError(const Web::HttpResponse* response);

  // The application id of the application config.
  static std::string ServicePrefix();
  // The address for `path` on the base address (its path replaced; its
  // query replaced too when `query` is given); none for a base address
  // that is not a well-formed http(s) address, or one the live config
  // refuses (logged).
  std::optional<std::string> BuildAddress(const std::string& path,
                                          const std::optional<std::string>& query = std::nullopt);
  // The body: indented JSON, UTF-8; logged as Name + " RequestData: " + the
  // masked text (cut to 30,000 characters + "....").
  std::string SerializeJson(const Json& data, bool maskAllValues = false);
  template <class R>
  std::string SerializeJson(const R& data) {
    Json j;
    Quarn::AppServices::SettingsJson::WriteValue(j, data);
    return SerializeJson(j);
  }
  template <class T>
  static T DeserializeJson(const std::string& body) {
    T value{};
    Quarn::AppServices::SettingsJson::ReadValue(Json::parse(body), value);
    return value;
  }
  // The held response's body.
  std::string GetJsonResult() const;
  // The parameter's value; none without it.
  std::any TryToGetParameter(const std::string& key) const;
  // The parameter as text; none without it.
  Text TextParameter(const std::string& key) const;
  void SetParsingError();
  std::string DumpRequest(const Web::HttpRequest& request) const;
  void EndWithError(const Web::HttpResponse* response);
  std::shared_ptr<RemoteService> Service() const { return _remoteService.lock(); }
  std::shared_ptr<IRemoteCommand> Self() { return shared_from_this(); }
  void SendOnComplete();

  Text _serverErrorMessage;
  std::shared_ptr<Web::HttpResponse> _response;
  // Every value of the body is the caller's (e-mail addresses, property
  // values): all masked in the request dump.
  bool _maskAllBodyValues = false;

 private:
  void OnRequestFinished(Web::HttpRequest& request, Web::HttpResponse* response);
  void Succeed(Web::HttpResponse& response);

  CommandEvent _completed;
  CommandEvent _delayed;
  float _delay = 0;
  float _ping = 0;
  RemoteParameters _parameters;
  std::shared_ptr<Web::HttpRequest> _request;
  std::weak_ptr<RemoteService> _remoteService;
  std::string _serverUrl;
  int _tries = 0;
  float _timeSinceStart = 0;
  CommandStatus _status = CommandStatus::Unknown;
  bool _ended = false;  // completed since the last start
};

class RemoteCommandV2Base : public RemoteCommandBase {
  SYSTEM_CLASS(RemoteCommandV2Base, "Halcyra.Gamelib.RemoteServices.Commands.RemoteCommandV2Base", RemoteCommandBase)

 public:
  static void Describe(auto& t) { t.Abstract(); }
  static constexpr const char* JwtTokenHeaderName = "x-jwt-token";
  // Our product token, "/1.0 (", the platform name and ")".
  static std::string UserAgent();

 protected:
  // Takes the auth info provider from the permanent layer.
  RemoteCommandV2Base();
  virtual std::shared_ptr<Web::HttpRequest> CreateHttpRequest(const std::string& uri, const std::string& method,
                                                              bool addContentHeaders, bool addJwtToken);
  void AddJwtToken(Web::HttpRequest& request);
  // The answer's "x-jwt-token" becomes the auth info's JWT header token
  // (missing or empty: an error line, the token stays).
  void ReadAccessToken();
  // Stores the answer's tokens (refresh token stored, access tokens held)
  // and notes their arrival with the values masked.
  struct TokensData {
    Text RefreshToken;
    Text AccessToken;
    Text IdToken;
    int ExpiresInSec = 0;
  };
  void StoreTokens(const TokensData& tokens);

  std::shared_ptr<AuthInfoProvider> _authInfoProvider;
};

class RemoteCommandV3Base : public RemoteCommandV2Base {
  SYSTEM_CLASS(RemoteCommandV3Base, "Halcyra.Gamelib.RemoteServices.Commands.RemoteCommandV3Base",
               RemoteCommandV2Base)

 public:
  static void Describe(auto& t) { t.Abstract(); }
  static constexpr const char* AccessTokenHeaderName = "x-mirovast-access-token";
  static constexpr const char* IdTokenHeaderName = "x-mirovast-id-token";

  // The server's error body.
  struct ErrorResponseV3 {
    Text Message;
    static void Describe(auto& t) { t.Field("message", &ErrorResponseV3::Message); }
  };

  // Without access tokens the command is suspended (back into the queue)
  // instead of building a request without them.
  void Start() override;

  // Raised on the first 401 answer (tokens dropped) and on a start
  // without tokens: the service queues the command again.
  CommandEvent& Suspended() { return _suspended; }

 protected:
  RemoteCommandV3Base() = default;
  std::shared_ptr<Web::HttpRequest> CreateHttpRequest(const std::string& uri, const std::string& method,
                                                      bool addContentHeaders, bool addJwtToken) override;
  void AddAccessAndIdToken(Web::HttpRequest& request);
  void TryEndWithError(const Web::HttpResponse* response) override;
  // The body read as T; none without a response or when it does not read
  // (an error line with the failure's kind, never the body).
  template <class T>
  std::optional<T> GetServerMessageV3(const Web::HttpResponse* response) {
    if (!response) return std::nullopt;
    try {
      return DeserializeJson<T>(response->DataAsText());
    } catch (const std::exception& e) {
      LogUnreadableBody(e);
      return std::nullopt;
    }
  }
  // The 400/401/405/500 error body's message, with the warning line.
  void ReadServerMessage(const Web::HttpResponse& response);

 private:
  void LogUnreadableBody(const std::exception& e);
  int _tryAfterSuspendCount = 2;
  CommandEvent _suspended;
};

class GuestSignUpRemoteCommandV3 : public RemoteCommandV2Base {
  SYSTEM_CLASS(GuestSignUpRemoteCommandV3, "Halcyra.Gamelib.RemoteServices.Commands.GuestSignUpRemoteCommandV3",
               RemoteCommandV2Base)

 public:
  struct RequestData {
    Text InstallId;
    static void Describe(auto& t) { t.Field("install_id", &RequestData::InstallId); }
  };
  struct ResponseData {
    Text RefreshToken;
    Text AccessToken;
    Text IdToken;
    int ExpiresInSec = 0;
    static void Describe(auto& t) {
      t.Field("refresh_token", &ResponseData::RefreshToken)
          .Field("access_token", &ResponseData::AccessToken)
          .Field("id_token", &ResponseData::IdToken)
          .Field("expires_in", &ResponseData::ExpiresInSec);
    }
  };

  GuestSignUpRemoteCommandV3() = default;

 protected:
  std::shared_ptr<Web::HttpRequest> CreateRequest() override;
  void ProcessCommand() override;
};

class RefreshTokenRemoteCommand : public GuestSignUpRemoteCommandV3 {
  SYSTEM_CLASS(RefreshTokenRemoteCommand, "Halcyra.Gamelib.RemoteServices.Commands.RefreshTokenRemoteCommand",
               GuestSignUpRemoteCommandV3)

 public:
  RefreshTokenRemoteCommand() = default;

 protected:
  std::shared_ptr<Web::HttpRequest> CreateRequest() override;
  // 401: the refresh token and the access tokens go, and the command ends
  // at once; other failures retry.
  void TryEndWithError(const Web::HttpResponse* response) override;
};

class EmailSignUpRemoteCommandV3 : public RemoteCommandV3Base {
  SYSTEM_CLASS(EmailSignUpRemoteCommandV3, "Halcyra.Gamelib.RemoteServices.Commands.EmailSignUpRemoteCommandV3",
               RemoteCommandV3Base)

 public:
  static constexpr const char* EmailParameter = "Email";
  struct RequestData {
    Text Email;
    static void Describe(auto& t) { t.Field("email", &RequestData::Email); }
  };
  struct ResponseData {
    Text EmailChallengeSession;
    Text UserName;
    static void Describe(auto& t) {
      t.Field("email_challenge_session", &ResponseData::EmailChallengeSession)
          .Field("user_name", &ResponseData::UserName);
    }
  };

  EmailSignUpRemoteCommandV3() = default;
  virtual std::string MethodName() const { return "existing_user_email_sign_up"; }

 protected:
  std::shared_ptr<Web::HttpRequest> CreateRequest() override;
  void ProcessCommand() override;
};

class EmailSignInRemoteCommandV3 : public EmailSignUpRemoteCommandV3 {
  SYSTEM_CLASS(EmailSignInRemoteCommandV3, "Halcyra.Gamelib.RemoteServices.Commands.EmailSignInRemoteCommandV3",
               EmailSignUpRemoteCommandV3)

 public:
  EmailSignInRemoteCommandV3() = default;
  std::string MethodName() const override { return "email_sign_in"; }
};

class AnswerEmailChallengeRemoteCommandV3 : public RemoteCommandV3Base {
  SYSTEM_CLASS(AnswerEmailChallengeRemoteCommandV3,
               "Halcyra.Gamelib.RemoteServices.Commands.AnswerEmailChallengeRemoteCommandV3", RemoteCommandV3Base)

 public:
  static constexpr const char* AnswerParameter = "Answer";
  struct RequestData {
    Text EmailChallengeSession;
    Text UserName;
    Text Answer;
    static void Describe(auto& t) {
      t.Field("email_challenge_session", &RequestData::EmailChallengeSession)
          .Field("user_name", &RequestData::UserName)
          .Field("answer", &RequestData::Answer);
    }
  };
  struct ResponseData {
    Text RefreshToken;
    Text AccessToken;
    Text IdToken;
    int ExpiresInSec = 0;
    Text Email;
    static void Describe(auto& t) {
      t.Field("refresh_token", &ResponseData::RefreshToken)
          .Field("access_token", &ResponseData::AccessToken)
          .Field("id_token", &ResponseData::IdToken)
          .Field("expires_in", &ResponseData::ExpiresInSec)
          .Field("email", &ResponseData::Email);
    }
  };
  struct ErrorWithChallengeSessionResponseV3 {
    Text Message;
    Text EmailChallengeSession;
    Text UserName;
    static void Describe(auto& t) {
      t.Field("message", &ErrorWithChallengeSessionResponseV3::Message)
          .Field("email_challenge_session", &ErrorWithChallengeSessionResponseV3::EmailChallengeSession)
          .Field("user_name", &ErrorWithChallengeSessionResponseV3::UserName);
    }
  };

  AnswerEmailChallengeRemoteCommandV3() = default;

 protected:
  std::shared_ptr<Web::HttpRequest> CreateRequest() override;
  void ProcessCommand() override;
  void TryEndWithError(const Web::HttpResponse* response) override;
};

class RemoteCommandEmailSharingV4 : public RemoteCommandV3Base {
  SYSTEM_CLASS(RemoteCommandEmailSharingV4, "Halcyra.Gamelib.RemoteServices.Commands.RemoteCommandEmailSharingV4",
               RemoteCommandV3Base)

 public:
  static constexpr const char* EmailParameterName = "email";
  static constexpr const char* WindowIdParameterName = "window_id";

  RemoteCommandEmailSharingV4() = default;

 protected:
  std::shared_ptr<Web::HttpRequest> CreateRequest() override;
  void ProcessCommand() override {}
};

// What the user login and update send.
struct RequestDataV2 {
  Text DeviceId;
  bool IsClientGeneratedId = false;
  Text AppVersion;
  Text CurrencyIsoCode;
  Text Language;
  Text Store;
  Text ActualInternalCampaignId;
  std::optional<std::map<std::string, std::string>> DeviceProperties;
  Text IadProperties;
  std::optional<std::map<std::string, std::string>> AnalyticProperties;
  static void Describe(auto& t) {
    t.Field("deviceId", &RequestDataV2::DeviceId)
        .Field("isClientGeneratedId", &RequestDataV2::IsClientGeneratedId)
        .Field("appVersion", &RequestDataV2::AppVersion)
        .Field("currency", &RequestDataV2::CurrencyIsoCode)
        .Field("language", &RequestDataV2::Language)
        .Field("store", &RequestDataV2::Store)
        .Field("actualInternalCampaignId", &RequestDataV2::ActualInternalCampaignId)
        .Field("deviceProperties", &RequestDataV2::DeviceProperties)
        .Field("iadProperties", &RequestDataV2::IadProperties)
        .Field("analyticProperties", &RequestDataV2::AnalyticProperties);
  }
  // Filled from the auth info, the account, the localizator and the device:
  // the device id encrypted, "imei" always empty, the advertising id only as
  // the platform allows (limit-ad-tracking), "idfa" replaced by its
  // encrypted "idHash", "af_id" when the account has an attribution id.
  static RequestDataV2 Fill(AuthInfoProvider& authInfo, bool addIAdProperties);
};

namespace detail {
// The account service of the permanent layer.
std::shared_ptr<Account::AccountBase> PermanentAccount();
}  // namespace detail

template <class TUserData>
class RemoteCommandUserLogin : public RemoteCommandV3Base {
  SYSTEM_GENERIC_CLASS(RemoteCommandUserLogin, "Halcyra.Gamelib.RemoteServices.Commands.RemoteCommandUserLogin`1",
                       RemoteCommandV3Base)
  SYSTEM_TYPE_ARGUMENTS(TUserData)

 public:
  RemoteCommandUserLogin() = default;
  // The generic definition's name, as for every closed type of it.
  std::string Name() const override { return "RemoteCommandUserLogin`1"; }
  virtual bool AddIAdProperties() const { return false; }

 protected:
  std::shared_ptr<Web::HttpRequest> CreateRequest() override {
    auto address = BuildAddress(ServicePrefix() + "/userservice/v3/user/");
    if (!address) return nullptr;
    auto request = CreateHttpRequest(*address, "POST", true, false);
    request->SetRawData(SerializeJson(RequestDataV2::Fill(*_authInfoProvider, AddIAdProperties())));
    return request;
  }
  // The JWT header token first, then the user record into the account.
  void ProcessCommand() override {
    ReadAccessToken();
    auto record = std::make_shared<TUserData>(DeserializeJson<TUserData>(GetJsonResult()));
    auto account = std::dynamic_pointer_cast<Account::AccountBaseOf<TUserData>>(detail::PermanentAccount());
    if (!account) throw System::InvalidCastException("The account keeps no user record of this kind.");
    account->UserServerData().SetValue(std::move(record));
  }
};

template <class TUserData>
class RemoteCommandUserUpdate : public RemoteCommandUserLogin<TUserData> {
  SYSTEM_GENERIC_CLASS(RemoteCommandUserUpdate, "Halcyra.Gamelib.RemoteServices.Commands.RemoteCommandUserUpdate`1",
                       RemoteCommandUserLogin<TUserData>)
  SYSTEM_TYPE_ARGUMENTS(TUserData)

 public:
  RemoteCommandUserUpdate() = default;
  std::string Name() const override { return "RemoteCommandUserUpdate`1"; }
};

// A command that completes at once, without a request.
class RemoteCommandMock : public virtual IRemoteCommand, public virtual Quarn::ILogMessager {
  SYSTEM_CLASS(RemoteCommandMock, "Halcyra.Gamelib.RemoteServices.Commands.RemoteCommandMock", System::Object,
               IRemoteCommand, Quarn::ILogMessager)

 public:
  static void Describe(auto& t) { t.Abstract(); }

  CommandEvent& Completed() override { return _completed; }
  CommandEvent& Delayed() override { return _delayed; }
  // Status Done, three tries.
  void Init(std::string serverUrl, const std::shared_ptr<RemoteService>& remoteService,
            CommandCallback onComplete) override;
  // ProcessCommand, then the completion.
  void Start() override;
  void Stop() override;
  CommandStatus Status() const override { return _status; }
  bool IsDone() const override { return _status == CommandStatus::Done; }
  bool IsError() const override { return _status == CommandStatus::Error; }
  int ErrorCode() const override { return 0; }
  Text ServerErrorMessage() const override { return std::string(); }
  std::string Error() const override { return "Unknown"; }
  std::string Name() const override;
  float Delay() const override { return _delay; }
  void SetDelay(float seconds) override { _delay = seconds; }
  const RemoteParameters& Parameters() const override { return _parameters; }
  void SetParameters(RemoteParameters parameters) override { _parameters = std::move(parameters); }
  std::optional<std::string> LogName() const override { return "RemoteMock"; }
  std::optional<Eng::Color> LogColor() const override { return std::nullopt; }

 protected:
  RemoteCommandMock() = default;
  virtual void ProcessCommand() = 0;
  void SetStatus(CommandStatus status) { _status = status; }
  std::shared_ptr<RemoteService> Service() const { return _remoteService.lock(); }

 private:
  void Complete();
  CommandEvent _completed;
  CommandEvent _delayed;
  float _delay = 0;
  RemoteParameters _parameters;
  std::weak_ptr<RemoteService> _remoteService;
  std::string _serverUrl;
  int _tries = 0;
  float _timeSinceStart = 0;
  CommandStatus _status = CommandStatus::Unknown;
};

namespace detail {
void RegisterRemoteCommandTypes(System::ModuleBuilder& module);
}

}  // namespace Halcyra::Gamelib::RemoteServices::Commands
