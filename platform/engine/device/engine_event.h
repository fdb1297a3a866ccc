#pragma once
// Events wired in templates as well as in code. Two listener lists:
// configured listeners (a target object, a method name found in the
// target's registered member table, and an optional fixed argument) and
// run-time listeners added by code. Invoke runs the configured listeners
// first, in order, then the run-time ones in the order they were added; a
// configured listener whose target is gone is skipped. Removing all
// listeners removes the run-time ones only.
//
// An event member described as a field (`t.Field("onClick", &C::_onClick)`)
// has the value kind EngineEvent: its serialised value is the configured
// listener list (EngineEventListeners), which templates write in content
// and clones copy with their targets mapped into the clone; writing the
// field replaces the configured listeners and keeps the run-time ones.
// Assigning a whole event (`e = EngineEvent<>{}`) still replaces both.
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/scene/object.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

namespace detail {
// Calls `method` by name on the target's registered type with the given
// arguments (the fixed one when set, else the event's). Logs an error for a
// method that does not exist or does not take those arguments.
void InvokeConfiguredListener(Object* target, const std::string& method,
                              const std::vector<std::any>& arguments);
}  // namespace detail

// One configured listener.
struct EngineEventListener {
  Handle<Object> target;
  std::string method;
  std::optional<std::any> argument;  // a fixed argument replaces the event's
};

// The serialised value of an event field: how many arguments the event
// passes, and its configured listeners in order.
struct EngineEventListeners {
  int parameterCount = 0;
  std::vector<EngineEventListener> listeners;
};

// The configured half of every engine event.
class EngineEventBase {
 public:
  using ConfiguredListener = EngineEventListener;

  void AddConfiguredListener(Handle<Object> target, std::string method,
                             std::optional<std::any> argument = std::nullopt) {
    _configured.push_back({std::move(target), std::move(method), std::move(argument)});
  }
  const std::vector<ConfiguredListener>& ConfiguredListeners() const { return _configured; }
  void SetConfiguredListeners(std::vector<ConfiguredListener> listeners) { _configured = std::move(listeners); }
  int GetPersistentEventCount() const { return static_cast<int>(_configured.size()); }

 protected:
  std::vector<ConfiguredListener> _configured;
};

template <class... Args>
class EngineEvent : public EngineEventBase {
 public:
  using Handler = std::function<void(Args...)>;
  static constexpr int kParameterCount = static_cast<int>(sizeof...(Args));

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
  System::Event<Args...> _runtime;
};

// A null-safe invoke for optional event fields.
template <class... Args, class... A>
void InvokeIfSet(const EngineEvent<Args...>* event, A&&... args) {
  if (event) event->Invoke(std::forward<A>(args)...);
}

}  // namespace Eng

// Event fields in member tables (see the file comment).
template <class E>
struct System::ValueKindTraits<E, std::enable_if_t<std::is_base_of_v<Eng::EngineEventBase, E>>> {
  static constexpr ValueKind kind = ValueKind::EngineEvent;
  static std::any ToAny(const E& event) {
    return std::any(Eng::EngineEventListeners{E::kParameterCount, event.ConfiguredListeners()});
  }
  static void AssignFromAny(E& event, const std::any& a) {
    if (!a.has_value()) {
      event.SetConfiguredListeners({});
      return;
    }
    event.SetConfiguredListeners(detail::AnyCast<Eng::EngineEventListeners>(a, "EngineEvent").listeners);
  }
  static E FromAny(const std::any& a) {
    E event;
    AssignFromAny(event, a);
    return event;
  }
  static const TypeInfo* Type() { return nullptr; }
};
