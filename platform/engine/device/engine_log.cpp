/*
 * Stores log entries for a device and passes each one on to listeners. The Debug functions and
 * both WriteException forms end in LogSink::Write, which stamps the entry, stores it under the
 * entry lock and then raises the threaded event followed by the plain one. Two locks are in play:
 * one guards the entries, the other, recursive and shared with subscriptions, guards the threaded
 * event.
 */
#include "platform/engine/device/engine_log.h"

#include <iostream>

#include "platform/engine/device/device.h"
#include "platform/engine/scene/object.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  // Reached only by a value outside the enumerators.
  return "Log";
}

std::string ExceptionEntryText(const std::exception& e) {
  return System::ExceptionTypeName(e) + ": " + e.what();
}

void LogSink::Write(LogType type, std::string message, const Object* context,
                    std::string stackTrace) {
  LogEntry entry;
  entry.type = type;
  entry.message = std::move(message);
  entry.stackTrace = std::move(stackTrace);
  entry.contextId = context ? context->GetInstanceID() : 0;
  // Without a frame source, entries carry frame 0. The source is called before the entry lock is
  // taken, so it may itself read the log.
  entry.frame = _frame ? _frame() : 0;
  {
    // Held only while storing and echoing. The mutex is not recursive, so a handler that logs or
    // reads entries would deadlock if the events were raised inside this block.
    std::lock_guard lock(_mutex);
    _entries.push_back(entry);
    // One entry came in, so dropping one is enough; a limit of 0 turns trimming off.
    if (_limit && _entries.size() > _limit) _entries.pop_front();
    if (_echo) {
      std::cerr << '[' << (_deviceName.empty() ? "device" : _deviceName) << "] "
                << LogTypeName(type) << ": " << entry.message << '\n';
    }
  }
  {
    // Being recursive, this lock lets a threaded handler log again, or dispose its own
    // subscription, on the same thread.
    std::lock_guard threaded(*_threadedMutex);
    MessageReceivedThreaded.Raise(entry.message, entry.stackTrace, type);
  }
  MessageReceived.Raise(entry.message, entry.stackTrace, type);
}

void LogSink::WriteException(const std::exception& e, const Object* context,
                             std::string stackTrace) {
  Write(LogType::Exception, ExceptionEntryText(e), context, std::move(stackTrace));
}

void LogSink::WriteException(std::exception_ptr e, const Object* context, std::string stackTrace) {
  if (!e) return;
  try {
    // Rethrowing is the way to get at the type behind an exception_ptr; whatever is not a
    // std::exception lands in the catch-all with a fixed text.
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    WriteException(ex, context, std::move(stackTrace));
  } catch (...) {
    Write(LogType::Exception, "System.Exception: unknown error", context, std::move(stackTrace));
  }
}

namespace {
// Disposes the inner subscription under the threaded lock, so disposal from another thread waits
// for a running raise to finish. It shares ownership of the mutex, which therefore outlives the
// sink if need be.
class LockedSubscription final : public System::IDisposable {
 public:
  LockedSubscription(std::shared_ptr<std::recursive_mutex> mutex, System::SubscriptionPtr inner)
      : _mutex(std::move(mutex)), _inner(std::move(inner)) {}
  void Dispose() override {
    std::lock_guard lock(*_mutex);
    if (_inner) _inner->Dispose();
    // Dropping the inner subscription makes a second Dispose do nothing.
    _inner.reset();
  }

 private:
  std::shared_ptr<std::recursive_mutex> _mutex;
  System::SubscriptionPtr _inner;
};
}  // namespace

std::shared_ptr<System::IDisposable> LogSink::SubscribeThreaded(
    std::function<void(const std::string&, const std::string&, LogType)> handler) {
  std::lock_guard lock(*_threadedMutex);
  return std::make_shared<LockedSubscription>(_threadedMutex,
                                              MessageReceivedThreaded.Subscribe(std::move(handler)));
}

// Trims at once, oldest first: with 5 entries, a limit of 2 keeps the last two.
void LogSink::SetLimit(std::size_t limit) {
  std::lock_guard lock(_mutex);
  _limit = limit;
  while (_limit && _entries.size() > _limit) _entries.pop_front();
}

std::vector<LogEntry> LogSink::Entries() const {
  std::lock_guard lock(_mutex);
  return {_entries.begin(), _entries.end()};
}

std::vector<std::string> LogSink::Messages() const {
  std::lock_guard lock(_mutex);
  std::vector<std::string> out;
  out.reserve(_entries.size());
  for (auto& e : _entries) out.push_back(e.message);
  return out;
}

std::vector<std::string> LogSink::Messages(LogType type) const {
  std::lock_guard lock(_mutex);
  std::vector<std::string> out;
  for (auto& e : _entries)
    if (e.type == type) out.push_back(e.message);
  return out;
}

std::size_t LogSink::Count() const {
  std::lock_guard lock(_mutex);
  return _entries.size();
}

void LogSink::Clear() {
  std::lock_guard lock(_mutex);
  _entries.clear();
}

void Debug::Log(const std::string& message, const Object* context) {
  Device::Current().Log().Write(LogType::Log, message, context);
}
void Debug::LogWarning(const std::string& message, const Object* context) {
  Device::Current().Log().Write(LogType::Warning, message, context);
}
void Debug::LogError(const std::string& message, const Object* context) {
  Device::Current().Log().Write(LogType::Error, message, context);
}
void Debug::LogException(const std::exception& e, const Object* context) {
  Device::Current().Log().WriteException(e, context);
}
void Debug::LogException(std::exception_ptr e, const Object* context) {
  // Checked before Device::Current, so a null pointer is ignored even where no device is current.
  if (!e) return;
  Device::Current().Log().WriteException(e, context);
}
LogSink& Debug::CurrentSink() { return Device::Current().Log(); }

}  // namespace Eng
