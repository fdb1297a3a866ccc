#pragma once
// The library's growable array: a list whose buffer (Items) and item count
// (Count) are public, so callers read and write slots directly, set Count
// themselves after refilling, and keep one array from one fill cycle to the
// next.
//
// Contract, briefly:
// - buffer lengths are powers of two (MathUtil::NextPowerOfTwo);
// - indexes are checked against the buffer only, never against Count;
// - several capacity operations replace the buffer without copying (their
//   callers refill it); removals reset the slot they vacate unless stated;
// - enumerations carry no version: they re-read Count and the buffer at each
//   step and simply see later changes.
// The array is a reference type in the application's model: it cannot be
// copied (Clone() makes the copy), only moved.
//
// Beyond the model: an index outside the buffer, or a Count that a caller set
// outside the buffer, raises IndexOutOfRangeException instead of touching
// memory out of bounds; growing a zero-length buffer (Capacity set to 0)
// grows it to 1 so that Add and Insert still store their item.
#include <algorithm>
#include <any>
#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/callbacks.h"
#include "core/collections/next_power_of_two.h"
#include "platform/runtime/equality.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Collections {

namespace detail {
// The live walk of the growable arrays for range-for, in every form they
// give (items, references, untyped values): each comparison with end()
// re-reads the container's Count, each dereference reads the current buffer
// through Read::Get(container, index).
template <class Container, class Read, class Value>
class LiveIterator {
 public:
  using difference_type = std::ptrdiff_t;
  using value_type = Value;
  LiveIterator() = default;
  LiveIterator(Container& container, std::int32_t index) : _container(&container), _index(index) {}
  decltype(auto) operator*() const { return Read::Get(*_container, _index); }
  LiveIterator& operator++() {
    ++_index;
    return *this;
  }
  LiveIterator operator++(int) {
    LiveIterator old = *this;
    ++_index;
    return old;
  }
  friend bool operator==(const LiveIterator& it, std::default_sentinel_t) {
    return it._index >= it._container->Count;
  }
  std::int32_t Index() const { return _index; }

 private:
  Container* _container = nullptr;
  std::int32_t _index = 0;
};
}  // namespace detail

template <class T>
class Array {
 public:
  using Buffer = std::vector<T>;
  using value_type = T;
  using reference = typename Buffer::reference;
  using const_reference = typename Buffer::const_reference;

  // The buffer; its length is the capacity. Slots 0 .. Count - 1 hold the items.
  Buffer Items;
  // Always 0; kept because callers see it.
  std::int32_t Start = 0;
  std::int32_t Count = 0;

  explicit Array(std::int32_t capacity)
      : Items(NewBuffer(MathUtil::NextPowerOfTwo(std::max(capacity, 1)))) {}
  explicit Array(const std::vector<T>& array)
      : Items(NewBuffer(MathUtil::NextPowerOfTwo(std::max(SizeOf(array), 1)))) {
    AddRange(array);
  }

  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;
  Array(Array&& other) noexcept
      : Items(std::move(other.Items)),
        Start(std::exchange(other.Start, 0)),
        Count(std::exchange(other.Count, 0)),
        _syncRoot(other._syncRoot.exchange(nullptr)) {}
  Array& operator=(Array&& other) noexcept {
    if (this != &other) {
      Items = std::move(other.Items);
      Start = std::exchange(other.Start, 0);
      Count = std::exchange(other.Count, 0);
      delete _syncRoot.exchange(other._syncRoot.exchange(nullptr));
    }
    return *this;
  }
  ~Array() { delete _syncRoot.load(); }

  // ---- capacity ----

  std::int32_t Capacity() const { return Length(); }
  // Always a fresh buffer of NextPowerOfTwo(value) default slots; nothing is
  // copied and Count is kept.
  void SetCapacity(std::int32_t value) { Items = NewBuffer(MathUtil::NextPowerOfTwo(value)); }

