#pragma once
// Reads of named parameters from a property dictionary: a string-keyed
// dictionary whose values are expected to be texts (a value of any other
// kind counts as missing). The activities, level conditions and phrases read
// their configured parameters through it. Nothing here fails: a missing
// dictionary, a missing property or a bad text gives the default.
//
// A property dictionary is any map with find(key) keyed by text (std::map,
// std::unordered_map, Collections::OrderedMap, ...) whose values are
// std::string, std::optional<std::string> (none = null), std::any or a JSON
// value, or a parsed JSON object. A dictionary that may be absent is passed
// as a pointer, shared_ptr or optional.
//
// Texts are read with the invariant culture: the upper-case fallback key uses
// invariant case mapping, numbers use "." as the decimal point, so every
// device reads the same parameters from the same configuration.
#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/collections/array_ext.h"
#include "platform/runtime/number_parse.h"
#include "platform/runtime/string_util.h"

namespace Quarn::PropertiesDictionaryUtils {

namespace detail {

template <class V>
std::optional<std::string> TextOf(const V& value) {
  if constexpr (std::is_same_v<V, std::string>) {
    return value;
  } else if constexpr (std::is_same_v<V, std::optional<std::string>>) {
    return value;
  } else if constexpr (std::is_same_v<V, std::any>) {
    if (auto* s = std::any_cast<std::string>(&value)) return *s;
    if (auto* o = std::any_cast<std::optional<std::string>>(&value)) return *o;
    if (auto* c = std::any_cast<const char*>(&value)) {
      if (*c) return std::string(*c);
    }
    return std::nullopt;
  } else if constexpr (nlohmann::detail::is_basic_json<V>::value) {
    if (value.is_string()) return value.template get<std::string>();
    return std::nullopt;
  } else {
    static_assert(sizeof(V) == 0, "property values are texts, optional texts, std::any or JSON");
  }
}

// Whether the key is present, and the text held there (none when the value
// is not a text).
template <class Map>
bool Find(const Map& map, const std::string& key, std::optional<std::string>& text) {
  if constexpr (nlohmann::detail::is_basic_json<Map>::value) {
    if (!map.is_object()) return false;
    auto it = map.find(key);
    if (it == map.end()) return false;
    text = TextOf(*it);
    return true;
  } else {
    auto it = map.find(key);
    if (it == map.end()) return false;
    text = TextOf(it->second);
    return true;
  }
}

template <class S>
const auto* Dictionary(const S& dictionary) {
  if constexpr (Collections::ArrayExt::NullableSource<S>) {
    return Collections::ArrayExt::Target(dictionary);
  } else {
    return &dictionary;
  }
}

}  // namespace detail

// Looks name up, then (when name is absent) name upper-cased. True with the
// text when the entry found holds a text; false with none otherwise (no
// entry, a null value, another kind). When name is present with a value
// that is not a text, the upper-cased name is not tried.
template <class Map>
bool TryGetProperty(const Map& properties, const std::string& name,
                    std::optional<std::string>& value) {
  value.reset();
  std::optional<std::string> text;
  if (!detail::Find(properties, name, text)) {
    if (!detail::Find(properties, System::ToUpperInvariant(name), text)) return false;
  }
  if (!text) return false;
  value = std::move(text);
  return true;
}

// The property's text; defaultValue when the dictionary is none or the
// property is missing.
template <class S>
std::optional<std::string> GetProperty(const S& dictionary, const std::string& name,
                                       std::optional<std::string> defaultValue) {
  const auto* target = detail::Dictionary(dictionary);
  std::optional<std::string> value;
  if (target && TryGetProperty(*target, name, value)) return value;
  return defaultValue;
}
template <class S>
std::string GetProperty(const S& dictionary, const std::string& name, const char* defaultValue) {
  auto fallback = defaultValue ? std::optional<std::string>(defaultValue) : std::nullopt;
  return GetProperty(dictionary, name, std::move(fallback)).value_or(std::string());
}
template <class S>
std::string GetProperty(const S& dictionary, const std::string& name,
                        const std::string& defaultValue) {
  return *GetProperty(dictionary, name, std::optional<std::string>(defaultValue));
}

// The text as a signed 32-bit integer (decimal digits, optional sign,
// surrounding white space); none when missing or not such a number.
template <class S>
std::optional<std::int32_t> GetPropertyIntNullable(const S& dictionary, const std::string& name) {
  const auto* target = detail::Dictionary(dictionary);
  std::optional<std::string> text;
  if (!target || !TryGetProperty(*target, name, text)) return std::nullopt;
  return System::TryParseInt32(*text, System::NumberStyles::Integer);
}
template <class S>
std::int32_t GetPropertyInt(const S& dictionary, const std::string& name,
                            std::int32_t defaultValue) {
  return GetPropertyIntNullable(dictionary, name).value_or(defaultValue);
}

// The text as a 32-bit float (sign, "." decimal point, "," group separators,
// exponent, surrounding white space); defaultValue otherwise.
template <class S>
float GetPropertyFloat(const S& dictionary, const std::string& name, float defaultValue) {
  const auto* target = detail::Dictionary(dictionary);
  std::optional<std::string> text;
  if (!target || !TryGetProperty(*target, name, text)) return defaultValue;
  return System::TryParseSingle(*text).value_or(defaultValue);
}

// "True" or "False" in any letter case, surrounding white space allowed;
// defaultValue otherwise.
template <class S>
bool GetPropertyBool(const S& dictionary, const std::string& name, bool defaultValue) {
  const auto* target = detail::Dictionary(dictionary);
  std::optional<std::string> text;
  if (!target || !TryGetProperty(*target, name, text)) return defaultValue;
  return System::TryParseBool(*text).value_or(defaultValue);
}

// The text split at every "," (no trimming, empty parts kept); a new empty
// array when the dictionary is none or the property missing.
template <class S>
std::vector<std::string> GetPropertyStringArray(const S& dictionary, const std::string& name) {
  const auto* target = detail::Dictionary(dictionary);
  std::optional<std::string> text;
  if (!target || !TryGetProperty(*target, name, text)) return {};
  return System::Split(*text, ',');
}

}  // namespace Quarn::PropertiesDictionaryUtils
