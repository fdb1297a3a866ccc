#pragma once
// An ordered list of owned disposables, released last-first. Callbacks and
// scene objects are owned through wrappers that run or destroy them when
// disposed.
#include <functional>
#include <memory>
#include <vector>

#include "core/disposable/observable_disposable.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tween.h"

namespace Quarn::Disposable {

class CompositeDisposable : public virtual System::IDisposable {
  SYSTEM_CLASS(CompositeDisposable, "Quarn.Disposable.CompositeDisposable", System::Object,
               System::IDisposable)

 public:
  // Base of the wrappers that own one object: disposing runs OnDispose once,
  // marks the wrapper disposed and raises Disposed; a second Dispose is silent.
  template <class T>
  class DisposableBase : public virtual IObservableDisposable {
    SYSTEM_GENERIC_CLASS(DisposableBase, "Quarn.Disposable.CompositeDisposable+DisposableBase`1",
                         System::Object, IObservableDisposable)
    SYSTEM_TYPE_ARGUMENTS(T)

   public:
    const T& InnerObject() const { return _innerObject; }
    DisposedEvent& Disposed() override { return _disposedEvent; }
    bool IsDisposed() const { return _isDisposed; }

    void Dispose() final {
      if (_isDisposed || _disposing) return;
      auto keep = KeepAlive();
      _disposing = true;
      try {
        OnDispose();
      } catch (...) {
        _disposing = false;
        throw;
      }
      _disposing = false;
      _isDisposed = true;
      _disposedEvent.Raise(*this);
    }

   protected:
    explicit DisposableBase(T inner) : _innerObject(std::move(inner)) {}
    virtual void OnDispose() = 0;
    T _innerObject;

   private:
    DisposedEvent _disposedEvent;
    bool _isDisposed = false;
    bool _disposing = false;
  };

  // Runs its callback (when present) on disposal, then forgets it.
  class DisposableAction final : public DisposableBase<std::function<void()>> {
    SYSTEM_CLASS(DisposableAction, "Quarn.Disposable.CompositeDisposable+DisposableAction",
                 DisposableBase<std::function<void()>>)

   public:
    explicit DisposableAction(std::function<void()> callback)
        : DisposableBase(std::move(callback)) {}

   protected:
    void OnDispose() override;
  };

  // Asks the engine to destroy its scene object on disposal (destruction is
  // deferred to the end of the frame, as always), then forgets it.
  class DisposableSceneObject final : public DisposableBase<Eng::Handle<Eng::SceneObject>> {
   public:
    explicit DisposableSceneObject(Eng::Handle<Eng::SceneObject> sceneObject)
        : DisposableBase(std::move(sceneObject)) {}

   protected:
    void OnDispose() override;
  };

  // Kills its tween without completing it when the tween is still active,
  // then forgets it. A tween that already finished is left alone.
  class DisposableTween final : public DisposableBase<Tweening::TweenPtr> {
   public:
    explicit DisposableTween(Tweening::TweenPtr tween) : DisposableBase(std::move(tween)) {}

   protected:
    void OnDispose() override;
  };

  CompositeDisposable() = default;
  CompositeDisposable(const CompositeDisposable&) = delete;
  CompositeDisposable& operator=(const CompositeDisposable&) = delete;

  // Appends the item and returns it. A disposed composite owns nothing: it
  // writes "Try to add to disposed object" to the error log, disposes the
  // item at once and returns nothing.
  template <class T>
    requires std::is_base_of_v<System::IDisposable, T>
  std::shared_ptr<T> Add(std::shared_ptr<T> disposable) {
    if (!Accept()) {
      if (disposable) disposable->Dispose();
      return nullptr;
    }
    if (!disposable) throw System::ArgumentNullException("disposable");
    List().push_back(disposable);
    return disposable;
  }
  // Wraps the callback, appends the wrapper and returns it. On a disposed
  // composite the callback runs at once (it is what disposing would do) and
  // nothing is returned.
  std::shared_ptr<DisposableAction> Add(std::function<void()> callback);
  // Wraps the scene object the same way (destroyed at once when disposed).
  std::shared_ptr<DisposableSceneObject> Add(Eng::Handle<Eng::SceneObject> sceneObject);
  // Wraps the tween the same way (killed at once when disposed).
  std::shared_ptr<DisposableTween> Add(Tweening::TweenPtr tween);

  // Removes the first occurrence without disposing it.
  void Remove(const System::IDisposable* disposable);
  template <class T>
  void Remove(const std::shared_ptr<T>& disposable) {
    Remove(static_cast<const System::IDisposable*>(disposable.get()));
  }

  // Disposes the items last-first (items added meanwhile included), then
  // marks the composite disposed. A failing item does not stop the others:
  // the first failure is rethrown once all are released.
  void Dispose() override;
  bool IsDisposed() const { return _isDisposed; }
  std::size_t Count() const { return _list ? _list->size() : 0; }

 private:
  bool Accept();
  // Appends the new wrapper, or disposes it at once on a disposed composite.
  template <class W>
  std::shared_ptr<W> AddWrapper(std::shared_ptr<W> wrapper) {
    if (!Accept()) {
      wrapper->Dispose();
      return nullptr;
    }
    List().push_back(wrapper);
    return wrapper;
  }
  std::vector<System::DisposablePtr>& List();

  std::unique_ptr<std::vector<System::DisposablePtr>> _list;  // made on first use
  bool _isDisposed = false;
};

}  // namespace Quarn::Disposable