  // Grows to NextPowerOfTwo(size) keeping the Count items.
  void Increase(std::int32_t size) {
    if (Length() >= size) return;
    RequireCountInBuffer();
    Buffer fresh = NewBuffer(MathUtil::NextPowerOfTwo(size));
    std::move(Items.begin(), Items.begin() + Count, fresh.begin());
    Items = std::move(fresh);
  }
  // A fresh buffer (items not copied, Count kept) when too short.
  void EnsureCapacity(std::int32_t size) {
    if (Length() < size) SetCapacity(size);
  }
  // A fresh buffer when too short (items dropped); Count = size in every case.
  void Resize(std::int32_t size) {
    if (Length() < size) Items = NewBuffer(MathUtil::NextPowerOfTwo(size));
    Count = size;
  }
  void EnsureCapacityAndClearRest(std::int32_t size) {
    if (Length() < size) {
      SetCapacity(size);
    } else {
      ClearUnused();
    }
  }
  // When too short: a larger buffer keeping every old slot, with slots
  // Count .. size - 1 constructed. Otherwise, with removeUnused, the slots
  // from Count on are reset; else nothing (they count as initialised).
  template <class Constructor>
  void EnsureSizeAndInitialize(std::int32_t size, Constructor&& constructor, bool removeUnused) {
    if (Length() < size) {
      Buffer old = std::move(Items);
      try {
        SetCapacity(size);
      } catch (...) {
        Items = std::move(old);
        throw;
      }
      std::move(old.begin(), old.end(), Items.begin());
      for (std::int32_t i = std::max(Count, 0); i < size; ++i) Items[i] = constructor();
    } else if (removeUnused) {
      ClearUnused();
    }
  }

  // ---- element access ----

  reference operator[](std::int32_t index) { return Slot(index); }
  const_reference operator[](std::int32_t index) const { return Slot(index); }
  void Swap(std::int32_t indexA, std::int32_t indexB) {
    CheckSlot(indexA);
    CheckSlot(indexB);
    using std::swap;
    swap(Items[indexA], Items[indexB]);
  }
  reference Last() { return Slot(Count - 1); }
  const_reference Last() const { return Slot(Count - 1); }

  // ---- adding ----

  void Add(const T& item) {
    GrowForOneMore();
    Items[Count] = item;
    ++Count;
  }
  void Add(T&& item) {
    GrowForOneMore();
    Items[Count] = std::move(item);
    ++Count;
  }

  void Insert(std::int32_t index, T item) {
    if (index < 0 || index > Count) throw System::ArgumentOutOfRangeException("index");
    RequireCountInBuffer();
    if (Count < Length()) {
      std::move_backward(Items.begin() + index, Items.begin() + Count,
                         Items.begin() + Count + 1);
    } else {
      Buffer fresh = NewBuffer(Length() == 0 ? 1 : Wrap(std::int64_t{Length()} * 2));
      std::move(Items.begin(), Items.begin() + index, fresh.begin());
      std::move(Items.begin() + index, Items.begin() + Count, fresh.begin() + index + 1);
      Items = std::move(fresh);
    }
    Items[index] = std::move(item);
    ++Count;
  }

  void AddRange(const std::vector<T>& items) {
    if (&items == &Items) {  // the source is our own buffer: keep a copy of it
      std::vector<T> copy = items;
      AddRange(copy);
      return;
    }
    const std::int32_t n = SizeOf(items);
    ReserveForMore(n);
    std::copy(items.begin(), items.end(), Items.begin() + Count);
    Count += n;
  }
  void AddRange(const Array<T>& array) {
    array.RequireCountInBuffer();
    const std::int32_t n = array.Count;
    ReserveForMore(n);
    for (std::int32_t i = 0; i < n; ++i) Items[Count + i] = array.Items[i];
    Count += n;
  }

  // ---- removing ----

  // The last item, or the default value when empty. The slot keeps the value.
  T Pop() {
    if (Count <= 0) return T{};
    CheckSlot(Count - 1);
    --Count;
    return Items[Count];
  }

  bool Remove(const T& item) {
    const std::int32_t index = IndexOf(item);
    if (index < 0) return false;
    RemoveAt(index);
    return true;
  }

