#pragma once
// ListUIPanelContext<T>: a list panel whose preferred height follows its
// item count up to `maxLayoutHeight`, from where its scroll view takes over.
// T is the items' view-model class; the list holds std::shared_ptr<T>.
//
// A derived class supplies SetSelectedItemIndex, AddItems and
// ChangeSelection, and sets Inited once the panel is set up; from then on
// every enable re-opens the panel (InitList). Items' selection events are
// not wired here: a derived class that wants OnSelectionChanged subscribes
// its items' ListElementBindingSource::OnSelectionChanged to
// HandleItemSelectionChanged.
#include <algorithm>
#include <memory>

#include "platform/engine/scene/routine.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/engine/ui/ui_layout.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/binding_source.h"
#include "ui/binding/list_element_source.h"
#include "ui/binding/list_property.h"

template <class T>
class ListUIPanelContext : public UIBinding::Base::BindingSourceBehaviour {
  // "ListUIPanelContext`1[T]".
  SYSTEM_GENERIC_CLASS(ListUIPanelContext, "ListUIPanelContext`1",
                       UIBinding::Base::BindingSourceBehaviour)
  SYSTEM_TYPE_ARGUMENTS(T)

 public:
  static void Describe(auto& t) {
    t.Abstract();
    UIBinding::Base::PropertyField(t, "list", &ListUIPanelContext::list);
    t.Field("layout", &ListUIPanelContext::layout)
        .Field("maxLayoutHeight", &ListUIPanelContext::maxLayoutHeight)
        .Field("scrollRect", &ListUIPanelContext::scrollRect)
        .Field("itemHeight", &ListUIPanelContext::itemHeight)
        .Field("padding", &ListUIPanelContext::padding)
        .Field("selectedItemIndex", &ListUIPanelContext::selectedItemIndex);
  }

  using ItemPtr = std::shared_ptr<T>;

  UIBinding::ListPropertyPtr<ItemPtr> list = std::make_shared<UIBinding::ListProperty<ItemPtr>>();
  System::Event<> OnClosePanel;
  System::Event<const ItemPtr&> OnSelectionChanged;
  Eng::Handle<Eng::LayoutElement> layout;
  int maxLayoutHeight = 290;
  Eng::Handle<Eng::ScrollRect> scrollRect;
  float itemHeight = 40;
  float padding = 32;
  int selectedItemIndex = 0;

  bool Inited() const { return _inited; }

  // InitList(), then every routine of this component stops; the delayed
  // scroll routine starts afresh.
  void Open() {
    InitList();
    StopAllRoutines();
    StartRoutine(ScrollAfterLayout());
  }
  void InitList() {
    SetSelectedItemIndex();
    AddItems();
  }
  void Close() { OnClosePanel.Raise(); }

 protected:
  void OnEnable() override {
    if (_inited) Open();
  }

  virtual void SetSelectedItemIndex() = 0;
  virtual void AddItems() = 0;
  virtual void ChangeSelection(ItemPtr item) = 0;

  void SetInited(bool value) { _inited = value; }

  // Below the maximum the panel is as tall as its items (no scrolling); at
  // or above it, `maxLayoutHeight` tall with scrolling on.
  void UpdateContentHeight(int itemsCount) {
    float height = padding + itemHeight * static_cast<float>(itemsCount);
    bool fits = height < static_cast<float>(maxLayoutHeight);
    if (scrollRect) scrollRect->SetEnabled(!fits);
    if (layout) layout->SetPreferredHeight(fits ? height : static_cast<float>(maxLayoutHeight));
  }

  // A selected item of type T: ChangeSelection(item), then
  // OnSelectionChanged(item). Deselections and other items are ignored.
  void HandleItemSelectionChanged(UIBinding::Base::ListElementBindingSource& element) {
    if (!element.IsSelected()) return;
    auto item = std::dynamic_pointer_cast<T>(element.weak_from_this().lock());
    if (!item) return;
    ChangeSelection(item);
    OnSelectionChanged.Raise(item);
  }

  // Vertical normalised position, clamped to 0..1 (1 is the top).
  void ScrollToPosition(float value) {
    if (scrollRect) scrollRect->SetVerticalNormalizedPosition(std::clamp(value, 0.0f, 1.0f));
  }

 private:
  // Waits for the layout pass; what to scroll to then is up to derived
  // panels (nothing by default).
  static Eng::Routine ScrollAfterLayout() { co_await Eng::EndOfFrame{}; }

  bool _inited = false;
};
