#pragma once
// The random and ordering members of ArrayExt: Random, RandomExcept,
// RandomRange, RemoveRandom, RemoveRandomExcept, Shuffle, Quicksort, and the
// random-key order other libraries use (OrderByRandomKey).
//
// Every draw is one call of the current device's shared engine generator
// over (0, n), an integer in [0, n); the number and order of draws are part
// of the contract (devices seeded alike must draw alike).
//
// Which form applies depends on the declared kind of the source, as in the
// model. Here:
// - Random(std::vector) is the array (and list) form: default when empty, one
//   draw otherwise (also for one element); a none source (pointer,
//   shared_ptr, optional) fails with NullReferenceException.
// - Random(Array<T>) and RandomIndexed(any indexed container) are the
//   indexed-list form: none fails with ArgumentNullException "list", empty
//   with InvalidOperationException.
// - Random(any other sequence) and RandomEnumerable(any source) are the
//   enumerable form: the candidates copied out with ToArray; no draw for zero
//   or one candidate.
// RandomExcept picks its form from the second argument: a sequence of
// excluded values (set difference), a predicate (excluded when true), or one
// element of a reference type (identity).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/collections/array.h"
#include "core/collections/array_ext.h"
#include "core/collections/array_ext_lazy.h"
#include "platform/engine/device/engine_random.h"
#include "platform/runtime/equality.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Collections::ArrayExt {

namespace randomdetail {

// Draw(n): one call of the engine's integer range over (0, n).
inline std::int32_t Draw(std::int32_t n) { return Eng::Random::Range(0, n); }

template <class T>
struct IsArray : std::false_type {};
template <class T>
struct IsArray<Array<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// The container behind a source that may be absent (nullptr when none).
template <class S>
const auto* TargetOf(const S& source) {
  if constexpr (NullableSource<S>) {
    return Target(source);
  } else {
    return &source;
  }
}
template <class S>
using ContainerOf = std::remove_cvref_t<decltype(*TargetOf(std::declval<const S&>()))>;

// Count and checked indexed access of an indexed container.
template <class C>
std::int32_t CountOf(const C& list) {
  if constexpr (IsArray<C>::value) {
    return list.Count;
  } else {
    return detail::Size32(list.size());
  }
}
template <class C>
decltype(auto) At(C& list, std::int32_t index) {
  if constexpr (IsArray<std::remove_const_t<C>>::value) {
    if (index < 0 || index >= list.Count) throw System::IndexOutOfRangeException();
    return list[index];
  } else {
    detail::CheckIndex(index, list.size());
    return list[static_cast<std::size_t>(index)];
  }
}

template <class T>
bool SameObject(const T& a, const T& b) {
  if constexpr (requires { a.get(); }) {
    return a.get() == b.get();
  } else {
    return a == b;
  }
}

template <class F>
bool IsNullCallback(const F& f) {
  if constexpr (std::is_pointer_v<F> || lazy::IsStdFunction<F>::value) {
    return !f;
  } else {
    return false;
  }
}

// The enumerable pick over candidates already copied out: none for zero,
// the only one for one (no draw), else the element at one draw.
template <class E>
std::optional<E> PickFrom(const std::vector<E>& candidates) {
  if (candidates.empty()) return std::nullopt;
  if (candidates.size() == 1) return candidates[0];
  return At(candidates, Draw(detail::Size32(candidates.size())));
}

// The distinct elements of list, in order of first occurrence, equal to no
// element of except.
template <class L, class X>
auto Difference(const L& list, const X& except) {
  using E = detail::ElementOf<const L>;
  std::vector<E> excluded;
  for (const auto& e : except) excluded.push_back(e);
  std::vector<E> result;
  auto contains = [](const std::vector<E>& v, const E& e) {
    return std::any_of(v.begin(), v.end(), [&](const E& x) { return System::DefaultEquals<E>(x, e); });
  };
  for (const auto& e : list) {
    if (contains(excluded, e) || contains(result, e)) continue;
    result.push_back(e);
  }
  return result;
}

template <class L, class X>
auto PickExceptValues(const L& list, const X& except) {
  const auto* target = TargetOf(list);
  if (!target) throw System::ArgumentNullException("list");
  const auto* excluded = TargetOf(except);
  if (!excluded) throw System::ArgumentNullException("except");
  return PickFrom(Difference(*target, *excluded));
}

template <class L, class P>
auto PickExceptPredicate(const L& list, const P& excludePredicate) {
  const auto* target = TargetOf(list);
  if (!target) throw System::ArgumentNullException("list");
  if (IsNullCallback(excludePredicate)) throw System::ArgumentNullException("excludePredicate");
  using E = detail::ElementOf<const ContainerOf<L>>;
  auto kept = Where(*target, [&excludePredicate](const E& e) { return !excludePredicate(e); });
  return PickFrom(ToArray(kept));
}

template <class L, class E>
auto PickExceptItem(const L& list, const E& item) {
  const auto* target = TargetOf(list);
  if (!target) throw System::ArgumentNullException("list");
  auto kept = Where(*target, [&item](const E& e) { return !SameObject(e, item); });
  return PickFrom(ToArray(kept));
}

// A sequence of values, or a none-able reference to one.
template <class X>
constexpr bool IsSequenceArgument() {
  if constexpr (detail::Enumerable<const X>) {
    return true;
  } else if constexpr (NullableSource<X>) {
    return detail::Enumerable<const ContainerOf<X>>;
  } else {
    return false;
  }
}

template <class L, class X>
auto PickExcept(const L& list, const X& second) {
  using C = ContainerOf<L>;
  using E = detail::ElementOf<const C>;
  if constexpr (std::is_convertible_v<const X&, const E&> && !IsSequenceArgument<X>()) {
    static_assert(requires(const E& e) { e.get(); } || std::is_pointer_v<E>,
                  "the one-value form excludes by identity: elements must be references");
    return PickExceptItem(list, static_cast<const E&>(second));
  } else if constexpr (std::is_invocable_r_v<bool, const X&, const E&>) {
    return PickExceptPredicate(list, second);
  } else {
    return PickExceptValues(list, second);
  }
}

}  // namespace randomdetail

