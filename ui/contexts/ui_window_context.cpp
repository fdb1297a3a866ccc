/*
 * Sets the window's visibility flag before raising the matching event, even if the window was
 * already in that state.
 */
#include "ui/contexts/ui_window_context.h"

namespace UIBinding {

void UIWindowContext::Show() {
  if (!m_isInited) {
    Initialization();
    m_isInited = true;
  }
  m_visible->SetValue(true);
  OnShow.Raise();
}

void UIWindowContext::Hide() {
  m_visible->SetValue(false);
  OnHide.Raise();
}

bool UIWindowContext::IsVisible() const { return m_visible->Value(); }

}  // namespace UIBinding
