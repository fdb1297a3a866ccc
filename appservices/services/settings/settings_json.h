#pragma once
// JSON reading and writing of the server settings records. A record lists its
// members once, with their JSON names, in its description (static
// Describe(auto& t) with t.Field("jsonName", &Record::Member) rows, the same
// list the type registry reads); the generic to_json/from_json below (brought
// into each record namespace) walk its Field rows, base classes first. Reading leaves absent members at their defaults and reads null
// as none for optional members; writing gives every member, none as null.
// Member order is kept (ordered JSON).
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "appservices/services/settings/settings_json_fwd.h"
#include "platform/runtime/base64.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::AppServices::SettingsJson {

template <class T>
void ReadValue(const Json& j, T& out);
template <class T>
void WriteValue(Json& j, const T& value);

// The visitors that read and write a record's Field rows by name.
template <class T>
struct JsonReader : System::MemberVisitor<JsonReader<T>> {
  JsonReader(const Json& json, T& record) : j(json), out(record) {}
  template <class O, class V>
  JsonReader& Field(std::string_view name, V O::*member, const System::MemberOptions& = {}) {
    auto it = j.find(name);
    if (it != j.end()) ReadValue(*it, out.*member);
    return *this;
  }
  const Json& j;
  T& out;
};
template <class T>
struct JsonWriter : System::MemberVisitor<JsonWriter<T>> {
  JsonWriter(Json& json, const T& record) : j(json), in(record) {}
  template <class O, class V>
  JsonWriter& Field(std::string_view name, V O::*member, const System::MemberOptions& = {}) {
    WriteValue(j[std::string(name)], in.*member);
    return *this;
  }
  Json& j;
  const T& in;
};

template <class T>
struct Kind {
  // A number for an integer member must fit it (else an out_of_range
  // error; a fraction is cut off); one too large for a float member reads
  // as an infinity. JSON has no number for an infinity: it is written as
  // the text "Infinity" or "-Infinity" (as the engine's settings store
  // writes it), and those texts read back as it.
  static T Number(const Json& j) {
    if constexpr (std::is_integral_v<T>) {
      if (j.is_number_float()) {
        const double v = j.get<double>();
        if (!(v > static_cast<double>(std::numeric_limits<T>::min()) - 1.0 &&
              v < static_cast<double>(std::numeric_limits<T>::max()) + 1.0))
          throw nlohmann::json::out_of_range::create(406, "the number does not fit the member", &j);
        return static_cast<T>(v);
      }
      if (j.is_number_unsigned()) {
        if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
          throw nlohmann::json::out_of_range::create(406, "the number does not fit the member", &j);
      } else if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (!std::in_range<T>(v))
          throw nlohmann::json::out_of_range::create(406, "the number does not fit the member", &j);
      }
      return j.get<T>();
    } else {
      if (j.is_string()) {
        const auto& text = j.get_ref<const std::string&>();
        if (text == "Infinity") return std::numeric_limits<T>::infinity();
        if (text == "-Infinity") return -std::numeric_limits<T>::infinity();
      }
      const double v = j.get<double>();
      if (std::isfinite(v) && std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max()))
        return v > 0 ? std::numeric_limits<T>::infinity() : -std::numeric_limits<T>::infinity();
      return static_cast<T>(v);
    }
  }
  static void Read(const Json& j, T& out) {
    if constexpr (Record<T>) {
      JsonReader<T> reader(j, out);
      System::Described::MemberChain<T>(reader);
    } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
      out = Number(j);
    } else {
      out = j.get<T>();
    }
  }
  static void Write(Json& j, const T& value) {
    if constexpr (Record<T>) {
      j = Json::object();
      JsonWriter<T> writer(j, value);
      System::Described::MemberChain<T>(writer);
    } else if constexpr (std::is_floating_point_v<T>) {
      if (std::isinf(value))
        j = value > 0 ? "Infinity" : "-Infinity";
      else
        j = value;
    } else {
      j = value;
    }
  }
};
template <class U>
struct Kind<std::optional<U>> {
  static void Read(const Json& j, std::optional<U>& out) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    U value{};
    ReadValue(j, value);
    out = std::move(value);
  }
  static void Write(Json& j, const std::optional<U>& value) {
    if (value)
      WriteValue(j, *value);
    else
      j = nullptr;
  }
};
template <class U>
struct Kind<std::shared_ptr<U>> {
  static void Read(const Json& j, std::shared_ptr<U>& out) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    auto value = std::make_shared<U>();
    ReadValue(j, *value);
    out = std::move(value);
  }
  static void Write(Json& j, const std::shared_ptr<U>& value) {
    if (value)
      WriteValue(j, *value);
    else
      j = nullptr;
  }
};
// Byte arrays are base64 texts, as the JSON writer gives them.
template <>
struct Kind<std::vector<std::uint8_t>> {
  static void Read(const Json& j, std::vector<std::uint8_t>& out) {
    if (j.is_null()) {
      out.clear();
      return;
    }
    if (!j.is_string()) throw nlohmann::json::type_error::create(302, "a base64 text is expected", &j);
    out = System::Convert::FromBase64String(j.get<std::string>());
  }
  static void Write(Json& j, const std::vector<std::uint8_t>& value) {
    j = System::Convert::ToBase64String(value);
  }
};
template <class U>
struct Kind<std::vector<U>> {
  static void Read(const Json& j, std::vector<U>& out) {
    if (!j.is_array()) throw nlohmann::json::type_error::create(302, "an array is expected", &j);
    out.clear();
    for (const auto& item : j) ReadValue(item, out.emplace_back());
  }
  static void Write(Json& j, const std::vector<U>& value) {
    j = Json::array();
    for (const auto& item : value) WriteValue(j.emplace_back(), item);
  }
};
template <class U>
struct Kind<std::map<std::string, U>> {
  static void Read(const Json& j, std::map<std::string, U>& out) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "an object is expected", &j);
    out.clear();
    for (auto it = j.begin(); it != j.end(); ++it) ReadValue(it.value(), out[it.key()]);
  }
  static void Write(Json& j, const std::map<std::string, U>& value) {
    j = Json::object();
    for (const auto& [key, item] : value) WriteValue(j[key], item);
  }
};

template <class T>
void ReadValue(const Json& j, T& out) {
  Kind<T>::Read(j, out);
}
template <class T>
void WriteValue(Json& j, const T& value) {
  Kind<T>::Write(j, value);
}

// The record read from a JSON text (nlohmann's errors for a malformed text
// or a member of the wrong kind).
template <Record R>
R FromJson(const std::string& text) {
  R record{};
  ReadValue(Json::parse(text), record);
  return record;
}
template <Record R>
std::string ToJson(const R& record) {
  Json j;
  WriteValue(j, record);
  return j.dump();
}

template <Record R>
void to_json(Json& j, const R& record) {
  WriteValue(j, record);
}
template <Record R>
void from_json(const Json& j, R& record) {
  ReadValue(j, record);
}

}  // namespace Quarn::AppServices::SettingsJson
