#pragma once
// Stock view models of selectable lists: the view model of one list element
// (selection, hover, clicks), the component on the element's scene object
// that holds it, and the minimal selectable item.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/ui/event_system.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/binding_source.h"

namespace UIBinding::Base {

// The view model of one element of a selectable list. Starts unselected and
// unhovered, with sort 0 and no scene object. Selecting one element does not
// deselect the others: that is the owner's work.
class ListElementBindingSource : public BindingSource {
  SYSTEM_CLASS(ListElementBindingSource, "UIBinding.Base.ListElementBindingSource", BindingSource)

 public:
  static void Describe(auto& t) {
    t.Abstract().Field("sort", &ListElementBindingSource::sort);
    PropertyField(t, "_isSelected", &ListElementBindingSource::_isSelected);
    PropertyField(t, "_isHovered", &ListElementBindingSource::_isHovered);
  }

  using ElementEvent = System::Event<ListElementBindingSource&>;

  ElementEvent OnClick;
  ElementEvent OnSecondClick;
  ElementEvent OnSelectionChanged;
  // The object that shows the element (set by ListElementSourceBehaviour::Init).
  Eng::Handle<Eng::SceneObject> SceneObject;
  int sort = 0;

  // Ascending by sort.
  virtual int CompareTo(const ListElementBindingSource& other) const;
  virtual int Sort() const { return sort; }
  virtual void SetSort(int value) { sort = value; }
  // Selects the element, then raises OnClick.
  virtual void Click();
  // Raises OnSecondClick; the selection is untouched.
  virtual void SecondClick();
  // Called when the element's component is destroyed.
  virtual void OnDestroy() {}

  bool IsSelected() const;
  // An equal value does nothing; else the selected property is set (bound
  // views update), then OnSetSelection, then OnSelectionChanged.
  void SetIsSelected(bool value);
  bool IsHovered() const;
  void SetIsHovered(bool value);

 protected:
  ListElementBindingSource() = default;
  // After a selection change was stored, before OnSelectionChanged.
  virtual void OnSetSelection() {}

  // Bound as "_isSelected" and "_isHovered".
  UIBinding::PropertyPtr<bool> _isSelected = std::make_shared<UIBinding::Property<bool>>();
  UIBinding::PropertyPtr<bool> _isHovered = std::make_shared<UIBinding::Property<bool>>();
};

using ListElementBindingSourcePtr = std::shared_ptr<ListElementBindingSource>;

// The component on a list element's scene object: serves its view model's
// properties (the assigned data, else the default data), forwards hover and
// clicks to it, and re-initialises the bindings that name it as their
// element source when the data is replaced.
class ListElementSourceBehaviour : public BindingSourceBehaviour,
                                   public virtual Eng::IPointerEnterHandler,
                                   public virtual Eng::IPointerExitHandler {
  SYSTEM_CLASS(ListElementSourceBehaviour, "UIBinding.Base.ListElementSourceBehaviour",
               BindingSourceBehaviour)

 public:
  static void Describe(auto& t) {
    t.Field("defaultData", &ListElementSourceBehaviour::defaultData)
        .Method("ButtonClickHandler", &ListElementSourceBehaviour::ButtonClickHandler)
        .Method("SecondButtonClickHandler", &ListElementSourceBehaviour::SecondButtonClickHandler);
  }

  System::Event<> OnDataChanged;
  // The view model used while no data is assigned.
  ListElementBindingSourcePtr defaultData;

  const ListElementBindingSourcePtr& Data() const { return _data; }

  // The data becomes `data` (which must be present), its scene object this
  // component's; then OnDataChange, then OnInit.
  void Init(const ListElementBindingSourcePtr& data);
  std::vector<PropertyPtr> GetProperties() override;
  PropertyPtr GetProperty(const PropertyID& propertyId) override;

  // By the data's sort (both need data: NullReferenceException otherwise).
  virtual int CompareTo(const ListElementSourceBehaviour& other) const;
  void OnPointerExit(const Eng::PointerEventDataPtr& eventData) override;
  void OnPointerEnter(const Eng::PointerEventDataPtr& eventData) override;
  // For the element template's buttons; nothing without data.
  virtual void ButtonClickHandler();
  virtual void SecondButtonClickHandler();

 protected:
  virtual void OnInit() {}
  // Raises OnDataChanged.
  virtual void OnDataChange(const ListElementBindingSourcePtr& newData);
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  ListElementBindingSourcePtr _data;

 private:
  const ListElementBindingSourcePtr& Served() const { return _data ? _data : defaultData; }
  void SetHovered(bool value);
};

}  // namespace UIBinding::Base

namespace UIBinding::Sources {

// A selectable item with a name; bound as "Name" and "IsSelected".
class SelectableItem : public Base::BindingSource {
  SYSTEM_CLASS(SelectableItem, "UIBinding.Sources.SelectableItem", Base::BindingSource)

 public:
  static void Describe(auto& t) {
    Base::PropertyField(t, "Name", &SelectableItem::Name);
    Base::PropertyField(t, "IsSelected", &SelectableItem::IsSelected);
  }

  PropertyPtr<std::optional<std::string>> Name =
      std::make_shared<Property<std::optional<std::string>>>();
  PropertyPtr<bool> IsSelected = std::make_shared<Property<bool>>();
};

}  // namespace UIBinding::Sources
