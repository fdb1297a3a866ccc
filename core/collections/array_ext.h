#pragma once
// Eager extension operations on plain arrays, lists, enumerables, queues and
// the growable Array<T>.
//
// How the sources map here:
// - a plain array and a standard list are both std::vector<T> (values). The
//   operations that build an array take it by const reference and return a
//   new vector; where the model returns "the same array", the result holds
//   the same elements (ToArray(array) returns the very vector, by reference).
// - a source that may be absent is passed as a pointer, std::shared_ptr or
//   std::optional of the container; the operations that tolerate an absent
//   source accept those and treat an empty one as none. The others take a
//   reference, so an absent source cannot reach them.
// - an enumerable is anything range-for can walk; an untyped enumerable is a
//   range of std::any, or of std::shared_ptr to a base class.
// - where one name meant two different things for arrays and lists, the list
//   form got its own name: EnsureListCapacity (appends defaults) next to
//   EnsureCapacity (a new array of defaults). AddUnique is the in-place form
//   for both (an array caller's array becomes the array form's result).
// - element equality is System::DefaultEquals, an element's text
//   System::ValueText.
#include <algorithm>
#include <any>
#include <concepts>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/callbacks.h"
#include "core/collections/array.h"
#include "core/collections/array_element.h"
#include "core/collections/next_power_of_two.h"
#include "platform/runtime/equality.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/value_text.h"

namespace Quarn::Collections::ArrayExt {

namespace detail {

template <class R>
concept Enumerable = requires(R& r) {
  std::begin(r);
  std::end(r);
};
template <class R>
using ElementOf = std::remove_cvref_t<decltype(*std::begin(std::declval<R&>()))>;

template <class S>
struct NullableTraits {
  static constexpr bool value = false;
};
template <class C>
struct NullableTraits<C*> {
  static constexpr bool value = true;
  using Container = std::remove_const_t<C>;
  static const Container* Get(C* s) { return s; }
};
template <class C>
struct NullableTraits<std::shared_ptr<C>> {
  static constexpr bool value = true;
  using Container = std::remove_const_t<C>;
  static const Container* Get(const std::shared_ptr<C>& s) { return s.get(); }
};
template <class C>
struct NullableTraits<std::optional<C>> {
  static constexpr bool value = true;
  using Container = C;
  static const Container* Get(const std::optional<C>& s) { return s ? &*s : nullptr; }
};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};

template <class T>
bool IsNone(const T& value) {
  if constexpr (IsSharedPtr<T>::value || std::is_pointer_v<T>) {
    return value == nullptr;
  } else if constexpr (requires { value.has_value(); }) {
    return !value.has_value();
  } else {
    return false;
  }
}

inline std::int32_t Size32(std::size_t n) { return static_cast<std::int32_t>(n); }

// "Is a T" for the callback forms of FindBest and for Cast: a reference of a
// base type is tested with a dynamic cast; a none never is a T.
template <class T, class A>
std::optional<T> AsType(const A& element) {
  if constexpr (std::is_same_v<T, A>) {
    if (IsNone(element)) return std::nullopt;
    return element;
  } else if constexpr (IsSharedPtr<T>::value && IsSharedPtr<A>::value) {
    auto cast = std::dynamic_pointer_cast<typename T::element_type>(element);
    if (!cast) return std::nullopt;
    return cast;
  } else if constexpr (std::is_same_v<A, std::any>) {
    if (auto* v = std::any_cast<T>(&element)) return *v;
    return std::nullopt;
  } else if constexpr (std::is_convertible_v<const A&, T>) {
    return static_cast<T>(element);
  } else {
    return std::nullopt;
  }
}

inline void CheckIndex(std::int32_t index, std::size_t size) {
  if (index < 0 || static_cast<std::size_t>(index) >= size) {
    throw System::IndexOutOfRangeException();
  }
}

}  // namespace detail

// A container reached through a pointer, shared_ptr or optional (none = absent).
template <class S>
concept NullableSource = detail::NullableTraits<S>::value;

template <NullableSource S>
const typename detail::NullableTraits<S>::Container* Target(const S& source) {
  return detail::NullableTraits<S>::Get(source);
}

// ===================================================================
// Shared empty arrays
// ===================================================================

template <class T>
struct EmptyHolder {
  static inline const std::vector<T> Empty{};
};
// One shared empty array per element type (immutable).
template <class T>
const std::vector<T>& Empty() {
  return EmptyHolder<T>::Empty;
}

// ===================================================================
// Element access
// ===================================================================

// The first element; default for an empty source.
template <detail::Enumerable R>
auto FirstOrDefault(R&& source) -> detail::ElementOf<R> {
  for (auto&& element : source) return element;
  return {};
}
template <NullableSource S>
auto FirstOrDefault(const S& source) {
  using C = typename detail::NullableTraits<S>::Container;
  auto* target = Target(source);
  return target ? FirstOrDefault(*target) : detail::ElementOf<const C>{};
}

// Untyped source: the first element when it is a T, else default; only the
// first element is looked at.
template <class T, detail::Enumerable R>
  requires(!std::is_same_v<T, std::remove_cvref_t<R>>)
T FirstOrDefault(R&& source) {
  for (auto&& element : source) {
    auto cast = detail::AsType<T>(element);
    return cast ? *cast : T{};
  }
  return T{};
}

// The first element that matches; default when none.
template <detail::Enumerable R, class Predicate>
  requires std::predicate<Predicate&, const detail::ElementOf<R>&>
