/*
 * Watches connectivity in two independent ways and passes changes on as events. The reachability
 * service polls one value on each engine update and compares it with the last one. The checker
 * keeps its state in a shared Loop that cycles from Pass through ProbeFrom and Wait back to Pass,
 * each step started by the callback of the one before. ConnectionCheckService copies the checker's
 * events into a flag of its own, so its flag turns false at the first failure, while HasInternet
 * tolerates two.
 */
#include "appservices/services/connection/connection_checking.h"

#include <sys/syscall.h>
#include <unistd.h>

#include "appservices/services/proxy/engine_event_proxy.h"
#include "platform/engine/device/engine_log.h"
#include "platform/runtime/format.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tweens.h"
#include "platform/web/web_transport.h"

namespace Halcyra::Gamelib::RemoteServices {

// --- reachability ---------------------------------------------------------------------

void InternetReachabilityCheckerService::Initialize() {
  ServiceBase::Initialize();
  // The starting value is read before subscribing; otherwise the first update would compare with
  // the NotReachable default and report a change that never happened.
  _lastValue = InternetReachability();
  auto proxy = CurrentServices()->GetService<Core::EngineEventProxy>();
  AddDisposable(proxy->Updated.Subscribe([this] { OnUpdated(); }));
}

void InternetReachabilityCheckerService::OnUpdated() {
  const auto current = InternetReachability();
  if (current == _lastValue) return;
  Eng::Debug::Log(System::Format("Internet reachability changed {0}->{1}",
                                      std::string(Eng::ToString(_lastValue)),
                                      std::string(Eng::ToString(current))));
  // Stored before the event goes out, so a handler that leads back here finds the new value and
  // raises nothing twice.
  _lastValue = current;
  InternetReachabilityChanged.Raise(current);
}

// --- probes ---------------------------------------------------------------------------

namespace {

// The name the runtime gives a status code; the number for others.
std::string StatusName(int code) {
  switch (code) {
    case 100: return "Continue";
    case 101: return "SwitchingProtocols";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "NonAuthoritativeInformation";
    case 204: return "NoContent";
    case 205: return "ResetContent";
    case 206: return "PartialContent";
    case 300: return "MultipleChoices";
    case 301: return "MovedPermanently";
    case 302: return "Found";
    case 303: return "SeeOther";
    case 304: return "NotModified";
    case 305: return "UseProxy";
    case 307: return "TemporaryRedirect";
    case 308: return "PermanentRedirect";
    // Probe logs codes of 400 and above as errors, so they do not come here; a 306, for example,
    // is logged as "306".
    default: return std::to_string(code);
  }
}

long CurrentThreadId() { return static_cast<long>(::syscall(SYS_gettid)); }

// Probes one address: onResult(success) on the main thread, in a later frame.
void Probe(const std::string& url, std::function<void(bool)> onResult) {
  // Only logs. Each path that uses it must still call onResult(false), or the loop would stall
  // waiting for an answer.
  auto fail = [url](const std::string& message) {
    Eng::Debug::Log("CheckConnection. Finished " + url + " with error " + message);
  };
  Web::Request request;
  request.method = "HEAD";
  request.url = url;
  request.timeoutSeconds = ConnectionChecker::kTimeoutSeconds;
  // No credentials: the probe needs none, and a probed address must not
  // receive the user's.
  Web::TransferCallbacks callbacks;
  callbacks.onComplete = [url, fail, onResult](const Web::TransferResult& result) {
    switch (result.end) {
      case Web::TransferEnd::Finished: {
        const int status = result.response.statusCode;
        if (status >= 400) {
          fail(System::Format("The remote server returned an error: ({0}) {1}.", status,
                              result.response.statusMessage));
          onResult(false);
          return;
        }
        Eng::Debug::Log(System::Format("CheckConnection. Finished {0} with result {1}", url,
                                            StatusName(status)));
        // Only 200 counts as online. A 204 is logged with its name as a result, yet is reported as
        // a failure.
        onResult(status == 200);
        return;
      }
      case Web::TransferEnd::ConnectionTimedOut:
      case Web::TransferEnd::ProcessingTimedOut:
        fail("The operation has timed out.");
        break;
      case Web::TransferEnd::Aborted:
        fail("The request was aborted: The request was canceled.");
        break;
      case Web::TransferEnd::ConnectionError:
        fail(result.error);
        break;
    }
    // Reached by the time-out, abort and connection error cases; Finished has already reported and
    // returned, so the result is given once.
    onResult(false);
  };
  // A throw from Send becomes a failed probe, so the loop moves on to the next address instead of
  // ending.
  try {
    Web::WebTransport::Send(request, std::move(callbacks));
  } catch (const std::exception& e) {
    fail(e.what());
    onResult(false);
  }
}

}  // namespace

// The loop's state, shared with its pending continuations: it outlives a
// checker that goes while a probe or a wait is under way.
struct ConnectionChecker::Loop : std::enable_shared_from_this<Loop> {
  ConnectionChecker* owner = nullptr;  // none once the checker went
  // Counts failed probes in a row, not passes: two dead addresses add 2 in one pass. Any success
  // sets it back to 0.
  int errorCounter = 0;
  std::vector<std::string> urls;
  bool stopped = false;

