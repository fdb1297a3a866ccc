#pragma once
// The JSON form of stored settings: what the platform's JSON writer makes of
// a value with its default settings plus a converter for engine 3-vectors.
//
//   bool           true / false
//   integers       numbers; enumerations by their number
//   float, double  the shortest text that reads back to the same value
//                  ("0.1", "3.0"); NaN and infinities as the strings "NaN",
//                  "Infinity", "-Infinity"
//   strings        JSON strings
//   date-times     JSON strings in the round-trip form ("o"), read as
//                  universal time
//   Vector3        {"x": .., "y": .., "z": ..}
//   vectors, arrays, lists      JSON arrays
//   maps with text keys         JSON objects (insertion or key order)
//   maps with int32 keys        JSON objects whose names are the keys' decimal
//                               texts
//   optional, shared_ptr        null when absent, else the value
//   anything else  nlohmann's own conversion (to_json/from_json found by
//                  ADL, e.g. NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE for records)
//
// Reading uses the same rules; a text that is not JSON, or JSON that does
// not fit T, is a System::FormatException.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/math/vector3.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/date_time_parse.h"
#include "platform/runtime/number_parse.h"

namespace Quarn::Engine::Settings {

using Json = nlohmann::ordered_json;

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class T>
struct IsStdArray : std::false_type {};
template <class E, std::size_t N>
struct IsStdArray<std::array<E, N>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class E>
struct IsOptional<std::optional<E>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class E>
struct IsShared<std::shared_ptr<E>> : std::true_type {};
template <class T>
struct IsTextMap : std::false_type {};
template <class V, class C, class A>
struct IsTextMap<std::map<std::string, V, C, A>> : std::true_type {};
template <class V, class H, class E, class A>
struct IsTextMap<std::unordered_map<std::string, V, H, E, A>> : std::true_type {};
template <class T>
struct IsIntMap : std::false_type {};
template <class V, class C, class A>
struct IsIntMap<std::map<std::int32_t, V, C, A>> : std::true_type {};

// A float or double as the JSON number whose shortest text reads back to it.
Json RealToJson(double value, bool single);
double RealFromJson(const Json& j);

}  // namespace detail

template <class T>
Json ToJson(const T& value);
template <class T>
T FromJson(const Json& j);