auto FirstOrDefault(R&& source, Predicate predicate) -> detail::ElementOf<R> {
  for (auto&& element : source) {
    if (predicate(std::as_const(element))) return element;
  }
  return {};
}
template <NullableSource S, class Predicate>
auto FirstOrDefault(const S& source, Predicate predicate) {
  using C = typename detail::NullableTraits<S>::Container;
  auto* target = Target(source);
  return target ? FirstOrDefault(*target, std::move(predicate)) : detail::ElementOf<const C>{};
}

// The first element for which predicate(element, context) holds.
template <detail::Enumerable R, class C, class Predicate>
  requires std::predicate<Predicate&, const detail::ElementOf<R>&, const C&>
auto FirstOrDefault(R&& source, const C& context, Predicate predicate) -> detail::ElementOf<R> {
  for (auto&& element : source) {
    if (predicate(std::as_const(element), context)) return element;
  }
  return {};
}
template <NullableSource S, class C, class Predicate>
auto FirstOrDefault(const S& source, const C& context, Predicate predicate) {
  using Cont = typename detail::NullableTraits<S>::Container;
  auto* target = Target(source);
  return target ? FirstOrDefault(*target, context, std::move(predicate))
                : detail::ElementOf<const Cont>{};
}

// The last element; default when empty (or absent).
template <class T>
T Last(const std::vector<T>& array) {
  return array.empty() ? T{} : array.back();
}
template <NullableSource S>
auto Last(const S& source) {
  using C = typename detail::NullableTraits<S>::Container;
  auto* target = Target(source);
  return target ? Last(*target) : typename C::value_type{};
}
// The element backShiftFromLast places before the last; default outside.
template <class T>
T Last(const std::vector<T>& list, std::int32_t backShiftFromLast) {
  const std::int64_t index = std::int64_t{detail::Size32(list.size())} - 1 - backShiftFromLast;
  if (index < 0 || index >= static_cast<std::int64_t>(list.size())) return T{};
  return list[static_cast<std::size_t>(index)];
}
template <NullableSource S>
auto Last(const S& source, std::int32_t backShiftFromLast) {
  using C = typename detail::NullableTraits<S>::Container;
  auto* target = Target(source);
  return target ? Last(*target, backShiftFromLast) : typename C::value_type{};
}

template <class T>
T LastOrDefault(const std::vector<T>& list) {
  return list.empty() ? T{} : list.back();
}
template <class T, class Predicate>
  requires std::predicate<Predicate&, const T&>
T LastOrDefault(const std::vector<T>& list, Predicate predicate) {
  for (auto i = list.size(); i-- > 0;) {
    if (predicate(std::as_const(list)[i])) return list[i];
  }
  return T{};
}

template <class T>
std::int32_t LastIndex(const std::vector<T>& array) {
  return detail::Size32(array.size()) - 1;
}

template <class T>
bool IsInRange(const std::vector<T>& collection, std::int32_t index) {
  return index >= 0 && index < detail::Size32(collection.size());
}

// The element at index clamped into the array; default when empty or absent.
template <class T>
T GetSafe(const std::vector<T>& array, std::int32_t index) {
  if (array.empty()) return T{};
  const std::int32_t last = detail::Size32(array.size()) - 1;
  return array[static_cast<std::size_t>(std::clamp(index, 0, last))];
}
template <NullableSource S>
auto GetSafe(const S& source, std::int32_t index) {
  using C = typename detail::NullableTraits<S>::Container;
  auto* target = Target(source);
  return target ? GetSafe(*target, index) : typename C::value_type{};
}

// The element at index; default outside 0 .. Count - 1.
template <class T>
T GetSafeOrDefault(const std::vector<T>& array, std::int32_t index) {
  if (index < 0 || index >= detail::Size32(array.size())) return T{};
  return array[static_cast<std::size_t>(index)];
}
template <class T>
T GetSafeOrDefault(const Array<T>& array, std::int32_t index) {
  if (index < 0 || index >= array.Count) return T{};
  return array[index];
}

// The element at index when the list is present and index < Count; index
// must not be negative.
template <class T>
T GetIndexOrDefault(const std::vector<T>& list, std::int32_t index) {
  if (index < 0) throw System::ArgumentOutOfRangeException("index");
  if (index >= detail::Size32(list.size())) return T{};
  return list[static_cast<std::size_t>(index)];
}
template <NullableSource S>
auto GetIndexOrDefault(const S& source, std::int32_t index) {
  using C = typename detail::NullableTraits<S>::Container;
  auto* target = Target(source);
  return target ? GetIndexOrDefault(*target, index) : typename C::value_type{};
}

// The element at lastIndex modulo Length (the array must not be empty and
// lastIndex must not be negative).
template <class T>
T GetLooping(const std::vector<T>& array, std::int32_t lastIndex) {
  if (array.empty()) throw System::IndexOutOfRangeException();
  const std::int32_t index = lastIndex % detail::Size32(array.size());
  detail::CheckIndex(index, array.size());
  return array[static_cast<std::size_t>(index)];
}
// Moves lastIndex on by one, looping, and returns the element there.
template <class T>
T GetNextLooping(const std::vector<T>& array, std::int32_t& lastIndex) {
  if (array.empty()) throw System::IndexOutOfRangeException();
  const std::int32_t index =
      static_cast<std::int32_t>((std::int64_t{lastIndex} + 1) % detail::Size32(array.size()));
  detail::CheckIndex(index, array.size());
  lastIndex = index;
  return array[static_cast<std::size_t>(index)];
}

