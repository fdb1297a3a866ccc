#pragma once
// A window's view model: a visibility flag bound as "m_visible" and show and
// hide events. The window is invisible until its first Show(), which runs
// Initialization() once before it becomes visible.
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/binding_source.h"
#include "ui/binding/property.h"

namespace UIBinding {

class UIWindowContext : public Base::BindingSourceBehaviour {
  SYSTEM_CLASS(UIWindowContext, "UIBinding.UIWindowContext", Base::BindingSourceBehaviour)

 public:
  static void Describe(auto& t) {
    Base::PropertyField(t, "m_visible", &UIWindowContext::m_visible);
    t.Field("m_isInited", &UIWindowContext::m_isInited);
  }

  PropertyPtr<bool> m_visible = std::make_shared<Property<bool>>();
  System::Event<> OnHide;
  System::Event<> OnShow;
  bool m_isInited = false;

  // First call only: Initialization(); then visible, then OnShow.
  virtual void Show();
  // Invisible, then OnHide.
  virtual void Hide();
  virtual bool IsVisible() const;

 protected:
  virtual void Initialization() {}
};

}  // namespace UIBinding
