#pragma once
// The base of every view of the lesson application: an engine component on
// a view template whose registered property fields its template binds (it
// is its own binding context, through a binding source handler over itself).
//
// A view goes exactly once: OnClose raises Closed with the view, drops every
// Closed listener and destroys the view with its scene object, and closing
// through Close runs the same hook, so Closed is raised once whichever way
// the view goes.
#include <memory>

#include "appservices/controllers/component_informer_base.h"
#include "platform/engine/device/engine_event.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/binding_source.h"

namespace Lessons::UI {

class ViewInformer : public Halcyra::Gamelib::Informers::ComponentInformerBase,
                     public virtual UIBinding::Base::IBindingContext {
  SYSTEM_CLASS(ViewInformer, "Lessons.UI.ViewInformer", Halcyra::Gamelib::Informers::ComponentInformerBase,
               UIBinding::Base::IBindingContext)

 public:
  using ViewEvent = System::Event<ViewInformer&>;

  // Set on the template: raised when the view is enabled / disabled.
  Eng::EngineEvent<> OnShowed;
  Eng::EngineEvent<> OnHidden;
  ViewEvent ClosePressed;
  ViewEvent Closed;
  SourceChangedEvent SourceChangedHandlers;

  // Bound to a close button on templates: ClosePressed, then OnClose.
  void OnClosePressed();
  // The base hook; Closed with the view; every Closed listener dropped; the
  // view destroyed with its scene object.
  void OnClose() override;

  // Not settable: the source is the handler over the view itself.
  bool IsSourceSettable() const override { return false; }
  // The handler (made when missing).
  UIBinding::Base::BindingSourceRef Source() override;
  // Keeps nothing; raises SourceChanged with an empty change.
  void SetSource(UIBinding::Base::BindingSourceRef source) override;
  SourceChangedEvent& SourceChanged() override { return SourceChangedHandlers; }

  static void Describe(auto& t) {
    t.Method("OnClosePressed", &ViewInformer::OnClosePressed);
  }

 protected:
  // Makes the binding source handler over the view, then the base hook.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<UIBinding::Base::BindingSourceHandler> _bindingSourceHandler;
};

// Closes an informer only when its engine object still exists.
class InformerUtil {
 public:
  template <class T>
  static void SafeClose(const Eng::Handle<T>& informer) {
    if (informer) informer->Close();
  }
};

}  // namespace Lessons::UI