  // Removes keeping the order; the vacated last slot is reset.
  void RemoveAt(std::int32_t index) {
    CheckItemIndex(index);
    --Count;
    if (index < Count) {
      std::move(Items.begin() + index + 1, Items.begin() + Count + 1, Items.begin() + index);
    }
    Items[Count] = T{};
  }

  // Moves the last item into index (order not kept); the vacated slot is reset.
  void SwapRemove(std::int32_t index) {
    CheckItemIndex(index);
    --Count;
    if (index != Count) Items[index] = std::move(Items[Count]);
    Items[Count] = T{};
  }
  // Removes the first equal item by moving the last item into its slot; the
  // vacated last slot keeps its old value. For an array of int, SwapRemove(x)
  // is the index form (as overload resolution picks it in the model);
  // SwapRemoveItem names the item form in generic code.
  template <class U>
    requires std::same_as<U, T>
  void SwapRemove(const U& item) {
    SwapRemoveItem(item);
  }
  void SwapRemoveItem(const T& item) {
    const std::int32_t index = IndexOf(item);
    if (index < 0) return;
    --Count;
    Items[index] = Items[Count];
  }

  // ---- clearing ----

  void Clear() {
    ClearItems();
    Start = 0;
    Count = 0;
  }
  void ClearItems() {
    RequireCountInBuffer();
    std::fill(Items.begin(), Items.begin() + Count, T{});
  }
  void Reset() {
    Start = 0;
    Count = 0;
  }
  void ClearAll() {
    std::fill(Items.begin(), Items.end(), T{});
    Start = 0;
    Count = 0;
  }
  // The same as ClearAll; startIndex is not used.
  void Clear(std::int32_t /*startIndex*/) { ClearAll(); }
  void ClearUnused() {
    RequireCountInBuffer();
    std::fill(Items.begin() + Count, Items.end(), T{});
  }

  // ---- searching (the Count items, first match) ----

  std::int32_t IndexOf(const T& value) const {
    RequireCountInBuffer();
    for (std::int32_t i = 0; i < Count; ++i) {
      if (System::DefaultEquals<T>(Items[i], value)) return i;
    }
    return -1;
  }
  template <class Predicate>
    requires std::predicate<Predicate&, const T&>
  std::int32_t IndexOf(Predicate predicate) const {
    RequireCountInBuffer();
    for (std::int32_t i = 0; i < Count; ++i) {
      if (predicate(std::as_const(Items)[i])) return i;
    }
    return -1;
  }
  template <class C, class Predicate>
    requires std::predicate<Predicate&, const T&, const C&>
  std::int32_t IndexOf(const C& context, Predicate predicate) const {
    RequireCountInBuffer();
    for (std::int32_t i = 0; i < Count; ++i) {
      if (predicate(std::as_const(Items)[i], context)) return i;
    }
    return -1;
  }
  template <class Predicate>
    requires std::predicate<Predicate&, const T&>
  bool TryIndexOf(Predicate predicate, std::int32_t& index) const {
    index = IndexOf(std::move(predicate));
    return index >= 0;
  }
  bool TryIndexOf(FuncCallback<T, bool>& predicate, std::int32_t& index) const {
    index = IndexOf([&predicate](const T& item) { return predicate.Invoke(item); });
    return index >= 0;
  }
  bool Contains(const T& item) const { return IndexOf(item) >= 0; }

  // ---- copying out ----

