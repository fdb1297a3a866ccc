#pragma once
// Dictionary operations (a namespace, as the static class keeps no state):
// typed reads from string-keyed dictionaries of untyped values, a counter
// update, dictionary builders and the nested log text.
//
// The string-keyed dictionary of untyped values is a parsed JSON object
// (nlohmann::ordered_json, or nlohmann::json): keys are compared exactly,
// values are null, texts, integers, floating-point numbers, booleans, nested
// objects and arrays. A parsed integer counts as a 64-bit integer (an
// unsigned one only above the signed range), a parsed real as a double.
//
// - Get<R> and GetOrDefault<R> test the value's kind exactly: R is
//   std::string, std::optional<std::string>, bool, std::int64_t,
//   std::uint64_t, double, or the JSON type itself (any value).
// - The numeric reads use the standard conversion: null 0; an integer when it
//   fits (else OverflowException); a real rounded half to even for integer
//   targets (then range-tested); a text parsed (FormatException,
//   OverflowException); true/false 1/0; an object or array InvalidCastException.
// - Texts are read with the invariant culture everywhere ("." decimals,
//   ASCII signs), so every device reads the same numbers from the same text.
// - A missing key is KeyNotFoundException where the Part says so; a null
//   dictionary (a JSON null) fails with NullReferenceException.
// - The builders make Collections::OrderedMap dictionaries (insertion order)
//   unless a map type is given.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/collections/array_ext.h"
#include "core/collections/ordered_map.h"
#include "core/enum_util.h"
#include "core/numeric/integer2.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/number_format.h"
#include "platform/runtime/number_parse.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Collections::DictionaryExt {

template <class J>
concept JsonValue = nlohmann::detail::is_basic_json<J>::value;

namespace dictdetail {

// The value under key, or nullptr when the key is missing.
template <JsonValue J>
const J* Lookup(const J& dict, std::string_view key) {
  if (dict.is_null()) throw System::NullReferenceException();
  if (!dict.is_object()) throw System::InvalidCastException();
  auto it = dict.find(key);
  return it == dict.end() ? nullptr : &*it;
}
template <JsonValue J>
const J& Require(const J& dict, std::string_view key) {
  const J* value = Lookup(dict, key);
  if (!value) throw System::KeyNotFoundException();
  return *value;
}

// The value as an R when it is of that kind (none for null).
template <class R, JsonValue J>
std::optional<R> As(const J& v) {
  if constexpr (std::is_same_v<R, J>) {
    if (v.is_null()) return std::nullopt;
    return v;
  } else if constexpr (std::is_same_v<R, std::string>) {
    if (v.is_string()) return v.template get<std::string>();
  } else if constexpr (std::is_same_v<R, std::optional<std::string>>) {
    if (v.is_string()) return R(v.template get<std::string>());
  } else if constexpr (std::is_same_v<R, bool>) {
    if (v.is_boolean()) return v.template get<bool>();
  } else if constexpr (std::is_same_v<R, std::int64_t>) {
    if (v.is_number_unsigned()) {
      auto u = v.template get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return static_cast<std::int64_t>(u);
      }
    } else if (v.is_number_integer()) {
      return v.template get<std::int64_t>();
    }
  } else if constexpr (std::is_same_v<R, std::uint64_t>) {
    if (v.is_number_unsigned()) {
      auto u = v.template get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return u;
    }
  } else if constexpr (std::is_same_v<R, double>) {
    if (v.is_number_float()) return v.template get<double>();
  } else {
    static_assert(sizeof(R) == 0,
                  "a JSON value is a text, a boolean, a 64-bit integer, a double or a JSON value");
  }
  return std::nullopt;
}

// Round half to even, then the range test of the target.
inline std::int64_t RoundToInteger(double d, std::int64_t min, std::int64_t max) {
  if (std::isnan(d)) throw System::OverflowException();
  double floor = std::floor(d);
  double diff = d - floor;
  double rounded = floor;
  if (diff > 0.5 || (diff == 0.5 && std::fmod(floor, 2.0) != 0.0)) rounded = floor + 1.0;
  // 2^63 is exactly representable; anything at or beyond it cannot fit.
  if (!(rounded >= static_cast<double>(min)) || !(rounded < -static_cast<double>(min))) {
    throw System::OverflowException();
  }
  auto result = static_cast<std::int64_t>(rounded);
  if (result < min || result > max) throw System::OverflowException();
  return result;
}