template <class T>
Json ToJson(const T& value) {
  using namespace detail;
  if constexpr (std::is_same_v<T, bool>) {
    return Json(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    return RealToJson(static_cast<double>(value), std::is_same_v<T, float>);
  } else if constexpr (std::is_integral_v<T>) {
    return Json(value);
  } else if constexpr (std::is_enum_v<T>) {
    return Json(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_same_v<T, std::string>) {
    return Json(value);
  } else if constexpr (std::is_same_v<T, System::DateTime>) {
    return Json(value.ToString("o"));
  } else if constexpr (std::is_same_v<T, Eng::Vector3>) {
    Json j = Json::object();
    j["x"] = RealToJson(value.x, true);
    j["y"] = RealToJson(value.y, true);
    j["z"] = RealToJson(value.z, true);
    return j;
  } else if constexpr (IsOptional<T>::value || IsShared<T>::value) {
    if (!value) return Json(nullptr);
    return ToJson(*value);
  } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
    Json j = Json::array();
    for (const auto& element : value) j.push_back(ToJson(element));
    return j;
  } else if constexpr (IsTextMap<T>::value) {
    Json j = Json::object();
    for (const auto& [key, element] : value) j[key] = ToJson(element);
    return j;
  } else if constexpr (IsIntMap<T>::value) {
    Json j = Json::object();
    for (const auto& [key, element] : value) j[std::to_string(key)] = ToJson(element);
    return j;
  } else {
    return Json(value);
  }
}

template <class T>
T FromJson(const Json& j) {
  using namespace detail;
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) throw System::FormatException("A JSON boolean was expected.");
    return j.get<bool>();
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(RealFromJson(j));
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    using I = std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>;
    using N = typename I::type;
    if (!j.is_number_integer()) throw System::FormatException("A JSON integer was expected.");
    if (j.is_number_unsigned()) {
      auto v = j.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<N>::max()))
        throw System::FormatException("The JSON integer is out of range.");
      return static_cast<T>(static_cast<N>(v));
    }
    auto v = j.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<N>) {
      if (v < 0) throw System::FormatException("The JSON integer is out of range.");
    } else {
      if (v < static_cast<std::int64_t>(std::numeric_limits<N>::min()) ||
          v > static_cast<std::int64_t>(std::numeric_limits<N>::max()))
        throw System::FormatException("The JSON integer is out of range.");
    }
    return static_cast<T>(static_cast<N>(v));
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) throw System::FormatException("A JSON string was expected.");
    return j.get<std::string>();
  } else if constexpr (std::is_same_v<T, System::DateTime>) {
    if (!j.is_string()) throw System::FormatException("A JSON date-time string was expected.");
    auto parsed = System::TryParseRoundTripUniversal(j.get<std::string>());
    if (!parsed) throw System::FormatException("The JSON date-time is not in the round-trip form.");
    return *parsed;
  } else if constexpr (std::is_same_v<T, Eng::Vector3>) {
    if (!j.is_object()) throw System::FormatException("A JSON object was expected.");
    Eng::Vector3 v;
    if (j.contains("x")) v.x = static_cast<float>(RealFromJson(j["x"]));
    if (j.contains("y")) v.y = static_cast<float>(RealFromJson(j["y"]));
    if (j.contains("z")) v.z = static_cast<float>(RealFromJson(j["z"]));
    return v;
  } else if constexpr (IsOptional<T>::value) {
    if (j.is_null()) return T{};
    return T(FromJson<typename T::value_type>(j));
  } else if constexpr (IsShared<T>::value) {
    if (j.is_null()) return T{};
    return std::make_shared<typename T::element_type>(FromJson<typename T::element_type>(j));
  } else if constexpr (IsVector<T>::value) {
    if (j.is_null()) return T{};
    if (!j.is_array()) throw System::FormatException("A JSON array was expected.");
    T out;
    for (const auto& element : j) out.push_back(FromJson<typename T::value_type>(element));
    return out;
  } else if constexpr (IsStdArray<T>::value) {
    if (!j.is_array() || j.size() != std::tuple_size_v<T>)
      throw System::FormatException("A JSON array of " + std::to_string(std::tuple_size_v<T>) +
                                    " elements was expected.");
    T out{};
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = FromJson<typename T::value_type>(j[i]);
    return out;
  } else if constexpr (IsTextMap<T>::value) {
    if (j.is_null()) return T{};
    if (!j.is_object()) throw System::FormatException("A JSON object was expected.");
    T out;
    for (auto it = j.begin(); it != j.end(); ++it)
      out.emplace(it.key(), FromJson<typename T::mapped_type>(it.value()));
    return out;
  } else if constexpr (IsIntMap<T>::value) {
    if (j.is_null()) return T{};
    if (!j.is_object()) throw System::FormatException("A JSON object was expected.");
    T out;
    for (auto it = j.begin(); it != j.end(); ++it) {
      auto key = System::TryParseInt32(it.key());
      if (!key) throw System::FormatException("The JSON object's name '" + it.key() + "' is not an integer.");
      out.emplace(*key, FromJson<typename T::mapped_type>(it.value()));
    }
    return out;
  } else {
    try {
      return j.get<T>();
    } catch (const nlohmann::json::exception& e) {
      throw System::FormatException(e.what());
    }
  }
}

// The JSON text of a value (compact) and the value of a JSON text.
template <class T>
std::string ToJsonText(const T& value) {
  return ToJson(value).dump();
}
template <class T>
T FromJsonText(const std::string& text) {
  Json j;
  try {
    j = Json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw System::FormatException(e.what());
  }
  return FromJson<T>(j);
}

}  // namespace Quarn::Engine::Settings