  std::vector<T> ToArray() const {
    RequireCountInBuffer();
    return std::vector<T>(Items.begin(), Items.begin() + Count);
  }
  // Buffer slots 0 .. length - 1, whatever Count is.
  std::vector<T> ToArray(std::int32_t length) const {
    if (length < 0) throw System::OverflowException();
    if (length > Length()) {
      throw System::ArgumentException(
          "Source array was not long enough. Check the source index, length, and the "
          "array's lower bounds.");
    }
    return std::vector<T>(Items.begin(), Items.begin() + length);
  }
  // The destination's buffer is replaced (not copied) when too short; its
  // slots from Count on keep what they held.
  void CopyTo(Array<T>& destinationArray) const {
    RequireCountInBuffer();
    const std::int32_t n = Count;
    destinationArray.EnsureCapacity(n);
    if (&destinationArray != this) {
      std::copy(Items.begin(), Items.begin() + n, destinationArray.Items.begin());
    }
    destinationArray.Count = n;
  }
  // Moves the items to the destination without growing it; this array's
  // slots are not reset.
  void FlushTo(Array<T>& destinationArray) {
    RequireCountInBuffer();
    if (destinationArray.Length() < Count) throw DestinationTooShort();
    const std::int32_t n = Count;
    if (&destinationArray != this) {
      std::copy(Items.begin(), Items.begin() + n, destinationArray.Items.begin());
    }
    destinationArray.Count = n;
    Count = 0;
  }
  // The typed collection protocol's copy: the Count items to slots arrayIndex ..
  void CopyTo(std::vector<T>& array, std::int32_t arrayIndex) const {
    RequireCountInBuffer();
    if (arrayIndex < 0) throw System::ArgumentOutOfRangeException("arrayIndex");
    if (SizeOf(array) - arrayIndex < Count) throw DestinationTooShort();
    std::copy(Items.begin(), Items.begin() + Count, array.begin() + arrayIndex);
  }
  Array<T> Clone() const {
    RequireCountInBuffer();
    Array<T> clone(Length());
    std::copy(Items.begin(), Items.begin() + Count, clone.Items.begin());
    clone.Count = Count;
    return clone;
  }
  void Reverse() { Reverse(0, Count); }
  void Reverse(std::int32_t index, std::int32_t count) {
    if (index < 0) throw System::ArgumentOutOfRangeException("index");
    if (count < 0) throw System::ArgumentOutOfRangeException("length");
    if (Length() - index < count) {
      throw System::ArgumentException(
          "Offset and length were out of bounds for the array or count is greater than the "
          "number of elements from index to the end of the source collection.");
    }
    std::reverse(Items.begin() + index, Items.begin() + index + count);
  }

  // ---- enumeration ----

  // Walks the items re-reading Count and the buffer at every step: items
  // added meanwhile are visited, removals end it earlier. Once ended it stays
  // ended. Reset is not supported.
  class Enumerator {
   public:
    explicit Enumerator(const Array& array) : _array(&array) {}
    bool MoveNext() {
      if (_ended) return false;
      ++_index;
      if (_index < _array->Count) {
        _current = _array->Slot(_index);
        return true;
      }
      _ended = true;
      _current.reset();
      return false;
    }
    const T& Current() const {
      if (!_current) throw System::InvalidOperationException();
      return *_current;
    }
    [[noreturn]] void Reset() { throw System::NotSupportedException(); }
    void Dispose() {}

   private:
    const Array* _array;
    std::int32_t _index = -1;
    bool _ended = false;
    std::optional<T> _current;
  };
  Enumerator GetEnumerator() const { return Enumerator(*this); }

  // The same walk for range-for: each comparison with end() re-reads Count,
  // each dereference reads the current buffer.
  struct SlotRead {
    template <class A>
    static decltype(auto) Get(A& array, std::int32_t index) {
      return array.Slot(index);
    }
  };
  template <bool IsConst>
  using Iterator = detail::LiveIterator<std::conditional_t<IsConst, const Array, Array>, SlotRead, T>;
  Iterator<false> begin() { return {*this, 0}; }
  Iterator<true> begin() const { return {*this, 0}; }
  std::default_sentinel_t end() const { return {}; }

  // A lazy projection: each enumeration reads Count once, at its first step,
  // then yields selector(Items[i]) from the current buffer, calling the
  // selector once per step. Enumerate it any number of times.
  template <class Selector>
  class SelectSequence {
   public:
    using Result = std::remove_cvref_t<std::invoke_result_t<Selector&, const T&>>;

    SelectSequence(const Array& array, Selector selector)
        : _array(&array), _selector(std::move(selector)) {}

