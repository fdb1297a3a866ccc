#pragma once
// An owner of disposables: everything added with AddDisposable is released
// (last added first) when the owner is disposed, then OnDispose runs and
// Disposed is raised. Owned items that announce their own end leave the owner
// when they are disposed by someone else.
#include <functional>
#include <memory>
#include <type_traits>

#include "core/disposable/composite_disposable.h"

namespace Quarn::Disposable {

class DisposableBase : public virtual IObservableDisposable {
  SYSTEM_CLASS(DisposableBase, "Quarn.Disposable.DisposableBase", System::Object, IObservableDisposable)
  // Registered abstract: an owner is always a class of its own.
  static void Describe(auto& t) { t.Abstract(); }

 public:
  DisposableBase();
  ~DisposableBase() override;
  DisposableBase(const DisposableBase&) = delete;
  DisposableBase& operator=(const DisposableBase&) = delete;

  // Takes ownership of a disposable (a Subscription of an event, another
  // owner, a wrapper, ...). An observable item gets the self-removal handler
  // first, even when the owner refuses it. Returns the item. A disposed
  // owner refuses it with the error line and disposes it at once: a plain
  // disposable then gives nothing, an observable one is returned anyway.
  template <class T>
    requires std::is_base_of_v<System::IDisposable, T>
  std::shared_ptr<T> AddDisposable(std::shared_ptr<T> disposable) {
    if (!disposable) throw System::ArgumentNullException("disposable");
    const System::IDisposable* identity = disposable.get();
    if constexpr (std::is_base_of_v<IObservableDisposable, T>) {
      SubscribeSelfRemoval(*disposable, identity);
      Composite().Add(disposable);
      return disposable;
    } else {
      if (auto* observable = dynamic_cast<IObservableDisposable*>(disposable.get()))
        SubscribeSelfRemoval(*observable, identity);
      return Composite().Add(std::move(disposable));
    }
  }
  // Owns a callback, run when the owner is disposed (or when the returned
  // wrapper is disposed first). A disposed owner runs it at once and returns
  // nothing; the same holds for the scene object and the tween below.
  std::shared_ptr<CompositeDisposable::DisposableAction> AddDisposable(
      std::function<void()> callback);

  // Owns a scene object, destroyed when the owner is disposed (or when the
  // returned wrapper is disposed first).
  std::shared_ptr<CompositeDisposable::DisposableSceneObject> AddDisposable(
      Eng::Handle<Eng::SceneObject> sceneObject);

  // Owns a tween, killed without completing when the owner is disposed (or
  // when the returned wrapper is disposed first) if it is still active.
  std::shared_ptr<CompositeDisposable::DisposableTween> AddDisposable(Tweening::TweenPtr tween);

  // Forgets an item without disposing it (no effect when it is not owned).
  void RemoveDisposable(const System::IDisposable* disposable);
  template <class T>
  void RemoveDisposable(const std::shared_ptr<T>& disposable) {
    RemoveDisposable(static_cast<const System::IDisposable*>(disposable.get()));
  }

  // Releases the owned items, calls OnDispose, raises Disposed. A second call
  // writes "Object already disposed <full type name> " to the error log and
  // does nothing else. When an item fails, the others are still released and
  // the owner still ends; the first failure is rethrown at the end.
  void Dispose() final;
  bool IsDisposed() const;
  DisposedEvent& Disposed() override { return _disposed; }

 protected:
  // Called during Dispose after the owned items were released.
  virtual void OnDispose() {}

 private:
  struct State {
    std::unique_ptr<CompositeDisposable> composite;
    bool disposing = false;
  };
  CompositeDisposable& Composite() const;
  void SubscribeSelfRemoval(IObservableDisposable& item, const System::IDisposable* identity);

  // Shared with the self-removal handlers, which hold it weakly: an item may
  // outlive its owner.
  std::shared_ptr<State> _state;
  DisposedEvent _disposed;
};

}  // namespace Quarn::Disposable