// A new array of count elements from startIndex.
template <class T>
std::vector<T> GetRange(const std::vector<T>& array, std::int32_t startIndex, std::int32_t count) {
  if (startIndex < 0 || count < 0 ||
      std::int64_t{startIndex} + count > static_cast<std::int64_t>(array.size())) {
    throw System::IndexOutOfRangeException();
  }
  return std::vector<T>(array.begin() + startIndex, array.begin() + startIndex + count);
}

// The element after the first one equal to current; the first element when
// current is the last one or absent.
template <detail::Enumerable R, class T>
auto Next(R&& collection, const T& current) -> detail::ElementOf<R> {
  using E = detail::ElementOf<R>;
  if (std::begin(collection) == std::end(collection)) throw System::ArgumentException("collection");
  if (detail::IsNone(current)) throw System::ArgumentException("current");
  E fallback = *std::begin(collection);
  bool previousWasCurrent = false;
  for (auto&& element : collection) {
    if (previousWasCurrent) return element;
    previousWasCurrent = System::DefaultEquals<E>(current, element);
  }
  return fallback;
}
template <NullableSource S, class T>
auto Next(const S& collection, const T& current) {
  auto* target = Target(collection);
  if (!target) throw System::ArgumentException("collection");
  return Next(*target, current);
}

template <class T, class C>
T TryDequeue(std::queue<T, C>& queue) {
  if (queue.empty()) return T{};
  T value = std::move(queue.front());
  queue.pop();
  return value;
}
template <class T, class C>
bool TryDequeue(std::queue<T, C>& queue, T& result) {
  if (queue.empty()) {
    result = T{};
    return false;
  }
  result = std::move(queue.front());
  queue.pop();
  return true;
}

// The list stored under key; a new empty list is stored and returned when
// there is none.
template <class Map>
auto& GetList(Map& dictionary, const typename Map::key_type& key) {
  auto it = dictionary.find(key);
  if (it == dictionary.end()) {
    using List = typename Map::mapped_type;
    if constexpr (detail::IsSharedPtr<List>::value) {
      it = dictionary.emplace(key, std::make_shared<typename List::element_type>()).first;
    } else {
      it = dictionary.emplace(key, List{}).first;
    }
  }
  return it->second;
}

// ===================================================================
// Search
// ===================================================================

template <class T>
bool Contains(const std::vector<T>& array, const std::type_identity_t<T>& item) {
  for (const auto& element : array) {
    if (System::DefaultEquals<T>(element, item)) return true;
  }
  return false;
}

template <detail::Enumerable R, class Predicate>
  requires std::predicate<Predicate&, const detail::ElementOf<R>&>
bool Any(R&& list, Predicate predicate) {
  for (auto&& element : list) {
    if (predicate(std::as_const(element))) return true;
  }
  return false;
}
template <detail::Enumerable R, class C, class Predicate>
  requires std::predicate<Predicate&, const detail::ElementOf<R>&, const C&>
bool Any(R&& list, const C& context, Predicate predicate) {
  for (auto&& element : list) {
    if (predicate(std::as_const(element), context)) return true;
  }
  return false;
}

template <detail::Enumerable R, class Predicate>
  requires std::predicate<Predicate&, const detail::ElementOf<R>&>
bool All(R&& array, Predicate predicate) {
  for (auto&& element : array) {
    if (!predicate(std::as_const(element))) return false;
  }
  return true;
}

// The number of elements (a vector or an Array by its size, anything else by
// walking it).
template <detail::Enumerable R>
std::int32_t Count(R&& enumerable) {
  if constexpr (requires { enumerable.size(); }) {
    return static_cast<std::int32_t>(enumerable.size());
  } else {
    std::int32_t n = 0;
    for (auto&& element : enumerable) {
      (void)element;
      ++n;
    }
    return n;
  }
}
template <detail::Enumerable R, class Predicate>
  requires std::predicate<Predicate&, const detail::ElementOf<R>&>
std::int32_t Count(R&& enumerable, Predicate predicate) {
  std::int32_t n = 0;
  for (auto&& element : enumerable) {
    if (predicate(std::as_const(element))) ++n;
  }
  return n;
}

// The sum of selector(element) in index order from 0: 32-bit integers wrap,
// floats and doubles add in their own precision.
template <class T, class Selector>
  requires std::invocable<Selector&, const T&>
auto Sum(const std::vector<T>& collection, Selector selector) {
  using R = std::remove_cvref_t<std::invoke_result_t<Selector&, const T&>>;
  static_assert(std::is_same_v<R, std::int32_t> || std::is_same_v<R, float> ||
                    std::is_same_v<R, double>,
                "Sum adds 32-bit integers, floats or doubles");
  if constexpr (std::is_same_v<R, std::int32_t>) {
    std::uint32_t sum = 0;
    for (const auto& element : collection) sum += static_cast<std::uint32_t>(selector(element));
    return static_cast<std::int32_t>(sum);
  } else {
    R sum = 0;
    for (const auto& element : collection) sum = sum + selector(element);
    return sum;
  }
}

template <class T>
std::int32_t IndexOf(const std::vector<T>& array, const std::type_identity_t<T>& item) {
  for (std::size_t i = 0; i < array.size(); ++i) {
    if (System::DefaultEquals<T>(array[i], item)) return detail::Size32(i);
  }
  return -1;
}
template <class T, class Predicate>
  requires std::predicate<Predicate&, const T&>
