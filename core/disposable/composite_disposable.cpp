/*
 * Implements a list of owned items that is emptied from the back, and the wrappers that let
 * callbacks, scene objects and tweens be such items. Each Add overload wraps its argument and
 * hands it to AddWrapper, which asks Accept whether the composite still takes items.
 */
#include "core/disposable/composite_disposable.h"

#include "platform/engine/device/engine_log.h"

namespace Quarn::Disposable {

void CompositeDisposable::DisposableAction::OnDispose() {
  // The callback is taken out before it runs, so if it throws, a later Dispose finds nothing to
  // call and just completes. The explicit null is needed because a moved-from std::function has an
  // unspecified state.
  auto callback = std::move(_innerObject);
  _innerObject = nullptr;
  if (callback) callback();
}

void CompositeDisposable::DisposableSceneObject::OnDispose() {
  auto sceneObject = std::move(_innerObject);
  _innerObject.Reset();
  Eng::Object::Destroy(sceneObject.Get());  // none (or already gone) is ignored
}

void CompositeDisposable::DisposableTween::OnDispose() {
  auto tween = std::move(_innerObject);
  _innerObject = nullptr;
  if (tween && tween->IsActive()) tween->Kill(false);
}

bool CompositeDisposable::Accept() {
  if (!_isDisposed) return true;
  Eng::Debug::LogError("Try to add to disposed object");
  return false;
}

std::vector<System::DisposablePtr>& CompositeDisposable::List() {
  if (!_list) _list = std::make_unique<std::vector<System::DisposablePtr>>();
  return *_list;
}

std::shared_ptr<CompositeDisposable::DisposableAction> CompositeDisposable::Add(
    std::function<void()> callback) {
  return AddWrapper(std::make_shared<DisposableAction>(std::move(callback)));
}

std::shared_ptr<CompositeDisposable::DisposableSceneObject> CompositeDisposable::Add(
    Eng::Handle<Eng::SceneObject> sceneObject) {
  return AddWrapper(std::make_shared<DisposableSceneObject>(std::move(sceneObject)));
}

std::shared_ptr<CompositeDisposable::DisposableTween> CompositeDisposable::Add(
    Tweening::TweenPtr tween) {
  return AddWrapper(std::make_shared<DisposableTween>(std::move(tween)));
}

void CompositeDisposable::Remove(const System::IDisposable* disposable) {
  if (!_list) return;
  for (auto it = _list->begin(); it != _list->end(); ++it) {
    // Items match by identity; erasing invalidates the iterator, hence the immediate return.
    if (it->get() == disposable) {
      _list->erase(it);
      return;
    }
  }
}

void CompositeDisposable::Dispose() {
  if (_isDisposed) {
    Eng::Debug::LogError("Try to dispose disposed composite object");
    return;
  }
  std::exception_ptr failure;
  if (_list) {
    while (!_list->empty()) {
      // A copy, not a reference: it keeps the item alive if the item removes itself from the list
      // during Dispose.
      System::DisposablePtr item = _list->back();
      try {
        item->Dispose();
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
      // An item that took itself out while it was disposed leaves another
      // item last: that one stays for the next turn.
      if (!_list->empty() && _list->back() == item) _list->pop_back();
    }
  }
  // Set after the loop, so that Accept still admits items added during disposal and the loop
  // reaches them.
  _isDisposed = true;
  if (failure) std::rethrow_exception(failure);
}

}  // namespace Quarn::Disposable
