/*
 * Keeps a list of values and a read position, for either writing or reading but not both. SendNext
 * appends to a writing stream; ForReading wraps saved values, which ReceiveNext and the typed
 * reads, through Take, then walk in order. Each of these throws when the stream is in the other
 * mode.
 */
#include "platform/room/serialization_stream.h"

#include "platform/runtime/exceptions.h"

namespace Net {

namespace {
// PeekNext returns a reference, so past the end it needs a null value that outlives the call.
const Value kNull;
}

SerializationStream SerializationStream::ForReading(ValueArray values) {
  SerializationStream s;
  s._writing = false;
  s._values = std::move(values);
  return s;
}

void SerializationStream::SendNext(Value value) {
  if (!_writing) throw System::InvalidOperationException("The stream is reading.");
  _values.push_back(std::move(value));
}

Value SerializationStream::ReceiveNext() {
  if (_writing) throw System::InvalidOperationException("The stream is writing.");
  if (_pos >= _values.size()) return Value();
  return _values[_pos++];
}

const Value& SerializationStream::PeekNext() const {
  if (_writing) throw System::InvalidOperationException("The stream is writing.");
  return _pos < _values.size() ? _values[_pos] : kNull;
}

const Value& SerializationStream::Take(ValueKind kind) {
  if (_writing) throw System::InvalidOperationException("The stream is writing.");
  if (_pos >= _values.size())
    throw System::InvalidCastException(std::string("Expected a value of kind ") +
                                       ValueKindName(kind) + ", the stream has no more values.");
  const Value& v = _values[_pos];
  if (v.Kind() != kind)
    throw System::InvalidCastException(std::string("Expected a value of kind ") +
                                       ValueKindName(kind) + " at position " +
                                       std::to_string(_pos) + ", found " +
                                       ValueKindName(v.Kind()) + ".");
  // Moves only after both checks, so after a failed read the same value can still be read as
  // another kind.
  ++_pos;
  return v;
}

ValueArray SerializationStream::ToArray() const {
  // A writing stream never moves _pos, so there the whole list is copied.
  if (_pos >= _values.size()) return {};
  return ValueArray(_values.begin() + static_cast<std::ptrdiff_t>(_pos), _values.end());
}

}  // namespace Net
