#pragma once
// The client of the account server: RemoteService creates the commands and
// wires their completion, holds the commands that need access tokens in a
// queue until tokens exist and runs at most five at a time, restarts failed
// commands after 5 s, signs up as a guest or refreshes the tokens whenever
// there are none (10 s apart while that keeps failing), runs the uploads
// that were asked for, moves to the next configured end point after an
// error and records the server's clock. A concrete service supplies the
// user and property operations and starts the loops (UserRemoteService in
// user_remote_service.h is one).
//
// The loops are per-frame turns after the end of the frame (phase hooks of
// the device, on unscaled frame time); Dispose ends each at its next turn.
// In the selected environment config's offline mode no loop runs.
//
// Custom property sources bind one server property to one stored setting:
// a local change calls SendCustomProperty; a value written from the server
// (PropertyValue) does not bounce back. Their values are never logged.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Core headers first: they name the platform as Engine:: inside Quarn.
#include "core/collections/ordered_map.h"
#include "core/log_util.h"
#include "core/services/service_base.h"

#include "appservices/account/auth_info_provider.h"
#include "appservices/remote/remote_command.h"
#include "appservices/remote/remote_commands.h"
#include "engine/storage/setting_json.h"
#include "engine/storage/stored_setting.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/routine.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::RemoteServices {

class ICustomPropertySource {
  SYSTEM_INTERFACE(ICustomPropertySource, "Halcyra.Gamelib.RemoteServices.ICustomPropertySource")

 public:
  virtual ~ICustomPropertySource() = default;
  virtual System::Event<ICustomPropertySource&>& ValueChanged() = 0;
  virtual const std::string& PropertyKey() const = 0;
  // The JSON text of the setting's value.
  virtual std::string PropertyValue() = 0;
  // The text read as JSON of the setting's type (none: its default); a text
  // that does not read is a FormatException and changes nothing.
  virtual void SetPropertyValue(const Text& value) = 0;
};

// One server property bound to one stored setting.
template <class T>
class CustomPropertySource : public virtual ICustomPropertySource {
  SYSTEM_GENERIC_CLASS(CustomPropertySource, "Halcyra.Gamelib.RemoteServices.CustomPropertySource`1",
                       System::Object, ICustomPropertySource)
  SYSTEM_TYPE_ARGUMENTS(typename Quarn::Engine::Settings::detail::SettingTypeArgument<T>::type)

 public:
  // No storage service: the permanent layer's.
  CustomPropertySource(std::string customPropertyKey, std::string playerPrefsKey, T defaultValue,
                       std::shared_ptr<Quarn::Storage::IStorageService> storageService = nullptr)
      : _propertyKey(std::move(customPropertyKey)),
        _storedSetting(std::make_shared<Quarn::Engine::Settings::StoredSetting<T>>(
            std::move(playerPrefsKey), std::move(defaultValue), std::move(storageService))) {
    _subscription = _storedSetting->OnChanged.Subscribe([this](auto&, const auto&) { HandleValueChanged(); });
  }
  CustomPropertySource(const CustomPropertySource&) = delete;
  CustomPropertySource& operator=(const CustomPropertySource&) = delete;
  ~CustomPropertySource() override {
    if (_subscription) _subscription->Dispose();
  }

  Quarn::Engine::Settings::StoredSetting<T>& StoredSetting() { return *_storedSetting; }
  System::Event<ICustomPropertySource&>& ValueChanged() override { return _valueChanged; }
  const std::string& PropertyKey() const override { return _propertyKey; }
  std::string PropertyValue() override {
    std::string text = Quarn::Engine::Settings::ToJsonText(_storedSetting->Value());
    Eng::Debug::Log("CustomPropertySource[" + _propertyKey + "] get '" + Commands::LogMask::Masked + "'");
    return text;
  }
  void SetPropertyValue(const Text& value) override {
    T parsed = value ? Quarn::Engine::Settings::FromJsonText<T>(*value) : T{};
    struct Inner {
      bool& flag;
      ~Inner() { flag = false; }
    } inner{_innerUpdate};
    _innerUpdate = true;
    _storedSetting->SetValue(std::move(parsed));
    Eng::Debug::Log("CustomPropertySource[" + _propertyKey + "] set '" + Commands::LogMask::Masked + "'");
  }

