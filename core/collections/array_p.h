#pragma once
// ArrayP<T>: a growable array of object references whose searches and
// removals compare by identity (the same object), never by the element
// type's own equality. It is an Array<Pointer<T>>: every operation of the
// growable array works on the wrappers (indexer, Pop, RemoveAt, capacity,
// copying, Select); the members below take and give the references.
//
// Iteration (range-for, GetEnumerator) yields the references with the
// growable array's live semantics. The typed list protocol's item access is
// GetItem/SetItem (the indexer stays the wrappers'); Untyped() is the untyped
// list protocol over std::any holding std::shared_ptr<T> (or nothing for
// none).
#include <any>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/collections/array.h"
#include "core/event_arguments.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Collections {

template <class T>
class ArrayP : public Array<Pointer<T>> {
  using Base = Array<Pointer<T>>;

 public:
  using Ref = std::shared_ptr<T>;

  explicit ArrayP(std::int32_t capacity) : Base(capacity) {}

  using Base::Add;
  using Base::AddRange;
  using Base::CopyTo;
  using Base::IndexOf;
  using Base::Insert;
  using Base::Remove;
  using Base::SwapRemove;
  using Base::Contains;

  void Add(const Ref& item) { Base::Add(Pointer<T>{item}); }
  // Stores in slot Count without a capacity check (callers guarantee room;
  // a full buffer raises the indexer's error).
  void AddUnchecked(const Ref& item) {
    this->Slot(this->Count) = Pointer<T>{item};
    ++this->Count;
  }
  void Insert(std::int32_t index, const Ref& item) { Base::Insert(index, Pointer<T>{item}); }
  void AddRange(const std::vector<Ref>& items) {
    const auto n = static_cast<std::int64_t>(items.size());
    const std::int64_t needed = std::int64_t{this->Count} + n;
    if (needed > INT32_MAX) throw System::OverflowException();
    if (this->Capacity() < needed) this->Increase(static_cast<std::int32_t>(needed));
    for (std::int64_t i = 0; i < n; ++i) {
      this->Slot(this->Count + static_cast<std::int32_t>(i)) =
          Pointer<T>{items[static_cast<std::size_t>(i)]};
    }
    this->Count = static_cast<std::int32_t>(needed);
  }

  // The first slot holding this very object (or none for none); order kept.
  bool Remove(const Ref& item) {
    const std::int32_t index = IndexOf(item);
    if (index < 0) return false;
    this->RemoveAt(index);
    return true;
  }
  // The last reference moves into the found slot; the vacated last slot
  // keeps its old value. An absent item changes nothing.
  void SwapRemove(const Ref& item) {
    const std::int32_t index = IndexOf(item);
    if (index < 0) return;
    --this->Count;
    this->Slot(index) = this->Slot(this->Count);
  }

  std::int32_t IndexOf(const Ref& item) const {
    CheckCount();
    for (std::int32_t i = 0; i < this->Count; ++i) {
      if (this->Slot(i).Item == item) return i;
    }
    return -1;
  }
  template <class Predicate>
    requires(std::predicate<Predicate&, const Ref&> &&
             !std::predicate<Predicate&, const Pointer<T>&>)
  std::int32_t IndexOf(Predicate predicate) const {
    CheckCount();
    for (std::int32_t i = 0; i < this->Count; ++i) {
      if (predicate(std::as_const(this->Slot(i).Item))) return i;
    }
    return -1;
  }
  bool Contains(const Ref& item) const { return IndexOf(item) >= 0; }

  // Reference i to slot startIndex + i, one at a time: a destination too
  // short fails at the first slot that does not fit, the earlier ones written.
  void CopyTo(std::vector<Ref>& destinationArray, std::int32_t startIndex) const {
    CheckCount();
    for (std::int32_t i = 0; i < this->Count; ++i) {
      const std::int64_t slot = std::int64_t{startIndex} + i;
      if (slot < 0 || slot >= static_cast<std::int64_t>(destinationArray.size())) {
        throw System::IndexOutOfRangeException();
      }
      destinationArray[static_cast<std::size_t>(slot)] = this->Slot(i).Item;
    }
  }

