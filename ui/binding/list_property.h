#pragma once
// List properties: an observable list that reports changes element by
// element, so a list binding can add, remove, replace or move one UI element
// per list element instead of rebuilding the whole list.
//
//   auto items = std::make_shared<UIBinding::ListProperty<std::shared_ptr<Item>>>();
//   items->Add(a);              // OnElementAdded(a)
//   items->SetValue({{b, c}});  // the replacement algorithm (see SetValue)
//
// Element arguments of the events and of the untyped members are in the
// untyped form of property.h (System::ObjectPtr for shared objects, ...).
// Replacing an element raises OnElementChanged only when the new element is
// not the very same object (shared objects and engine objects by identity;
// plain values and texts count as a new element every time).
// Changing the list while ForEach or an iteration runs over it throws
// InvalidOperationException at the next step.
#include <algorithm>
#include <any>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/property.h"

namespace UIBinding {

// The untyped side of a list property (what list bindings use).
class IListProperty {
  SYSTEM_INTERFACE(IListProperty, "UIBinding.IListProperty")

 public:
  virtual ~IListProperty() = default;

  System::Event<const std::any&> OnElementAdded;             // (element)
  System::Event<int, const std::any&> OnElementRemoved;      // (index, element)
  System::Event<int, const std::any&> OnElementChanged;      // (index, new element)
  System::Event<int, int> OnElementMoved;                    // (from, to)
  System::Event<> OnFullReorder;
  System::Event<> OnFullReset;

  virtual int Count() const = 0;
  // The element at the index, none when out of range.
  virtual std::any ObjectAt(int index) const = 0;
  // Replaces the element in range (nothing out of range); the object must be
  // an element or none (InvalidCastException otherwise, nothing changed).
  virtual void SetObjectAt(int index, const std::any& value) = 0;
  // Appends an element and returns its index; -1 (nothing added) for an
  // object that is not an element, none included.
  virtual int AddObject(const std::any& value) = 0;
  // The index of an element, -1 when absent or not an element.
  virtual int IndexOfObject(const std::any& value) const = 0;
  virtual void ForEachObject(const std::function<void(const std::any&)>& action) const = 0;
  virtual void ForEachObjectIndexed(const std::function<void(const std::any&, int)>& action) const = 0;
  virtual void RemoveAllObjects(const std::function<bool(const std::any&)>& match) = 0;
  // Not implemented by list properties (NotImplementedException).
  virtual bool ContainsObject(const std::any&) const {
    throw System::NotImplementedException();
  }
  virtual void InsertObject(int, const std::any&) { throw System::NotImplementedException(); }
  virtual void RemoveObject(const std::any&) { throw System::NotImplementedException(); }

  // Never set: false, false, false and none.
  bool IsSynchronized() const { return false; }
  bool IsReadOnly() const { return false; }
  bool IsFixedSize() const { return false; }
  const void* SyncRoot() const { return nullptr; }
};

namespace detail {
// Names the sequence type of a list property's base ("IEnumerable`1[T]").
template <class T>
class Enumerable {
 public:
  virtual ~Enumerable() = default;
};
template <class T>
System::TypeDescription DescribeType(System::TypeTag<Enumerable<T>>) {
  return System::DescribeGenericInterface<Enumerable<T>>(
      "System.Collections.Generic.IEnumerable`1",
      System::TypeArgs<typename PropertyTypeArgument<T>::type>());
}
template <class U>
struct PropertyTypeArgument<std::optional<std::vector<U>>> {
  using type = Enumerable<U>;
};

template <class T>
bool SameElement(const T& a, const T& b) {
  if constexpr (IsSharedPointer<T>::value) {
    return a.get() == b.get();
  } else if constexpr (IsInterfaceRef<T>::value) {
    return a == b;  // identity
  } else if constexpr (IsEngineHandle<T>::value) {
    return a.Unchecked() == b.Unchecked() && a.IsAssigned() == b.IsAssigned();
  } else {
    (void)a;
    (void)b;
    return false;
  }
}
template <class U>
concept HasCompareTo = requires(const U& x) { x.CompareTo(x); };
template <class T>
bool ElementLess(const T& a, const T& b) {
  if constexpr (IsSharedPointer<T>::value) {
    if constexpr (HasCompareTo<typename T::element_type>) {
      if (!a || !b) return !a && b;
      return a->CompareTo(*b) < 0;
    } else {
      return a < b;
    }
  } else {
    return a < b;
  }
}
}  // namespace detail

template <class T>
class ListProperty : public Property<std::optional<std::vector<T>>>, public virtual IListProperty {
  using Base = Property<std::optional<std::vector<T>>>;
  // "UIBinding.ListProperty`1[...]".
  SYSTEM_GENERIC_CLASS(ListProperty, "UIBinding.ListProperty`1", Base, IListProperty)
  SYSTEM_TYPE_ARGUMENTS(typename detail::PropertyTypeArgument<T>::type)

