/*
 * Drives remote commands from creation to their end and passes changed custom properties on to the
 * server. StartCreatedCommand wires the handlers, then starts a command at once or, for a V3
 * command, puts it in _queuedCommands, from which CommandQueueTurn starts it once access tokens
 * exist. Commands move between the started, delayed and queued lists as their events arrive, and
 * HandleOnCommandCompleted takes them out of all three. HandleCompletion records the outcome in
 * _lastCommandErrorResult, which StartAndWait and the token handling read afterwards. The frame
 * turns run only after a derived service has started their loops.
 */
#include "appservices/remote/remote_service.h"

#include <algorithm>
#include <utility>

#include "appservices/config/config.h"
#include "core/time_util.h"
#include "platform/engine/device/engine_time.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/format.h"

namespace Halcyra::Gamelib::RemoteServices {

using Commands::RemoteCommandErrorResult;
using Commands::RemoteCommandV3Base;
using Quarn::LogUtil;

// ---- custom property sources ----------------------------------------------------------------

void CustomPropertySourcesContainer::Add(std::shared_ptr<ICustomPropertySource> source) {
  if (!source) throw System::ArgumentNullException("source");
  const std::string key = source->PropertyKey();
  // Checked before subscribing, so a rejected source is not left with a handler that points at
  // this container.
  if (_customPropertySources.find(key) != _customPropertySources.end())
    throw System::DuplicateKeyException("An item with the same key has already been added. Key: " + key);
  auto subscription = source->ValueChanged().Subscribe(
      [this](ICustomPropertySource& changed) { HandleCustomPropertyChanged(changed); });
  _customPropertySources.Add(key, Entry{std::move(source), std::move(subscription)});
}

void CustomPropertySourcesContainer::Remove(const std::shared_ptr<ICustomPropertySource>& source) {
  if (!source) return;
  auto it = _customPropertySources.find(source->PropertyKey());
  // Compares the object as well as the key: a different source that shares the key stays
  // registered.
  if (it == _customPropertySources.end() || it->second.source != source) return;
  if (it->second.subscription) it->second.subscription->Dispose();
  _customPropertySources.Remove(source->PropertyKey());
}

bool CustomPropertySourcesContainer::TryGet(const std::string& key,
                                            std::shared_ptr<ICustomPropertySource>& source) const {
  auto it = _customPropertySources.find(key);
  if (it == _customPropertySources.end()) {
    // A miss clears the caller's pointer too, so a result from an earlier lookup does not linger
    // in it.
    source = nullptr;
    return false;
  }
  source = it->second.source;
  return true;
}

// Returns a copy of the list that shares the sources, so a caller may add or remove sources while
// walking it.
std::vector<std::shared_ptr<ICustomPropertySource>> CustomPropertySourcesContainer::Sources() const {
  std::vector<std::shared_ptr<ICustomPropertySource>> sources;
  for (const auto& [key, entry] : _customPropertySources) sources.push_back(entry.source);
  return sources;
}

void CustomPropertySourcesContainer::HandleCustomPropertyChanged(ICustomPropertySource& source) {
  _remoteService.SendCustomProperty(source.PropertyKey(), source.PropertyValue());
}

// ---- the service ----------------------------------------------------------------------------

RemoteService::RemoteService() : _sources(*this) {}

// Takes out the hooks still registered with the device. _loopDevice stays null when no loop was
// ever started, as in offline mode.
RemoteService::~RemoteService() {
  if (_loopDevice)
    for (int id : _loopHooks) _loopDevice->RemovePhaseHook(id);
}

void RemoteService::Initialize() {
  ServiceBase::Initialize();
  _authInfo = PermanentServices()->GetService<Account::AuthInfoProvider>();
  _utcServerTime = Quarn::TimeUtil::UtcNow();
  OnInitialize();
}

void RemoteService::OnDispose() {
  _disposed = true;
  ServiceBase::OnDispose();
}

std::string RemoteService::ServerUrl() {
  const auto endPoints = Halcyra::Core::Config::GetRemoteServiceEndPoint();
  // The list is read anew on each call and may have become shorter than the stored index. An empty
  // list also enters this branch (0 >= 0), which resets the index before the empty text is
  // returned.
  if (_selectedEndPointIndex >= static_cast<int>(endPoints.size())) {
    _selectedEndPointIndex = 0;
    _connectionErrorCounter = 0;
  }
  if (endPoints.empty()) return std::string();
  return endPoints[static_cast<std::size_t>(_selectedEndPointIndex)];
}

void RemoteService::IncreaseConnectionError() {
  ++_connectionErrorCounter;
  LogUtil::Log(this, System::Format("Increase connection error {0}", _connectionErrorCounter));
  // With MaxErrorRequestsAmount at 1 the first error already passes this check, so each counted
  // error moves on one end point. With two end points the index goes 0, 1, 0 and so on.
  if (_connectionErrorCounter < MaxErrorRequestsAmount) return;
  _connectionErrorCounter = 0;
  const auto endPoints = Halcyra::Core::Config::GetRemoteServiceEndPoint();
  ++_selectedEndPointIndex;
  if (_selectedEndPointIndex >= static_cast<int>(endPoints.size())) _selectedEndPointIndex = 0;
  LogUtil::Log(this, "Switch to " + ServerUrl());
}

void RemoteService::StartCreatedCommand(const RemoteCommandPtr& command, RemoteParameters parameters,
                                        CommandCallback onComplete, std::optional<std::string> serverUrl) {
  command->SetParameters(std::move(parameters));
  // Remembered for HandleCompletion: a failure at an address the caller supplied says nothing
  // about the configured end points and must not switch them.
  const bool defaultAddress = !serverUrl.has_value();
  const std::string address = serverUrl ? *serverUrl : ServerUrl();
  std::weak_ptr<IRemoteCommand> weak = command;
  // shared_from_this needs the service to be owned by a shared_ptr already, so commands cannot be
  // created from a constructor.
  auto self = std::dynamic_pointer_cast<RemoteService>(shared_from_this());
  // The wrapper is the command's first subscriber: the error result is set
  // before the caller hears of the completion.
  command->Init(address, self, [this, defaultAddress, onComplete = std::move(onComplete)](const RemoteCommandPtr& done) {
    HandleCompletion(done, defaultAddress);
    if (onComplete) onComplete(done);
  });
  command->Completed().Subscribe([this](const RemoteCommandPtr& done) { HandleOnCommandCompleted(done); });
  command->Delayed().Subscribe([this](const RemoteCommandPtr& delayed) { HandleCommandDelayed(delayed); });
  // A V3 command is queued even when tokens exist; CommandQueueTurn starts it. Other commands
  // start right here, without a check against MaxExecutingCommandsAmount, though they do take up
  // places in that limit.
  if (auto v3 = std::dynamic_pointer_cast<RemoteCommandV3Base>(command)) {
    v3->Suspended().Subscribe([this](const RemoteCommandPtr& suspended) { HandleCommandSuspended(suspended); });
    _queuedCommands.push_back(std::move(v3));
    return;
  }
  // Listed before it starts, so that a command ending inside Start is found and erased by
  // HandleOnCommandCompleted instead of being added after its end.
  _startedCommands.push_back(command);
  StartCommand(command);
}

void RemoteService::StartCommand(const RemoteCommandPtr& command) {
  const std::string name = command->Name();
  command->Start();
  LogUtil::Log(this, name + " Started");
}

void RemoteService::HandleCompletion(const RemoteCommandPtr& command, bool defaultAddress) {
  const CommandStatus status = command->Status();
  if (status == CommandStatus::Error || status == CommandStatus::ParsingError) {
    // An answer that does not read is a failure for the caller too.
    auto result = std::make_shared<RemoteCommandErrorResult>();
    result->ErrorCode = command->ErrorCode();
    // Code 0 stands for a failure without an error code from the server, and is reported as a
    // network error.
    result->IsNetworkError = result->ErrorCode == 0;
    result->InternalErrorMessage = System::Format("{0}:{1}", command->Name(), command->ErrorCode());
    _lastCommandErrorResult = std::move(result);
    // A ParsingError does not count against the end point; only a plain Error at the default
    // address does.
    if (status == CommandStatus::Error && defaultAddress) IncreaseConnectionError();
  } else if (status == CommandStatus::Canceled) {
    // A cancelled command also leaves an error result, so StartAndWait does not take it for a
    // success, but the end point is kept.
    auto result = std::make_shared<RemoteCommandErrorResult>();
    result->ErrorCode = 0;
    result->IsNetworkError = true;
    result->InternalErrorMessage = command->Name() + ":Canceled";
    _lastCommandErrorResult = std::move(result);
  } else {
    _lastCommandErrorResult = nullptr;
    _warningAmount = 0;
  }
}

namespace {
// Matches by pointer identity and does nothing when the command is absent, so handlers can call it
// without knowing which list holds the command.
void Erase(std::vector<RemoteCommandPtr>& list, const RemoteCommandPtr& command) {
  list.erase(std::remove(list.begin(), list.end(), command), list.end());
}
}  // namespace

void RemoteService::HandleOnCommandCompleted(const RemoteCommandPtr& command) {
  // A command that ends leaves every list, the queue of suspended and
  // waiting commands too: stopped there, it must not be sent once tokens
  // come back.
  Erase(_startedCommands, command);
  Erase(_delayedCommands, command);
  _queuedCommands.erase(std::remove_if(_queuedCommands.begin(), _queuedCommands.end(),
                                       [&](const auto& queued) { return queued == command; }),
                        _queuedCommands.end());
  // The pause starts when the sign-up ends, whatever its status. AccessTokenTurn counts it down
  // only while there are still no tokens.
  if (dynamic_cast<Commands::GuestSignUpRemoteCommandV3*>(command.get())) _refreshTokenTimout = RequestSeriesTimout;
}

void RemoteService::HandleCommandDelayed(const RemoteCommandPtr& command) {
  // Every entry gets the same delay and joins at the back, which keeps the list ordered by
  // remaining time; DelayedCommandsTurn relies on that. The command also stays in
  // _startedCommands, so it keeps its place among the executing ones while it waits.
  command->SetDelay(TryTimeout);
  _delayedCommands.push_back(command);
}

void RemoteService::HandleCommandSuspended(const RemoteCommandPtr& command) {
  LogUtil::Log(this, command->Name() + " Suspended");
  // Leaving the started list frees a place for another command; this one goes to the back of the
  // queue and waits for tokens again.
  Erase(_startedCommands, command);
  Erase(_delayedCommands, command);
  if (auto v3 = std::dynamic_pointer_cast<RemoteCommandV3Base>(command)) _queuedCommands.push_back(std::move(v3));
}

std::vector<RemoteCommandPtr> RemoteService::QueuedCommands() const {
  return std::vector<RemoteCommandPtr>(_queuedCommands.begin(), _queuedCommands.end());
}

void RemoteService::GuestSignUpOrRefreshTokenCommandCompleted(const RemoteCommandPtr& command) {
  if (command->Status() != CommandStatus::Error) {
    _warningAmount = 0;
    return;
  }
  // Limits the log to three warnings in a row while sign-up or refresh keeps failing. The count
  // returns to zero here or in HandleCompletion once a command succeeds.
  if (_warningAmount < 3) {
    LogUtil::LogWarning(this, command->Name() + " Completed with error " +
                                  (_lastCommandErrorResult ? _lastCommandErrorResult->InternalErrorMessage : "") +
                                  " clean up commands queue");
    ++_warningAmount;
  }
  // The queue is moved out first because a stopped command can reach HandleOnCommandCompleted,
  // which erases from _queuedCommands and would invalidate a loop over that member.
  auto queued = std::move(_queuedCommands);
  _queuedCommands.clear();
  for (auto& waiting : queued) waiting->Stop();
}

void RemoteService::ForceUpdateUserProperties() {
  _haveToUpdateUserProperties = false;
  ProcessUserPropertiesUpdate();
}

void RemoteService::SendSubscribeEmail(const std::string& mail, const std::string& windowId,
                                       std::function<void(bool)> onEnd) {
  RemoteParameters parameters{{Commands::RemoteCommandEmailSharingV4::EmailParameterName, mail},
                              {Commands::RemoteCommandEmailSharingV4::WindowIdParameterName, windowId}};
  CreateAndStartRemoteCommand<Commands::RemoteCommandEmailSharingV4>(
      std::move(parameters), [onEnd = std::move(onEnd)](const RemoteCommandPtr& command) {
        if (onEnd) onEnd(command->IsDone());
      });
}

Eng::Routine RemoteService::StartAndWait(std::shared_ptr<LoadingRemoteDataContext> context,
                                         std::function<Eng::Routine()> command) {
  if (context->HasConnectionError() && context->AllowContinueAfterError()) co_return;
  co_await Eng::NextFrame{};
  while (true) {
    if (context->HasConnectionError() && !context->AllowContinueAfterError()) context->CommandErrorResult = nullptr;
    co_await command();
    // Takes the service's most recent result, which HandleCompletion rewrites at each completion,
    // so the routine passed in has to wait for its command to end.
    context->CommandErrorResult = _lastCommandErrorResult;
    if (!context->CommandErrorResult || context->AllowContinueAfterError()) {
      if (context->HideConnectionError) context->HideConnectionError();
      co_return;
    }
    if (context->ConnectionError) context->ConnectionError(context->CommandErrorResult->ErrorCode);
    co_await Eng::Seconds(10.0f);
    // The context is shared, so its state may have changed during the ten seconds: an error
    // cleared meanwhile, or permission to continue, ends the routine without another attempt.
    if (!context->HasConnectionError()) co_return;
    if (context->AllowContinueAfterError()) co_return;
    co_await Eng::NextFrame{};
  }
}

// ---- the loops ------------------------------------------------------------------------------

bool RemoteService::IsOfflineMode() const {
  auto env = Halcyra::Core::Config::Require().EnvConfig();
  // Without an environment config the service counts as online.
  return env && env->OfflineMode;
}

bool RemoteService::StartLoop(std::function<void(RemoteService&)> turn) {
  if (IsOfflineMode()) return false;
  auto& device = Eng::Device::Current();
  _loopDevice = &device;
  // A weak pointer keeps the hook from prolonging the service's life. If no shared_ptr owns the
  // service yet, the pointer is empty and the hook removes itself at its first turn.
  std::weak_ptr<Quarn::Disposable::IObservableDisposable> weak = weak_from_this();
  // The hook needs its own id to remove itself, but the id is known only once AddPhaseHook has
  // returned; the shared int carries it into the lambda.
  auto id = std::make_shared<int>(0);
  *id = device.AddPhaseHook(
      Eng::FramePhase::EndOfFrame,
      [weak, id, turn = std::move(turn)](Eng::Device& d) {
        auto self = std::dynamic_pointer_cast<RemoteService>(weak.lock());
        if (!self || self->_disposed) {
          d.RemovePhaseHook(*id);
          // The id is dropped here as well, so the destructor does not remove the same hook again.
          if (self) self->_loopHooks.erase(std::remove(self->_loopHooks.begin(), self->_loopHooks.end(), *id),
                                           self->_loopHooks.end());
          return;
        }
        turn(*self);
      },
      kLoopOrder);
  _loopHooks.push_back(*id);
  return true;
}

void RemoteService::ProcessAccessTokenAsync() { StartLoop([](RemoteService& s) { s.AccessTokenTurn(); }); }
void RemoteService::ProcessDelayedCommandsAsync() { StartLoop([](RemoteService& s) { s.DelayedCommandsTurn(); }); }
void RemoteService::ProcessCommandQueueV3Async() { StartLoop([](RemoteService& s) { s.CommandQueueTurn(); }); }
void RemoteService::ProcessUploadToServerUserDataAsync() {
  // The extra call sends updates that are already scheduled at once instead of at the end of the
  // frame, provided there are tokens.
  if (StartLoop([](RemoteService& s) { s.UploadTurn(); })) UploadTurn();
}

void RemoteService::AccessTokenTurn() {
  if (!_authInfo || _authInfo->AccessTokens()) return;
  if (HasNotCompletedCommand<Commands::GuestSignUpRemoteCommandV3>()) return;
  const float frame = Eng::Time::UnscaledDeltaTime();
  // With 0.5 s left and a frame of 0.02 s, 0.48 s remain and nothing is sent. Once the rest is no
  // longer than the frame, the request goes out in this turn.
  if (_refreshTokenTimout > frame) {
    _refreshTokenTimout -= frame;
    return;
  }
  _refreshTokenTimout = 0;
  auto completed = [this](const RemoteCommandPtr& command) { GuestSignUpOrRefreshTokenCommandCompleted(command); };
  if (_authInfo->RefreshToken())
    CreateAndStartRemoteCommand<Commands::RefreshTokenRemoteCommand>({}, completed);
  else
    CreateAndStartRemoteCommand<Commands::GuestSignUpRemoteCommandV3>({}, completed);
}

void RemoteService::DelayedCommandsTurn() {
  if (_delayedCommands.empty()) return;
  const float frame = Eng::Time::UnscaledDeltaTime();
  int last = -1;
  for (std::size_t i = 0; i < _delayedCommands.size(); ++i) {
    auto& command = _delayedCommands[i];
    command->SetDelay(command->Delay() - frame);
    // Keeps the last due index, and everything up to it is taken. With a frame of 0.02 s, delays
    // of 0.01, 0.02 and 3 become -0.01, 0 and 2.98, so last is 1 and the first two commands
    // restart.
    if (command->Delay() <= 0) last = static_cast<int>(i);
  }
  if (last < 0) return;
  std::vector<RemoteCommandPtr> due(_delayedCommands.begin(), _delayedCommands.begin() + last + 1);
  // Due commands leave the list before any of them starts, since Start may delay a command again
  // or complete it, and both change _delayedCommands.
  _delayedCommands.erase(_delayedCommands.begin(), _delayedCommands.begin() + last + 1);
  for (auto& command : due) command->Start();
}

void RemoteService::CommandQueueTurn() {
  if (!_authInfo || !_authInfo->AccessTokens()) return;
  int taken = 0;
  // A command that ends or is suspended inside Start gives its place back at once, and a suspended
  // one rejoins the queue. The limit on taken keeps such commands from holding the loop in a
  // single frame.
  while (static_cast<int>(_startedCommands.size()) < MaxExecutingCommandsAmount && !_queuedCommands.empty() &&
         taken < kMaxTakenPerTurn) {
    auto command = _queuedCommands.front();
    _queuedCommands.pop_front();
    ++taken;
    _startedCommands.push_back(command);
    command->Start();
  }
}

void RemoteService::UploadTurn() {
  if (!_authInfo || !_authInfo->AccessTokens()) return;
  if (_haveToUpdateUser) {
    // Cleared before the call, so an update scheduled while it runs is kept for the next turn.
    _haveToUpdateUser = false;
    ForceUpdateUser({});
  }
  if (_haveToUpdateUserProperties) ForceUpdateUserProperties();
}

namespace detail {

void RegisterRemoteServiceTypes(System::ModuleBuilder& module) {
  module.Types<ICustomPropertySource, RemoteService>();
  // CustomPropertySource is a template, so its open definition is registered by name; the text
  // must match the one given in its class declaration.
  module.GenericDefinition("Halcyra.Gamelib.RemoteServices.CustomPropertySource`1", {});
}

}  // namespace detail

}  // namespace Halcyra::Gamelib::RemoteServices
