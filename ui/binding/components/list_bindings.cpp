/*
 * Keeps UI elements, toggles and dropdown options in step with a bound list or enumeration
 * property. Binding subscribes handlers to the list's events; a value update rebuilds the elements
 * or options, while the add, remove, change and move events of an element list touch single slots.
 * The shared state is the element vector: slot i stands for item i, and the handlers rely on that
 * pairing. Selected flags travel both ways: a changed flag is traced to its owner's index and
 * shown in the widget, and a widget change is written to the item's flag. Small type helpers at
 * the end work from generic type arguments.
 */
#include "ui/binding/components/list_bindings.h"

#include <algorithm>
#include <cstdint>

#include "engine/engine_util.h"
#include "platform/engine/scene/transform.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/scroll_rect.h"
#include "ui/binding/components/value_bindings.h"
#include "ui/binding/list_element_source.h"

namespace UIBinding::Components {

namespace {

// The item as a view model, or none.
Base::BindingSourceRef ViewModelOf(const std::any& item) { return Base::SourceFromObject(item); }

// The complete object an item is (shared or engine object), or null.
const void* AddressOf(const std::any& item) {
  if (auto* ptr = std::any_cast<System::ObjectPtr>(&item)) {
    if (!*ptr) return nullptr;
    // Casting to const void* gives the start of the complete object, so the same item compares
    // equal whichever base or interface it was reached through. A plain interface pointer could
    // differ from the owner's address.
    if (auto source = ptr->As<Base::IBindingSource>()) return dynamic_cast<const void*>(source.get());
    return ptr->ptr.get();
  }
  if (auto* handle = std::any_cast<Eng::Handle<Eng::Object>>(&item))
    return handle->Get() ? dynamic_cast<const void*>(handle->Get()) : nullptr;
  // Anything else in the item, such as a plain number or string, has no identity to compare and so
  // never matches an owner.
  return nullptr;
}

// The index of the item that owns the property, or -1.
int IndexOfOwner(IListProperty* list, const Base::Property& property) {
  if (!list) return -1;
  const void* owner = property.Owner().Address();
  if (!owner) return -1;
  // Linear scan that stops at the first match, so an object held at positions 1 and 4 is reported
  // as 1.
  for (int i = 0; i < list->Count(); ++i)
    if (AddressOf(list->ObjectAt(i)) == owner) return i;
  return -1;
}

// The item's property for the id, or none.
Base::PropertyPtr PropertyOfItem(const std::any& item, const Base::PropertyID& id) {
  auto source = ViewModelOf(item);
  // An item that is not a view model has no properties to offer; callers treat the null result as
  // "no flag" or "no text".
  if (!source) return nullptr;
  return source->GetProperty(id);
}

Eng::Handle<Eng::Toggle> ToggleOf(const Eng::Handle<Eng::Component>& element) {
  if (!element || !element->Owner()) return nullptr;
  // A toggle on the element's own object wins over one nested below it; children are searched only
  // when the object itself has none.
  if (auto toggle = element->Owner()->GetComponent<Eng::Toggle>()) return toggle;
  return element->Owner()->GetComponentInChildren<Eng::Toggle>();
}

// The run-time type of an item, used to choose its template. A view model reports the class of the
// source object itself, another shared object the type stored beside its pointer, and an engine
// object its own class. An empty pointer, a dead handle or a plain value gives null, which the
// selector treats as no item.
const System::TypeInfo* TypeOfItem(const std::any& item) {
  if (auto* ptr = std::any_cast<System::ObjectPtr>(&item)) {
    if (!*ptr) return nullptr;
    if (auto source = ptr->As<Base::IBindingSource>()) return &System::GetTypeOf(*source);
    return ptr->type;
  }
  if (auto* handle = std::any_cast<Eng::Handle<Eng::Object>>(&item))
    return handle->Get() ? &System::GetTypeOf(*handle->Get()) : nullptr;
  return nullptr;
}

// Resetting after the dispose makes a second call on the same slot do nothing, so bind, unbind and
// destroy paths can each call it without checking.
void Release(System::SubscriptionPtr& subscription) {
  if (subscription) subscription->Dispose();
  subscription.reset();
}

}  // namespace

// --- ListBindingBase -----------------------------------------------------------

IListProperty* ListBindingBase::ListProperty() const {
  // Null both when nothing is bound and when the bound property is not a list, so one test in the
  // callers covers both cases.
  return dynamic_cast<IListProperty*>(GetBoundProperty().get());
}

void ListBindingBase::OnBind() {
  BindingBase::OnBind();
  // Subscriptions left from an earlier bind go first; otherwise a second bind would run each
  // handler twice per event and, for instance, add two elements for one item.
  for (auto& s : _listSubscriptions) Release(s);
  _listSubscriptions.clear();
  IListProperty* list = ListProperty();
  if (!list) return;
  // The handlers capture a handle instead of the raw pointer and test it on each event, so an
  // event that arrives after this component is gone is dropped.
  Eng::Handle<ListBindingBase> self(this);
  _listSubscriptions.push_back(list->OnElementAdded.Subscribe([self](const std::any& data) {
    if (self) self->ElementAddHandler(data);
  }));
  _listSubscriptions.push_back(list->OnElementRemoved.Subscribe([self](int index, const std::any& data) {
    if (self) self->ElementRemoveHandler(index, data);
  }));
  _listSubscriptions.push_back(list->OnElementChanged.Subscribe([self](int index, const std::any& data) {
    if (self) self->ElementChangeHandler(index, data);
  }));
  _listSubscriptions.push_back(list->OnElementMoved.Subscribe([self](int index, int position) {
    if (self) self->ElementMoveHandler(index, position);
  }));
  _listSubscriptions.push_back(list->OnFullReorder.Subscribe([self] {
    if (self) self->FullReorderHandler();
  }));
  _listSubscriptions.push_back(list->OnFullReset.Subscribe([self] {
    if (self) self->FullResetHandler();
  }));
}

// Stops the list events only. The elements already made are not touched here; they stay until a
// rebuild or a removal destroys them.
void ListBindingBase::OnUnbind() {
  BindingBase::OnUnbind();
  for (auto& s : _listSubscriptions) Release(s);
  _listSubscriptions.clear();
}

// --- ListBinding ------------------------------------------------------------------

Eng::Handle<Eng::RectTransform> ListBinding::GetContent() const {
  // A scroll view without a content falls through to this object's own rect transform.
  if (auto scroll = GetComponent<Eng::ScrollRect>(); scroll && scroll->Content()) return scroll->Content();
  return GetTransform().As<Eng::RectTransform>();
}

void ListBinding::Awake() {
  // The first live component on this object that implements the selector interface is used; later
  // ones are ignored. It is kept as a component handle because the interface itself is not an
  // engine object, and is cast back when a template is needed.
  _prefabSelector = nullptr;
  if (auto* owner = Owner())
    for (const auto& c : owner->Components())
      if (dynamic_cast<IListBindingPrefabSelector*>(c.get()) && c->IsAlive()) {
        _prefabSelector = Eng::Handle<Eng::Component>(c.get());
        break;
      }
  _content = GetContent();
  // Children already under the content are destroyed, so that only elements made from items appear
  // there and sibling indexes can follow item indexes.
  if (_content) Quarn::Engine::EngineUtil::DestroyAllChildren(_content.Get());
}

// The old elements are destroyed and the vector emptied before the list is looked up, so a binding
// without a list ends with no elements.
void ListBinding::Rebuild() {
  for (auto& element : _elements) Quarn::Engine::EngineUtil::DestroyWithSceneObject(element);
  _elements.clear();
  IListProperty* list = ListProperty();
  if (!list) return;
  // The result is stored even when it is null. Leaving out a failed element would shift the later
  // ones and break the match between slot and item index.
  for (int i = 0; i < list->Count(); ++i) _elements.push_back(CreateElement(list->ObjectAt(i)));
}

// Turns one item into its element and announces it. The caller stores the result in the vector, so
// listeners run before the new element appears in Elements().
Eng::Handle<Eng::Component> ListBinding::CreateElement(const std::any& item) {
  Eng::Handle<Eng::Component> element;
  if (auto* handle = std::any_cast<Eng::Handle<Eng::Object>>(&item);
      handle && dynamic_cast<Eng::Behaviour*>(handle->Get())) {
    // The item's own component becomes the element without cloning. Like a cloned element, it is
    // destroyed with its scene object on removal or rebuild.
    element = Eng::Handle<Eng::Component>(dynamic_cast<Eng::Component*>(handle->Get()));
  } else {
    Eng::Handle<Eng::SceneObject> prefab = _elementSourcePrefab;
    if (!prefab) {
      // The selector is asked only when no fixed template is set, so a fixed template overrides it
      // for every item.
      if (auto* selector = dynamic_cast<IListBindingPrefabSelector*>(_prefabSelector.Get()))
        prefab = selector->GetPrefabForItem(item);
    }
    // Without a template nothing is created and neither creation event is raised; the caller still
    // stores the null.
    if (!prefab) return nullptr;
    Eng::Transform* parent = _content ? static_cast<Eng::Transform*>(_content.Get()) : nullptr;
    auto clone = Quarn::Engine::EngineUtil::CloneAsNotActive(*prefab, parent);
    if (clone)
      for (const auto& c : clone->Components())
        if (dynamic_cast<Base::IBindingContext*>(c.get()) && c->IsAlive()) {
          element = Eng::Handle<Eng::Component>(c.get());
          break;
        }
  }
  // The source must be set before the activation below, because activation wakes the bindings
  // inside the clone and they look for their item then.
  if (auto* dynamic = dynamic_cast<Base::DynamicBindingContextBehaviour*>(element.Get()))
    if (auto source = ViewModelOf(item)) dynamic->SetSource(source);
  if (element && element->Owner()) element->Owner()->SetActive(true);
  _onCreateElement.Invoke(Eng::Handle<ListBinding>(this), item, element);
  OnItemCreated.Raise(*this, item, element);
  return element;
}

void ListBinding::ElementAddHandler(const std::any& data) { _elements.push_back(CreateElement(data)); }

void ListBinding::ElementRemoveHandler(int index, const std::any&) {
  if (index < 0 || index >= static_cast<int>(_elements.size())) return;
  // The handle is copied out before the erase, which would otherwise invalidate the slot it is
  // read from.
  auto element = _elements[static_cast<std::size_t>(index)];
  _elements.erase(_elements.begin() + index);
  Quarn::Engine::EngineUtil::DestroyWithSceneObject(element);
}

void ListBinding::ElementChangeHandler(int index, const std::any& data) {
  if (index < 0 || index >= static_cast<int>(_elements.size())) return;
  auto source = ViewModelOf(data);
  // A replacement that is not a view model leaves the element with the source it had.
  if (!source) return;
  if (auto* dynamic =
          dynamic_cast<Base::DynamicBindingContextBehaviour*>(_elements[static_cast<std::size_t>(index)].Get()))
    dynamic->SetSource(source);
}

// The position is the index the element has once the move is done. With A, B, C, D, moving index 0
// to position 2 first leaves B, C, D and then gives B, C, A, D. A position of count - 1 inserts at
// the end of the shortened vector, which is valid.
void ListBinding::ElementMoveHandler(int index, int position) {
  const int count = static_cast<int>(_elements.size());
  if (index < 0 || index >= count || position < 0 || position >= count) return;
  auto element = _elements[static_cast<std::size_t>(index)];
  _elements.erase(_elements.begin() + index);
  _elements.insert(_elements.begin() + position, element);
  if (element && element->Owner()) element->Owner()->TransformPtr()->SetSiblingIndex(position);
}

void ListBinding::FullReorderHandler() {
  std::stable_sort(_elements.begin(), _elements.end(),
                   [](const Eng::Handle<Eng::Component>& a, const Eng::Handle<Eng::Component>& b) {
                     auto* ea = dynamic_cast<Base::ListElementSourceBehaviour*>(a.Get());
                     auto* eb = dynamic_cast<Base::ListElementSourceBehaviour*>(b.Get());
                     if (!ea || !eb || !ea->Data() || !eb->Data()) return false;
                     return ea->CompareTo(*eb) < 0;
                   });
  IListProperty* list = ListProperty();
  const int count = list ? list->Count() : 0;
  // Sibling indexes are assigned in ascending order so the visual order follows the vector. The
  // loop stops at the shorter of list and vector, so neither is indexed past its end.
  for (int i = 0; i < count && i < static_cast<int>(_elements.size()); ++i) {
    const auto& element = _elements[static_cast<std::size_t>(i)];
    if (element && element->Owner()) element->Owner()->TransformPtr()->SetSiblingIndex(i);
  }
}

// --- ListBindingTypePrefabSelector ----------------------------------------------------

const System::TypeInfo* ListBindingTypePrefabSelector::TypeSetting::Type() const {
  if (_type.empty()) return nullptr;
  return System::TypeRegistry::Instance().FindByFullName(_type);
}

Eng::Handle<Eng::SceneObject> ListBindingTypePrefabSelector::GetPrefabForItem(const std::any& data) {
  const System::TypeInfo* itemType = TypeOfItem(data);
  if (!itemType) {
    // With no item type only _type is examined, so a setting that fills in just _genericTypeName
    // also qualifies here.
    for (const auto& setting : _typePrefabs)
      if (setting._type.empty()) return setting._prefab;
    return nullptr;
  }
  // The first assignable setting wins, so order matters: a setting for a derived class must stand
  // before one for its base, or the base's template is returned for both.
  for (const auto& setting : _typePrefabs) {
    const System::TypeInfo* type = setting.Type();
    // The generic name is consulted only when _type is empty. A _type that names an unregistered
    // class does not fall back to it and matches nothing.
    if (!type && setting._type.empty() && !setting._genericTypeName.empty())
      type = System::TypeRegistry::Instance().FindByFullName(setting._genericTypeName);
    if (type && type->IsAssignableFrom(*itemType)) return setting._prefab;
  }
  return nullptr;
}

// --- the selected flags ------------------------------------------------------------------

namespace detail {

void SelectedFlags::Follow(const std::any& item, const Base::PropertyID& id,
                           std::function<void(Base::Property&)> handler) {
  auto property = PropertyOfItem(item, id);
  if (!property) return;
  // Entries are keyed by the property object, so following the same flag again replaces its
  // subscription. This lets both the bind and the value update follow every item without handlers
  // piling up.
  auto& slot = _subscriptions[property.get()];
  Release(slot);
  slot = property->OnValueChanged.Subscribe(std::move(handler));
}

void SelectedFlags::Forget(const std::any& item, const Base::PropertyID& id) {
  auto property = PropertyOfItem(item, id);
  if (!property) return;
  // Forgetting a flag that was not followed does nothing.
  auto it = _subscriptions.find(property.get());
  if (it == _subscriptions.end()) return;
  Release(it->second);
  _subscriptions.erase(it);
}

void SelectedFlags::Clear() {
  for (auto& [property, subscription] : _subscriptions) Release(subscription);
  _subscriptions.clear();
}

}  // namespace detail

// --- ToggleGroupListBinding --------------------------------------------------------------

void ToggleGroupListBinding::Awake() {
  ListBinding::Awake();
  _component = GetComponent<Eng::ToggleGroup>();
}

void ToggleGroupListBinding::OnBind() {
  // The base subscribes to the list events first; the flags of the items already present are
  // followed afterwards. A flag that changes before its element exists is ignored by the index
  // check in SelectedFlagChanged.
  ListBinding::OnBind();
  if (!_isSelectedProperty.IsValid()) return;
  IListProperty* list = ListProperty();
  if (!list) return;
  Eng::Handle<ToggleGroupListBinding> self(this);
  for (int i = 0; i < list->Count(); ++i)
    _flags.Follow(list->ObjectAt(i), _isSelectedProperty, [self](Base::Property& p) {
      if (self) self->SelectedFlagChanged(p);
    });
}

void ToggleGroupListBinding::OnUnbind() {
  // Flag and toggle listeners are released before the base unbinds, so neither side reacts to the
  // other while the binding is taken down.
  _flags.Clear();
  for (auto& s : _toggleSubscriptions) Release(s);
  _toggleSubscriptions.clear();
  ListBinding::OnUnbind();
}

void ToggleGroupListBinding::OnUpdateValue() {
  // The elements must be rebuilt first, since the toggles wired below belong to the new ones; the
  // listeners on the previous toggles are released after that.
  Rebuild();
  if (!_isSelectedProperty.IsValid()) return;
  IListProperty* list = ListProperty();
  if (!list) return;
  for (auto& s : _toggleSubscriptions) Release(s);
  _toggleSubscriptions.clear();
  Eng::Handle<ToggleGroupListBinding> self(this);
  bool switchedOn = false;
  for (int i = 0; i < list->Count() && i < static_cast<int>(_elements.size()); ++i) {
    const std::any item = list->ObjectAt(i);
    auto toggle = ToggleOf(_elements[static_cast<std::size_t>(i)]);
    auto property = PropertyOfItem(item, _isSelectedProperty);
    // An item without an element, toggle or flag is skipped but keeps its index, so the items
    // after it still pair with their own toggles.
    if (!toggle || !property) continue;
    toggle->SetGroup(_component);
    // The toggle's listener holds the property weakly, so a toggle does not keep the flag alive,
    // and a change after the flag is gone is ignored.
    std::weak_ptr<Base::Property> weak = property;
    _toggleSubscriptions.push_back(toggle->OnValueChanged().AddListener([self, weak](bool isOn) {
      auto flag = weak.lock();
      if (!self || !flag || !self->_isSelectedProperty.IsValid()) return;
      flag->SetObjectValue(std::any(isOn));
    }));
    _flags.Follow(item, _isSelectedProperty, [self](Base::Property& p) {
      if (self) self->SelectedFlagChanged(p);
    });
    auto flag = std::dynamic_pointer_cast<Property<bool>>(property);
    // Only the first item whose flag holds is switched on here. With flags false, true, true,
    // toggle 1 is turned on and toggle 2 is left as it was made.
    if (!switchedOn && flag && flag->Value()) {
      switchedOn = true;
      toggle->SetIsOn(true);
    }
  }
}

void ToggleGroupListBinding::SelectedFlagChanged(Base::Property& property) {
  auto* flag = dynamic_cast<Property<bool>*>(&property);
  if (!flag) return;
  // The property does not know its position, so the index is looked up afresh at each change; an
  // index stored at subscription would go stale after a move or removal.
  const int index = IndexOfOwner(ListProperty(), property);
  if (index < 0 || index >= static_cast<int>(_elements.size())) return;
  if (auto toggle = ToggleOf(_elements[static_cast<std::size_t>(index)])) toggle->SetIsOn(flag->Value());
}

void ToggleGroupListBinding::ElementAddHandler(const std::any& data) {
  // The element is appended before the flag is followed, so a later flag change finds a slot for
  // the item's index.
  ListBinding::ElementAddHandler(data);
  if (!_isSelectedProperty.IsValid()) return;
  Eng::Handle<ToggleGroupListBinding> self(this);
  _flags.Follow(data, _isSelectedProperty, [self](Base::Property& p) {
    if (self) self->SelectedFlagChanged(p);
  });
}

void ToggleGroupListBinding::ElementRemoveHandler(int index, const std::any& data) {
  if (_isSelectedProperty.IsValid()) _flags.Forget(data, _isSelectedProperty);
  ListBinding::ElementRemoveHandler(index, data);
}

// --- DropDownListBinding ---------------------------------------------------------------------

void DropDownListBinding::Awake() {
  _component = GetComponent<Eng::RichTextDropdown>();
  // The dropdown is listened to only when the mode writes to the source; otherwise picks leave the
  // items' flags alone.
  if (!_component || !IsToSource()) return;
  Eng::Handle<DropDownListBinding> self(this);
  _listening = _component->OnValueChanged().AddListener([self](int index) {
    if (self) self->OptionPicked(index);
  });
}

void DropDownListBinding::OnDestroy() {
  ListBindingBase::OnDestroy();
  Release(_listening);
}

void DropDownListBinding::OnBind() {
  ListBindingBase::OnBind();
  if (!_isSelectedProperty.IsValid()) return;
  IListProperty* list = ListProperty();
  if (!list) return;
  Eng::Handle<DropDownListBinding> self(this);
  for (int i = 0; i < list->Count(); ++i)
    _flags.Follow(list->ObjectAt(i), _isSelectedProperty, [self](Base::Property& p) {
      if (self) self->SelectedFlagChanged(p);
    });
}

void DropDownListBinding::OnUnbind() {
  _flags.Clear();
  ListBindingBase::OnUnbind();
}

void DropDownListBinding::OnUpdateValue() {
  IListProperty* list = ListProperty();
  if (!_component || !list) return;
  std::vector<std::string> texts;
  for (int i = 0; i < list->Count(); ++i) {
    auto header = PropertyOfItem(list->ObjectAt(i), _headerProperty);
    // An item without the header property, or whose value has no text, still gets an empty option.
    // Skipping it would make option indexes differ from item indexes.
    texts.push_back(header ? header->ValueToString().value_or(std::string()) : std::string());
  }
  // The options are replaced before a value is set, because the value chosen below is an index
  // into the new options.
  _component->SetOptions(texts);
  if (!_isSelectedProperty.IsValid()) return;
  // Every item's flag is followed (a later item's flag may choose its option
  // later), the first that holds chooses now.
  Eng::Handle<DropDownListBinding> self(this);
  bool chosen = false;
  for (int i = 0; i < list->Count(); ++i) {
    const std::any item = list->ObjectAt(i);
    _flags.Follow(item, _isSelectedProperty, [self](Base::Property& p) {
      if (self) self->SelectedFlagChanged(p);
    });
    auto flag = std::dynamic_pointer_cast<Property<bool>>(PropertyOfItem(item, _isSelectedProperty));
    if (!chosen && flag && flag->Value()) {
      chosen = true;
      _component->SetValue(i);
    }
  }
}

void DropDownListBinding::SelectedFlagChanged(Base::Property& property) {
  auto* flag = dynamic_cast<Property<bool>*>(&property);
  // Only a flag that turns true moves the dropdown. A cleared flag names no other option, so the
  // shown one stays.
  if (!flag || !flag->Value() || !_component) return;
  const int index = IndexOfOwner(ListProperty(), property);
  if (index >= 0) _component->SetValue(index);
}

// Moves the flag from the item picked before to the new one. With 1 picked earlier and 3 picked
// now, item 1 gets false, which SelectedFlagChanged ignores, then item 3 gets true, and 3 is
// remembered. The remembered index starts at -1, so the first pick clears nothing.
void DropDownListBinding::OptionPicked(int index) {
  if (!_isSelectedProperty.IsValid()) return;
  IListProperty* list = ListProperty();
  if (!list) return;
  if (_previousSelected >= 0)
    if (auto previous = PropertyOfItem(list->ObjectAt(_previousSelected), _isSelectedProperty))
      previous->SetObjectValue(std::any(false));
  if (auto picked = PropertyOfItem(list->ObjectAt(index), _isSelectedProperty))
    picked->SetObjectValue(std::any(true));
  _previousSelected = index;
}

void DropDownListBinding::ElementAddHandler(const std::any& data) {
  if (!_isSelectedProperty.IsValid()) return;
  Eng::Handle<DropDownListBinding> self(this);
  _flags.Follow(data, _isSelectedProperty, [self](Base::Property& p) {
    if (self) self->SelectedFlagChanged(p);
  });
}

void DropDownListBinding::ElementRemoveHandler(int, const std::any& data) {
  if (_isSelectedProperty.IsValid()) _flags.Forget(data, _isSelectedProperty);
}

// --- enumerations -----------------------------------------------------------------------------

namespace {
// Walks from the property's run-time class up through its bases and returns the first type
// argument found, so a plain class derived from a generic property of some type T still yields T.
const System::TypeInfo* FirstTypeArgument(const Base::Property& property) {
  for (const System::TypeInfo* t = &System::GetTypeOf(property); t; t = t->BaseType())
    if (t->IsGenericType() && !t->GenericArguments().empty()) return t->GenericArguments()[0];
  return nullptr;
}
}  // namespace

bool EnumBinding::CanBindToProperty(const Base::PropertyPtr& property) const {
  if (!property) return false;
  // A property with no generic type in its base chain has no argument and is refused, as is one
  // whose argument is not an enumeration.
  const System::TypeInfo* argument = FirstTypeArgument(*property);
  return argument && argument->IsEnum();
}

const System::TypeInfo* EnumBinding::EnumType() const {
  const auto& property = GetBoundProperty();
  return property ? FirstTypeArgument(*property) : nullptr;
}

void DropDownEnumBinding::Awake() {
  _component = GetComponent<Eng::RichTextDropdown>();
  if (!_component || !IsToSource()) return;
  Eng::Handle<DropDownEnumBinding> self(this);
  _listening = _component->OnValueChanged().AddListener([self](int index) {
    if (!self) return;
    // The option's index is written as the enumeration number itself, without a lookup by name.
    // This relies on the values being numbered 0, 1, 2 and so on without gaps.
    if (const auto& property = self->GetBoundProperty()) property->SetEnumNumber(index);
  });
}

void DropDownEnumBinding::OnDestroy() {
  EnumBinding::OnDestroy();
  Release(_listening);
}

void DropDownEnumBinding::OnBind() {
  EnumBinding::OnBind();
  const System::TypeInfo* type = EnumType();
  if (!_component || !type) return;
  // A copy is sorted, so the order kept by the type information is untouched.
  std::vector<System::EnumValue> values(type->EnumValues().begin(), type->EnumValues().end());
  // Comparing as unsigned puts negative numbers after the others: -1 becomes the largest 64-bit
  // value, so -1, 0, 2 is listed as 0, 2, -1.
  std::stable_sort(values.begin(), values.end(), [](const System::EnumValue& a, const System::EnumValue& b) {
    return static_cast<std::uint64_t>(a.value) < static_cast<std::uint64_t>(b.value);
  });
  std::vector<std::string> names;
  for (const auto& v : values) names.push_back(v.name);
  _component->SetOptions(names);
}

void DropDownEnumBinding::OnUpdateValue() {
  const auto& property = GetBoundProperty();
  if (!_component || !property) return;
  // The number serves directly as the option index, the counterpart of the write in Awake: value 2
  // shows the third option. When the property yields no number the dropdown is left alone.
  if (auto number = property->EnumNumber()) _component->SetValue(static_cast<int>(*number));
}

// --- item callbacks -------------------------------------------------------------------------------

void ListBindingButtonCallback::OnItemCreated(Eng::Button& button, const std::any& data,
                                              const Eng::Handle<Eng::Component>&) {
  // The click listener keeps its own copy of the item given at creation, and handles to this
  // component and the button. Once this component is gone, clicks do nothing.
  Eng::Handle<ListBindingButtonCallback> self(this);
  Eng::Handle<Eng::Button> target(&button);
  (void)button.OnClick().Subscribe([self, target, data] {
    if (self) self->_onClick.Invoke(target, data);
  });
}

void ListBindingToggleCallback::OnItemCreated(Eng::Toggle& toggle, const std::any& data,
                                              const Eng::Handle<Eng::Component>&) {
  // Works like the button callback, with the toggle's new state passed along as a third argument.
  Eng::Handle<ListBindingToggleCallback> self(this);
  Eng::Handle<Eng::Toggle> target(&toggle);
  (void)toggle.OnValueChanged().AddListener([self, target, data](bool isOn) {
    if (self) self->_onValueCHanged.Invoke(target, data, isOn);
  });
}

void ListBindingToggleGroupAuto::Awake() {
  _listBinding = GetComponent<ListBinding>();
  _toggleGroup = GetComponent<Eng::ToggleGroup>();
  if (!_listBinding) return;
  // The flag is shared between this component and the listener rather than copied by value, so the
  // selection happens once even when rebuilds create new first elements.
  auto first = _firstSelected;
  Eng::Handle<ListBindingToggleGroupAuto> self(this);
  _subscription = _listBinding->OnItemCreated.Subscribe(
      [self, first](ListBinding&, const std::any&, const Eng::Handle<Eng::Component>& element) {
        if (!self) return;
        auto toggle = ToggleOf(element);
        if (!toggle) return;
        // The flag is set before the event system is looked up, so if there is none at that
        // moment, no later toggle is selected instead.
        if (!*first) {
          *first = true;
          if (Eng::EventSystem* events = Eng::EventSystem::Current())
            events->SetSelectedGameObject(Eng::Handle<Eng::SceneObject>(toggle->Owner()));
        }
        toggle->SetGroup(self->_toggleGroup);
      });
}

void ListBindingToggleGroupAuto::OnDestroy() { Release(_subscription); }

}  // namespace UIBinding::Components