// The standard conversion to an integer in [min, max].
template <JsonValue J>
std::int64_t ToInteger(const J& v, std::int64_t min, std::int64_t max) {
  switch (v.type()) {
    case nlohmann::detail::value_t::null:
      return 0;
    case nlohmann::detail::value_t::boolean:
      return v.template get<bool>() ? 1 : 0;
    case nlohmann::detail::value_t::number_integer: {
      auto x = v.template get<std::int64_t>();
      if (x < min || x > max) throw System::OverflowException();
      return x;
    }
    case nlohmann::detail::value_t::number_unsigned: {
      auto u = v.template get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(max)) throw System::OverflowException();
      return static_cast<std::int64_t>(u);
    }
    case nlohmann::detail::value_t::number_float:
      return RoundToInteger(v.template get<double>(), min, max);
    case nlohmann::detail::value_t::string: {
      auto x = System::ParseInt64(v.template get_ref<const std::string&>());
      if (x < min || x > max) throw System::OverflowException();
      return x;
    }
    default:
      throw System::InvalidCastException();
  }
}

// The standard conversion to a 32-bit float (texts read invariantly).
template <JsonValue J>
float ToSingle(const J& v) {
  switch (v.type()) {
    case nlohmann::detail::value_t::null:
      return 0.0f;
    case nlohmann::detail::value_t::boolean:
      return v.template get<bool>() ? 1.0f : 0.0f;
    case nlohmann::detail::value_t::number_integer:
      return static_cast<float>(v.template get<std::int64_t>());
    case nlohmann::detail::value_t::number_unsigned:
      return static_cast<float>(v.template get<std::uint64_t>());
    case nlohmann::detail::value_t::number_float:
      return static_cast<float>(v.template get<double>());
    case nlohmann::detail::value_t::string:
      return System::ParseSingle(v.template get_ref<const std::string&>());
    default:
      throw System::InvalidCastException();
  }
}

// A value's own text: a text itself, numbers invariant, "True"/"False", the
// runtime's type names for an object or an array; null has no text
// (NullReferenceException) unless nullText is given.
template <JsonValue J>
std::string TextOf(const J& v, const char* nullText = nullptr) {
  switch (v.type()) {
    case nlohmann::detail::value_t::null:
      if (nullText) return nullText;
      throw System::NullReferenceException();
    case nlohmann::detail::value_t::string:
      return v.template get<std::string>();
    case nlohmann::detail::value_t::boolean:
      return v.template get<bool>() ? "True" : "False";
    case nlohmann::detail::value_t::number_integer:
      return std::to_string(v.template get<std::int64_t>());
    case nlohmann::detail::value_t::number_unsigned:
      return std::to_string(v.template get<std::uint64_t>());
    case nlohmann::detail::value_t::number_float:
      return System::FormatDouble(v.template get<double>());
    case nlohmann::detail::value_t::object:
      return "System.Collections.Generic.Dictionary`2[System.String,System.Object]";
    case nlohmann::detail::value_t::array:
      return "System.Object[]";
    default:
      return "System.Object";
  }
}

template <class T>
T EnumFrom(std::string_view text) {
  static_assert(std::is_enum_v<T>);
  auto raw = EnumUtil::Parse(System::TypeOf<T>(), text, false);
  return static_cast<T>(static_cast<std::underlying_type_t<T>>(raw));
}

template <class F>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};

}  // namespace dictdetail

// ---- typed reads ----

// The value under key as an R; null gives default; another kind fails with
// InvalidCastException; a missing key with KeyNotFoundException.
template <class R, JsonValue J>
R Get(const J& dict, std::string_view key) {
  const J& value = dictdetail::Require(dict, key);
  if (value.is_null()) return R{};
  auto r = dictdetail::As<R>(value);
  if (!r) throw System::InvalidCastException();
  return std::move(*r);
}
// converter(value under key); a missing key fails with KeyNotFoundException.
template <class R, JsonValue J, class Converter>
  requires std::is_invocable_v<Converter&, const J&>
R Get(const J& dict, std::string_view key, Converter converter) {
  return converter(dictdetail::Require(dict, key));
}

// The value when present and an R (null is not); else default.
template <class R, JsonValue J>
R GetOrDefault(const J& dict, std::string_view key) {
  const J* value = dictdetail::Lookup(dict, key);
  if (!value) return R{};
  auto r = dictdetail::As<R>(*value);
  return r ? std::move(*r) : R{};
}
// With defaultValue in place of default, or with a converter: converter(value)
// when the key is present (also for a null value), else default.
template <class R, JsonValue J, class D>
R GetOrDefault(const J& dict, std::string_view key, const D& defaultValueOrConverter) {
  const J* value = dictdetail::Lookup(dict, key);
  if constexpr (std::is_invocable_v<const D&, const J&>) {
    if (!value) return R{};
    return defaultValueOrConverter(*value);
  } else {
    if (!value) return R(defaultValueOrConverter);
    auto r = dictdetail::As<R>(*value);
    return r ? std::move(*r) : R(defaultValueOrConverter);
  }
}