std::int32_t IndexOf(const std::vector<T>& array, Predicate predicate) {
  for (std::size_t i = 0; i < array.size(); ++i) {
    if (predicate(std::as_const(array)[i])) return detail::Size32(i);
  }
  return -1;
}
template <class T, class C, class Predicate>
  requires std::predicate<Predicate&, const T&, const C&>
std::int32_t IndexOf(const std::vector<T>& array, const C& context, Predicate predicate) {
  for (std::size_t i = 0; i < array.size(); ++i) {
    if (predicate(std::as_const(array)[i], context)) return detail::Size32(i);
  }
  return -1;
}

template <class T, class Predicate>
  requires std::predicate<Predicate&, const T&>
bool TryIndexOf(const std::vector<T>& array, Predicate predicate, std::int32_t& index) {
  index = IndexOf(array, std::move(predicate));
  return index >= 0;
}
template <class T, class C, class Predicate>
  requires std::predicate<Predicate&, const T&, const C&>
bool TryIndexOf(const std::vector<T>& array, const C& context, Predicate predicate,
                std::int32_t& index) {
  index = IndexOf(array, context, std::move(predicate));
  return index >= 0;
}
template <class T, class Predicate>
  requires std::predicate<Predicate&, const T&>
bool TryGetIndex(const std::vector<T>& array, Predicate predicate, std::int32_t& index) {
  return TryIndexOf(array, std::move(predicate), index);
}

template <class T, class Predicate>
  requires std::predicate<Predicate&, const T&>
std::int32_t LastIndexOf(const std::vector<T>& array, Predicate predicate) {
  for (auto i = array.size(); i-- > 0;) {
    if (predicate(std::as_const(array)[i])) return detail::Size32(i);
  }
  return -1;
}

// For each element of array2 in order, the index of the first equal element
// of array1, or -1.
template <class T, detail::Enumerable R>
std::vector<std::int32_t> IndexesOf(const std::vector<T>& array1, R&& array2) {
  std::vector<std::int32_t> result;
  result.reserve(static_cast<std::size_t>(Count(array2)));
  for (auto&& element : array2) result.push_back(IndexOf(array1, static_cast<const T&>(element)));
  return result;
}

template <detail::Enumerable R, class Predicate>
  requires std::predicate<Predicate&, const detail::ElementOf<R>&>
bool TryGetFirst(R&& array, Predicate predicate, detail::ElementOf<R>& result) {
  for (auto&& element : array) {
    if (predicate(std::as_const(element))) {
      result = element;
      return true;
    }
  }
  result = {};
  return false;
}
template <class T, class C, class Predicate>
  requires std::predicate<Predicate&, const T&, const C&>
bool TryGetFirst(const std::vector<T>& list, const C& context, Predicate predicate, T& result) {
  for (const auto& element : list) {
    if (predicate(element, context)) {
      result = element;
      return true;
    }
  }
  result = T{};
  return false;
}

// --- FindBest, selector and comparator forms ---
// The comparator gets the best value so far first and the candidate's value
// second, and answers whether the candidate replaces the best. The selector
// runs once per element; an empty source gives default.
template <detail::Enumerable R, class Selector, class Comparator>
  requires std::invocable<Selector&, const detail::ElementOf<R>&>
auto FindBest(R&& source, Selector selector, Comparator comparator) -> detail::ElementOf<R> {
  using E = detail::ElementOf<R>;
  using U = std::remove_cvref_t<std::invoke_result_t<Selector&, const E&>>;
  std::optional<E> best;
  std::optional<U> bestValue;
  for (auto&& element : source) {
    if (!best) {
      best = element;
      bestValue = selector(std::as_const(element));
      continue;
    }
    U value = selector(std::as_const(element));
    if (comparator(std::as_const(*bestValue), std::as_const(value))) {
      best = element;
      bestValue = std::move(value);
    }
  }
  return best ? std::move(*best) : E{};
}
template <NullableSource S, class Selector, class Comparator>
auto FindBest(const S& source, Selector selector, Comparator comparator) {
  auto* target = Target(source);
  if (!target) throw System::ArgumentNullException("source");
  return FindBest(*target, std::move(selector), std::move(comparator));
}
template <detail::Enumerable R, class C, class Selector, class Comparator>
  requires std::invocable<Selector&, const detail::ElementOf<R>&, const C&>
auto FindBest(R&& source, const C& context, Selector selector, Comparator comparator)
    -> detail::ElementOf<R> {
  return FindBest(
      std::forward<R>(source),
      [&](const detail::ElementOf<R>& element) { return selector(element, context); },
      std::move(comparator));
}
template <NullableSource S, class C, class Selector, class Comparator>
auto FindBest(const S& source, const C& context, Selector selector, Comparator comparator) {
  auto* target = Target(source);
  if (!target) throw System::ArgumentNullException("source");
  return FindBest(*target, context, std::move(selector), std::move(comparator));
}

// --- FindBest, callback forms over an Array (no comparison of their own) ---
// The result is the last element for which the callback answered true.
template <class A>
A FindBest(const Array<A>& array, FuncCallback<A, bool>& callback) {
  A best{};
  for (std::int32_t i = 0; i < array.Count; ++i) {
    if (callback.Invoke(array[i])) best = array[i];
  }
  return best;
}
// Elements that are not a T (none included) are skipped; give T explicitly:
//   FindBest<std::shared_ptr<Star>>(shapes, context, callback).
template <class T, class A, class C, class Callback>
  requires std::predicate<Callback&, T, C&>