// ---- Random ----

// The array and list form: default when empty, else the element at
// Draw(Length) (one draw, also for a single element).
template <class T>
T Random(const std::vector<T>& list) {
  if (list.empty()) return T{};
  return randomdetail::At(list, randomdetail::Draw(detail::Size32(list.size())));
}

// The indexed-list form: none fails with ArgumentNullException "list", an
// empty list with InvalidOperationException; else the element at Draw(Count).
template <class L>
auto RandomIndexed(const L& list) {
  const auto* target = randomdetail::TargetOf(list);
  if (!target) throw System::ArgumentNullException("list");
  const std::int32_t count = randomdetail::CountOf(*target);
  if (count < 1) {
    throw System::InvalidOperationException(
        "Can not get a random element from an empty enumerable!");
  }
  using E = std::remove_cvref_t<decltype(randomdetail::At(*target, 0))>;
  return E(randomdetail::At(*target, randomdetail::Draw(count)));
}
template <class T>
T Random(const Array<T>& list) {
  return RandomIndexed(list);
}

// The enumerable form: the elements copied out (ToArray); default when none,
// the only one when one (no draw), else the array form over the copy. None
// fails with ArgumentNullException "enumerable".
template <class S>
auto RandomEnumerable(const S& enumerable) {
  const auto* target = randomdetail::TargetOf(enumerable);
  if (!target) throw System::ArgumentNullException("enumerable");
  using E = detail::ElementOf<const randomdetail::ContainerOf<S>>;
  auto candidates = randomdetail::PickFrom<E>(ToArray(*target));
  return candidates ? *candidates : E{};
}

template <class S>
  requires(!randomdetail::IsVector<std::remove_cvref_t<S>>::value &&
           !randomdetail::IsArray<std::remove_cvref_t<S>>::value)
auto Random(const S& source) {
  if constexpr (NullableSource<S>) {
    using C = randomdetail::ContainerOf<S>;
    if constexpr (randomdetail::IsVector<C>::value) {
      const auto* target = Target(source);
      if (!target) throw System::NullReferenceException();
      return Random(*target);
    } else if constexpr (randomdetail::IsArray<C>::value) {
      return RandomIndexed(source);
    } else {
      return RandomEnumerable(source);
    }
  } else {
    return RandomEnumerable(source);
  }
}

// ---- RandomExcept ----

// A random element of list that is not excluded by the second argument:
// - a sequence (or an array) of values: the distinct elements of list, in
//   order of first occurrence, equal to none of them (none list: "list",
//   none except: "except");
// - a predicate: the elements for which it is false (duplicates kept; the
//   predicate runs twice per element, as the candidates are copied out with
//   ToArray); none: "excludePredicate";
// - one element of a reference type: every element but that very object.
// Default when no candidate, the only one without a draw, else one draw.
template <class L, class X>
auto RandomExcept(const L& list, const X& second) {
  using E = detail::ElementOf<const randomdetail::ContainerOf<L>>;
  auto picked = randomdetail::PickExcept(list, second);
  return picked ? *picked : E{};
}