  // The typed list protocol's item access: the reference in buffer slot
  // index (checked against the buffer only).
  const Ref& GetItem(std::int32_t index) const { return this->Slot(index).Item; }
  void SetItem(std::int32_t index, Ref item) { this->Slot(index).Item = std::move(item); }

  // ---- enumeration over the references ----

  class Enumerator {
   public:
    explicit Enumerator(const ArrayP& array) : _inner(array.Base::GetEnumerator()) {}
    bool MoveNext() { return _inner.MoveNext(); }
    const Ref& Current() const { return _inner.Current().Item; }
    [[noreturn]] void Reset() { throw System::NotSupportedException(); }
    void Dispose() {}

   private:
    typename Base::Enumerator _inner;
  };
  Enumerator GetEnumerator() const { return Enumerator(*this); }

  // The growable array's live walk, giving the references.
  struct RefRead {
    static const Ref& Get(const ArrayP& array, std::int32_t index) { return array.GetItem(index); }
  };
  using Iterator = detail::LiveIterator<const ArrayP, RefRead, Ref>;
  Iterator begin() const { return Iterator(*this, 0); }
  std::default_sentinel_t end() const { return {}; }

  // ---- untyped list protocol ----

  // Values are std::any holding a Ref; none is an empty any, an any holding
  // nullptr or an empty Ref. Add, Set and Remove of anything else fail with
  // InvalidCastException and change nothing; Contains and IndexOf count it
  // as none. Insert is not implemented.
  class UntypedList {
   public:
    explicit UntypedList(ArrayP& array) : _array(&array) {}

    std::int32_t Count() const { return _array->Count; }
    bool IsReadOnly() const { return false; }
    bool IsFixedSize() const { return false; }
    bool IsSynchronized() const { return false; }
    std::mutex& SyncRoot() const { return _array->SyncRoot(); }

    std::any Get(std::int32_t index) const { return std::any(_array->GetItem(index)); }
    void Set(std::int32_t index, const std::any& value) {
      Ref item = FromUntyped(value);
      _array->SetItem(index, std::move(item));
    }
    std::int32_t Add(const std::any& value) {
      _array->Add(FromUntyped(value));
      return _array->Count - 1;
    }
    [[noreturn]] void Insert(std::int32_t /*index*/, const std::any& /*value*/) {
      throw System::NotImplementedException();
    }
    void Remove(const std::any& value) { _array->Remove(FromUntyped(value)); }
    void RemoveAt(std::int32_t index) { _array->RemoveAt(index); }
    void Clear() { _array->Clear(); }
    bool Contains(const std::any& value) const { return IndexOf(value) >= 0; }
    std::int32_t IndexOf(const std::any& value) const {
      return _array->IndexOf(TryFromUntyped(value).value_or(nullptr));
    }
    void CopyTo(std::vector<std::any>& array, std::int32_t arrayIndex) const {
      _array->CheckCount();
      for (std::int32_t i = 0; i < _array->Count; ++i) {
        const std::int64_t slot = std::int64_t{arrayIndex} + i;
        if (slot < 0 || slot >= static_cast<std::int64_t>(array.size())) {
          throw System::IndexOutOfRangeException();
        }
        array[static_cast<std::size_t>(slot)] = Get(i);
      }
    }

    struct UntypedRead {
      static std::any Get(const ArrayP& array, std::int32_t index) {
        return std::any(array.GetItem(index));
      }
    };
    using Iterator = detail::LiveIterator<const ArrayP, UntypedRead, std::any>;
    Iterator begin() const { return Iterator(*_array, 0); }
    std::default_sentinel_t end() const { return {}; }

   private:
    static std::optional<Ref> TryFromUntyped(const std::any& value) {
      if (!value.has_value() || std::any_cast<std::nullptr_t>(&value)) return Ref();
      if (auto* item = std::any_cast<Ref>(&value)) return *item;
      return std::nullopt;
    }
    static Ref FromUntyped(const std::any& value) {
      auto item = TryFromUntyped(value);
      if (!item) throw System::InvalidCastException();
      return std::move(*item);
    }
    ArrayP* _array;
  };
  UntypedList Untyped() { return UntypedList(*this); }

 private:
  void CheckCount() const {
    if (this->Count < 0 || this->Count > this->Capacity()) {
      throw System::IndexOutOfRangeException();
    }
  }
};

}  // namespace Quarn::Collections
