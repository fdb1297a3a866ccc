#pragma once
// The contract between the remote service and its commands: one request to
// the account server (or one mock) with its status, its completion and its
// retry request. A command is held in a shared_ptr; its events pass it on.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::RemoteServices {

class RemoteService;
class IRemoteCommand;

enum class CommandStatus { Unknown = 0, Downloading = 1, Done = 2, Error = 3, ParsingError = 4, Canceled = 5 };
const char* ToString(CommandStatus status);

using Text = std::optional<std::string>;
// A command's parameters: texts, mostly (read with System::ValueText).
using RemoteParameters = std::map<std::string, std::any>;
using RemoteCommandPtr = std::shared_ptr<IRemoteCommand>;
using CommandCallback = std::function<void(const RemoteCommandPtr&)>;
using CommandEvent = System::Event<const RemoteCommandPtr&>;

class IRemoteCommand : public std::enable_shared_from_this<IRemoteCommand> {
  SYSTEM_INTERFACE(IRemoteCommand, "Halcyra.Gamelib.RemoteServices.IRemoteCommand")

 public:
  virtual ~IRemoteCommand() = default;
  // Raised once per completion (argument: the command).
  virtual CommandEvent& Completed() = 0;
  // Raised when the command asks to be started again later.
  virtual CommandEvent& Delayed() = 0;
  // Before the first Start: the base address, the owning service (held
  // weakly) and the completion callback (subscribed first).
  virtual void Init(std::string serverUrl, const std::shared_ptr<RemoteService>& remoteService,
                    CommandCallback onComplete) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual CommandStatus Status() const = 0;
  virtual bool IsDone() const = 0;
  virtual bool IsError() const = 0;
  // The held response's HTTP status code; 0 without one.
  virtual int ErrorCode() const = 0;
  virtual Text ServerErrorMessage() const = 0;
  // The failure's text; "Unknown" without one.
  virtual std::string Error() const = 0;
  // The command's class name.
  virtual std::string Name() const = 0;
  // Seconds until a delayed command starts again.
  virtual float Delay() const = 0;
  virtual void SetDelay(float seconds) = 0;
  virtual const RemoteParameters& Parameters() const = 0;
  virtual void SetParameters(RemoteParameters parameters) = 0;
};

}  // namespace Halcyra::Gamelib::RemoteServices

namespace Halcyra::Gamelib::RemoteServices::Commands {

// What the service remembers of the last failed command.
struct RemoteCommandErrorResult {
  bool IsNetworkError = false;
  int ErrorCode = 0;
  std::string InternalErrorMessage;
};

}  // namespace Halcyra::Gamelib::RemoteServices::Commands

namespace Halcyra::Gamelib::RemoteServices {

// The caller's side of a wait for remote data (StartAndWait).
struct LoadingRemoteDataContext {
  std::shared_ptr<Commands::RemoteCommandErrorResult> CommandErrorResult;
  // Must be set.
  std::function<bool()> AllowContinueAfterError;
  std::function<void(float)> Progress;  // not called by the service
  std::function<void()> Completed;      // not called by the service
  std::function<void(int)> ConnectionError;
  std::function<void()> HideConnectionError;
  bool HasConnectionError() const { return CommandErrorResult != nullptr; }
};

}  // namespace Halcyra::Gamelib::RemoteServices
