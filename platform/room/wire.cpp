/*
 * Turns values into bytes and back, with writer and reader as mirror images: a change to one
 * side's field order or width needs the same change on the other. A value is a tag byte followed
 * by its payload, and arrays and maps recurse through Val. On the reading side, fixed-size fields
 * go through Need and variable-size ones through Count before memory is touched or reserved.
 */
#include "platform/room/wire.h"

namespace Net {

void ByteWriter::Str(const std::string& s) {
  // The length counts bytes, not characters, and no terminator follows: "ab" becomes 2, 0, 0, 0,
  // 'a', 'b'.
  U32(static_cast<std::uint32_t>(s.size()));
  _out.insert(_out.end(), s.begin(), s.end());
}

void ByteWriter::Blob(const Bytes& b) {
  U32(static_cast<std::uint32_t>(b.size()));
  _out.insert(_out.end(), b.begin(), b.end());
}

void ByteWriter::Val(const Value& v) {
  // The tag is the index of the variant's active alternative, so reordering the alternatives in
  // Value changes the wire format.
  U8(static_cast<std::uint8_t>(v.Kind()));
  switch (v.Kind()) {
    case ValueKind::Null: break;
    case ValueKind::Bool: Bool(v.AsBool()); break;
    case ValueKind::Byte: U8(v.AsByte()); break;
    case ValueKind::Int16: I16(v.AsInt16()); break;
    case ValueKind::Int32: I32(v.AsInt32()); break;
    case ValueKind::Int64: I64(v.AsInt64()); break;
    case ValueKind::Float: F32(v.AsFloat()); break;
    case ValueKind::Double: F64(v.AsDouble()); break;
    case ValueKind::String: Str(v.AsString()); break;
    case ValueKind::Bytes: Blob(v.AsBytes()); break;
    // Elements carry no tags of their own: {1, -2} takes 1 + 4 + 8 = 13 bytes.
    case ValueKind::Int32Array: {
      auto& a = v.AsInt32Array();
      U32(static_cast<std::uint32_t>(a.size()));
      for (auto x : a) I32(x);
      break;
    }
    case ValueKind::Array: Array(v.AsArray()); break;
    case ValueKind::Map: {
      auto& m = v.AsMap();
      U32(static_cast<std::uint32_t>(m.size()));
      for (auto& [k, x] : m) {
        Str(k);
        Val(x);
      }
      break;
    }
    case ValueKind::Vector2: {
      auto x = v.AsVector2();
      F32(x.x);
      F32(x.y);
      break;
    }
    case ValueKind::Vector3: Vector3(v.AsVector3()); break;
    case ValueKind::Quaternion: Quaternion(v.AsQuaternion()); break;
  }
}

void ByteWriter::Array(const ValueArray& values) {
  // The Array tag is not written here; Val has already done so when it is the caller.
  U32(static_cast<std::uint32_t>(values.size()));
  for (auto& v : values) Val(v);
}

// Wrapping the items in a Value adds the Map tag that ByteReader::Props requires.
void ByteWriter::Props(const Properties& p) { Val(Value(p.Items())); }

void ByteReader::Need(std::size_t n) const {
  if (Remaining() < n) throw WireError("frame ends inside a field");
}

std::uint8_t ByteReader::U8() {
  Need(1);
  return *_p++;
}

bool ByteReader::Bool() {
  auto b = U8();
  // Only 0 and 1 are accepted, so a boolean has a single encoding.
  if (b > 1) throw WireError("bad boolean");
  return b == 1;
}

std::uint32_t ByteReader::Count(std::size_t minBytes) {
  auto n = U32();
  // Dividing avoids the overflow that n * minBytes could cause. With 20 bytes left and 4 per
  // element, 5 passes and 6 throws. A minBytes of 0 skips the check.
  if (minBytes > 0 && n > Remaining() / minBytes) throw WireError("count exceeds the frame");
  return n;
}

std::string ByteReader::Str() {
  // Count(1) has already proved that n bytes remain, so the direct pointer use needs no further
  // check.
  auto n = Count(1);
  std::string s(reinterpret_cast<const char*>(_p), n);
  _p += n;
  return s;
}

Bytes ByteReader::Blob() {
  auto n = Count(1);
  Bytes b(_p, _p + n);
  _p += n;
  return b;
}

Value ByteReader::Val(int depth) {
  // The outermost value has depth 0, and depth 32 is still accepted.
  if (depth > kMaxValueDepth) throw WireError("values nested too deeply");
  auto tag = U8();
  switch (static_cast<ValueKind>(tag)) {
    case ValueKind::Null: return Value();
    case ValueKind::Bool: return Value(Bool());
    case ValueKind::Byte: return Value::Byte(U8());
    case ValueKind::Int16: return Value::Int16(I16());
    case ValueKind::Int32: return Value(I32());
    case ValueKind::Int64: return Value(I64());
    case ValueKind::Float: return Value(F32());
    case ValueKind::Double: return Value(F64());
    case ValueKind::String: return Value(Str());
    case ValueKind::Bytes: return Value(Blob());
    case ValueKind::Int32Array: {
      auto n = Count(4);
      std::vector<std::int32_t> a;
      a.reserve(n);
      for (std::uint32_t i = 0; i < n; ++i) a.push_back(I32());
      return Value(std::move(a));
    }
    case ValueKind::Array: return Value(Array(depth + 1));
    case ValueKind::Map: {
      // The smallest entry is five bytes: a four-byte length for an empty key and the tag of a
      // null value.
      auto n = Count(5);
      ValueMap m;
      m.reserve(n);
      for (std::uint32_t i = 0; i < n; ++i) {
        // The key is read in its own statement because the evaluation order of function arguments
        // is unspecified, and the value could be read first.
        auto key = Str();
        m.emplace_back(std::move(key), Val(depth + 1));
      }
      return Value(std::move(m));
    }
    case ValueKind::Vector2: {
      Vec2 v;
      v.x = F32();
      v.y = F32();
      return Value(v);
    }
    case ValueKind::Vector3: return Value(Vector3());
    case ValueKind::Quaternion: return Value(Quaternion());
  }
  // Tags without a case leave the switch and end here.
  throw WireError("unknown value tag " + std::to_string(tag));
}

ValueArray ByteReader::Array(int depth) {
  if (depth > kMaxValueDepth) throw WireError("values nested too deeply");
  // A null element is a single tag byte, hence the minimum of 1.
  auto n = Count(1);
  ValueArray values;
  values.reserve(n);
  // The depth is passed on unchanged, since Val added the level when it called Array.
  for (std::uint32_t i = 0; i < n; ++i) values.push_back(Val(depth));
  return values;
}

Properties ByteReader::Props() {
  auto v = Val();
  if (!v.Is(ValueKind::Map)) throw WireError("properties are not a map");
  Properties p;
  // Entries are copied in wire order without passing through Set or Merge, so null values stay as
  // entries.
  p.Items() = v.AsMap();
  return p;
}

void ByteReader::ExpectEnd() const {
  if (!AtEnd()) throw WireError("trailing bytes after the message");
}

}  // namespace Net
