#pragma once
// Small tuples of two to five public fields A..E. Pairs compare element by
// element (each element's own equality, null-safe) and hash as
// hash(A) * 397 XOR hash(B) in wrapping 32-bit arithmetic; the other tuples
// define no equality. Indexers never reject an index: any index that names no
// earlier field selects the last one.
//
// C++ shape: Pair<T> is Pair<T, T> (the homogeneous forms of Pair, Trio and
// Quat get the typed indexer and, for Trio, Contains/IndexOf/Clear). The
// tuples with fields of different types read and write fields as untyped
// values through Item(index) and SetItem(index, value); a value of another
// type throws InvalidCastException and leaves the field unchanged.
// Tuple::New(a, b[, c[, d]]) makes a Pair, Trio or Quat.
#include <any>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "core/numeric/hash_code.h"
#include "platform/runtime/equality.h"
#include "platform/runtime/exceptions.h"

namespace Quarn {

namespace TupleDetail {
// The element type's own equality (the runtime's default, null-safe).
template <class T>
bool ElementEquals(const T& a, const T& b) {
  return System::DefaultEquals(a, b);
}

template <class T>
void SetFromAny(T& field, const std::any& value) {
  const T* typed = std::any_cast<T>(&value);
  if (typed == nullptr) throw System::InvalidCastException();
  field = *typed;
}
}  // namespace TupleDetail

template <class T1, class T2 = T1>
struct Pair {
  T1 A{};
  T2 B{};

  Pair() = default;
  Pair(T1 a, T2 b) : A(std::move(a)), B(std::move(b)) {}

  // 0 is A; every other index is B.
  T1& operator[](int index)
    requires std::same_as<T1, T2>
  {
    return index == 0 ? A : B;
  }
  const T1& operator[](int index) const
    requires std::same_as<T1, T2>
  {
    return index == 0 ? A : B;
  }

  bool Equals(const Pair& other) const {
    return TupleDetail::ElementEquals(A, other.A) && TupleDetail::ElementEquals(B, other.B);
  }
  // hash(A) * 397 XOR hash(B); a null reference element throws.
  std::int32_t GetHashCode() const {
    const auto a = static_cast<std::uint32_t>(DefaultHashCode(A));
    const auto b = static_cast<std::uint32_t>(DefaultHashCode(B));
    return static_cast<std::int32_t>((a * 397u) ^ b);
  }
  friend bool operator==(const Pair& x, const Pair& y) { return x.Equals(y); }
};

template <class T1, class T2 = T1, class T3 = T1>
struct Trio {
  T1 A{};
  T2 B{};
  T3 C{};

  Trio() = default;
  Trio(T1 a, T2 b, T3 c) : A(std::move(a)), B(std::move(b)), C(std::move(c)) {}

  static constexpr bool kSame = std::same_as<T1, T2> && std::same_as<T1, T3>;

  // 0 A, 1 B; every other index is C.
  T1& operator[](int index)
    requires kSame
  {
    return index == 0 ? A : index == 1 ? B : C;
  }
  const T1& operator[](int index) const
    requires kSame
  {
    return index == 0 ? A : index == 1 ? B : C;
  }
  bool Contains(const T1& value) const
    requires kSame
  {
    return IndexOf(value) >= 0;
  }
  // 0, 1 or 2 for the first field equal to value; -1 when none is.
  std::int32_t IndexOf(const T1& value) const
    requires kSame
  {
    if (TupleDetail::ElementEquals(A, value)) return 0;
    if (TupleDetail::ElementEquals(B, value)) return 1;
    if (TupleDetail::ElementEquals(C, value)) return 2;
    return -1;
  }
  void Clear()
    requires kSame
  {
    A = T1{};
    B = T1{};
    C = T1{};
  }

  // Untyped access, for the forms with different field types.
  std::any Item(int index) const {
    if (index == 0) return A;
    if (index == 1) return B;
    return C;
  }
  void SetItem(int index, const std::any& value) {
    if (index == 0) TupleDetail::SetFromAny(A, value);
    else if (index == 1) TupleDetail::SetFromAny(B, value);
    else TupleDetail::SetFromAny(C, value);
  }
};

template <class T1, class T2 = T1, class T3 = T1, class T4 = T1>
struct Quat {
  T1 A{};
  T2 B{};
  T3 C{};
  T4 D{};

  Quat() = default;
  Quat(T1 a, T2 b, T3 c, T4 d) : A(std::move(a)), B(std::move(b)), C(std::move(c)), D(std::move(d)) {}

  static constexpr bool kSame =
      std::same_as<T1, T2> && std::same_as<T1, T3> && std::same_as<T1, T4>;

  // 0 A, 1 B, 2 C; every other index is D.
  T1& operator[](int index)
    requires kSame
  {
    return index == 0 ? A : index == 1 ? B : index == 2 ? C : D;
  }
  const T1& operator[](int index) const
    requires kSame
  {
    return index == 0 ? A : index == 1 ? B : index == 2 ? C : D;
  }

  std::any Item(int index) const {
    if (index == 0) return A;
    if (index == 1) return B;
    if (index == 2) return C;
    return D;
  }
  void SetItem(int index, const std::any& value) {
    if (index == 0) TupleDetail::SetFromAny(A, value);
    else if (index == 1) TupleDetail::SetFromAny(B, value);
    else if (index == 2) TupleDetail::SetFromAny(C, value);
    else TupleDetail::SetFromAny(D, value);
  }
};

template <class T1, class T2, class T3, class T4, class T5>
struct Penta {
  T1 A{};
  T2 B{};
  T3 C{};
  T4 D{};
  T5 E{};

  Penta() = default;
  Penta(T1 a, T2 b, T3 c, T4 d, T5 e)
      : A(std::move(a)), B(std::move(b)), C(std::move(c)), D(std::move(d)), E(std::move(e)) {}

  // 0 A, 1 B, 2 C, 3 D; every other index is E.
  std::any Item(int index) const {
    switch (index) {
      case 0: return A;
      case 1: return B;
      case 2: return C;
      case 3: return D;
      default: return E;
    }
  }
  void SetItem(int index, const std::any& value) {
    switch (index) {
      case 0: TupleDetail::SetFromAny(A, value); break;
      case 1: TupleDetail::SetFromAny(B, value); break;
      case 2: TupleDetail::SetFromAny(C, value); break;
      case 3: TupleDetail::SetFromAny(D, value); break;
      default: TupleDetail::SetFromAny(E, value); break;
    }
  }
};

struct Tuple {
  template <class T1, class T2>
  static Pair<T1, T2> New(T1 a, T2 b) {
    return {std::move(a), std::move(b)};
  }
  template <class T1, class T2, class T3>
  static Trio<T1, T2, T3> New(T1 a, T2 b, T3 c) {
    return {std::move(a), std::move(b), std::move(c)};
  }
  template <class T1, class T2, class T3, class T4>
  static Quat<T1, T2, T3, T4> New(T1 a, T2 b, T3 c, T4 d) {
    return {std::move(a), std::move(b), std::move(c), std::move(d)};
  }
};

}  // namespace Quarn

template <class T1, class T2>
struct std::hash<Quarn::Pair<T1, T2>> {
  std::size_t operator()(const Quarn::Pair<T1, T2>& p) const {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(p.GetHashCode()));
  }
};