  void Raise(bool available) {
    if (owner) owner->AvailableChanged.Raise(available);
  }
  void Pass() {
    // The one place where the loop looks at the flag, which is why a probe or wait already under
    // way still runs to its end.
    if (stopped) return;
    ProbeFrom(0);
  }
  void ProbeFrom(std::size_t index) {
    // Either every address failed or the list is empty. With an empty list the counter stays 0, so
    // nothing is raised and the long wait applies.
    if (index >= urls.size()) {
      Wait();
      return;
    }
    auto self = shared_from_this();
    Probe(urls[index], [self, index](bool success) {
      if (success) {
        // Raised before the counter is reset, so a handler that calls HasInternet gets the answer
        // from before this probe.
        if (self->errorCounter > 0) self->Raise(true);
        self->errorCounter = 0;
        self->Wait();
      } else {
        if (self->errorCounter == 0) self->Raise(false);
        ++self->errorCounter;
        self->ProbeFrom(index + 1);
      }
    });
  }
  void Wait() {
    auto self = shared_from_this();
    // The counter at the end of the pass picks the wait: a failing first and a working second
    // address leave it at 0, hence 30 s.
    Tweening::DelayedCall(errorCounter == 0 ? kWaitAfterSuccess : kWaitAfterFailure,
                          [self] { self->Pass(); }, true);
  }
};

ConnectionChecker::ConnectionChecker() : _loop(std::make_shared<Loop>()) { _loop->owner = this; }

ConnectionChecker::~ConnectionChecker() {
  // Clearing the back pointer silences a probe still pending, whose callback keeps the Loop alive
  // but can no longer reach this object.
  _loop->owner = nullptr;
  _loop->stopped = true;
}

// Sends the first probe before returning. Call it once: each call starts another chain of passes
// over the same counter and addresses.
void ConnectionChecker::Init(std::vector<std::string> urls) {
  Eng::Debug::Log(System::Format("[{0}] Internet checker. Init", CurrentThreadId()));
  _loop->urls = std::move(urls);
  _loop->Pass();
}

// True before any probe has answered, and false from the third failure in a row.
bool ConnectionChecker::HasInternet() const { return _loop->errorCounter < kErrorsUntilOffline; }

// The owner stays set, unlike in the destructor, so the current pass can still raise events.
void ConnectionChecker::Dispose() { _loop->stopped = true; }

// --- service --------------------------------------------------------------------------

void ConnectionCheckService::Initialize() {
  ServiceBase::Initialize();
  _checker = std::make_shared<ConnectionChecker>();
  _isAvailable = _checker->HasInternet();
  _checker->AvailableChanged.Subscribe([this](bool available) {
    // Stored first, so handlers of the service's event already read the new value from
    // IsAvailable.
    _isAvailable = available;
    AvailableChanged.Raise(available);
  });
  _checker->Init(_urls);
  // Ties the checker to the service: disposing the service stops the loop.
  AddDisposable(_checker);
}

}  // namespace Halcyra::Gamelib::RemoteServices

namespace Quarn::AppServices::detail {

void RegisterConnectionTypes(System::ModuleBuilder& module) {
  using namespace Halcyra::Gamelib::RemoteServices;
  module.Types<InternetReachabilityCheckerService, ConnectionCheckService>();
}

}  // namespace Quarn::AppServices::detail