    class Enumerator {
     public:
      Enumerator(const Array& array, Selector& selector)
          : _array(&array), _selector(&selector) {}
      bool MoveNext() {
        if (_count < 0) _count = _array->Count;
        if (_index >= _count) return false;
        ++_index;
        if (_index < _count) {
          _current = (*_selector)(_array->Slot(_index));
          return true;
        }
        _current.reset();
        return false;
      }
      const Result& Current() const {
        if (!_current) throw System::InvalidOperationException();
        return *_current;
      }
      bool HasCurrent() const { return _current.has_value(); }
      [[noreturn]] void Reset() { throw System::NotSupportedException(); }
      void Dispose() {}

     private:
      const Array* _array;
      Selector* _selector;
      std::int32_t _count = -1;
      std::int32_t _index = -1;
      std::optional<Result> _current;
    };
    Enumerator GetEnumerator() { return Enumerator(*_array, _selector); }

    class Iterator {
     public:
      using difference_type = std::ptrdiff_t;
      using value_type = Result;
      Iterator() = default;
      explicit Iterator(SelectSequence& sequence) : _enumerator(sequence.GetEnumerator()) {
        _enumerator->MoveNext();
      }
      const Result& operator*() const { return _enumerator->Current(); }
      Iterator& operator++() {
        _enumerator->MoveNext();
        return *this;
      }
      void operator++(int) { ++*this; }
      friend bool operator==(const Iterator& it, std::default_sentinel_t) {
        return !it._enumerator || !it._enumerator->HasCurrent();
      }

     private:
      std::optional<Enumerator> _enumerator;
    };
    Iterator begin() { return Iterator(*this); }
    std::default_sentinel_t end() const { return {}; }

   private:
    const Array* _array;
    Selector _selector;
  };
  template <class Selector>
    requires std::invocable<Selector&, const T&>
  SelectSequence<Selector> Select(Selector selector) const {
    return SelectSequence<Selector>(*this, std::move(selector));
  }

  // ---- collection protocol ----

  std::int32_t size() const { return Count; }
  bool empty() const { return Count == 0; }
  bool IsReadOnly() const { return false; }
  bool IsFixedSize() const { return false; }
  bool IsSynchronized() const { return false; }
  // The object to lock for callers that synchronise on the array; created on
  // first request (concurrent first requests receive the same object). The
  // array itself never locks it.
  std::mutex& SyncRoot() const {
    std::mutex* root = _syncRoot.load(std::memory_order_acquire);
    if (root) return *root;
    auto* fresh = new std::mutex();
    if (_syncRoot.compare_exchange_strong(root, fresh, std::memory_order_acq_rel)) return *fresh;
    delete fresh;
    return *root;
  }

  // ---- untyped list protocol ----

  // The array seen as an untyped list whose values are std::any: a value is
  // taken when it holds a T (or, for reference element types, when it is
  // empty or holds nullptr); anything else fails with InvalidCastException
  // and changes nothing. Searches for a value that is no T find nothing.
  class UntypedList {
   public:
    explicit UntypedList(Array& array) : _array(&array) {}

    std::int32_t Count() const { return _array->Count; }
    bool IsReadOnly() const { return false; }
    bool IsFixedSize() const { return false; }
    bool IsSynchronized() const { return false; }
    std::mutex& SyncRoot() const { return _array->SyncRoot(); }

