#pragma once
// The engine's log: every device keeps its own sink of entries, which tests
// read back, and raises the log-message callbacks the application listens to.
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/event.h"

namespace Eng {

class Object;

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

// The message of an exception entry: "<full type name>: <message>".
std::string ExceptionEntryText(const std::exception& e);

struct LogEntry {
  LogType type = LogType::Log;
  std::string message;
  std::string stackTrace;
  int contextId = 0;  // instance id of the context object, 0 for none
  std::int64_t frame = 0;
};

class LogSink {
 public:
  explicit LogSink(std::string deviceName = {}) : _deviceName(std::move(deviceName)) {}

  void Write(LogType type, std::string message, const Object* context = nullptr,
             std::string stackTrace = {});
  // The exception entry of e: "<full type name>: <message>"; something thrown
  // that is no std::exception reads "System.Exception: unknown error". A null
  // pointer writes nothing.
  void WriteException(const std::exception& e, const Object* context = nullptr,
                      std::string stackTrace = {});
  void WriteException(std::exception_ptr e, const Object* context = nullptr,
                      std::string stackTrace = {});

  // A copy of the entries so far (safe while another thread logs).
  std::vector<LogEntry> Entries() const;
  std::vector<std::string> Messages() const;
  // Messages of one level only.
  std::vector<std::string> Messages(LogType type) const;
  std::size_t Count() const;
  void Clear();

  // Echo every line to standard error, prefixed with the device's name.
  void SetEcho(bool echo) { _echo = echo; }
  // Keeps only the latest `limit` entries (0, the default: all of them), so
  // a long-running process that logs what its peers do stays bounded.
  void SetLimit(std::size_t limit);
  void SetFrameSource(std::function<std::int64_t()> frame) { _frame = std::move(frame); }

  // Raised on the logging thread for every entry: (message, stack trace, type).
  System::Event<const std::string&, const std::string&, LogType> MessageReceived;
  System::Event<const std::string&, const std::string&, LogType> MessageReceivedThreaded;
  // Subscribes to MessageReceivedThreaded safely while other threads log:
  // the subscription, its disposal and every raise of that event hold one
  // (recursive) lock, so a handler never runs half-added or after Dispose
  // returned.
  std::shared_ptr<System::IDisposable> SubscribeThreaded(
      std::function<void(const std::string&, const std::string&, LogType)> handler);

 private:
  std::string _deviceName;
  bool _echo = false;
  std::function<std::int64_t()> _frame;
  mutable std::mutex _mutex;
  std::shared_ptr<std::recursive_mutex> _threadedMutex = std::make_shared<std::recursive_mutex>();
  std::size_t _limit = 0;
  std::deque<LogEntry> _entries;
};

// Runs fn with fault isolation: whatever it throws is written to log as an
// exception entry about context and goes no further. True when fn returned,
// false when it threw.
template <class F>
bool Guard(LogSink& log, F&& fn, const Object* context = nullptr) {
  try {
    std::forward<F>(fn)();
    return true;
  } catch (...) {
    log.WriteException(std::current_exception(), context);
    return false;
  }
}

// The engine's static log facade; writes to the current device's sink.
struct Debug {
  static void Log(const std::string& message, const Object* context = nullptr);
  static void LogWarning(const std::string& message, const Object* context = nullptr);
  static void LogError(const std::string& message, const Object* context = nullptr);
  static void LogException(const std::exception& e, const Object* context = nullptr);
  static void LogException(std::exception_ptr e, const Object* context = nullptr);
  // Eng::Guard on the current device's log.
  template <class F>
  static bool Guard(F&& fn, const Object* context = nullptr) {
    return Eng::Guard(CurrentSink(), std::forward<F>(fn), context);
  }

 private:
  static LogSink& CurrentSink();
};

}  // namespace Eng