// The value as a signed 32-bit integer (standard conversion); a missing key
// fails with KeyNotFoundException.
template <JsonValue J>
std::int32_t GetNumeric(const J& dict, std::string_view key) {
  return static_cast<std::int32_t>(
      dictdetail::ToInteger(dictdetail::Require(dict, key), INT32_MIN, INT32_MAX));
}
// The same; 0 when the key is missing.
template <JsonValue J>
std::int32_t GetNumericOrDefault(const J& dict, std::string_view key) {
  const J* value = dictdetail::Lookup(dict, key);
  return value ? static_cast<std::int32_t>(dictdetail::ToInteger(*value, INT32_MIN, INT32_MAX))
               : 0;
}

// The text under key parsed as integer coordinates (Integer2::Parse); a
// missing key fails with KeyNotFoundException, a value that is not a text
// with InvalidCastException.
template <JsonValue J>
Integer2 GetInteger2(const J& dict, std::string_view key) {
  const J& value = dictdetail::Require(dict, key);
  if (!value.is_string()) throw System::InvalidCastException();
  return Integer2::Parse(value.template get_ref<const std::string&>());
}

// The value's own text parsed as a signed 64-bit decimal integer; 0 when the
// key is missing; a null value fails with NullReferenceException.
template <JsonValue J>
std::int64_t GetLong(const J& dictionary, std::string_view key) {
  const J* value = dictdetail::Lookup(dictionary, key);
  if (!value) return 0;
  return System::ParseInt64(dictdetail::TextOf(*value));
}

// A stored 64-bit integer unchanged, any other value by the standard
// conversion to a 64-bit integer; 0 when the key is missing.
template <JsonValue J>
std::int64_t GetOrDefaultTime(const J& dict, std::string_view key) {
  const J* value = dictdetail::Lookup(dict, key);
  if (!value) return 0;
  return dictdetail::ToInteger(*value, std::numeric_limits<std::int64_t>::min(),
                               std::numeric_limits<std::int64_t>::max());
}

// The value as a 32-bit float (standard conversion, "." decimals); 0 or
// defaultValue when the key is missing.
template <JsonValue J>
float GetScalar(const J& dict, std::string_view key) {
  const J* value = dictdetail::Lookup(dict, key);
  return value ? dictdetail::ToSingle(*value) : 0.0f;
}
template <JsonValue J>
float GetScalarOrDefault(const J& dict, std::string_view key, float defaultValue) {
  const J* value = dictdetail::Lookup(dict, key);
  return value ? dictdetail::ToSingle(*value) : defaultValue;
}

// The member of enumeration T named by the text under key (case-sensitive
// names, a number, or names joined by ","; T registered with its values): a
// missing key fails with KeyNotFoundException, a value that is not a text
// with InvalidCastException, an unknown name with ArgumentException.
template <class T, JsonValue J>
T GetEnum(const J& dict, std::string_view key) {
  const J& value = dictdetail::Require(dict, key);
  if (!value.is_string()) throw System::InvalidCastException();
  return dictdetail::EnumFrom<T>(value.template get_ref<const std::string&>());
}
// The same parse of the value's own text; default when the key is missing;
// a null value fails with NullReferenceException.
template <class T, JsonValue J>
T GetEnumOrDefault(const J& dictionary, std::string_view key) {
  const J* value = dictdetail::Lookup(dictionary, key);
  if (!value) return T{};
  return dictdetail::EnumFrom<T>(dictdetail::TextOf(*value));
}

// ---- updates and builders ----

// dictionary[key] = (the value there, 0 when absent) + value, wrapping.
template <class Map, class TKey>
void AddValue(Map& dictionary, const TKey& key, std::int32_t value) {
  auto& slot = dictionary[key];
  slot = static_cast<std::int32_t>(static_cast<std::uint32_t>(slot) +
                                   static_cast<std::uint32_t>(value));
}

namespace dictdetail {
template <class Map, class S, class Converter>
auto BuildPairs(const S& input, Converter& converter) {
  using E = ArrayExt::detail::ElementOf<const S>;
  using P = std::remove_cvref_t<std::invoke_result_t<Converter&, const E&>>;
  using K = std::remove_cvref_t<decltype(std::declval<P>().first)>;
  using V = std::remove_cvref_t<decltype(std::declval<P>().second)>;
  using M = std::conditional_t<std::is_void_v<Map>, OrderedMap<K, V>, Map>;
  M result;
  for (const auto& element : input) {
    P pair = converter(element);
    if (!result.emplace(std::move(pair.first), std::move(pair.second)).second) {
      throw System::DuplicateKeyException();
    }
  }
  return result;
}
}  // namespace dictdetail