    std::any Get(std::int32_t index) const { return std::any(T((*_array)[index])); }
    void Set(std::int32_t index, const std::any& value) {
      T item = FromUntyped(value);
      (*_array)[index] = std::move(item);
    }
    // The new item's index.
    std::int32_t Add(const std::any& value) {
      _array->Add(FromUntyped(value));
      return _array->Count - 1;
    }
    void Insert(std::int32_t index, const std::any& value) {
      _array->Insert(index, FromUntyped(value));
    }
    void Remove(const std::any& value) {
      auto item = TryFromUntyped(value);
      if (item) _array->Remove(*item);
    }
    void RemoveAt(std::int32_t index) { _array->RemoveAt(index); }
    void Clear() { _array->Clear(); }
    bool Contains(const std::any& value) const { return IndexOf(value) >= 0; }
    std::int32_t IndexOf(const std::any& value) const {
      auto item = TryFromUntyped(value);
      return item ? _array->IndexOf(*item) : -1;
    }
    void CopyTo(std::vector<std::any>& array, std::int32_t arrayIndex) const {
      _array->RequireCountInBuffer();
      if (arrayIndex < 0) throw System::ArgumentOutOfRangeException("arrayIndex");
      if (static_cast<std::int64_t>(array.size()) - arrayIndex < _array->Count) {
        throw DestinationTooShort();
      }
      for (std::int32_t i = 0; i < _array->Count; ++i) array[arrayIndex + i] = Get(i);
    }

    // The same walk as the typed enumeration, each item as an untyped value.
    struct UntypedRead {
      static std::any Get(const Array& array, std::int32_t index) {
        return std::any(T(array.Slot(index)));
      }
    };
    using Iterator = detail::LiveIterator<const Array, UntypedRead, std::any>;
    Iterator begin() const { return Iterator(*_array, 0); }
    std::default_sentinel_t end() const { return {}; }

   private:
    static std::optional<T> TryFromUntyped(const std::any& value) {
      if (auto* item = std::any_cast<T>(&value)) return *item;
      if constexpr (requires { T(nullptr); }) {
        if (!value.has_value() || std::any_cast<std::nullptr_t>(&value)) return T(nullptr);
      }
      return std::nullopt;
    }
    static T FromUntyped(const std::any& value) {
      auto item = TryFromUntyped(value);
      if (!item) throw System::InvalidCastException();
      return std::move(*item);
    }
    Array* _array;
  };
  UntypedList Untyped() { return UntypedList(*this); }

  // A slot of the buffer, checked against the buffer only.
  reference Slot(std::int32_t index) {
    CheckSlot(index);
    return Items[static_cast<std::size_t>(index)];
  }
  const_reference Slot(std::int32_t index) const {
    CheckSlot(index);
    return Items[static_cast<std::size_t>(index)];
  }

 private:
  static std::int32_t SizeOf(const std::vector<T>& v) { return static_cast<std::int32_t>(v.size()); }
  std::int32_t Length() const { return SizeOf(Items); }
  static std::int32_t Wrap(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
  }
  // A buffer of that length; a negative length (a request above 2^30) fails
  // as the runtime's array creation does.
  static Buffer NewBuffer(std::int32_t length) {
    if (length < 0) throw System::OverflowException();
    return Buffer(static_cast<std::size_t>(length));
  }
  static System::ArgumentException DestinationTooShort() {
    return System::ArgumentException(
        "Destination array was not long enough. Check the destination index, length, and "
        "the array's lower bounds.");
  }
  void CheckSlot(std::int32_t index) const {
    if (index < 0 || index >= Length()) throw System::IndexOutOfRangeException();
  }
  void CheckItemIndex(std::int32_t index) const {
    RequireCountInBuffer();
    if (index < 0 || index >= Count) throw System::IndexOutOfRangeException();
  }
  void RequireCountInBuffer() const {
    if (Count < 0 || Count > Length()) throw System::IndexOutOfRangeException();
  }
  void GrowForOneMore() {
    RequireCountInBuffer();
    if (Count >= Length()) {
      Increase(Count == 0 ? 1 : Wrap(std::int64_t{Count} * 2));
      if (Count >= Length()) throw System::OverflowException();
    }
  }
  void ReserveForMore(std::int32_t n) {
    RequireCountInBuffer();
    const std::int64_t needed = std::int64_t{Count} + n;
    if (Length() < needed) {
      if (needed > INT32_MAX) throw System::OverflowException();
      Increase(static_cast<std::int32_t>(needed));
    }
  }

  mutable std::atomic<std::mutex*> _syncRoot{nullptr};
};

}  // namespace Quarn::Collections