// ---- RandomRange ----

// count distinct picks (default equality) in pick order; when the array is
// shorter than count, all its elements in order and no draw. With fewer
// distinct values than count, the later picks append default.
template <class T>
std::vector<T> RandomRange(const std::vector<T>& list, std::int32_t count) {
  std::vector<T> result;
  if (detail::Size32(list.size()) < count) {
    result = list;
    return result;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    result.push_back(RandomExcept(list, [&result](const T& e) {
      return std::any_of(result.begin(), result.end(),
                         [&](const T& x) { return System::DefaultEquals<T>(x, e); });
    }));
  }
  return result;
}

// ---- RemoveRandom ----

// x = Random(list) (default for an empty list), then the first element equal
// to x is removed; returns x.
template <class T>
T RemoveRandom(std::vector<T>& list) {
  T x = Random(list);
  if (!list.empty()) {
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const T& e) { return System::DefaultEquals<T>(e, x); });
    if (it != list.end()) list.erase(it);
  }
  return x;
}

// x = RandomExcept(list, except); the first element equal to x is removed;
// returns x. When no element is a candidate, x is default and nothing is
// removed (an excluded element equal to default stays).
template <class T, class X>
T RemoveRandomExcept(std::vector<T>& list, const X& except) {
  auto picked = randomdetail::PickExcept(list, except);
  if (!picked) return T{};
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const T& e) { return System::DefaultEquals<T>(e, *picked); });
  if (it != list.end()) list.erase(it);
  return *picked;
}

// ---- Shuffle ----

// From the end: while n > 1, k = Draw(n), exchange k and n - 1, n = n - 1.
// Count - 1 draws: Draw(Count), Draw(Count - 1), ..., Draw(2).
template <class L>
void Shuffle(L& list) {
  using std::swap;
  for (std::int32_t n = randomdetail::CountOf(list); n > 1; --n) {
    const std::int32_t k = randomdetail::Draw(n);
    auto& a = randomdetail::At(list, k);
    auto& b = randomdetail::At(list, n - 1);
    swap(a, b);
  }
}

// ---- Quicksort ----

// Sorts [left, right] in place: the pivot is the element at (left + right) / 2,
// read once per partition pass; the comparer gets the element first and the
// pivot second. Not stable. The right part is sorted by the loop, the left
// part by recursion.
template <class L, class Comparer>
void Quicksort(L& elements, std::int32_t left, std::int32_t right, Comparer comparer) {
  using std::swap;
  if (right < left) return;
  do {
    const auto mid = static_cast<std::int32_t>((std::int64_t{left} + right) / 2);
    const auto pivot = randomdetail::At(elements, mid);
    std::int32_t i = left;
    std::int32_t j = right;
    while (i <= j) {
      while (comparer(std::as_const(randomdetail::At(elements, i)), pivot) < 0) ++i;
      while (comparer(std::as_const(randomdetail::At(elements, j)), pivot) > 0) --j;
      if (i <= j) {
        if (i != j) swap(randomdetail::At(elements, i), randomdetail::At(elements, j));
        ++i;
        --j;
      }
    }
    if (left < j) Quicksort(elements, left, j, comparer);
    left = i;
  } while (left < right);
}
// The whole array or list; for Array<T>, its first Count items.
template <class L, class Comparer>
  requires(!std::is_integral_v<Comparer>)
void Quicksort(L& elements, Comparer comparer) {
  Quicksort(elements, 0, randomdetail::CountOf(elements) - 1, std::move(comparer));
}

// ---- random-key orders ----

// A copy of the source ordered by a random key per element: the keys are
// drawn first, one per element in source order (drawKey(), by default the
// engine generator's value in [0, 1]), then the copy is stably sorted by key
// (equal keys keep source order).
template <class S, class DrawKey>
auto OrderByRandomKey(const S& source, DrawKey drawKey) {
  using E = detail::ElementOf<const S>;
  using K = std::remove_cvref_t<std::invoke_result_t<DrawKey&>>;
  std::vector<std::pair<K, E>> keyed;
  for (const auto& e : source) {
    K key = drawKey();
    keyed.emplace_back(std::move(key), e);
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<E> result;
  result.reserve(keyed.size());
  for (auto& [key, e] : keyed) result.push_back(std::move(e));
  return result;
}
template <class S>
auto OrderByRandomKey(const S& source) {
  return OrderByRandomKey(source, [] { return Eng::Random::Value(); });
}

}  // namespace Quarn::Collections::ArrayExt
