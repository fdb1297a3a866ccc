#pragma once
// A device as start-up would leave it for the account-server layer, playing
// the server on a loopback HTTP server with recorded answers: the app
// services' types, storage, a configuration naming "kids.app" with a
// release and a development environment config whose end point is the
// server's "/api/", the test key of the device-id encryption (from
// content/Tests/Remote/DeviceIdEncryption.json), an account with user
// properties, the auth info provider, a remote service and the e-mail
// account front in the permanent layer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "appservices/account/account_test_support.h"
#include "appservices/account/auth_info_provider.h"
#include "appservices/account/user_properties.h"
#include "appservices/remote/account_v3.h"
#include "appservices/remote/remote_commands.h"
#include "appservices/remote/remote_service.h"
#include "appservices/remote/user_properties_commands.h"
#include "appservices/testing/serialized_fields.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/assets/text_asset.h"
#include "platform/engine/device/android_bridge.h"
#include "platform/web/test_http_server.h"
#include "platform/web/web_transport.h"
#include "ui/localization/localizator.h"

namespace Halcyra::Gamelib::RemoteServices::Testing {

using Account::AccountBase;
using Account::AuthInfoProvider;
using Account::UserDataBase;
using Web::Testing::ReceivedRequest;
using Web::Testing::ServedAnswer;
using Web::Testing::TestHttpServer;
using Json = Quarn::AppServices::SettingsJson::Json;

class UserAccount : public Account::AccountBaseWithUserProperties<UserDataBase> {
 public:
  std::int64_t UserId() const override { return userId; }
  Text Country() const override { return std::nullopt; }
  Account::TextArray Tags() const override { return std::nullopt; }
  int GetUserPropertyIntValue(const std::string&, int defaultValue) override { return defaultValue; }
  std::int64_t userId = 4711;
};

// The concrete part of a service for the tests: the loops it is told to
// start, and a record of what the abstract operations were asked.
class TestRemoteService : public RemoteService {
 public:
  bool startLoops = true;
  std::vector<std::pair<std::string, std::string>> customProperties;
  int propertiesUpdates = 0;
  int userUpdates = 0;

  void ForceUpdateUser(CommandCallback) override { ++userUpdates; }
  Eng::Routine ForceUpdateUserAndWait(CommandCallback) override { co_return; }
  void SendUserProperty(const std::string&, const std::string&) override {}
  void SendCustomProperty(const std::string& key, const std::string& value) override {
    customProperties.emplace_back(key, value);
  }
  using RemoteService::HasNotCompletedCommand;

 protected:
  void OnInitialize() override {
    if (!startLoops) return;
    ProcessAccessTokenAsync();
    ProcessDelayedCommandsAsync();
    ProcessCommandQueueV3Async();
    ProcessUploadToServerUserDataAsync();
  }
  void ProcessUserPropertiesUpdate() override { ++propertiesUpdates; }
};

// The platform's advertising-id service, answering as scripted.
class ScriptedAdvertisingId : public Eng::Android::IAdvertisingIdClient {
 public:
  std::optional<Eng::Android::AdvertisingIdInfo> GetAdvertisingIdInfo() override { return info; }
  std::optional<Eng::Android::AdvertisingIdInfo> info = Eng::Android::AdvertisingIdInfo{"ad-7", false};
};

// A transport whose requests wait until the test answers them (or the
// command aborts them); an answer given between frames arrives in the next
// frame's dispatch, as a real transport's would.
class HeldTransport : public Web::IWebTransport {
 public:
  struct Held : Web::Transfer {
    Web::Request request;
    Web::TransferCallbacks callbacks;
    std::optional<Web::TransferResult> answer;  // given, to be delivered
    bool aborted = false, delivered = false;
    void Abort() override {
      aborted = true;
      callbacks = {};
    }
    bool IsFinished() const override { return aborted || delivered; }
  };

  explicit HeldTransport(Eng::Device& device) : _device(device) {
    _hook = device.AddPhaseHook(Eng::FramePhase::Dispatch, [this](Eng::Device&) { Deliver(); },
                                Eng::Device::kEngineFirst + 1);
  }
  ~HeldTransport() override { _device.RemovePhaseHook(_hook); }

