#pragma once
// A disposable that announces its end: `Disposed` is raised with the object
// once it has been disposed. Owners and tokens listen to it to forget items
// that ended on their own.
#include <memory>

#include "platform/runtime/disposable.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Disposable {

class IObservableDisposable : public virtual System::IDisposable,
                              public std::enable_shared_from_this<IObservableDisposable> {
  SYSTEM_INTERFACE(IObservableDisposable, "Quarn.Disposable.IObservableDisposable", System::IDisposable)

 public:
  using DisposedEvent = System::Event<IObservableDisposable&>;

  SYSTEM_TYPE_ROOT()
  // Add a handler with Disposed().Subscribe(...), remove it by disposing the
  // subscription or with Disposed().Remove(key).
  virtual DisposedEvent& Disposed() = 0;

 protected:
  // Keeps the object alive while it disposes itself, when it lives in a
  // shared_ptr: a Disposed handler may drop the last other reference.
  std::shared_ptr<IObservableDisposable> KeepAlive() { return weak_from_this().lock(); }
};

using ObservableDisposablePtr = std::shared_ptr<IObservableDisposable>;

}  // namespace Quarn::Disposable