 private:
  void HandleValueChanged() {
    if (!_innerUpdate) _valueChanged.Raise(*this);
  }

  std::string _propertyKey;
  std::shared_ptr<Quarn::Engine::Settings::StoredSetting<T>> _storedSetting;
  System::Event<ICustomPropertySource&> _valueChanged;
  System::SubscriptionPtr _subscription;
  bool _innerUpdate = false;
};

// The sources of one service, one per property key, in the order added.
class CustomPropertySourcesContainer {
 public:
  explicit CustomPropertySourcesContainer(RemoteService& remoteService) : _remoteService(remoteService) {}
  // A second source with the same key is a DuplicateKeyException.
  void Add(std::shared_ptr<ICustomPropertySource> source);
  void Remove(const std::shared_ptr<ICustomPropertySource>& source);
  bool TryGet(const std::string& key, std::shared_ptr<ICustomPropertySource>& source) const;
  std::vector<std::shared_ptr<ICustomPropertySource>> Sources() const;

 private:
  void HandleCustomPropertyChanged(ICustomPropertySource& source);
  struct Entry {
    std::shared_ptr<ICustomPropertySource> source;
    System::SubscriptionPtr subscription;
  };
  RemoteService& _remoteService;
  Quarn::Collections::OrderedMap<std::string, Entry> _customPropertySources;
};

