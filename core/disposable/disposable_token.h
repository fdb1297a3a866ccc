#pragma once
// A one-item slot for an observable disposable: setting a new value disposes
// the old one first. The slot empties itself when its value is disposed, by
// the token, by an owner or by itself. DisposableToken<> holds any
// IObservableDisposable.
#include <memory>

#include "core/disposable/observable_disposable.h"

namespace Quarn::Disposable {

template <class T = IObservableDisposable>
class DisposableToken {
  SYSTEM_GENERIC_CLASS(DisposableToken, "Quarn.Disposable.DisposableToken`1", System::Object)
  SYSTEM_TYPE_ARGUMENTS(T)
  static_assert(std::is_base_of_v<IObservableDisposable, T>);

 public:
  DisposableToken() : _slot(std::make_shared<Slot>()) {}
  DisposableToken(const DisposableToken&) = delete;
  DisposableToken& operator=(const DisposableToken&) = delete;

  const std::shared_ptr<T>& Value() const { return _slot->value; }

  // Disposes the current value, stores the new one and listens to its end.
  // Storing the value already held disposes it and then holds it, disposed.
  void SetValue(std::shared_ptr<T> value) {
    DisposeValue();
    _slot->value = std::move(value);
    if (_slot->value) {
      std::weak_ptr<Slot> weak = _slot;
      // Clears whatever the slot holds at that moment; never unsubscribed.
      _slot->value->Disposed().Subscribe([weak](IObservableDisposable&) {
        if (auto slot = weak.lock()) slot->value.reset();
      });
    }
  }

  // Disposes the current value; its Disposed event clears the slot.
  void DisposeValue() {
    if (auto current = _slot->value) current->Dispose();
  }

 private:
  struct Slot {
    std::shared_ptr<T> value;
  };
  std::shared_ptr<Slot> _slot;
};

}  // namespace Quarn::Disposable