T FindBest(const Array<A>& array, C& context, Callback callback) {
  T best{};
  for (std::int32_t i = 0; i < array.Count; ++i) {
    auto element = detail::AsType<T>(array[i]);
    if (element && callback(*element, context)) best = *element;
  }
  return best;
}
template <class T, class A, class C, class CR, class Callback>
  requires std::predicate<Callback&, T, C, CR&>
T FindBest(const Array<A>& array, const C& context, CR& contextResult, Callback callback) {
  T best{};
  for (std::int32_t i = 0; i < array.Count; ++i) {
    auto element = detail::AsType<T>(array[i]);
    if (element && callback(*element, context, contextResult)) best = *element;
  }
  return best;
}
template <class T, class A, class C, class C2, class C3, class CR, class Callback>
  requires std::predicate<Callback&, T, C, C2, C3, CR&>
T FindBest(const Array<A>& array, const C& context, const C2& context2, const C3& context3,
           CR& contextResult, Callback callback) {
  T best{};
  for (std::int32_t i = 0; i < array.Count; ++i) {
    auto element = detail::AsType<T>(array[i]);
    if (element && callback(*element, context, context2, context3, contextResult)) best = *element;
  }
  return best;
}

// ===================================================================
// Building arrays, lists and dictionaries
// ===================================================================

template <class T>
std::vector<T> Add(const std::vector<T>& array, std::type_identity_t<T> value) {
  std::vector<T> result;
  result.reserve(array.size() + 1);
  result.insert(result.end(), array.begin(), array.end());
  result.push_back(std::move(value));
  return result;
}
template <NullableSource S, class T>
auto Add(const S& array, T value) {
  using C = typename detail::NullableTraits<S>::Container;
  auto* target = Target(array);
  return target ? Add(*target, typename C::value_type(std::move(value)))
                : C{typename C::value_type(std::move(value))};
}

template <class T>
std::vector<T> InsertFirst(const std::vector<T>& array, std::type_identity_t<T> value) {
  std::vector<T> result;
  result.reserve(array.size() + 1);
  result.push_back(std::move(value));
  result.insert(result.end(), array.begin(), array.end());
  return result;
}
template <NullableSource S, class T>
auto InsertFirst(const S& array, T value) {
  using C = typename detail::NullableTraits<S>::Container;
  auto* target = Target(array);
  return target ? InsertFirst(*target, typename C::value_type(std::move(value)))
                : C{typename C::value_type(std::move(value))};
}

template <class T>
std::vector<T> AddRange(const std::vector<T>& array, const std::vector<T>& values) {
  std::vector<T> result;
  result.reserve(array.size() + values.size());
  result.insert(result.end(), array.begin(), array.end());
  result.insert(result.end(), values.begin(), values.end());
  return result;
}

template <class T>
std::vector<T> RemoveAt(const std::vector<T>& array, std::int32_t index) {
  detail::CheckIndex(index, array.size());
  std::vector<T> result;
  result.reserve(array.size() - 1);
  result.insert(result.end(), array.begin(), array.begin() + index);
  result.insert(result.end(), array.begin() + index + 1, array.end());
  return result;
}

template <class T>
std::vector<T> RemoveRange(const std::vector<T>& array, std::int32_t startIndex,
                           std::int32_t count) {
  if (startIndex < 0 || count < 0 ||
      std::int64_t{startIndex} + count > static_cast<std::int64_t>(array.size())) {
    throw System::IndexOutOfRangeException();
  }
  std::vector<T> result;
  result.reserve(array.size() - static_cast<std::size_t>(count));
  result.insert(result.end(), array.begin(), array.begin() + startIndex);
  result.insert(result.end(), array.begin() + startIndex + count, array.end());
  return result;
}

// When range fits at startIndex it is copied into array, which is the
// result; else the result is a new array of exactly startIndex + range
// length holding range at startIndex and defaults before it.
template <class T>
std::vector<T> SetRange(std::vector<T>& array, const std::vector<T>& range,
                        std::int32_t startIndex) {
  if (startIndex < 0) throw System::ArgumentOutOfRangeException("startIndex");
  const std::size_t end = static_cast<std::size_t>(startIndex) + range.size();
  if (array.size() >= end) {
    std::copy(range.begin(), range.end(), array.begin() + startIndex);
    return array;
  }
  std::vector<T> result(end);
  std::copy(range.begin(), range.end(), result.begin() + startIndex);
  return result;
}

// A range longer than array is the result itself; else it is copied to the
// start of array, which is the result.
template <class T>
std::vector<T> SetRangeOrReturnIfBigger(std::vector<T>& array, const std::vector<T>& range) {
  if (range.size() > array.size()) return range;
  std::copy(range.begin(), range.end(), array.begin());
  return array;
}

// A new array of count elements holding the first min(Length, count).
template <class T>
std::vector<T> Clone(const std::vector<T>& array, std::int32_t count) {
  if (count < 0) throw System::OverflowException();
  std::vector<T> result(static_cast<std::size_t>(count));
  std::copy_n(array.begin(), std::min(array.size(), result.size()), result.begin());
  return result;
}

