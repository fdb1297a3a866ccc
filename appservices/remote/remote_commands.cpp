/*
 * Builds, sends and finishes the HTTP commands of the account server. Start gets a request from
 * CreateRequest and sends it; the end of the request comes back through OnRequestFinished, which
 * leads to Succeed and ProcessCommand or to TryEndWithError, and from there to a retry, a
 * suspension or the final error. The commands keep tokens and the challenge session in the shared
 * AuthInfoProvider, where later requests pick them up. LogMask replaces secrets in logged bodies,
 * queries and token headers, and RemoteCommandUtils encrypts device ids. A mock command completes
 * without any request.
 */
#include "appservices/remote/remote_commands.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "appservices/account/device_id_helper.h"
#include "appservices/config/config.h"
#include "appservices/remote/remote_service.h"
#include "appservices/services/platform_util/platform_utilities.h"
#include "core/time_util.h"
#include "engine/engine_util.h"
#include "engine/util/device_util.h"
#include "platform/engine/device/engine_time.h"
#include "platform/runtime/base64.h"
#include "platform/runtime/date_time_parse.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/format.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/uri.h"
#include "platform/runtime/utf16.h"
#include "platform/runtime/value_text.h"
#include "ui/localization/localizator.h"

namespace Halcyra::Gamelib::RemoteServices {

// The switch has no default, so a compiler can warn when a new status lacks its case; a number
// outside the enum falls through to the last return.
const char* ToString(CommandStatus status) {
  switch (status) {
    case CommandStatus::Unknown: return "Unknown";
    case CommandStatus::Downloading: return "Downloading";
    case CommandStatus::Done: return "Done";
    case CommandStatus::Error: return "Error";
    case CommandStatus::ParsingError: return "ParsingError";
    case CommandStatus::Canceled: return "Canceled";
  }
  return "Unknown";
}

}  // namespace Halcyra::Gamelib::RemoteServices