// converter maps each element (of an array, a sequence, or the (key, value)
// pairs of a dictionary, in walk order) to a (key, value) pair; a repeated
// key fails with DuplicateKeyException and no dictionary is returned. An
// absent input (pointer, shared_ptr, optional) gives none.
template <class Map = void, class S, class Converter>
auto ToDictionary(const S& input, Converter converter) {
  if constexpr (ArrayExt::NullableSource<S>) {
    const auto* target = ArrayExt::Target(input);
    using M = decltype(dictdetail::BuildPairs<Map>(*target, converter));
    if (!target) return std::optional<M>();
    return std::optional<M>(dictdetail::BuildPairs<Map>(*target, converter));
  } else {
    return dictdetail::BuildPairs<Map>(input, converter);
  }
}

namespace dictdetail {
template <class V, class Map, class S, class KeyCallback, class ValueCallback>
auto Fold(const S& input, KeyCallback& keyCallback, ValueCallback& valueCallback) {
  using E = ArrayExt::detail::ElementOf<const S>;
  using K = std::remove_cvref_t<std::invoke_result_t<KeyCallback&, const E&>>;
  using M = std::conditional_t<std::is_void_v<Map>, OrderedMap<K, V>, Map>;
  M result;
  for (const auto& element : input) {
    K k = keyCallback(element);
    auto found = result.find(k);
    V old = found == result.end() ? V{} : found->second;
    V folded = valueCallback(element, std::pair<K, V>(k, std::move(old)));
    result.insert_or_assign(std::move(k), std::move(folded));
  }
  return result;
}
}  // namespace dictdetail

// For each element in walk order: k = keyCallback(e), old = the value under
// k so far (default when none), and the dictionary stores under k
// valueCallback(e, (k, old)); elements with one key fold into one value. V is
// the value type; an absent input gives none.
template <class V, class Map = void, class S, class KeyCallback, class ValueCallback>
auto ToDictionary(const S& input, KeyCallback keyCallback, ValueCallback valueCallback) {
  if constexpr (ArrayExt::NullableSource<S>) {
    const auto* target = ArrayExt::Target(input);
    using M = decltype(dictdetail::Fold<V, Map>(*target, keyCallback, valueCallback));
    if (!target) return std::optional<M>();
    return std::optional<M>(dictdetail::Fold<V, Map>(*target, keyCallback, valueCallback));
  } else {
    return dictdetail::Fold<V, Map>(input, keyCallback, valueCallback);
  }
}

// ---- log text ----

// Appends the nested text of an untyped dictionary (one level per call, see
// the header): "key:value" lines, a nested dictionary as "key:" and its
// entries one blank further in, an array as "key:", "[", its elements'
// texts (a dictionary element's entries first) and "]". The walk of a level
// stops at the first entry the predicate rejects. Lines end with "\n".
template <JsonValue J, class Predicate>
void ToLogString(const J& dictionary, std::string& stringBuilder, const Predicate& predicate,
                 std::int32_t space) {
  if (dictionary.is_null()) throw System::NullReferenceException();
  if (!dictionary.is_object()) throw System::InvalidCastException();
  const std::string indent(static_cast<std::size_t>(space < 0 ? 0 : space), ' ');
  for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
    const std::string& keyText = it.key();
    const J& value = it.value();
    if constexpr (std::is_pointer_v<Predicate> || dictdetail::IsStdFunction<Predicate>::value) {
      if (!predicate) throw System::NullReferenceException();
    }
    if (!predicate(keyText, value)) return;
    if (value.is_object()) {
      stringBuilder += indent + keyText + ":\n";
      ToLogString(value, stringBuilder, predicate, space + 1);
    } else if (value.is_array()) {
      stringBuilder += indent + keyText + ":\n";
      stringBuilder += indent + "[\n";
      for (const auto& element : value) {
        if (element.is_object()) ToLogString(element, stringBuilder, predicate, space + 1);
        stringBuilder += dictdetail::TextOf(element) + "\n";
      }
      stringBuilder += indent + "]\n";
    } else {
      stringBuilder += indent + keyText + ":" + dictdetail::TextOf(value, "") + "\n";
    }
  }
}
template <JsonValue J, class Predicate>
std::string ToLogString(const J& dictionary, const Predicate& predicate, std::int32_t space) {
  std::string text;
  ToLogString(dictionary, text, predicate, space);
  return text;
}

}  // namespace Quarn::Collections::DictionaryExt
