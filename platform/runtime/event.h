#pragma once
// Multicast events with the semantics of the runtime library's delegates:
// handlers run in subscription order over the list as it stood when the raise
// began (a handler removed during a raise still runs in that raise, one added
// runs from the next raise); an exception thrown by a handler stops the later
// handlers and reaches the raiser.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/runtime/disposable.h"

namespace System {

// Identity of a handler for removal "by the same method on the same target":
// the owner object and a tag naming the method (any stable pointer or value).
struct HandlerKey {
  const void* target = nullptr;
  std::uintptr_t method = 0;
  bool operator==(const HandlerKey&) const = default;
  explicit operator bool() const { return target != nullptr || method != 0; }
};

namespace detail {
struct EventCore {
  struct EntryBase {
    std::uint64_t id;
    HandlerKey key;
  };
  std::uint64_t nextId = 1;
  virtual ~EventCore() = default;
  virtual bool RemoveId(std::uint64_t id) = 0;
};
}  // namespace detail

// A disposable handle on one subscription. Dropping it does not unsubscribe
// (as with the runtime library, a handler stays until it is removed);
// Dispose() removes it, and is harmless after the event is gone.
class Subscription final : public IDisposable {
 public:
  Subscription(std::weak_ptr<detail::EventCore> core, std::uint64_t id)
      : _core(std::move(core)), _id(id) {}
  void Dispose() override {
    if (auto core = _core.lock()) core->RemoveId(_id);
    _core.reset();
  }
  bool IsActive() const { return !_core.expired() && _id != 0; }

 private:
  std::weak_ptr<detail::EventCore> _core;
  std::uint64_t _id;
};

using SubscriptionPtr = std::shared_ptr<Subscription>;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : _core(std::make_shared<Core>()) {}
  // An event belongs to its owner: copying it would silently fork the
  // subscriber list, so copies start empty.
  Event(const Event&) : _core(std::make_shared<Core>()) {}
  Event& operator=(const Event&) { return *this; }
  Event(Event&& other) noexcept : _core(std::exchange(other._core, std::make_shared<Core>())) {}
  Event& operator=(Event&& other) noexcept {
    if (this != &other) _core = std::exchange(other._core, std::make_shared<Core>());
    return *this;
  }

  // Adds a handler (C# "+="). The key, when given, lets Remove(key) find it.
  SubscriptionPtr Subscribe(Handler handler, HandlerKey key = {}) {
    auto id = _core->nextId++;
    _core->entries.push_back(
        std::make_shared<Entry>(Entry{{id, key}, std::move(handler)}));
    return std::make_shared<Subscription>(_core, id);
  }
  SubscriptionPtr operator+=(Handler handler) { return Subscribe(std::move(handler)); }

  // Removes the last handler added with this key (C# "-="); false when none.
  bool Remove(HandlerKey key) {
    auto& list = _core->entries;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      if ((*it)->key == key) {
        list.erase(std::next(it).base());
        return true;
      }
    }
    return false;
  }
  bool operator-=(HandlerKey key) { return Remove(key); }

  // Replaces every handler with this one (C# "=").
  void Assign(Handler handler, HandlerKey key = {}) {
    Clear();
    if (handler) Subscribe(std::move(handler), key);
  }
  void Clear() { _core->entries.clear(); }
  std::size_t Count() const { return _core->entries.size(); }
  bool Empty() const { return _core->entries.empty(); }
  bool Contains(HandlerKey key) const {
    for (auto& e : _core->entries)
      if (e->key == key) return true;
    return false;
  }

  void Raise(Args... args) const {
    if (_core->entries.empty()) return;
    auto snapshot = _core->entries;  // immutable-delegate semantics
    for (auto& entry : snapshot) entry->handler(args...);
  }
  void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

  // Raises and forgets every handler (one-shot events): handlers added while
  // raising stay for the next raise.
  void RaiseOnce(Args... args) {
    auto snapshot = std::move(_core->entries);
    _core->entries.clear();
    for (auto& entry : snapshot) entry->handler(args...);
  }

 private:
  struct Entry : detail::EventCore::EntryBase {
    Handler handler;
  };
  struct Core : detail::EventCore {
    std::vector<std::shared_ptr<Entry>> entries;
    bool RemoveId(std::uint64_t id) override {
      for (auto it = entries.begin(); it != entries.end(); ++it) {
        if ((*it)->id == id) {
          entries.erase(it);
          return true;
        }
      }
      return false;
    }
  };
  std::shared_ptr<Core> _core;
};

}  // namespace System
