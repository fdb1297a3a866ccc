/*
 * Passes clicks, hover and destruction from a list element's component to its view model, and
 * serves that view model's properties to bindings. Init assigns the data; until then property
 * lookups fall back to defaultData, while clicks do nothing and CompareTo throws. The view model
 * keeps selection and hover in bindable properties and announces clicks and selection changes
 * through events.
 */
#include "ui/binding/list_element_source.h"

namespace UIBinding::Base {

// --- ListElementBindingSource ---------------------------------------------

int ListElementBindingSource::CompareTo(const ListElementBindingSource& other) const {
  // Sort() is virtual, so an override decides the order; comparing instead of subtracting cannot
  // overflow for values far apart.
  const int a = Sort();
  const int b = other.Sort();
  return a < b ? -1 : (a > b ? 1 : 0);
}

void ListElementBindingSource::Click() {
  SetIsSelected(true);
  OnClick.Raise(*this);
}

void ListElementBindingSource::SecondClick() { OnSecondClick.Raise(*this); }

bool ListElementBindingSource::IsSelected() const { return _isSelected->Value(); }

void ListElementBindingSource::SetIsSelected(bool value) {
  // A second Click() on a selected element stops here and raises OnClick alone.
  if (value == _isSelected->Value()) return;
  _isSelected->SetValue(value);
  OnSetSelection();
  OnSelectionChanged.Raise(*this);
}

bool ListElementBindingSource::IsHovered() const { return _isHovered->Value(); }

void ListElementBindingSource::SetIsHovered(bool value) { _isHovered->SetValue(value); }

// --- ListElementSourceBehaviour ---------------------------------------------

void ListElementSourceBehaviour::Init(const ListElementBindingSourcePtr& data) {
  if (!data) throw System::ArgumentNullException("data");
  _data = data;
  // Set before the hooks below, so OnDataChanged subscribers already find both the data and its
  // scene object.
  data->SceneObject = GetSceneObject();
  OnDataChange(data);
  OnInit();
}

void ListElementSourceBehaviour::OnDataChange(const ListElementBindingSourcePtr&) {
  OnDataChanged.Raise();
}

std::vector<PropertyPtr> ListElementSourceBehaviour::GetProperties() {
  if (auto& served = Served()) return served->GetProperties();
  return {};
}

PropertyPtr ListElementSourceBehaviour::GetProperty(const PropertyID& propertyId) {
  if (auto& served = Served()) return served->GetProperty(propertyId);
  return nullptr;
}

int ListElementSourceBehaviour::CompareTo(const ListElementSourceBehaviour& other) const {
  if (!_data || !other._data) throw System::NullReferenceException();
  return _data->CompareTo(*other._data);
}

void ListElementSourceBehaviour::SetHovered(bool value) {
  // Unlike clicks, hover reaches the default data too, even while other data is assigned.
  if (_data) _data->SetIsHovered(value);
  if (defaultData) defaultData->SetIsHovered(value);
}

void ListElementSourceBehaviour::OnPointerEnter(const Eng::PointerEventDataPtr&) {
  SetHovered(true);
}

void ListElementSourceBehaviour::OnPointerExit(const Eng::PointerEventDataPtr&) {
  SetHovered(false);
}

void ListElementSourceBehaviour::OnEnable() { SetHovered(false); }

// Clears hover without waiting for OnPointerExit.
void ListElementSourceBehaviour::OnDisable() { SetHovered(false); }

void ListElementSourceBehaviour::ButtonClickHandler() {
  if (_data) _data->Click();
}

void ListElementSourceBehaviour::SecondButtonClickHandler() {
  if (_data) _data->SecondClick();
}

void ListElementSourceBehaviour::OnDestroy() {
  if (_data) _data->OnDestroy();
}

}  // namespace UIBinding::Base
