#pragma once
// Byte-level encoding of the service's messages: little-endian integers,
// IEEE floats by their bits, strings and byte arrays with a 32-bit length,
// and tagged values (see value.h for the tags). The reader checks every
// length against what is left, so a malformed frame fails with WireError
// and never reads past its end or allocates more than the frame could hold.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/room/value.h"

namespace Net {

// Frames (one message each) are bounded to 1 MiB on every transport.
constexpr std::size_t kMaxFrameBytes = 1u << 20;
// Nested arrays and maps deeper than this are refused.
constexpr int kMaxValueDepth = 32;

class WireError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ByteWriter {
 public:
  void U8(std::uint8_t v) { _out.push_back(v); }
  void Bool(bool v) { U8(v ? 1 : 0); }
  void U16(std::uint16_t v) { Raw(v); }
  void I16(std::int16_t v) { Raw(v); }
  void I32(std::int32_t v) { Raw(v); }
  void U32(std::uint32_t v) { Raw(v); }
  void I64(std::int64_t v) { Raw(v); }
  void F32(float v) { Raw(v); }
  void F64(double v) { Raw(v); }
  void Str(const std::string& s);
  void Blob(const Bytes& b);
  void Vector3(const Vec3& v) { F32(v.x); F32(v.y); F32(v.z); }
  void Quaternion(const Quat& q) { F32(q.x); F32(q.y); F32(q.z); F32(q.w); }
  void Val(const Value& v);
  void Array(const ValueArray& values);
  void Props(const Properties& p);

  std::vector<std::uint8_t>& Buffer() { return _out; }
  std::vector<std::uint8_t> Take() { return std::move(_out); }

 private:
  template <class T>
  void Raw(T v) {
    // The build targets little-endian machines only (x86-64, arm64).
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    _out.insert(_out.end(), bytes, bytes + sizeof(T));
  }
  std::vector<std::uint8_t> _out;
};

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : _p(data), _end(data + size) {}

  std::uint8_t U8();
  bool Bool();
  std::uint16_t U16() { return Raw<std::uint16_t>(); }
  std::int16_t I16() { return Raw<std::int16_t>(); }
  std::int32_t I32() { return Raw<std::int32_t>(); }
  std::uint32_t U32() { return Raw<std::uint32_t>(); }
  std::int64_t I64() { return Raw<std::int64_t>(); }
  float F32() { return Raw<float>(); }
  double F64() { return Raw<double>(); }
  std::string Str();
  Bytes Blob();
  Vec3 Vector3() { Vec3 v; v.x = F32(); v.y = F32(); v.z = F32(); return v; }
  Quat Quaternion() { Quat q; q.x = F32(); q.y = F32(); q.z = F32(); q.w = F32(); return q; }
  Value Val(int depth = 0);
  ValueArray Array(int depth = 0);
  Properties Props();
  // A count of elements that take at least minBytes each.
  std::uint32_t Count(std::size_t minBytes);

  std::size_t Remaining() const { return static_cast<std::size_t>(_end - _p); }
  bool AtEnd() const { return _p == _end; }
  // Throws unless every byte was consumed.
  void ExpectEnd() const;

 private:
  void Need(std::size_t n) const;
  template <class T>
  T Raw() {
    Need(sizeof(T));
    T v;
    std::memcpy(&v, _p, sizeof(T));
    _p += sizeof(T);
    return v;
  }
  const std::uint8_t* _p;
  const std::uint8_t* _end;
};

}  // namespace Net