template <class T>
std::vector<T> Resize(const std::vector<T>& array, std::int32_t newsize) {
  if (newsize == detail::Size32(array.size())) return array;
  return Clone(array, newsize);
}

template <class T>
std::vector<T> Reserve(const std::vector<T>& array, std::int32_t count) {
  if (detail::Size32(array.size()) >= count) return array;
  return Clone(array, count);
}

template <class T>
std::vector<T> ReservePowerOfTwo(const std::vector<T>& array, std::int32_t count) {
  if (detail::Size32(array.size()) >= count) return array;
  return Clone(array, MathUtil::NextPowerOfTwo(count));
}

// The array form: when shorter than capacity, a new array of
// NextPowerOfTwo(capacity) defaults (the elements are not carried over).
template <class T>
std::vector<T> EnsureCapacity(const std::vector<T>& array, std::int32_t capacity) {
  if (detail::Size32(array.size()) >= capacity) return array;
  const std::int32_t length = MathUtil::NextPowerOfTwo(capacity);
  if (length < 0) throw System::OverflowException();
  return std::vector<T>(static_cast<std::size_t>(length));
}

template <class T>
std::vector<T> EnsureSize(const std::vector<T>& array, std::int32_t count) {
  if (detail::Size32(array.size()) < count) return Resize(array, count);
  return array;
}
template <NullableSource S>
auto EnsureSize(const S& array, std::int32_t count) {
  using C = typename detail::NullableTraits<S>::Container;
  auto* target = Target(array);
  if (!target) {
    if (count < 0) throw System::OverflowException();
    return C(static_cast<std::size_t>(count));
  }
  return EnsureSize(*target, count);
}

template <class T, class Action>
  requires std::invocable<Action&, const T&>
auto ConvertAll(const std::vector<T>& array, Action action) {
  using R = std::remove_cvref_t<std::invoke_result_t<Action&, const T&>>;
  std::vector<R> result;
  result.reserve(array.size());
  for (const auto& element : array) result.push_back(action(element));
  return result;
}

// Each element converted to R with a type test; none stays none; an element
// that is not an R fails with InvalidCastException. (The model's Cast<T, R>;
// here R comes first so that T is deduced.)
template <class R, class T>
std::vector<R> Cast(const std::vector<T>& array) {
  std::vector<R> result;
  result.reserve(array.size());
  for (const auto& element : array) {
    if (detail::IsNone(element)) {
      result.push_back(R{});
      continue;
    }
    auto cast = detail::AsType<R>(element);
    if (!cast) throw System::InvalidCastException();
    result.push_back(std::move(*cast));
  }
  return result;
}

// An array is its own array: the very vector, not a copy.
template <class T>
const std::vector<T>& ToArray(const std::vector<T>& collection) {
  return collection;
}
template <class T>
std::vector<T> ToArray(const Array<T>& collection) {
  return collection.ToArray();
}
// Any other sequence: counted in one walk, then copied in a second walk (a
// lazy source runs its callbacks twice per element).
template <detail::Enumerable R>
  requires(!requires(R& r) { r.size(); })
std::vector<detail::ElementOf<R>> ToArray(R&& enumerable) {
  const std::int32_t n = Count(enumerable);
  std::vector<detail::ElementOf<R>> result;
  result.reserve(static_cast<std::size_t>(n));
  for (auto&& element : enumerable) {
    if (detail::Size32(result.size()) == n) break;
    result.push_back(element);
  }
  if (detail::Size32(result.size()) != n) throw System::IndexOutOfRangeException();
  return result;
}
template <detail::Enumerable R>
  requires(requires(R& r) { r.size(); } && !std::is_same_v<std::remove_cvref_t<R>,
                                                             std::vector<detail::ElementOf<R>>> &&
           !std::is_same_v<std::remove_cvref_t<R>, Array<detail::ElementOf<R>>>)
std::vector<detail::ElementOf<R>> ToArray(R&& collection) {
  return std::vector<detail::ElementOf<R>>(std::begin(collection), std::end(collection));
}

template <detail::Enumerable R>
std::vector<detail::ElementOf<R>> ToList(R&& enumerable) {
  std::vector<detail::ElementOf<R>> result;
  for (auto&& element : enumerable) result.push_back(element);
  return result;
}
// None for an absent source.
template <NullableSource S>
auto ToList(const S& enumerable)
    -> std::optional<std::vector<detail::ElementOf<const typename detail::NullableTraits<S>::Container>>> {
  auto* target = Target(enumerable);
  if (!target) return std::nullopt;
  return ToList(*target);
}

// Each element under getKey(element), in index order; a repeated key fails
// with DuplicateKeyException and no dictionary is returned. The dictionary
// type may be given (default std::unordered_map).
template <class Map = void, class T, class GetKey>
auto ToDictionary(const std::vector<T>& collection, GetKey getKey) {
  using K = std::remove_cvref_t<std::invoke_result_t<GetKey&, const T&>>;
  using M = std::conditional_t<std::is_void_v<Map>, std::unordered_map<K, T>, Map>;
  M result;
  if constexpr (requires { result.reserve(std::size_t{}); }) result.reserve(collection.size());
  for (const auto& element : collection) {
    if (!result.emplace(getKey(element), element).second) throw System::DuplicateKeyException();
  }
  return result;
}
template <class Map = void, class T, class GetKey, class GetValue>
auto ToDictionary(const std::vector<T>& collection, GetKey getKey, GetValue getValue) {
  using K = std::remove_cvref_t<std::invoke_result_t<GetKey&, const T&>>;
  using V = std::remove_cvref_t<std::invoke_result_t<GetValue&, const T&>>;
  using M = std::conditional_t<std::is_void_v<Map>, std::unordered_map<K, V>, Map>;
  M result;
  if constexpr (requires { result.reserve(std::size_t{}); }) result.reserve(collection.size());
  for (const auto& element : collection) {
    if (!result.emplace(getKey(element), getValue(element)).second) {
      throw System::DuplicateKeyException();
    }
  }
  return result;
}

