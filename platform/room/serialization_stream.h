#pragma once
// The per-tick stream of an observed object: a list of tagged values. The
// controlling device writes values; every other device reads them back in
// the same order, with a kind check on each typed read.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/room/value.h"

namespace Net {

class SerializationStream {
 public:
  // A writing stream.
  SerializationStream() : _writing(true) {}
  // A reading stream over saved values (a tick received now, or replayed later).
  static SerializationStream ForReading(ValueArray values);

  bool IsWriting() const { return _writing; }
  bool IsReading() const { return !_writing; }

  // --- writing ---
  void SendNext(Value value);

  // --- reading ---
  // The next value (null past the end), consumed.
  Value ReceiveNext();
  // The next value without consuming it (null past the end).
  const Value& PeekNext() const;
  // Typed reads: a value of another kind (or none left) throws
  // System::InvalidCastException and consumes nothing.
  std::int32_t ReceiveInt32() { return Take(ValueKind::Int32).AsInt32(); }
  bool ReceiveBool() { return Take(ValueKind::Bool).AsBool(); }
  float ReceiveFloat() { return Take(ValueKind::Float).AsFloat(); }
  std::int64_t ReceiveInt64() { return Take(ValueKind::Int64).AsInt64(); }
  Vec3 ReceiveVector3() { return Take(ValueKind::Vector3).AsVector3(); }
  Bytes ReceiveBytes() { return Take(ValueKind::Bytes).AsBytes(); }
  std::int16_t ReceiveInt16() { return Take(ValueKind::Int16).AsInt16(); }
  double ReceiveDouble() { return Take(ValueKind::Double).AsDouble(); }
  Vec2 ReceiveVector2() { return Take(ValueKind::Vector2).AsVector2(); }
  Quat ReceiveQuaternion() { return Take(ValueKind::Quaternion).AsQuaternion(); }
  std::string ReceiveString() { return Take(ValueKind::String).AsString(); }
  // A copy of the values from the current position to the end.
  ValueArray ToArray() const;

  int Count() const { return static_cast<int>(_values.size()); }
  int Position() const { return static_cast<int>(_pos); }
  const ValueArray& Values() const { return _values; }
  ValueArray TakeValues() { return std::move(_values); }

 private:
  const Value& Take(ValueKind kind);
  bool _writing;
  ValueArray _values;
  std::size_t _pos = 0;
};

}  // namespace Net
