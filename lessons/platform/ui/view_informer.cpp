/*
 * Carries a view from waking to its end: it offers itself to its template's bindings through a
 * handler, passes enabling and disabling on as events, and on closing tells its listeners before
 * it is destroyed.
 */
#include "lessons/platform/ui/view_informer.h"

#include "engine/engine_util.h"

namespace Lessons::UI {

void ViewInformer::Awake() {
  _bindingSourceHandler =
      std::make_shared<UIBinding::Base::BindingSourceHandler>(UIBinding::Base::BindingContextRef(this));
  ComponentInformerBase::Awake();
}

UIBinding::Base::BindingSourceRef ViewInformer::Source() {
  // Covers a call made before Awake, so the returned reference never wraps a null handler.
  if (!_bindingSourceHandler)
    _bindingSourceHandler =
        std::make_shared<UIBinding::Base::BindingSourceHandler>(UIBinding::Base::BindingContextRef(this));
  return UIBinding::Base::BindingSourceRef(_bindingSourceHandler);
}

void ViewInformer::SetSource(UIBinding::Base::BindingSourceRef) {
  SourceChangedHandlers.Raise(*this, UIBinding::Base::SourceChange());
}

void ViewInformer::OnEnable() { OnShowed.Invoke(); }

void ViewInformer::OnDisable() { OnHidden.Invoke(); }

void ViewInformer::OnClosePressed() {
  ClosePressed.Raise(*this);
  OnClose();
}

void ViewInformer::OnClose() {
  ComponentInformerBase::OnClose();
  // Raised before the destruction, so listeners still receive a live view.
  Closed.Raise(*this);
  Closed.Clear();
  Quarn::Engine::EngineUtil::DestroyWithSceneObject(this);
}

}  // namespace Lessons::UI