  std::shared_ptr<Web::Transfer> Send(const Web::Request& request, Web::TransferCallbacks callbacks) override {
    auto held = std::make_shared<Held>();
    held->request = request;
    held->callbacks = std::move(callbacks);
    _all.push_back(held);
    return held;
  }
  Web::TransferResult SendBlocking(const Web::Request&) override {
    Web::TransferResult r;
    r.end = Web::TransferEnd::ConnectionError;
    r.error = "no blocking requests here";
    return r;
  }

  // Sent, neither aborted nor answered yet, oldest first.
  std::vector<std::shared_ptr<Held>> Waiting() const {
    std::vector<std::shared_ptr<Held>> out;
    for (const auto& h : _all)
      if (!h->aborted && !h->answer) out.push_back(h);
    return out;
  }
  // Every request sent so far, in order.
  const std::vector<std::shared_ptr<Held>>& All() const { return _all; }
  // Forgets the requests that are over (answered and delivered, or aborted).
  void ForgetFinished() {
    std::erase_if(_all, [](const std::shared_ptr<Held>& h) { return h->IsFinished(); });
  }

  static void Answer(Held& held, int status, std::string body, std::string contentType = "application/json") {
    Web::TransferResult r;
    r.response.statusCode = status;
    r.response.statusMessage = status == 200 ? "OK" : "Error";
    if (!contentType.empty()) r.response.headers.push_back({"Content-Type", std::move(contentType)});
    r.response.body = std::move(body);
    held.answer = std::move(r);
  }
  static void Fail(Held& held) {
    Web::TransferResult r;
    r.end = Web::TransferEnd::ConnectionError;
    r.error = "Connection refused";
    held.answer = std::move(r);
  }

 private:
  void Deliver() {
    auto all = _all;  // callbacks may send more
    for (auto& h : all) {
      if (h->aborted || h->delivered || !h->answer) continue;
      h->delivered = true;
      auto callbacks = std::move(h->callbacks);
      h->callbacks = {};
      if (callbacks.onComplete) callbacks.onComplete(*h->answer);
    }
  }
  Eng::Device& _device;
  int _hook = 0;
  std::vector<std::shared_ptr<Held>> _all;
};

inline ServedAnswer Json200(std::string body, std::vector<std::pair<std::string, std::string>> headers = {}) {
  ServedAnswer answer;
  answer.body = std::move(body);
  answer.headers = std::move(headers);
  answer.headers.emplace_back("Content-Type", "application/json");
  return answer;
}
inline ServedAnswer Status(int status, std::string reason, std::string body = "") {
  ServedAnswer answer;
  answer.status = status;
  answer.reason = std::move(reason);
  answer.body = std::move(body);
  return answer;
}
inline std::string TokensBody(const std::string& suffix) {
  return R"({"refresh_token":"refresh-)" + suffix + R"(","access_token":"access-)" + suffix +
         R"(","id_token":"id-)" + suffix + R"(","expires_in":3600})";
}

