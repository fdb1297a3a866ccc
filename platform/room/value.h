#pragma once
// The tagged values the room service carries: event content, room and player
// properties, creation data, remote-call arguments and tick-stream values.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Net {

struct Vec2 {
  float x = 0, y = 0;
  bool operator==(const Vec2&) const = default;
};
struct Vec3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const Vec3&) const = default;
};
struct Quat {
  float x = 0, y = 0, z = 0, w = 0;
  bool operator==(const Quat&) const = default;
  static Quat Identity() { return {0, 0, 0, 1}; }
};

// The wire tags; their numbers are part of the service's protocol.
enum class ValueKind : std::uint8_t {
  Null = 0,
  Bool = 1,
  Byte = 2,
  Int16 = 3,
  Int32 = 4,
  Int64 = 5,
  Float = 6,
  Double = 7,
  String = 8,
  Bytes = 9,
  Int32Array = 10,
  Array = 11,
  Map = 12,
  Vector2 = 13,
  Vector3 = 14,
  Quaternion = 15,
};

const char* ValueKindName(ValueKind kind);

class Value;
using ValueArray = std::vector<Value>;
using Bytes = std::vector<std::uint8_t>;
// A string-keyed map that keeps insertion order.
using ValueMap = std::vector<std::pair<std::string, Value>>;

class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool v) : _v(v) {}
  Value(std::int32_t v) : _v(v) {}
  Value(std::int64_t v) : _v(v) {}
  Value(float v) : _v(v) {}
  Value(double v) : _v(v) {}
  Value(std::string v) : _v(std::move(v)) {}
  Value(const char* v) : _v(std::string(v)) {}
  Value(Bytes v) : _v(std::move(v)) {}
  Value(std::vector<std::int32_t> v) : _v(std::move(v)) {}
  Value(ValueArray v) : _v(std::move(v)) {}
  Value(ValueMap v) : _v(std::move(v)) {}
  Value(Vec2 v) : _v(v) {}
  Value(Vec3 v) : _v(v) {}
  Value(Quat v) : _v(v) {}
  static Value Byte(std::uint8_t v) { Value r; r._v = v; return r; }
  static Value Int16(std::int16_t v) { Value r; r._v = v; return r; }

  ValueKind Kind() const { return static_cast<ValueKind>(_v.index()); }
  bool IsNull() const { return Kind() == ValueKind::Null; }
  bool Is(ValueKind kind) const { return Kind() == kind; }

  // Typed reads: a value of another kind throws System::InvalidCastException.
  bool AsBool() const { return Get<bool>(ValueKind::Bool); }
  std::uint8_t AsByte() const { return Get<std::uint8_t>(ValueKind::Byte); }
  std::int16_t AsInt16() const { return Get<std::int16_t>(ValueKind::Int16); }
  std::int32_t AsInt32() const { return Get<std::int32_t>(ValueKind::Int32); }
  std::int64_t AsInt64() const { return Get<std::int64_t>(ValueKind::Int64); }
  float AsFloat() const { return Get<float>(ValueKind::Float); }
  double AsDouble() const { return Get<double>(ValueKind::Double); }
  const std::string& AsString() const { return Get<std::string>(ValueKind::String); }
  const Bytes& AsBytes() const { return Get<Bytes>(ValueKind::Bytes); }
  const std::vector<std::int32_t>& AsInt32Array() const {
    return Get<std::vector<std::int32_t>>(ValueKind::Int32Array);
  }
  const ValueArray& AsArray() const { return Get<ValueArray>(ValueKind::Array); }
  const ValueMap& AsMap() const { return Get<ValueMap>(ValueKind::Map); }
  Vec2 AsVector2() const { return Get<Vec2>(ValueKind::Vector2); }
  Vec3 AsVector3() const { return Get<Vec3>(ValueKind::Vector3); }
  Quat AsQuaternion() const { return Get<Quat>(ValueKind::Quaternion); }

  bool operator==(const Value& other) const { return _v == other._v; }

  // A short readable form for logs and test failures ("int32 5", "bytes[3]").
  std::string ToString() const;

 private:
  [[noreturn]] void ThrowKind(ValueKind wanted) const;
  template <class T>
  const T& Get(ValueKind kind) const {
    if (auto* p = std::get_if<T>(&_v)) return *p;
    ThrowKind(kind);
  }

  std::variant<std::monostate, bool, std::uint8_t, std::int16_t, std::int32_t, std::int64_t,
               float, double, std::string, Bytes, std::vector<std::int32_t>, ValueArray,
               ValueMap, Vec2, Vec3, Quat>
      _v;
};

// Room and player custom properties: keys in insertion order. Setting a key
// that exists keeps its place; a null value in an update removes the key.
class Properties {
 public:
  Properties() = default;
  Properties(std::initializer_list<std::pair<std::string, Value>> items);

  const Value* Find(const std::string& key) const;
  bool Contains(const std::string& key) const { return Find(key) != nullptr; }
  // The value, or null when the key is absent.
  Value Get(const std::string& key) const;
  void Set(const std::string& key, Value value);
  bool Remove(const std::string& key);
  // Applies an update: null values remove their keys, others are set.
  void Merge(const Properties& update);

  std::size_t Count() const { return _items.size(); }
  bool Empty() const { return _items.empty(); }
  const ValueMap& Items() const { return _items; }
  ValueMap& Items() { return _items; }
  std::vector<std::string> Keys() const;
  bool operator==(const Properties&) const = default;

 private:
  ValueMap _items;
};

}  // namespace Net