class RemoteService : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(RemoteService, "Halcyra.Gamelib.RemoteServices.RemoteService", Quarn::Service::ServiceBase)

 public:
  static void Describe(auto& t) { t.Abstract(); }
  static constexpr int MaxErrorRequestsAmount = 1;
  static constexpr int MaxExecutingCommandsAmount = 5;
  static constexpr float TryTimeout = 5.0f;
  static constexpr float RequestSeriesTimout = 10.0f;
  static constexpr int kMaxTakenPerTurn = 100;
  // The loops' turn: after the end-of-frame routines.
  static constexpr int kLoopOrder = Eng::Device::kEngineLast + 100;

  RemoteService();
  ~RemoteService() override;

  // The auth info from the permanent layer, the server clock set to now,
  // then OnInitialize.
  void Initialize() override;
  std::optional<std::string> LogName() const override { return "RemoteService"; }
  std::optional<Eng::Color> LogColor() const override { return Eng::Color(0.0f, 0.6f, 0.6f); }

  virtual void ForceUpdateUser(CommandCallback onComplete) = 0;
  virtual Eng::Routine ForceUpdateUserAndWait(CommandCallback onComplete) = 0;
  virtual void SendUserProperty(const std::string& key, const std::string& value) = 0;
  virtual void SendCustomProperty(const std::string& key, const std::string& value) = 0;

  // The selected end point of the configured list (empty text for an empty
  // list).
  std::string ServerUrl();

  // Creates the command and starts it, or queues it until there are
  // tokens (V3 commands). Returns it.
  template <class T>
  std::shared_ptr<T> CreateAndStartRemoteCommand(RemoteParameters parameters, CommandCallback onComplete = {},
                                                 std::optional<std::string> serverUrl = std::nullopt) {
    auto command = std::make_shared<T>();
    StartCreatedCommand(command, std::move(parameters), std::move(onComplete), std::move(serverUrl));
    return command;
  }
  // A routine that ends when the command has ended.
  template <class T>
  Eng::Routine CreateStartAndWaitRemoteCommand(RemoteParameters parameters, CommandCallback onComplete = {}) {
    auto command = CreateAndStartRemoteCommand<T>(std::move(parameters), std::move(onComplete));
    while (command->Status() == CommandStatus::Unknown || command->Status() == CommandStatus::Downloading)
      co_await Eng::NextFrame{};
  }
  // Runs the routine until it ends without error (or the caller allows
  // continuing), showing each error through the context and waiting 10 s.
  Eng::Routine StartAndWait(std::shared_ptr<LoadingRemoteDataContext> context,
                            std::function<Eng::Routine()> command);

  void ScheduleUserUpdate() { _haveToUpdateUser = true; }
  void ScheduleUserPropertiesUpdate() { _haveToUpdateUserProperties = true; }
  void ForceUpdateUserProperties();
  void SendSubscribeEmail(const std::string& mail, const std::string& windowId, std::function<void(bool)> onEnd);

  const std::shared_ptr<Commands::RemoteCommandErrorResult>& LastCommandErrorResult() const {
    return _lastCommandErrorResult;
  }
  const System::DateTime& UtcServerTime() const { return _utcServerTime; }
  const System::TimeSpan& DeltaTime() const { return _deltaTime; }
  // The server's clock at an answer: the time and its distance from ours.
  void SetServerTime(const System::DateTime& utcServerTime, const System::TimeSpan& deltaTime) {
    _utcServerTime = utcServerTime;
    _deltaTime = deltaTime;
  }
  RemoteServices::CustomPropertySourcesContainer& CustomPropertySourcesContainer() { return _sources; }
  const std::shared_ptr<Account::AuthInfoProvider>& AuthInfo() const { return _authInfo; }

  // Each request's limit in seconds (the HTTP client's 60 by default).
  double RequestTimeout() const { return _requestTimeout; }
  void SetRequestTimeout(double seconds) { _requestTimeout = seconds; }
  int SelectedEndPointIndex() const { return _selectedEndPointIndex; }

  // Where the commands are (for diagnostics and tests).
  const std::vector<RemoteCommandPtr>& StartedCommands() const { return _startedCommands; }
  const std::vector<RemoteCommandPtr>& DelayedCommands() const { return _delayedCommands; }
  std::vector<RemoteCommandPtr> QueuedCommands() const;

 protected:
  virtual void OnInitialize() = 0;
  virtual void ProcessUserPropertiesUpdate() = 0;
  void OnDispose() override;

  // Whether the started or the delayed list holds a T (the queue is not
  // searched).
  template <class T>
  bool HasNotCompletedCommand() const {
    for (const auto& list : {&_startedCommands, &_delayedCommands})
      for (const auto& command : *list)
        if (dynamic_cast<const T*>(command.get())) return true;
    return false;
  }

  // The four loops (the base starts none).
  void ProcessAccessTokenAsync();
  void ProcessDelayedCommandsAsync();
  void ProcessCommandQueueV3Async();
  void ProcessUploadToServerUserDataAsync();

 private:
  void StartCreatedCommand(const RemoteCommandPtr& command, RemoteParameters parameters, CommandCallback onComplete,
                           std::optional<std::string> serverUrl);
  void HandleCompletion(const RemoteCommandPtr& command, bool defaultAddress);
  void HandleOnCommandCompleted(const RemoteCommandPtr& command);
  void HandleCommandDelayed(const RemoteCommandPtr& command);
  void HandleCommandSuspended(const RemoteCommandPtr& command);
  void IncreaseConnectionError();
  void GuestSignUpOrRefreshTokenCommandCompleted(const RemoteCommandPtr& command);
  void StartCommand(const RemoteCommandPtr& command);
  // Adds a per-frame turn; false (nothing added) in offline mode.
  bool StartLoop(std::function<void(RemoteService&)> turn);
  bool IsOfflineMode() const;
  void AccessTokenTurn();
  void DelayedCommandsTurn();
  void CommandQueueTurn();
  void UploadTurn();

  int _connectionErrorCounter = 0;
  std::shared_ptr<Commands::RemoteCommandErrorResult> _lastCommandErrorResult;
  System::DateTime _utcServerTime;
  System::TimeSpan _deltaTime;
  RemoteServices::CustomPropertySourcesContainer _sources;
  bool _haveToUpdateUser = false;
  bool _haveToUpdateUserProperties = false;
  int _selectedEndPointIndex = 0;
  int _warningAmount = 0;
  bool _disposed = false;
  std::vector<RemoteCommandPtr> _startedCommands;
  std::vector<RemoteCommandPtr> _delayedCommands;
  std::deque<std::shared_ptr<Commands::RemoteCommandV3Base>> _queuedCommands;
  float _refreshTokenTimout = 0;
  std::shared_ptr<Account::AuthInfoProvider> _authInfo;
  double _requestTimeout = 60.0;
  std::vector<int> _loopHooks;
  Eng::Device* _loopDevice = nullptr;
};

namespace detail {
void RegisterRemoteServiceTypes(System::ModuleBuilder& module);
}

}  // namespace Halcyra::Gamelib::RemoteServices