namespace Halcyra::Gamelib::RemoteServices::Commands {

using Quarn::LogUtil;

// ---- log masking ----------------------------------------------------------------------------

const std::set<std::string>& LogMask::SecretMembers() {
  // Names are compared exactly, case included. A new body member that holds a secret has to be
  // added here, or its value appears in the logs.
  static const std::set<std::string> members{
      "refresh_token", "access_token", "id_token", "email_challenge_session", "answer",
      "email",         "install_id",   "deviceId", "idHash",                  "af_id"};
  return members;
}

// Returns a masked copy and leaves the input alone, so the same JSON can still be sent. For
// example {"email":"a","n":1} keeps n but has its email replaced; with allValues both are
// replaced. Booleans and nulls stay as they are.
Json LogMask::Apply(const Json& json, bool allValues) {
  if (json.is_object()) {
    Json out = Json::object();
    for (auto it = json.begin(); it != json.end(); ++it) {
      const bool secret = allValues || SecretMembers().count(it.key()) > 0;
      // Device properties are masked whatever their names, because the keys come from the device
      // and most are not in the list above.
      if (it.key() == "deviceProperties" && it.value().is_object())
        out[it.key()] = Apply(it.value(), true);
      else if (secret && (it.value().is_string() || it.value().is_number()))
        out[it.key()] = Masked;
      else
        out[it.key()] = Apply(it.value(), allValues);
    }
    return out;
  }
  if (json.is_array()) {
    Json out = Json::array();
    for (const auto& item : json) out.push_back(Apply(item, allValues));
    return out;
  }
  // Reached by bare values, such as array items, which have no member name to judge by. The e-mail
  // sharing body is such an array, which is why it is masked with allValues.
  if (allValues && (json.is_string() || json.is_number())) return Masked;
  return json;
}

// Gives the loggable form of a body: masked and indented when it is JSON, unchanged when empty,
// otherwise just a size and a kind. An answer of <html>oops</html> sent as "text/html;
// charset=utf-8" becomes "(17 bytes of text/html, not JSON)".
std::string LogMask::Body(const std::string& text, bool allValues, const std::optional<std::string>& contentType) {
  if (text.empty()) return text;
  try {
    return Apply(Json::parse(text), allValues).dump(2);
  } catch (const std::exception&) {
  }
  // Not JSON: nothing of it can be masked member by member (an error page
  // may quote the request, tokens and all), so only its size and kind.
  std::string kind = "no content type";
  if (contentType) {
    std::string media = System::Trim(contentType->substr(0, contentType->find(';')));
    // The header value comes from the other side and could hold anything, so it is quoted only
    // when it is short and made of media type characters; spaces and line breaks cannot reach the
    // log this way.
    const bool plain = !media.empty() && media.size() <= 64 &&
                       std::all_of(media.begin(), media.end(), [](char c) {
                         return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                std::string_view("/+-.!#$&^_").find(c) != std::string_view::npos;
                       });
    kind = plain ? media : "an unusual content type";
  }
  return "(" + std::to_string(text.size()) + " bytes of " + kind + ", not JSON)";
}

// Masks the refresh token in the query and keeps the rest, fragment included:
// "/p?refresh_token=abc&x=1#f" loses only "abc". An address without a query comes back unchanged.
std::string LogMask::Address(const std::string& address) {
  const auto mark = address.find('?');
  if (mark == std::string::npos) return address;
  const auto end = address.find('#', mark);
  std::string query = address.substr(mark + 1, end == std::string::npos ? std::string::npos : end - mark - 1);
  std::string out;
  for (const auto& entry : System::Split(query, '&')) {
    if (!out.empty()) out += '&';
    const auto equals = entry.find('=');
    const std::string name = entry.substr(0, equals);
    // An entry without "=" has no value to hide and is copied as it stands.
    if (equals != std::string::npos && name == "refresh_token")
      out += name + "=" + Masked;
    else
      out += entry;
  }
  return address.substr(0, mark + 1) + out + (end == std::string::npos ? "" : address.substr(end));
}

std::string LogMask::HeaderValue(const std::string& name, const std::string& value) {
  // HTTP header names do not depend on case, so the comparison must not either.
  for (const char* secret : {RemoteCommandV2Base::JwtTokenHeaderName, RemoteCommandV3Base::AccessTokenHeaderName,
                             RemoteCommandV3Base::IdTokenHeaderName})
    if (System::EqualsIgnoreCase(name, secret)) return Masked;
  return value;
}

// ---- encryption and debug results -----------------------------------------------------------

namespace {

// The length is fixed because the text itself serves as the initialization vector, and an AES
// block is 16 bytes. Limiting it to printable ASCII makes characters and bytes the same; a UTF-8
// byte of 0x80 or more fails one of the two comparisons whether char is signed or not.
bool IsKeyText(const std::string& keyText) {
  return keyText.size() == 16 &&
         std::all_of(keyText.begin(), keyText.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// Each code point outside ASCII becomes one "?".
std::string AsciiBytes(const std::string& text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++pos;
    } else {
      // The loop relies on this call to move pos past the whole character. So "é1" gives "?1",
      // although "é" takes two bytes.
      System::DecodeUtf8(text, pos);
      out += '?';
    }
  }
  return out;
}

// Frees the context on each way out of Encrypt, the throwing ones included. It must not be copied,
// since both copies would free the same pointer.
struct CipherContext {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

}  // namespace

// A missing or unfit configured key is a fault of the setup, hence another exception type than for
// a key passed in. When it is thrown inside CreateRequest, Start catches it and no request goes
// out.
std::string RemoteCommandUtils::Encrypt(const std::string& text) {
  auto config = DeviceIdEncryptionConfig::Instance();
  if (!config || !IsKeyText(config->KeyText))
    throw System::InvalidOperationException("The device-id encryption key is not configured.");
  return Encrypt(text, config->KeyText);
}

// AES-128 in CBC mode, then Base64. The cipher key is the MD5 digest of the key text, and the raw
// key text is the initialization vector, so equal inputs give equal outputs and the result can
// serve as a stable identifier. Changing any of these steps changes every id that is sent.
std::string RemoteCommandUtils::Encrypt(const std::string& text, const std::string& keyText) {
  if (!IsKeyText(keyText))
    throw System::ArgumentException("The key text is not 16 ASCII characters.", "keyText");
  // Sized for the largest digest OpenSSL can write; the check on keyLength makes sure that MD5
  // filled the 16 bytes AES-128 takes.
  unsigned char key[EVP_MAX_MD_SIZE];
  unsigned int keyLength = 0;
  if (EVP_Digest(keyText.data(), keyText.size(), key, &keyLength, EVP_md5(), nullptr) != 1 || keyLength != 16)
    throw System::InvalidOperationException("MD5 failed.");
  const std::string plain = AsciiBytes(text);
  CipherContext cipher;
  if (!cipher.ctx) throw System::InvalidOperationException("The cipher could not be created.");
  // Padding adds 1 to 16 bytes, so this room is enough for any text. Five bytes of text get a
  // buffer of 21, of which Update writes 0 and Final 16.
  std::vector<std::uint8_t> out(plain.size() + 16);
  int written = 0, last = 0;
  const auto* iv = reinterpret_cast<const unsigned char*>(keyText.data());
  if (EVP_EncryptInit_ex(cipher.ctx, EVP_aes_128_cbc(), nullptr, key, iv) != 1 ||
      EVP_EncryptUpdate(cipher.ctx, out.data(), &written, reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(cipher.ctx, out.data() + written, &last) != 1)
    throw System::InvalidOperationException("AES failed.");
  // Cuts the buffer to the bytes really written, as the Base64 text would otherwise carry trailing
  // zeros: 21 becomes 16 in the example above, which encodes to 24 characters.
  out.resize(static_cast<std::size_t>(written + last));
  return System::Convert::ToBase64String(out);
}

int RemoteCommandDebug::GetErrorCodeByDebugResult(RemoteCommandDebugResult result) {
  switch (result) {
    // Zero matches what ErrorCode reports when no response is held.
    case RemoteCommandDebugResult::NetworkError: return 0;
    case RemoteCommandDebugResult::ServerInternalError: return 500;
    case RemoteCommandDebugResult::DoNotChanged:
      throw System::ArgumentException("Error code not defined for DoNotChanged value", "result");
  }
  // Reached only by a number cast to the enum that names none of its values.
  throw System::ArgumentException(
      System::Format("Error code not defined for {0} value", static_cast<int>(result)), "result");
}

// ---- RemoteCommandBase ----------------------------------------------------------------------

void RemoteCommandBase::Init(std::string serverUrl, const std::shared_ptr<RemoteService>& remoteService,
                             CommandCallback onComplete) {
  _status = CommandStatus::Unknown;
  // The count of tries for the command's whole life. TryEndWithError lowers it and Start does not
  // reset it, so restarts after a delay share these three.
  _tries = 3;
  _remoteService = remoteService;
  _serverUrl = std::move(serverUrl);
  // An empty callback is not subscribed, since raising the event would then call an empty
  // function.
  if (onComplete) _completed.Subscribe(std::move(onComplete));
}

std::string RemoteCommandBase::Name() const { return System::TypeNameOf(*this); }

std::string RemoteCommandBase::Error() const {
  if (_request && _request->Exception()) return *_request->Exception();
  return "Unknown";
}

// Runs again for each retry or resumption and makes a fresh request each time, so tokens that
// changed in between are picked up. The command then stays in Downloading until the request ends
// or Stop is called.
void RemoteCommandBase::Start() {
  // Must be cleared before anything can fail: with the flag still set, the Stop below would return
  // at once and nobody would hear of the failed start.
  _ended = false;
  _timeSinceStart = Eng::Time::RealtimeSinceStartup();
  std::shared_ptr<Web::HttpRequest> request;
  try {
    request = CreateRequest();
  } catch (const std::exception&) {
    // A request that cannot be made (a missing key or configuration) is
    // reported as one that was not made; its text may hold secrets.
    request = nullptr;
  }
  if (!request) {
    LogUtil::LogError(this, Name() + " Request not created!");
    // Ends the command as Canceled, not as Error, and still raises the completion.
    Stop();
    return;
  }
  // A request left from an earlier try must no longer report to this command.
  if (_request && _request != request) _request->SetCallback(nullptr);
  _request = request;
  LogUtil::Log(this, System::Format("{0} Starting downloading to {1}", Name(), LogMask::Address(request->Uri())));
  _status = CommandStatus::Downloading;
  // The command holds the request and the request holds the callback, so a shared pointer here
  // would keep both alive for good.
  std::weak_ptr<IRemoteCommand> weak = Self();
  request->SetCallback([weak](Web::HttpRequest& r, Web::HttpResponse* response) {
    auto self = std::dynamic_pointer_cast<RemoteCommandBase>(weak.lock());
    // Ignores the end of a request that has since been replaced, and that of a command that is
    // gone.
    if (self && self->_request.get() == &r) self->OnRequestFinished(r, response);
  });
  // The service is held weakly and may be gone; the request then keeps its own timeout.
  if (auto service = Service()) request->SetTimeout(service->RequestTimeout());
  request->Send();
}

void RemoteCommandBase::OnRequestFinished(Web::HttpRequest& request, Web::HttpResponse* response) {
  using State = Web::HttpRequestStates;
  switch (request.State()) {
    case State::Finished:
      // A 304 counts as a success although it lies outside the 2xx range.
      if (response && (response->IsSuccess() || response->StatusCode() == 304)) {
        Succeed(*response);
        return;
      }
      TryEndWithError(response);
      return;
    case State::Error:
    case State::ConnectionTimedOut:
    case State::TimedOut:
      // No answer came: what arrived of one (headers before a dropped
      // connection) is no response.
      TryEndWithError(nullptr);
      return;
    default:
      return;  // aborted (the command was stopped) or still under way
  }
}

// Handles a good answer: measures the ping, keeps the response, sets the server clock, lets the
// command read the body and completes. The status is Done before ProcessCommand runs, so that a
// failed read can still turn it into ParsingError.
void RemoteCommandBase::Succeed(Web::HttpResponse& response) {
  _status = CommandStatus::Done;
  _ping = Eng::Time::RealtimeSinceStartup() - _timeSinceStart;
  const auto uri = System::Uri::TryCreate(_request->Uri());
  LogUtil::Log(this, System::Format("{0} Ping {1} - {2}", Name(), uri ? uri->AbsolutePath() : std::string(), _ping));
  // Keeps a copy, which ProcessCommand reads through GetJsonResult and listeners query through
  // ErrorCode after this callback has returned.
  _response = std::make_shared<Web::HttpResponse>(response);
  const System::DateTime now = Quarn::TimeUtil::UtcNow();
  // Without a readable date header the server time is taken to be the device's and the difference
  // is zero. With the device at 12:00:00 and the header at 12:00:05 the difference is five
  // seconds.
  System::DateTime serverTime = now;
  if (auto date = response.GetFirstHeaderValue(DatePropertyName))
    if (auto parsed = System::TryParseHttpDateUniversal(*date)) serverTime = *parsed;
  if (auto service = Service()) service->SetServerTime(serverTime, serverTime - now);
  try {
    ProcessCommand();
  } catch (const std::exception& e) {
    // Logs the exception's type alone, because a parser's message may quote the body with its
    // tokens.
    LogUtil::LogError(this, Name() + " The answer does not read: " + System::ExceptionTypeName(e));
    SetParsingError();
  }
  SendOnComplete();
}

void RemoteCommandBase::SetParsingError() { _status = CommandStatus::ParsingError; }

// The one place where a real command completes, so the status has to be final before the call. The
// ended flag is set before the event is raised, which makes a Stop from a listener do nothing; the
// local pointer keeps the command alive while listeners run.
void RemoteCommandBase::SendOnComplete() {
  _ended = true;
  LogUtil::Log(this, System::Format("{0} complete with status {1}", Name(), ToString(_status)));
  auto self = Self();
  _completed.Raise(self);
}

void RemoteCommandBase::Stop() {
  if (_ended) return;  // it has completed: a stop changes nothing
  _status = CommandStatus::Canceled;
  if (_request) {
    // The callback goes before the abort, so that the aborted request cannot report back to a
    // command that is already cancelled.
    _request->SetCallback(nullptr);
    _request->Abort();
  }
  SendOnComplete();
}

// Counts one failed try. With three tries the first two failures raise Delayed, and whoever
// listens starts the command again; the third ends it. No completion is raised in between.
void RemoteCommandBase::TryEndWithError(const Web::HttpResponse* response) {
  --_tries;
  if (_tries < 1) {
    EndWithError(response);
    return;
  }
  if (response)
    LogUtil::Log(this, System::Format("{0} Delayed {1} {2}", Name(), response->StatusCode(), response->Message()));
  auto self = Self();
  _delayed.Raise(self);
}

// Final failure: keeps the response if there is one, logs the masked request and completes. A
// response or a connection error is logged as an error, while a timeout gets a plain log line.
void RemoteCommandBase::EndWithError(const Web::HttpResponse* response) {
  _status = CommandStatus::Error;
  const std::string address = _request ? LogMask::Address(_request->Uri()) : std::string();
  const std::string dump = _request ? DumpRequest(*_request) : std::string();
  if (response) {
    // Held so that ErrorCode gives the HTTP status; without a response it stays 0.
    _response = std::make_shared<Web::HttpResponse>(*response);
    LogUtil::LogError(this, System::Format("{0} {1} finished with error {2}-{3} Message: {4}\r\n{5}", Name(), address,
                                           response->StatusCode(), response->Message(),
                                           LogMask::Body(response->DataAsText(), false,
                                                         response->GetFirstHeaderValue("Content-Type")),
                                           dump));
  } else if (_request && _request->State() != Web::HttpRequestStates::Error) {
    LogUtil::Log(this, System::Format("{0} {1} finished with error={2}\r\n{3}", Name(), address,
                                      Web::HttpRequestStateName(_request->State()), dump));
  } else {
    LogUtil::LogError(this, System::Format("{0} {1} finished with error={2} {3} {4}\r\n{5}", Name(), address,
                                           _request ? Web::HttpRequestStateName(_request->State()) : "Error",
                                           "System.Exception", Error(), dump));
  }
  SendOnComplete();
}

std::string RemoteCommandBase::ServicePrefix() {
  auto applicationConfig = Halcyra::Core::Config::Require().ApplicationConfig();
  if (!applicationConfig)
    throw System::NullReferenceException("The configuration asset names no application config.");
  return applicationConfig->ApplicationId;
}

// Joins the server's scheme, host and port with the given path; a path in the base address is
// dropped. The base's own query is kept unless one is passed in: a base ending in "/old?x=1" and
// the path "auth/v3/guestSignUp" give "/auth/v3/guestSignUp?x=1". An empty result makes the
// commands here return no request, and Start then stops them.
std::optional<std::string> RemoteCommandBase::BuildAddress(const std::string& path,
                                                           const std::optional<std::string>& query) {
  auto base = System::Uri::TryCreate(_serverUrl);
  if (!base || !base->HasAuthority() || (base->Scheme() != "http" && base->Scheme() != "https")) {
    LogUtil::LogError(this, Name() + " The end point is not an http address.");
    return std::nullopt;
  }
  // Release: account traffic goes over TLS, except to this machine.
  if (base->Scheme() != "https" && !Halcyra::Core::Config::IsLoopbackHost(base->Host()) &&
      Halcyra::Core::Config::Require().IsLiveConfig()) {
    LogUtil::LogError(this, Name() + " The end point " + base->GetLeftPartPath() + " is refused: https is required.");
    return std::nullopt;
  }
  std::string address = base->Scheme() + "://" + base->Authority();
  address += path.empty() || path.front() != '/' ? "/" + path : path;
  if (query)
    address += "?" + *query;
  else
    address += base->Query();
  return address;
}

// Returns the full text for sending and logs a masked one. Both come from the same data, so only
// the returned text may go into the request.
std::string RemoteCommandBase::SerializeJson(const Json& data, bool maskAllValues) {
  std::string text = data.dump(2);
  std::string logged = LogMask::Apply(data, maskAllValues).dump(2);
  // Cut after masking, since a cut JSON text could no longer be parsed and masked. The limit
  // counts UTF-16 units, and a text of exactly that length already gets the dots.
  if (System::Utf16Length(logged) >= kMaxLoggedBody) logged = System::Utf16Prefix(logged, kMaxLoggedBody) + "....";
  LogUtil::Log(this, Name() + " RequestData: " + logged);
  return text;
}

std::string RemoteCommandBase::GetJsonResult() const { return _response ? _response->DataAsText() : std::string(); }

// A missing key and a parameter set to an empty value look the same to the caller.
std::any RemoteCommandBase::TryToGetParameter(const std::string& key) const {
  auto it = _parameters.find(key);
  return it == _parameters.end() ? std::any() : it->second;
}

Text RemoteCommandBase::TextParameter(const std::string& key) const {
  auto value = TryToGetParameter(key);
  if (!value.has_value()) return std::nullopt;
  // A parameter may itself be an optional text, and an empty one stays empty. Plain strings, such
  // as those the account front passes, take the path through ValueText below.
  if (auto* text = std::any_cast<Text>(&value)) return *text;
  return System::ValueText(value);
}

// Writes method, address, headers and body for the log, each through its mask. Commands whose body
// has no member names must set _maskAllBodyValues before this runs.
std::string RemoteCommandBase::DumpRequest(const Web::HttpRequest& request) const {
  std::string dump = "------ Begin Dump ------\n";
  dump += request.Method() + " " + LogMask::Address(request.Uri()) + "\n";
  for (const auto& header : request.Headers())
    dump += header.name + ": " + LogMask::HeaderValue(header.name, header.value) + "\n";
  if (!request.RawData().empty()) {
    std::optional<std::string> contentType;
    for (const auto& header : request.Headers())
      if (System::EqualsIgnoreCase(header.name, "Content-Type")) contentType = header.value;
    dump += LogMask::Body(request.RawData(), _maskAllBodyValues, contentType) + "\n";
  }
  dump += "------ End Dump ------";
  return dump;
}

// ---- RemoteCommandV2Base --------------------------------------------------------------------

RemoteCommandV2Base::RemoteCommandV2Base()
    : _authInfoProvider(Quarn::Service::ServiceContainer::PermanentServices()->GetService<AuthInfoProvider>()) {}

std::string RemoteCommandV2Base::UserAgent() {
  return "HalcyraLessons/1.0 (" + Quarn::Engine::EngineUtil::PlatformName() + ")";
}

// Makes a request with the common headers but no callback; Start attaches that just before
// sending.
std::shared_ptr<Web::HttpRequest> RemoteCommandV2Base::CreateHttpRequest(const std::string& uri,
                                                                         const std::string& method,
                                                                         bool addContentHeaders, bool addJwtToken) {
  auto request = Web::HttpRequest::Create(uri, nullptr);
  request->SetMethod(method);
  request->SetHeader("User-Agent", UserAgent());
  if (addContentHeaders) {
    request->SetHeader("Content-Type", "application/json");
    request->SetHeader("Accept", "application/json");
  }
  if (addJwtToken) AddJwtToken(*request);
  return request;
}

void RemoteCommandV2Base::AddJwtToken(Web::HttpRequest& request) {
  // Without a stored token the header is still sent, with an empty value.
  request.SetHeader(JwtTokenHeaderName, _authInfoProvider->JwtAccessToken().value_or(""));
}

// Takes a renewed token from the held response's header, so it can run only after the response is
// stored. A missing or empty header is logged and leaves the stored token as it was.
void RemoteCommandV2Base::ReadAccessToken() {
  auto token = _response ? _response->GetFirstHeaderValue(JwtTokenHeaderName) : std::nullopt;
  if (!token || token->empty()) {
    LogUtil::LogError(this, System::Format("{0}: {1} - not found", LogMask::Address(Request()->Uri()),
                                           JwtTokenHeaderName));
    return;
  }
  _authInfoProvider->SetJwtAccessToken(*token);
}

void RemoteCommandV2Base::StoreTokens(const TokensData& tokens) {
  _authInfoProvider->SetRefreshToken(tokens.RefreshToken);
  // A new collection replaces the old one whole, so the access token, the id token and their
  // lifetime stay from one answer.
  auto collection = std::make_shared<AccessTokensCollection>();
  collection->AccessToken = tokens.AccessToken;
  collection->IdToken = tokens.IdToken;
  collection->ExpiresInSec = tokens.ExpiresInSec;
  _authInfoProvider->SetAccessTokens(std::move(collection));
  // The mask is argument {1} and fills three places; the lifetime is the only real value in the
  // line.
  LogUtil::Log(this, System::Format("{0} Tokens received: refresh_token={1} access_token={1} id_token={1} expires_in={2}",
                                    Name(), LogMask::Masked, tokens.ExpiresInSec));
}

// ---- RemoteCommandV3Base --------------------------------------------------------------------

void RemoteCommandV3Base::Start() {
  // Without access tokens the command does not send anything and does not complete: it raises
  // Suspended and waits to be started again. No try is used up by this.
  if (!_authInfoProvider->AccessTokens()) {
    auto self = Self();
    _suspended.Raise(self);
    return;
  }
  RemoteCommandV2Base::Start();
}

std::shared_ptr<Web::HttpRequest> RemoteCommandV3Base::CreateHttpRequest(const std::string& uri,
                                                                         const std::string& method,
                                                                         bool addContentHeaders, bool addJwtToken) {
  auto request = RemoteCommandV2Base::CreateHttpRequest(uri, method, addContentHeaders, addJwtToken);
  // The tokens are read as the request is made, so a command resumed after a refresh sends the new
  // ones.
  AddAccessAndIdToken(*request);
  return request;
}

void RemoteCommandV3Base::AddAccessAndIdToken(Web::HttpRequest& request) {
  const auto& tokens = _authInfoProvider->AccessTokens();
  request.SetHeader(AccessTokenHeaderName, tokens ? tokens->AccessToken.value_or("") : "");
  request.SetHeader(IdTokenHeaderName, tokens ? tokens->IdToken.value_or("") : "");
}

void RemoteCommandV3Base::LogUnreadableBody(const std::exception& e) {
  // The parser's message may quote the body: its kind only.
  LogUtil::LogError(this, Name() + " " + System::ExceptionTypeName(e) + ": the error body does not read.");
}

void RemoteCommandV3Base::ReadServerMessage(const Web::HttpResponse& response) {
  auto message = GetServerMessageV3<ErrorResponseV3>(&response);
  // An unreadable body clears the message, so that a text from an earlier try is not reported for
  // this one.
  _serverErrorMessage = message ? message->Message : std::nullopt;
  LogUtil::LogWarning(this, System::Format("{0} Error message received [{1}] {2}", Name(), response.StatusCode(),
                                           _serverErrorMessage.value_or("")));
}

// Sorts failures before the general retry. A 401 suspends the command while suspensions are left,
// a 400 with a body is final, and everything else goes to the base class and its count of tries.
void RemoteCommandV3Base::TryEndWithError(const Web::HttpResponse* response) {
  if (response && response->StatusCode() == 401) {
    --_tryAfterSuspendCount;
    if (_tryAfterSuspendCount > 0) {
      // The rejected tokens have to go before the event is raised, or a restart would find them
      // and send them again.
      _authInfoProvider->SetAccessTokens(nullptr);
      auto self = Self();
      _suspended.Raise(self);
      return;
    }
  }
  if (response && !response->Data().empty()) {
    const int code = response->StatusCode();
    // For these codes the body may carry a message for the caller. A 405 or 500 is still retried
    // after it is read, and each further answer replaces the message.
    if (code == 400 || code == 401 || code == 405 || code == 500) {
      ReadServerMessage(*response);
      if (code == 400) {
        EndWithError(response);
        return;
      }
    }
  }
  RemoteCommandV2Base::TryEndWithError(response);
}

// ---- the commands ---------------------------------------------------------------------------

std::shared_ptr<Web::HttpRequest> GuestSignUpRemoteCommandV3::CreateRequest() {
  auto address = BuildAddress("auth/v3/guestSignUp");
  if (!address) return nullptr;
  auto request = CreateHttpRequest(*address, "POST", true, false);
  RequestData data;
  data.InstallId = _authInfoProvider->InstallId();
  request->SetRawData(SerializeJson(data));
  return request;
}

void GuestSignUpRemoteCommandV3::ProcessCommand() {
  // The body is read completely before anything is stored, so an answer that does not parse leaves
  // the old tokens in place.
  const auto answer = DeserializeJson<ResponseData>(GetJsonResult());
  // The values are matched by position: refresh, access and id token, then the lifetime. Swapping
  // two tokens would still compile.
  StoreTokens({answer.RefreshToken, answer.AccessToken, answer.IdToken, answer.ExpiresInSec});
}

std::shared_ptr<Web::HttpRequest> RefreshTokenRemoteCommand::CreateRequest() {
  // The token is percent-encoded: "+", "&" or "=" in it must not change the
  // query.
  auto address = BuildAddress("/auth/v3/refreshTokens",
                              "refresh_token=" + System::Uri::EscapeDataString(_authInfoProvider->RefreshToken().value_or("")));
  if (!address) return nullptr;
  return CreateHttpRequest(*address, "GET", true, false);
}

void RefreshTokenRemoteCommand::TryEndWithError(const Web::HttpResponse* response) {
  // A 401 here means that the refresh token itself is not accepted. Both kinds of token are
  // dropped and the command ends at once, as a retry would only send an empty refresh token.
  if (response && response->StatusCode() == 401) {
    _authInfoProvider->SetRefreshToken(std::nullopt);
    _authInfoProvider->SetAccessTokens(nullptr);
    EndWithError(response);
    return;
  }
  GuestSignUpRemoteCommandV3::TryEndWithError(response);
}

std::shared_ptr<Web::HttpRequest> EmailSignUpRemoteCommandV3::CreateRequest() {
  // MethodName gives the last path segment; for sign-up the whole path is
  // /auth/v3/existing_user_email_sign_up.
  auto address = BuildAddress("/auth/v3/" + MethodName());
  if (!address) return nullptr;
  auto request = CreateHttpRequest(*address, "POST", true, false);
  RequestData data;
  data.Email = TextParameter(EmailParameter);
  request->SetRawData(SerializeJson(data));
  return request;
}

void EmailSignUpRemoteCommandV3::ProcessCommand() {
  const auto answer = DeserializeJson<ResponseData>(GetJsonResult());
  // Members missing from the answer are stored as empty texts; the session data is replaced either
  // way.
  _authInfoProvider->SetEmailChallengeSessionData(answer.EmailChallengeSession.value_or(""),
                                                  answer.UserName.value_or(""));
}

std::shared_ptr<Web::HttpRequest> AnswerEmailChallengeRemoteCommandV3::CreateRequest() {
  auto address = BuildAddress("/auth/v3/answer_email_challenge");
  if (!address) return nullptr;
  auto request = CreateHttpRequest(*address, "POST", true, false);
  RequestData data;
  // With no stored session both members stay unset and are sent as null.
  if (const auto& session = _authInfoProvider->EmailChallengeSession().Value()) {
    data.EmailChallengeSession = session->EmailChallengeSession;
    data.UserName = session->UserName;
  }
  data.Answer = TextParameter(AnswerParameter);
  request->SetRawData(SerializeJson(data));
  return request;
}

void AnswerEmailChallengeRemoteCommandV3::ProcessCommand() {
  const auto answer = DeserializeJson<ResponseData>(GetJsonResult());
  StoreTokens({answer.RefreshToken, answer.AccessToken, answer.IdToken, answer.ExpiresInSec});
  // The e-mail is stored last, from the same answer as the tokens.
  _authInfoProvider->SetAccountEmail(answer.Email);
}

// Reads a 400 itself, because a wrong code's answer can bring a new challenge session that the
// base class would not look for. Other failures follow the common path with its suspension and
// retries.
void AnswerEmailChallengeRemoteCommandV3::TryEndWithError(const Web::HttpResponse* response) {
  if (response && response->StatusCode() == 400 && !response->Data().empty()) {
    auto error = GetServerMessageV3<ErrorWithChallengeSessionResponseV3>(response);
    _serverErrorMessage = error ? error->Message : std::nullopt;
    // Replaces the session only when both parts are there, and does so before EndWithError raises
    // the completion, so that a listener can send the next answer with the new session.
    if (error && error->EmailChallengeSession && error->UserName) {
      _authInfoProvider->SetEmailChallengeSessionData(*error->EmailChallengeSession, *error->UserName);
      LogUtil::Log(this, Name() + " Email challenge session updated");
    }
    LogUtil::LogWarning(this, System::Format("{0} Error message received [{1}] {2}", Name(), response->StatusCode(),
                                             _serverErrorMessage.value_or("")));
    EndWithError(response);
    return;
  }
  RemoteCommandV3Base::TryEndWithError(response);
}

std::shared_ptr<Web::HttpRequest> RemoteCommandEmailSharingV4::CreateRequest() {
  const std::string windowId = TextParameter(WindowIdParameterName).value_or("");
  if (windowId.empty()) return nullptr;  // no segment to address
  const std::string userId = std::to_string(detail::PermanentAccount()->UserId());
  // The window id is escaped so that a "/" or "?" in it stays within its segment. Prefix "app",
  // user 42 and window "a b" give "app/userservice/api/user/42/window/a%20b/mails".
  auto address = BuildAddress(System::Format("{0}/userservice/api/user/{1}/window/{2}/mails", ServicePrefix(), userId,
                                             System::Uri::EscapeDataString(windowId)));
  if (!address) return nullptr;
  auto request = CreateHttpRequest(*address, "POST", true, true);
  // The body is an array with a single item: the e-mail, or null when the parameter is missing.
  Json body = Json::array();
  if (auto email = TextParameter(EmailParameterName))
    body.push_back(*email);
  else
    body.push_back(nullptr);
  // Has to be set before DumpRequest below and stays set for the dump EndWithError may write; the
  // bare e-mail has no member name that would mask it.
  _maskAllBodyValues = true;
  request->SetRawData(SerializeJson(body, true));
  LogUtil::Log(this, DumpRequest(*request));
  return request;
}

namespace detail {

std::shared_ptr<Account::AccountBase> PermanentAccount() {
  return Quarn::Service::ServiceContainer::PermanentServices()->GetService<Account::AccountBase>();
}

}  // namespace detail

// Collects what identifies the device and the app. The device id goes in encrypted form, so
// without a usable configured key this throws and no data is returned.
RequestDataV2 RequestDataV2::Fill(AuthInfoProvider& authInfo, bool addIAdProperties) {
  RequestDataV2 data;
  data.DeviceId = RemoteCommandUtils::Encrypt(authInfo.DeviceId());
  data.IsClientGeneratedId = Account::DeviceIdHelper::IsClientGeneratedId();
  auto version = Quarn::Engine::VersionInfo::Instance();
  data.AppVersion = version ? version->VersionNumber : std::string();
  if (auto language = Quarn::Engine::Localization::Localizator::CurrentLanguage()) data.Language = language->Name();
  data.Store = Halcyra::Gamelib::Util::ShopUtil::StoreName();
  std::map<std::string, std::string> properties;
  for (auto& [key, value] : Quarn::Engine::DeviceUtil::GetDeviceProperties(false)) properties[key] = value;
  // No device's IMEI leaves it; the key stays for the server's sake.
  properties["imei"] = "";
  if (auto idfa = properties.find("idfa"); idfa != properties.end()) {
    // Copied before the erase, which destroys the entry it comes from. Only the encrypted form
    // remains, under another key.
    const std::string value = idfa->second;
    properties.erase(idfa);
    properties["idHash"] = RemoteCommandUtils::Encrypt(value);
  }
  auto account = detail::PermanentAccount();
  // The key is left out altogether when there is no id.
  if (const auto& appsFlyerId = account->AppsFlyerId().Value(); appsFlyerId && !appsFlyerId->empty())
    properties["af_id"] = *appsFlyerId;
  data.DeviceProperties = std::move(properties);
  if (addIAdProperties) data.IadProperties = std::string();  // no search-ads attribution on this platform
  return data;
}

// ---- RemoteCommandMock ----------------------------------------------------------------------

void RemoteCommandMock::Init(std::string serverUrl, const std::shared_ptr<RemoteService>& remoteService,
                             CommandCallback onComplete) {
  // Unlike a real command a mock starts out as Done, so it completes as a success unless something
  // changes the status.
  _status = CommandStatus::Done;
  _tries = 3;
  _remoteService = remoteService;
  _serverUrl = std::move(serverUrl);
  if (onComplete) _completed.Subscribe(std::move(onComplete));
}

std::string RemoteCommandMock::Name() const { return System::TypeNameOf(*this); }

// Runs to the end within the call: listeners have been told before Start returns, so they must be
// subscribed by then.
void RemoteCommandMock::Start() {
  _timeSinceStart = Eng::Time::RealtimeSinceStartup();
  ProcessCommand();
  Complete();
}

void RemoteCommandMock::Stop() {
  _status = CommandStatus::Canceled;
  Complete();
}

void RemoteCommandMock::Complete() {
  LogUtil::Log(this, System::Format("{0} complete with status {1}", Name(), ToString(_status)));
  auto self = shared_from_this();
  _completed.Raise(self);
}

namespace detail {

void RegisterRemoteCommandTypes(System::ModuleBuilder& module) {
  module.Types<IRemoteCommand, RemoteCommandBase, RemoteCommandV2Base, RemoteCommandV3Base,
               GuestSignUpRemoteCommandV3, RefreshTokenRemoteCommand, EmailSignUpRemoteCommandV3,
               EmailSignInRemoteCommandV3, AnswerEmailChallengeRemoteCommandV3, RemoteCommandEmailSharingV4,
               RemoteCommandMock, DeviceIdEncryptionConfig>();
  // The two templates are registered by name, as a template without its argument is no type that
  // could stand in the list above.
  module.GenericDefinition("Halcyra.Gamelib.RemoteServices.Commands.RemoteCommandUserLogin`1", {});
  module.GenericDefinition("Halcyra.Gamelib.RemoteServices.Commands.RemoteCommandUserUpdate`1", {});
}

}  // namespace detail

}  // namespace Halcyra::Gamelib::RemoteServices::Commands