namespace UIBinding::Base::BindingUtil {

bool IsDynamicType(const BindingContextRef& context) {
  if (!context) return true;
  if (auto* dynamic = dynamic_cast<DynamicBindingContextBehaviour*>(context.EngineObject()))
    return !dynamic->Source();
  return dynamic_cast<Components::SourceBinding*>(context.EngineObject()) != nullptr;
}

const System::TypeInfo* GetGenericPropertyType(const Property& property) {
  return Components::FirstTypeArgument(property);
}

// The same walk as for a property, but starting from a type, for use when only the class is at
// hand.
const System::TypeInfo* GetGenericBindingType(const System::TypeInfo& type) {
  for (const System::TypeInfo* t = &type; t; t = t->BaseType())
    if (t->IsGenericType() && !t->GenericArguments().empty()) return t->GenericArguments()[0];
  return nullptr;
}

const System::TypeInfo* FindTypeOfDynamicBinding(const BindingContextRef& context) {
  if (auto* source = dynamic_cast<Components::SourceBinding*>(context.EngineObject())) {
    // A SourceBinding is answered from its bound property alone; the search for a list above
    // applies only to the other kind of context.
    const auto& property = source->GetBoundProperty();
    return property ? GetGenericPropertyType(*property) : nullptr;
  }
  auto* dynamic = dynamic_cast<DynamicBindingContextBehaviour*>(context.EngineObject());
  if (!dynamic || !dynamic->Owner()) return nullptr;
  Eng::Transform* parent = dynamic->Owner()->TransformPtr()->ParentPtr();
  if (!parent || !parent->Owner()) return nullptr;
  auto list = parent->Owner()->GetComponentInParent<Components::ListBinding>();
  // Elements are direct children of the list's content, so the parent must be that very transform.
  // A context nested deeper inside an element has another parent and gets no type from this list.
  if (!list || !list->GetBoundProperty() || list->GetContent().Get() != parent) return nullptr;
  return GetGenericPropertyType(*list->GetBoundProperty());
}

}  // namespace UIBinding::Base::BindingUtil
