/*
 * Runs an owner's disposal and the bookkeeping that lets owned items leave early. Items go into a
 * composite kept in a shared state, and an observable item also gets a handler that removes it
 * from that composite when it ends. The handler holds the state weakly, so an item does not keep
 * it alive, and it stands aside while the owner itself is disposing.
 */
#include "core/disposable/disposable_base.h"

#include "platform/engine/device/engine_log.h"

namespace Quarn::Disposable {

DisposableBase::DisposableBase() : _state(std::make_shared<State>()) {}

DisposableBase::~DisposableBase() = default;

CompositeDisposable& DisposableBase::Composite() const {
  // Created on first use, so even a call to IsDisposed builds the composite.
  if (!_state->composite) _state->composite = std::make_unique<CompositeDisposable>();
  return *_state->composite;
}

bool DisposableBase::IsDisposed() const { return Composite().IsDisposed(); }

void DisposableBase::SubscribeSelfRemoval(IObservableDisposable& item,
                                          const System::IDisposable* identity) {
  std::weak_ptr<State> weak = _state;
  item.Disposed().Subscribe([weak, identity](IObservableDisposable&) {
    auto state = weak.lock();
    // During the owner's own run the composite is already releasing its items, so the handler
    // leaves it alone.
    if (!state || state->disposing || !state->composite) return;
    state->composite->Remove(identity);
  });
}

std::shared_ptr<CompositeDisposable::DisposableAction> DisposableBase::AddDisposable(
    std::function<void()> callback) {
  auto wrapper = Composite().Add(std::move(callback));
  if (wrapper) SubscribeSelfRemoval(*wrapper, wrapper.get());
  return wrapper;
}

std::shared_ptr<CompositeDisposable::DisposableSceneObject> DisposableBase::AddDisposable(
    Eng::Handle<Eng::SceneObject> sceneObject) {
  auto wrapper = Composite().Add(std::move(sceneObject));
  if (wrapper) SubscribeSelfRemoval(*wrapper, wrapper.get());
  return wrapper;
}

std::shared_ptr<CompositeDisposable::DisposableTween> DisposableBase::AddDisposable(
    Tweening::TweenPtr tween) {
  auto wrapper = Composite().Add(std::move(tween));
  if (wrapper) SubscribeSelfRemoval(*wrapper, wrapper.get());
  return wrapper;
}

void DisposableBase::RemoveDisposable(const System::IDisposable* disposable) {
  if (_state->composite) _state->composite->Remove(disposable);
}

void DisposableBase::Dispose() {
  auto keep = KeepAlive();
  auto state = _state;
  // Declared after the local state pointer, so its destructor clears the flag on every exit while
  // the state still exists.
  struct Flag {
    State& s;
    ~Flag() { s.disposing = false; }
  } flag{*state};
  state->disposing = true;
  if (Composite().IsDisposed()) {
    Eng::Debug::LogError("Object already disposed " + System::FullTypeNameOf(*this) + " ");
    return;
  }
  std::exception_ptr failure;
  try {
    Composite().Dispose();
  } catch (...) {
    // Held back so that OnDispose and Disposed still run before the caller sees the exception.
    failure = std::current_exception();
  }
  OnDispose();
  if (!_disposed.Empty()) _disposed.Raise(*this);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace Quarn::Disposable