// ===================================================================
// In-place operations
// ===================================================================

template <class T, class V>
void Fill(std::vector<T>& array, const V& value) {
  std::fill(array.begin(), array.end(), value);
}
template <class T, class V>
void Fill(Array<T>& array, const V& value) {
  for (std::int32_t i = 0; i < array.Count; ++i) array[i] = value;
}

template <class T>
void Swap(std::vector<T>& array, std::int32_t index0, std::int32_t index1) {
  detail::CheckIndex(index0, array.size());
  detail::CheckIndex(index1, array.size());
  using std::swap;
  swap(array[static_cast<std::size_t>(index0)], array[static_cast<std::size_t>(index1)]);
}

// Moves the element at oldIndex to newIndex; those between shift by one
// toward oldIndex.
template <class T>
void Reorder(std::vector<T>& array, std::int32_t oldIndex, std::int32_t newIndex) {
  if (oldIndex == newIndex) return;
  detail::CheckIndex(oldIndex, array.size());
  detail::CheckIndex(newIndex, array.size());
  auto first = array.begin();
  if (newIndex < oldIndex) {
    std::rotate(first + newIndex, first + oldIndex, first + oldIndex + 1);
  } else {
    std::rotate(first + oldIndex, first + oldIndex + 1, first + newIndex + 1);
  }
}

// The list form of EnsureCapacity: appends defaults until Count = capacity.
template <class T>
void EnsureListCapacity(std::vector<T>& list, std::int32_t capacity) {
  while (detail::Size32(list.size()) < capacity) list.push_back(T{});
}

// Appends item unless an equal one is there; true when appended.
template <class T>
bool AddUnique(std::vector<T>& list, const std::type_identity_t<T>& item) {
  if (Contains(list, item)) return false;
  list.push_back(item);
  return true;
}
template <class T>
bool AddUnique(Array<T>& list, const std::type_identity_t<T>& item) {
  if (list.Contains(item)) return false;
  list.Add(item);
  return true;
}

// Calls callback on each element by index, reading Count again before each
// step.
template <class T, class Callback>
void ForEach(std::vector<T>& array, Callback callback) {
  for (std::size_t i = 0; i < array.size(); ++i) {
    T element = array[i];  // the callback may change the list
    callback(element);
  }
}

template <class T, class Predicate>
  requires std::predicate<Predicate&, const T&>
bool RemoveFirst(std::vector<T>& list, Predicate predicate) {
  const std::int32_t index = IndexOf(list, std::move(predicate));
  if (index < 0) return false;
  list.erase(list.begin() + index);
  return true;
}
template <class T, class Predicate>
  requires std::predicate<Predicate&, const T&>
bool RemoveFirst(Array<T>& list, Predicate predicate) {
  const std::int32_t index = list.IndexOf(std::move(predicate));
  if (index < 0) return false;
  list.RemoveAt(index);
  return true;
}
template <class T, class C, class Predicate>
  requires std::predicate<Predicate&, const T&, const C&>
bool RemoveFirst(Array<T>& array, const C& context, Predicate predicate) {
  const std::int32_t index = array.IndexOf(context, std::move(predicate));
  if (index < 0) return false;
  array.RemoveAt(index);
  return true;
}

template <class T>
T RemoveLast(std::vector<T>& list) {
  if (list.empty()) return T{};
  T value = std::move(list.back());
  list.pop_back();
  return value;
}

// The element at index is replaced by the last one, and the last slot removed.
template <class T>
void SwapRemove(std::vector<T>& list, std::int32_t index) {
  detail::CheckIndex(index, list.size());
  if (static_cast<std::size_t>(index) != list.size() - 1) {
    list[static_cast<std::size_t>(index)] = std::move(list.back());
  }
  list.pop_back();
}
// Finds element and swap-removes it. For lists of int, SwapRemove(list, x)
// is the index form; SwapRemoveItem names this one in generic code.
template <class T>
void SwapRemoveItem(std::vector<T>& list, const std::type_identity_t<T>& element) {
  const std::int32_t index = IndexOf(list, element);
  if (index >= 0) SwapRemove(list, index);
}
template <class T>
void SwapRemoveItem(Array<T>& list, const std::type_identity_t<T>& element) {
  const std::int32_t index = list.IndexOf(element);
  if (index >= 0) list.SwapRemove(index);
}
template <class T, class U>
  requires std::same_as<U, T>
void SwapRemove(std::vector<T>& list, const U& element) {
  SwapRemoveItem(list, element);
}
template <class T, class U>
  requires std::same_as<U, T>
void SwapRemove(Array<T>& list, const U& element) {
  SwapRemoveItem(list, element);
}

// A new Array with the source's capacity holding the first count elements
// cloned; count must not exceed the source's Count.
template <class T, class CloneFunc>
  requires std::invocable<CloneFunc&, const T&>