 public:
  SYSTEM_TYPE_OVERRIDE()
  using Element = T;
  using Predicate = std::function<bool(const T&)>;

  ListProperty() = default;

  // --- appending and inserting ----------------------------------------------
  void Add(T data) {
    Touch();
    _items.push_back(std::move(data));
    RaiseAdded(_items.back());
  }
  template <class Range>
  void AddRange(const Range& collection) {
    for (const auto& item : collection) Add(T(item));
  }
  void AddRange(std::initializer_list<T> collection) {
    for (const auto& item : collection) Add(item);
  }
  // An index outside [0, Count] is out of range. There is no element event
  // for an insertion, so it raises OnFullReset: a bound list view rebuilds
  // and shows the new element.
  void Insert(int index, T item) {
    if (index < 0 || index > Count()) throw System::ArgumentOutOfRangeException("index");
    Touch();
    _items.insert(_items.begin() + index, std::move(item));
    OnFullReset.Raise();
  }

  // --- removing -----------------------------------------------------------
  // Removes the first equal element, if any.
  void Remove(const T& data) {
    int index = IndexOf(data);
    if (index >= 0) RemoveAt(index);
  }
  void RemoveAt(int index) {
    if (index < 0 || index >= Count()) return;
    Touch();
    T element = std::move(_items[static_cast<std::size_t>(index)]);
    _items.erase(_items.begin() + index);
    RaiseRemoved(index, element);
  }
  // Removes every match, from the last match to the first.
  void RemoveAll(const Predicate& match) {
    for (int i = Count() - 1; i >= 0; --i)
      if (i < Count() && match(_items[static_cast<std::size_t>(i)])) RemoveAt(i);
  }
  void RemoveAllObjects(const std::function<bool(const std::any&)>& match) override {
    RemoveAll([&](const T& item) { return match(Object(item)); });
  }
  // Removal events from the last index down while every element is still in
  // the list, then the list is emptied, then OnValueChanged. Nothing at all
  // for an empty list.
  void Clear() {
    if (_items.empty()) return;
    for (int i = Count() - 1; i >= 0; --i) RaiseRemoved(i, _items[static_cast<std::size_t>(i)]);
    Touch();
    _items.clear();
    this->ValueChanged();
  }

  // --- moving and sorting -------------------------------------------------
  // Both indices in [0, Count): the element leaves `index` and is inserted
  // at `position`; else nothing.
  void Move(int index, int position) {
    if (index < 0 || index >= Count() || position < 0 || position >= Count()) return;
    Touch();
    T element = std::move(_items[static_cast<std::size_t>(index)]);
    _items.erase(_items.begin() + index);
    _items.insert(_items.begin() + position, std::move(element));
    OnElementMoved.Raise(index, position);
  }
  void MoveItem(const T& data, int position) {
    int index = IndexOf(data);
    if (index >= 0) Move(index, position);
  }
  void Sort() {
    Touch();
    std::stable_sort(_items.begin(), _items.end(),
                     [](const T& a, const T& b) { return detail::ElementLess(a, b); });
    OnFullReorder.Raise();
  }
  // `comparison` returns <0, 0 or >0.
  void Sort(const std::function<int(const T&, const T&)>& comparison) {
    Touch();
    std::stable_sort(_items.begin(), _items.end(),
                     [&](const T& a, const T& b) { return comparison(a, b) < 0; });
    OnFullReorder.Raise();
  }

