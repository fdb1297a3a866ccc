#pragma once
// Events wired in templates as well as in code. Two listener lists:
// configured listeners (a target object, a method name found in the
// target's registered member table, and an optional fixed argument) and
// run-time listeners added by code. Invoke runs the configured listeners
// first, in order, then the run-time ones in the order they were added; a
// configured listener whose target is gone is skipped. Removing all
// listeners removes the run-time ones only.
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/scene/object.h"
#include "platform/runtime/event.h"

namespace Eng {

namespace detail {
// Calls `method` by name on the target's registered type with the given
// arguments (the fixed one when set, else the event's). Logs an error for a
// method that does not exist or does not take those arguments.
void InvokeConfiguredListener(Object* target, const std::string& method,
                              const std::vector<std::any>& arguments);
}  // namespace detail

template <class... Args>
class EngineEvent {
 public:
  using Handler = std::function<void(Args...)>;

  struct ConfiguredListener {
    Handle<Object> target;
    std::string method;
    std::optional<std::any> argument;  // a fixed argument replaces the event's
  };

  void AddConfiguredListener(Handle<Object> target, std::string method,
                             std::optional<std::any> argument = std::nullopt) {
    _configured.push_back({std::move(target), std::move(method), std::move(argument)});
  }
  const std::vector<ConfiguredListener>& ConfiguredListeners() const { return _configured; }
  int GetPersistentEventCount() const { return static_cast<int>(_configured.size()); }

  System::SubscriptionPtr AddListener(Handler handler, System::HandlerKey key = {}) {
    return _runtime.Subscribe(std::move(handler), key);
  }
  bool RemoveListener(System::HandlerKey key) { return _runtime.Remove(key); }
  void RemoveAllListeners() { _runtime.Clear(); }
  std::size_t RuntimeListenerCount() const { return _runtime.Count(); }

  void Invoke(Args... args) const {
    if (!_configured.empty()) {
      auto configured = _configured;
      for (auto& listener : configured) {
        Object* target = listener.target.Get();
        if (!target) continue;
        std::vector<std::any> arguments;
        if (listener.argument) arguments.push_back(*listener.argument);
        else (arguments.push_back(std::any(args)), ...);
        detail::InvokeConfiguredListener(target, listener.method, arguments);
      }
    }
    _runtime.Raise(args...);
  }

 private:
  std::vector<ConfiguredListener> _configured;
  System::Event<Args...> _runtime;
};

// A null-safe invoke for optional event fields.
template <class... Args, class... A>
void InvokeIfSet(const EngineEvent<Args...>* event, A&&... args) {
  if (event) event->Invoke(std::forward<A>(args)...);
}

}  // namespace Eng