Array<T> Clone(const Array<T>& array, std::int32_t count, CloneFunc cloneFunc) {
  if (count < 0 || count > array.Count) throw System::ArgumentOutOfRangeException("count");
  Array<T> result(array.Capacity());
  for (std::int32_t i = 0; i < count; ++i) result.Items[i] = cloneFunc(array[i]);
  result.Count = count;
  return result;
}

// A new Array with the source's capacity and Count, each element cloned.
template <class T, class CloneFunc>
  requires std::invocable<CloneFunc&, const T&>
Array<T> Clone(const Array<T>& array, CloneFunc cloneFunc) {
  return Clone(array, array.Count, std::move(cloneFunc));
}

// ===================================================================
// Element tracking (elements implement IArrayElement)
// ===================================================================

template <class E>
void AddElement(std::vector<E>& list, const E& element) {
  element->SetArrayIndex(detail::Size32(list.size()));
  list.push_back(element);
}
template <class E>
void AddElement(Array<E>& list, const E& element) {
  element->SetArrayIndex(list.Count);
  list.Add(element);
}

// Removes the element's slot keeping the order, then renumbers every element
// from that index on.
template <class E>
void RemoveElement(Array<E>& list, const E& element) {
  const std::int32_t index = element->ArrayIndex();
  list.RemoveAt(index);
  for (std::int32_t i = index; i < list.Count; ++i) list[i]->SetArrayIndex(i);
}

template <class E>
void SwapElement(Array<E>& list, const E& elementA, const E& elementB) {
  const std::int32_t a = elementA->ArrayIndex();
  const std::int32_t b = elementB->ArrayIndex();
  list.Swap(a, b);
  elementA->SetArrayIndex(b);
  elementB->SetArrayIndex(a);
}

// The last element moves into the element's slot and the last slot is
// removed; the removed element keeps its ArrayIndex.
template <class E>
void SwapRemoveElement(std::vector<E>& list, const E& element) {
  const std::int32_t index = element->ArrayIndex();
  detail::CheckIndex(index, list.size());
  E moved = list.back();
  list[static_cast<std::size_t>(index)] = moved;
  list.pop_back();
  if (static_cast<std::size_t>(index) < list.size()) moved->SetArrayIndex(index);
}
template <class E>
void SwapRemoveElement(Array<E>& list, const E& element) {
  const std::int32_t index = element->ArrayIndex();
  if (index < 0 || index >= list.Count) throw System::IndexOutOfRangeException();
  E moved = list[list.Count - 1];
  list.SwapRemove(index);
  if (index < list.Count) moved->SetArrayIndex(index);
}

// ===================================================================
// Text forms (log lines)
// ===================================================================

namespace detail {
template <class R, class Text>
std::string JoinTexts(R&& source, const std::string& separator, Text text) {
  std::string out;
  bool first = true;
  for (auto&& element : source) {
    if (!first) out += separator;
    first = false;
    out += text(element);
  }
  return out;
}
}  // namespace detail

// The elements' texts joined with separator: optionalToString(element) when
// a callback is given, else the standard text. Empty for an absent or empty
// array.
template <class T, class ToText>
std::string ToLogString(const std::vector<T>& array, const ToText& optionalToString,
                        const std::string& separator) {
  if constexpr (std::is_same_v<ToText, std::nullptr_t>) {
    return detail::JoinTexts(array, separator, [](const T& e) { return System::ValueText(e); });
  } else {
    return detail::JoinTexts(array, separator, [&](const T& e) -> std::string {
      if constexpr (requires { static_cast<bool>(optionalToString); }) {
        if (!static_cast<bool>(optionalToString)) return System::ValueText(e);
      }
      return System::ValueText(optionalToString(e));
    });
  }
}
template <NullableSource S, class ToText>
std::string ToLogString(const S& array, const ToText& optionalToString,
                        const std::string& separator) {
  auto* target = Target(array);
  return target ? ToLogString(*target, optionalToString, separator) : std::string();
}
// Any sequence (typed or untyped): the standard texts joined with separator.
template <detail::Enumerable R>
std::string ToLogString(R&& array, const std::string& separator) {
  return detail::JoinTexts(array, separator, [](const auto& e) { return System::ValueText(e); });
}

template <detail::Enumerable R>
std::string ToLogStringWithComma(R&& array) {
  return ToLogString(std::forward<R>(array), std::string(", "));
}
template <NullableSource S>
std::string ToLogStringWithComma(const S& array) {
  auto* target = Target(array);
  return target ? ToLogStringWithComma(*target) : std::string();
}
template <detail::Enumerable R, class ToLog>
std::string ToLogStringWithComma(R&& list, ToLog toLogCallback, const std::string& separator) {
  return detail::JoinTexts(list, separator, [&](const auto& e) {
    return System::ValueText(toLogCallback(e));
  });
}
template <NullableSource S, class ToLog>
std::string ToLogStringWithComma(const S& list, ToLog toLogCallback, const std::string& separator) {
  auto* target = Target(list);
  return target ? ToLogStringWithComma(*target, std::move(toLogCallback), separator)
                : std::string();
}

template <class T>
std::string ToLogStringWithSeparator(const std::vector<T>& list, const std::string& separator) {
  return ToLogString(list, separator);
}
template <NullableSource S>
std::string ToLogStringWithSeparator(const S& list, const std::string& separator) {
  auto* target = Target(list);
  return target ? ToLogString(*target, separator) : std::string();
}

}  // namespace Quarn::Collections::ArrayExt