  // --- whole content --------------------------------------------------------
  // Replaces the content in place; raises OnFullReset only.
  template <class Range>
  void Set(const Range& collection) {
    std::vector<T> copy(std::begin(collection), std::end(collection));
    Touch();
    _items.clear();
    for (auto& item : copy) _items.push_back(std::move(item));
    OnFullReset.Raise();
  }
  void Set(std::initializer_list<T> collection) { Set(std::vector<T>(collection)); }

  // The value assignment. No change test and no guard. None is an
  // ArgumentNullException. When the list and the new sequence are both
  // non-empty the list is updated in place: elements replaced position by
  // position (OnElementChanged where another object comes), the rest
  // appended (OnElementAdded) or removed at the sequence's length
  // (OnElementRemoved), and no OnValueChanged. Otherwise every element is
  // reported removed (last first, still in the list), the content becomes
  // the sequence without addition events, and OnValueChanged is raised.
  void SetValue(std::optional<std::vector<T>> value) override {
    if (!value) throw System::ArgumentNullException("collection");
    std::vector<T> copy = std::move(*value);
    const int length = static_cast<int>(copy.size());
    if (!_items.empty() && !copy.empty()) {
      if (length > Count()) {
        for (int i = 0; i < length; ++i) {
          if (i < Count()) {
            SetAt(i, copy[static_cast<std::size_t>(i)]);
          } else {
            Add(copy[static_cast<std::size_t>(i)]);
          }
        }
      } else {
        for (int i = 0; i < length; ++i) SetAt(i, copy[static_cast<std::size_t>(i)]);
        while (Count() > length) RemoveAt(length);
      }
      return;
    }
    for (int i = Count() - 1; i >= 0; --i) RaiseRemoved(i, _items[static_cast<std::size_t>(i)]);
    Touch();
    _items = std::move(copy);
    this->ValueChanged();
  }

  // --- element access -------------------------------------------------------
  int Count() const override { return static_cast<int>(_items.size()); }
  // The element, or T's default (none) out of range.
  T At(int index) const {
    if (index < 0 || index >= Count()) return T{};
    return _items[static_cast<std::size_t>(index)];
  }
  // In range: replaces (OnElementChanged unless it is the very same object);
  // out of range: nothing.
  void SetAt(int index, T value) {
    if (index < 0 || index >= Count()) return;
    auto& slot = _items[static_cast<std::size_t>(index)];
    if (detail::SameElement(slot, value)) return;
    Touch();
    slot = std::move(value);
    OnElementChanged.Raise(index, Object(slot));
  }
  bool Contains(const T& item) const { return IndexOf(item) >= 0; }
  int IndexOf(const T& item) const {
    for (std::size_t i = 0; i < _items.size(); ++i)
      if (System::DefaultEquals(_items[i], item)) return static_cast<int>(i);
    return -1;
  }
  int IndexOf(const Predicate& match) const {
    for (std::size_t i = 0; i < _items.size(); ++i)
      if (match(_items[i])) return static_cast<int>(i);
    return -1;
  }
  // The first match, or T's default.
  T Find(const Predicate& match) const {
    int index = IndexOf(match);
    return index < 0 ? T{} : _items[static_cast<std::size_t>(index)];
  }
  std::vector<T> FindAll(const Predicate& match) const {
    std::vector<T> out;
    for (auto& item : _items)
      if (match(item)) out.push_back(item);
    return out;
  }
  // Whether some element matches and is not none.
  bool Exists(const Predicate& match) const {
    int index = IndexOf(match);
    if (index < 0) return false;
    if constexpr (detail::IsReference<T>) {
      return !detail::IsNone(_items[static_cast<std::size_t>(index)]);
    } else {
      return true;
    }
  }
  // The list must not change during the walk (InvalidOperationException).
  void ForEach(const std::function<void(const T&)>& action) const {
    const std::uint64_t version = _version;
    for (std::size_t i = 0; i < _items.size(); ++i) {
      action(_items[i]);
      if (_version != version) ThrowModified();
    }
  }
  // Index by index, re-reading Count at every step (changes are allowed).
  void ForEachIndexed(const std::function<void(const T&, int)>& action) const {
    for (int i = 0; i < Count(); ++i) {
      T item = _items[static_cast<std::size_t>(i)];
      action(item, i);
    }
  }
  void ForEachObject(const std::function<void(const std::any&)>& action) const override {
    ForEach([&](const T& item) { action(Object(item)); });
  }
  void ForEachObjectIndexed(const std::function<void(const std::any&, int)>& action) const override {
    ForEachIndexed([&](const T& item, int i) { action(Object(item), i); });
  }