struct RemoteDevice {
  // The fixture's device: the service is added, not yet initialised (the
  // test may change the configuration first, then call Start()).
  // No service given: a TestRemoteService. The device's options may set its
  // frame step (a second per frame lets retries come quickly).
  explicit RemoteDevice(std::shared_ptr<RemoteService> serviceToUse = nullptr, Eng::DeviceOptions options = {})
      : account(std::move(options)) {
    Quarn::Engine::Localization::Localizator::Initialize(std::nullopt);
    release = Eng::DataAsset::CreateInstance<Halcyra::Core::EnvSpecificConfig>();
    development = Eng::DataAsset::CreateInstance<Halcyra::Core::EnvSpecificConfig>();
    release->RemoteServiceEndPoints = {server.Url("/api/")};
    development->RemoteServiceEndPoints = {server.Url("/api/")};
    Halcyra::Core::Config::EnvConfigSettings candidates;
    candidates.Release = release;
    candidates.Develpment = development;
    Quarn::AppServices::Testing::SetSerialized(*account.config, "EnvConfigs", candidates);
    account.config->SetEnvConfig(false);

    auto vectors = Eng::Resources::Load<Eng::TextAsset>("Tests/Remote/DeviceIdEncryption");
    if (!vectors) throw std::runtime_error("content/Tests/Remote/DeviceIdEncryption.json is missing");
    testVectors = Json::parse(vectors->Text());
    keyConfig = Eng::DataAsset::CreateInstance<Commands::DeviceIdEncryptionConfig>();
    keyConfig->KeyText = testVectors["keyText"].get<std::string>();
    Eng::Resources::Register(Commands::DeviceIdEncryptionConfig::kFileName, keyConfig);

    advertising = std::make_shared<ScriptedAdvertisingId>();
    Eng::Android::Bridge::SetAdvertisingIdClient(advertising);

    user = std::make_shared<UserAccount>();
    Add<AccountBase>(user);
    auth = std::make_shared<AuthInfoProvider>();
    Add<AuthInfoProvider>(auth);
    service = serviceToUse ? std::move(serviceToUse) : MakeTestService();
    Add<RemoteService>(service);
    front = std::make_shared<Account::AccountV3>("kids.app");
    Add<Account::AccountV3>(front);
  }
  ~RemoteDevice() { Quarn::Service::ServiceContainer::Dispose(Quarn::Service::ServiceContainer::PermanentLayerId); }

  // Out of line: inlined into the constructor, GCC 12 mistakes the
  // allocations for one another (-Warray-bounds).
  [[gnu::noinline]] static std::shared_ptr<RemoteService> MakeTestService() {
    return std::make_shared<TestRemoteService>();
  }
  template <class T, class S>
  static void Add(const std::shared_ptr<S>& s) {
    Quarn::Service::ServiceContainer::Add<T>(Quarn::Service::ServiceContainer::PermanentLayerId, s);
  }
  void Start() {
    Quarn::Service::ServiceContainer::InitializeLayer(Quarn::Service::ServiceContainer::PermanentLayerId);
  }
  Eng::Device& Device() { return account.localization.device; }
  // Steps frames (about one per millisecond of wall time) until `done`
  // holds or the wall-clock limit passes.
  bool Pump(const std::function<bool()>& done, double seconds = 10) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < until) {
      if (done()) return true;
      Device().StepFrame();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
  }
  // Every log line so far, of every level.
  std::vector<std::string> AllLines() {
    std::vector<std::string> lines;
    for (auto type : {Eng::LogType::Log, Eng::LogType::Warning, Eng::LogType::Error})
      for (auto& line : account.Messages(type)) lines.push_back(line);
    return lines;
  }
  // True when no log line holds any of the texts.
  ::testing::AssertionResult LogsHoldNone(const std::vector<std::string>& secrets) {
    for (const auto& line : AllLines())
      for (const auto& secret : secrets)
        if (!secret.empty() && line.find(secret) != std::string::npos)
          return ::testing::AssertionFailure() << "'" << secret << "' logged in: " << line;
    return ::testing::AssertionSuccess();
  }
  void GiveTokens(const std::string& suffix) {
    auto tokens = std::make_shared<Account::AccessTokensCollection>();
    tokens->AccessToken = "access-" + suffix;
    tokens->IdToken = "id-" + suffix;
    tokens->ExpiresInSec = 3600;
    auth->SetAccessTokens(tokens);
  }
  std::vector<ReceivedRequest> ReceivedOn(const std::string& path) {
    std::vector<ReceivedRequest> out;
    for (auto& request : server.Received())
      if (request.path == path) out.push_back(request);
    return out;
  }

  Account::Testing::AccountDevice account;
  TestHttpServer server;
  Eng::Handle<Halcyra::Core::EnvSpecificConfig> release;
  Eng::Handle<Halcyra::Core::EnvSpecificConfig> development;
  Eng::Handle<Commands::DeviceIdEncryptionConfig> keyConfig;
  Json testVectors;
  std::shared_ptr<ScriptedAdvertisingId> advertising;
  std::shared_ptr<UserAccount> user;
  std::shared_ptr<AuthInfoProvider> auth;
  std::shared_ptr<RemoteService> service;
  std::shared_ptr<Account::AccountV3> front;
};

}  // namespace Halcyra::Gamelib::RemoteServices::Testing
