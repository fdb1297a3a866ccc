#pragma once
// Payloads of the application's events and small shared cells.
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/runtime/type_registry.h"
#include "platform/runtime/value_text.h"

namespace Quarn {

namespace detail {
// A reference argument (shared_ptr<U>) is named after U.
template <class T>
struct TypeArgument {
  using type = T;
};
template <class U>
struct TypeArgument<std::shared_ptr<U>> {
  using type = U;
};
}  // namespace detail

// The payload of every event that reports a changed value. Converts to the
// new value.
template <class T>
struct ChangedEventArgument {
  SYSTEM_GENERIC_STRUCT(ChangedEventArgument, "Quarn.ChangedEventArgument`1")
  SYSTEM_TYPE_ARGUMENTS(typename detail::TypeArgument<T>::type)

  T OldValue{};
  T NewValue{};

  ChangedEventArgument() = default;
  ChangedEventArgument(T oldValue, T newValue)
      : OldValue(std::move(oldValue)), NewValue(std::move(newValue)) {}

  operator T() const { return NewValue; }  // NOLINT: implicit by design

  // The full name of this type, then "OldValue:" and " NewValue:" with the
  // values' texts: "Quarn.ChangedEventArgument`1[System.Int32]OldValue:3 NewValue:5"
  // (with T registered; else the C++ name stands for the type).
  std::string ToString() const {
    return System::FullTypeNameOf(*this) + "OldValue:" + System::ValueText(OldValue) +
           " NewValue:" + System::ValueText(NewValue);
  }
};

// A step of a procedure: not finished yet, or finished with its result.
template <class T>
struct ProcedureEventArgument {
  bool Isfinished = false;
  T Result{};

  ProcedureEventArgument() = default;
  ProcedureEventArgument(bool isfinished, T result)
      : Isfinished(isfinished), Result(std::move(result)) {}

  bool IsStarted() const { return !Isfinished; }
  static ProcedureEventArgument NewStart() { return ProcedureEventArgument(false, T{}); }
  static ProcedureEventArgument NewFinished(T result) {
    return ProcedureEventArgument(true, std::move(result));
  }
};

// HandledEventArgument<> carries only the handled flag;
// HandledEventArgument<T, T2> also its sender and a context.
template <class T = void, class T2 = void>
struct HandledEventArgument {
  HandledEventArgument() = default;
  HandledEventArgument(T sender, T2 context)
      : _sender(std::move(sender)), Context(std::move(context)) {}

  const T& Sender() const { return _sender; }

 private:
  T _sender{};

 public:
  T2 Context{};
  bool IsHandled = false;
};

template <>
struct HandledEventArgument<void, void> {
  bool IsHandled = false;
};

namespace detail {
template <class T>
concept HasGetHashCode = requires(const T& t) {
  { t.GetHashCode() } -> std::convertible_to<int>;
};
}  // namespace detail

// A cell around one object, compared by the identity of the object it holds.
template <class T>
struct Pointer {
  std::shared_ptr<T> Item;

  bool operator==(const Pointer& other) const { return Item == other.Item; }

  // The item's own hash (its GetHashCode when it has one, else its identity);
  // 0 for an empty cell.
  std::size_t GetHashCode() const {
    if (!Item) return 0;
    if constexpr (detail::HasGetHashCode<T>) {
      return static_cast<std::size_t>(Item->GetHashCode());
    } else {
      return std::hash<const T*>{}(Item.get());
    }
  }
};

// A shared box around one replaceable object: every holder of the box sees
// the same Item. Held through std::shared_ptr<RefPointer<T>>.
template <class T>
class RefPointer {
 public:
  std::shared_ptr<T> Item;
};

struct EventArgumentUtil {
  template <class T>
  static ChangedEventArgument<T> NewChange(T oldValue, T newValue) {
    return ChangedEventArgument<T>(std::move(oldValue), std::move(newValue));
  }
};

}  // namespace Quarn

template <class T>
struct std::hash<Quarn::Pointer<T>> {
  std::size_t operator()(const Quarn::Pointer<T>& p) const { return p.GetHashCode(); }
};