  // --- untyped members ------------------------------------------------------
  std::any ObjectAt(int index) const override {
    if (index < 0 || index >= Count()) return {};
    return Object(_items[static_cast<std::size_t>(index)]);
  }
  void SetObjectAt(int index, const std::any& value) override {
    SetAt(index, detail::ObjectForm<T>::FromObject(value));
  }
  int AddObject(const std::any& value) override {
    T item{};
    if (!detail::ObjectForm<T>::TryFromObject(value, item)) return -1;
    Add(std::move(item));
    return Count() - 1;
  }
  int IndexOfObject(const std::any& value) const override {
    T item{};
    if (!detail::ObjectForm<T>::TryFromObject(value, item)) return -1;
    return IndexOf(item);
  }
  void CopyTo(std::vector<T>&, int) const { throw System::NotImplementedException(); }

  // --- iteration (checked: a change during the walk throws) -----------------
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;
    const_iterator() = default;
    const T& operator*() const {
      Check();
      return _list->_items[_index];
    }
    const T* operator->() const { return &**this; }
    const_iterator& operator++() {
      Check();
      ++_index;
      return *this;
    }
    const_iterator operator++(int) {
      auto copy = *this;
      ++*this;
      return copy;
    }
    bool operator==(const const_iterator& other) const {
      Check();
      return _index == other._index || (AtEnd() && other.AtEnd());
    }

   private:
    friend class ListProperty;
    const_iterator(const ListProperty* list, std::size_t index)
        : _list(list), _index(index), _version(list->_version) {}
    bool AtEnd() const { return !_list || _index >= _list->_items.size(); }
    void Check() const {
      if (_list && _list->_version != _version) ThrowModified();
    }
    const ListProperty* _list = nullptr;
    std::size_t _index = 0;
    std::uint64_t _version = 0;
  };
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, _items.size()); }
  // A copy of the elements.
  std::vector<T> ToVector() const { return _items; }

 private:
  static std::any Object(const T& item) { return detail::ObjectForm<T>::ToObject(item); }
  [[noreturn]] static void ThrowModified() {
    throw System::InvalidOperationException(
        "Collection was modified; enumeration operation may not execute.");
  }
  void Touch() { ++_version; }
  void RaiseAdded(const T& item) { OnElementAdded.Raise(Object(item)); }
  void RaiseRemoved(int index, const T& item) { OnElementRemoved.Raise(index, Object(item)); }

  std::vector<T> _items;
  std::uint64_t _version = 0;
};

template <class T>
using ListPropertyPtr = std::shared_ptr<ListProperty<T>>;

}  // namespace UIBinding
