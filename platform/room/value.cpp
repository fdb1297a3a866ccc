/*
 * Gives values a readable text and a uniform kind error, and implements Properties as a list of
 * key and value pairs. ToString and ThrowKind both take their kind names from ValueKindName, and
 * ToString calls itself for nested values. Properties scans its items from the front on each
 * lookup and keeps them in insertion order; Merge is built from Set and Remove.
 */
#include "platform/room/value.h"

#include <sstream>

#include "platform/runtime/exceptions.h"

namespace Net {

const char* ValueKindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Null: return "null";
    case ValueKind::Bool: return "bool";
    case ValueKind::Byte: return "byte";
    case ValueKind::Int16: return "int16";
    case ValueKind::Int32: return "int32";
    case ValueKind::Int64: return "int64";
    case ValueKind::Float: return "float";
    case ValueKind::Double: return "double";
    case ValueKind::String: return "string";
    case ValueKind::Bytes: return "byte[]";
    case ValueKind::Int32Array: return "int32[]";
    case ValueKind::Array: return "object[]";
    case ValueKind::Map: return "map";
    case ValueKind::Vector2: return "vector2";
    case ValueKind::Vector3: return "vector3";
    case ValueKind::Quaternion: return "quaternion";
  }
  // Reached only for a number outside the listed kinds, such as one cast to ValueKind.
  return "unknown";
}

void Value::ThrowKind(ValueKind wanted) const {
  throw System::InvalidCastException(std::string("Expected a value of kind ") +
                                     ValueKindName(wanted) + ", found " +
                                     ValueKindName(Kind()) + ".");
}

// The kind comes first, then the content: an array of int32 5 and bool true gives "object[] [int32
// 5, bool true]". Byte and int32 arrays show only their length, so three bytes give "byte[](3)".
std::string Value::ToString() const {
  std::ostringstream out;
  out << ValueKindName(Kind());
  switch (Kind()) {
    case ValueKind::Null: break;
    case ValueKind::Bool: out << ' ' << (AsBool() ? "true" : "false"); break;
    case ValueKind::Byte: out << ' ' << static_cast<int>(AsByte()); break;
    case ValueKind::Int16: out << ' ' << AsInt16(); break;
    case ValueKind::Int32: out << ' ' << AsInt32(); break;
    case ValueKind::Int64: out << ' ' << AsInt64(); break;
    case ValueKind::Float: out << ' ' << AsFloat(); break;
    case ValueKind::Double: out << ' ' << AsDouble(); break;
    case ValueKind::String: out << " \"" << AsString() << '"'; break;
    case ValueKind::Bytes: out << '(' << AsBytes().size() << ')'; break;
    case ValueKind::Int32Array: out << '(' << AsInt32Array().size() << ')'; break;
    case ValueKind::Array: {
      out << " [";
      bool first = true;
      for (auto& v : AsArray()) {
        out << (first ? "" : ", ") << v.ToString();
        first = false;
      }
      out << ']';
      break;
    }
    case ValueKind::Map: {
      out << " {";
      bool first = true;
      for (auto& [k, v] : AsMap()) {
        out << (first ? "" : ", ") << k << ": " << v.ToString();
        first = false;
      }
      out << '}';
      break;
    }
    case ValueKind::Vector2: {
      auto v = AsVector2();
      out << " (" << v.x << ", " << v.y << ')';
      break;
    }
    case ValueKind::Vector3: {
      auto v = AsVector3();
      out << " (" << v.x << ", " << v.y << ", " << v.z << ')';
      break;
    }
    case ValueKind::Quaternion: {
      auto v = AsQuaternion();
      out << " (" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
      break;
    }
  }
  return out.str();
}

Properties::Properties(std::initializer_list<std::pair<std::string, Value>> items) {
  // Going through Set keeps keys unique: a=1, b=2, a=3 ends as a=3, b=2, with the first position
  // and the last value.
  for (auto& [k, v] : items) Set(k, v);
}

// The pointer leads into _items, so adding or removing a key can leave it dangling; use it before
// the next change.
const Value* Properties::Find(const std::string& key) const {
  for (auto& [k, v] : _items)
    if (k == key) return &v;
  return nullptr;
}

// A missing key and a stored null look the same here; Find tells them apart.
Value Properties::Get(const std::string& key) const {
  auto* v = Find(key);
  return v ? *v : Value();
}

void Properties::Set(const std::string& key, Value value) {
  for (auto& [k, v] : _items) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  _items.emplace_back(key, std::move(value));
}

bool Properties::Remove(const std::string& key) {
  for (auto it = _items.begin(); it != _items.end(); ++it) {
    if (it->first == key) {
      // The erase invalidates the iterator, so the loop must end here; Set never adds a key twice,
      // so one match is enough.
      _items.erase(it);
      return true;
    }
  }
  return false;
}

// A null in the update deletes the key instead of being stored: a=1, b=2 merged with a=null, c=3
// gives b=2, c=3. A null for a key that is not there changes nothing.
void Properties::Merge(const Properties& update) {
  for (auto& [k, v] : update._items) {
    if (v.IsNull())
      Remove(k);
    else
      Set(k, v);
  }
}

std::vector<std::string> Properties::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(_items.size());
  for (auto& [k, v] : _items) keys.push_back(k);
  return keys;
}

}  // namespace Net
