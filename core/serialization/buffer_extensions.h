#pragma once
// BufferExtensions: codecs that put single values into a byte array at a
// position and take them out again, advancing the position. The stream
// serializer and ByteBufferStream share the little-endian and UTF-16 helpers
// of this file.
//
// No operation grows the array: room is the caller's affair. Every access is
// checked against the array: a read outside it throws
// IndexOutOfRangeException and leaves the position alone; a fixed-size write
// that does not fit writes nothing and throws; a string write that does not
// fit writes what fits (its length word first) and then throws, with the
// position after the bytes written.
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/collections/array.h"
#include "core/numeric/fint.h"
#include "core/serialization/stream_contract.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Serialization {

namespace detail {

template <class T>
inline void StoreLE(std::uint8_t* at, T value) {
  static_assert(std::is_trivially_copyable_v<T>);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(at, &value, sizeof(T));
  } else {
    using U = std::make_unsigned_t<std::conditional_t<std::is_integral_v<T>, T, std::int32_t>>;
    U bits;
    std::memcpy(&bits, &value, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
}

template <class T>
inline T LoadLE(const std::uint8_t* at) {
  static_assert(std::is_trivially_copyable_v<T>);
  T value;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&value, at, sizeof(T));
  } else {
    using U = std::make_unsigned_t<std::conditional_t<std::is_integral_v<T>, T, std::int32_t>>;
    U bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<U>(at[i]) << (8 * i);
    std::memcpy(&value, &bits, sizeof(T));
  }
  return value;
}

// The most UTF-16 units a string write carries (its length word is then
// 65,533).
inline constexpr std::size_t kMaxStringUnits = 32766;

// Whether every byte is below 0x80 (then bytes and UTF-16 units match).
bool IsAscii(std::string_view utf8);
// The number of UTF-16 units of a UTF-8 text (malformed bytes count as one
// U+FFFD each).
std::size_t Utf16UnitCount(std::string_view utf8);
// Writes the first `units` UTF-16 units of the text as UTF-16LE at `out`
// (2 × units bytes). A cut inside a surrogate pair keeps its first half.
void EncodeUtf16LE(std::string_view utf8, std::size_t units, std::uint8_t* out);
// The same for a text known to be ASCII.
void EncodeAsciiUtf16LE(std::string_view ascii, std::size_t units, std::uint8_t* out);
// Decodes `byteCount` (even) bytes of UTF-16LE; unpaired surrogates become
// U+FFFD.
std::string DecodeUtf16LE(const std::uint8_t* bytes, std::size_t byteCount);
// The same into `out` (its content replaced, its storage reused).
void DecodeUtf16LEInto(const std::uint8_t* bytes, std::size_t byteCount, std::string& out);
[[noreturn]] void ThrowOutOfBuffer(std::size_t position, std::size_t count, std::size_t length);

}  // namespace detail

namespace BufferExtensions {

// The size of the count in front of a list of Array<T>.
inline constexpr std::int32_t ArrayLengthSize = 2;

namespace detail {
// Checks [position, position + count) against the array; throws otherwise.
inline std::size_t Check(std::size_t length, std::int32_t position, std::size_t count) {
  if (position < 0 || static_cast<std::size_t>(position) > length ||
      count > length - static_cast<std::size_t>(position))
    Serialization::detail::ThrowOutOfBuffer(static_cast<std::size_t>(position), count, length);
  return static_cast<std::size_t>(position);
}
template <class T>
void Put(T value, std::span<std::uint8_t> buffer, std::int32_t& position) {
  const std::size_t at = Check(buffer.size(), position, sizeof(T));
  Serialization::detail::StoreLE(buffer.data() + at, value);
  position += static_cast<std::int32_t>(sizeof(T));
}
template <class T>
T Get(std::span<const std::uint8_t> buffer, std::int32_t& position) {
  const std::size_t at = Check(buffer.size(), position, sizeof(T));
  position += static_cast<std::int32_t>(sizeof(T));
  return Serialization::detail::LoadLE<T>(buffer.data() + at);
}
}  // namespace detail

// 1 for true, 0 for false.
inline void ToBuffer(bool b, std::span<std::uint8_t> buffer, std::int32_t& position) {
  detail::Put<std::uint8_t>(b ? 1 : 0, buffer, position);
}
inline void ToBuffer(std::uint8_t b, std::span<std::uint8_t> buffer, std::int32_t& position) {
  detail::Put(b, buffer, position);
}
inline void ToBuffer(std::int16_t s, std::span<std::uint8_t> buffer, std::int32_t& position) {
  detail::Put(s, buffer, position);
}
inline void ToBuffer(std::uint16_t s, std::span<std::uint8_t> buffer, std::int32_t& position) {
  detail::Put(s, buffer, position);
}
inline void ToBuffer(std::int32_t i, std::span<std::uint8_t> buffer, std::int32_t& position) {
  detail::Put(i, buffer, position);
}
inline void ToBuffer(std::uint32_t i, std::span<std::uint8_t> buffer, std::int32_t& position) {
  detail::Put(i, buffer, position);
}
// The float's IEEE-754 bits.
inline void ToBuffer(float f, std::span<std::uint8_t> buffer, std::int32_t& position) {
  detail::Put(f, buffer, position);
}
// The raw int64.
inline void ToBuffer(FInt f, std::span<std::uint8_t> buffer, std::int32_t& position) {
  detail::Put(f.RawValue, buffer, position);
}
inline void ToBuffer(std::int64_t l, std::span<std::uint8_t> buffer, std::int32_t& position) {
  detail::Put(l, buffer, position);
}

inline std::uint8_t ReadByte(std::span<const std::uint8_t> buffer, std::int32_t& position) {
  return detail::Get<std::uint8_t>(buffer, position);
}
inline std::int16_t ReadShort(std::span<const std::uint8_t> buffer, std::int32_t& position) {
  return detail::Get<std::int16_t>(buffer, position);
}
inline std::uint16_t ReadUShort(std::span<const std::uint8_t> buffer, std::int32_t& position) {
  return detail::Get<std::uint16_t>(buffer, position);
}
inline std::int32_t ReadInt32(std::span<const std::uint8_t> buffer, std::int32_t& position) {
  return detail::Get<std::int32_t>(buffer, position);
}
inline std::uint32_t ReadUInt32(std::span<const std::uint8_t> buffer, std::int32_t& position) {
  return detail::Get<std::uint32_t>(buffer, position);
}
inline float ReadFloat(std::span<const std::uint8_t> buffer, std::int32_t& position) {
  return detail::Get<float>(buffer, position);
}
// Most significant byte first.
std::int32_t ReadInt32BigEndian(std::span<const std::uint8_t> buffer, std::int32_t& position);
inline FInt ReadFInt(std::span<const std::uint8_t> buffer, std::int32_t& position) {
  return FInt::FromRaw(detail::Get<std::int64_t>(buffer, position));
}
inline std::int64_t ReadLong(std::span<const std::uint8_t> buffer, std::int32_t& position) {
  return detail::Get<std::int64_t>(buffer, position);
}

// Integer2 in 4 bytes: the low 16 bits of X, then of Y; reading sign-extends.
template <IntegerPair V>
void ToBuffer(const V& point, std::span<std::uint8_t> buffer, std::int32_t& position) {
  const std::size_t at = detail::Check(buffer.size(), position, 4);
  Serialization::detail::StoreLE(buffer.data() + at, static_cast<std::int16_t>(point.X));
  Serialization::detail::StoreLE(buffer.data() + at + 2, static_cast<std::int16_t>(point.Y));
  position += 4;
}
template <class V = Integer2>
V ReadInteger2(std::span<const std::uint8_t> buffer, std::int32_t& position) {
  const std::size_t at = detail::Check(buffer.size(), position, 4);
  V v{};
  v.X = Serialization::detail::LoadLE<std::int16_t>(buffer.data() + at);
  v.Y = Serialization::detail::LoadLE<std::int16_t>(buffer.data() + at + 2);
  position += 4;
  return v;
}
// An optional Integer2: a flag byte 1 and the 4-byte pair, or 0 alone.
template <IntegerPair V>
void ToBuffer(const std::optional<V>& point, std::span<std::uint8_t> buffer,
              std::int32_t& position) {
  if (!point) {
    ToBuffer(false, buffer, position);
    return;
  }
  detail::Check(buffer.size(), position, 5);
  ToBuffer(true, buffer, position);
  ToBuffer(*point, buffer, position);
}
// Any flag other than 1 means none (and only the flag is read).
template <class V = Integer2>
std::optional<V> ReadVector2IntNullable(std::span<const std::uint8_t> buffer,
                                        std::int32_t& position) {
  if (ReadByte(buffer, position) != 1) return std::nullopt;
  return ReadInteger2<V>(buffer, position);
}
// Scalar2: X's raw int64, then Y's.
template <ScalarPair V>
void ToBuffer(const V& point, std::span<std::uint8_t> buffer, std::int32_t& position) {
  detail::Check(buffer.size(), position, 16);
  ToBuffer(point.X, buffer, position);
  ToBuffer(point.Y, buffer, position);
}
template <class V = Scalar2>
V ReadScalar2(std::span<const std::uint8_t> buffer, std::int32_t& position) {
  detail::Check(buffer.size(), position, 16);
  V v{};
  v.X = ReadFInt(buffer, position);
  v.Y = ReadFInt(buffer, position);
  return v;
}

// The serializer's string form: a uint16 word, 0 for none, else 2n + 1, then
// the UTF-16LE units (at most 32,766).
void ToBufferShort(const std::optional<std::string>& text, std::span<std::uint8_t> buffer,
                   std::int32_t& position);
std::optional<std::string> ReadShortString(std::span<const std::uint8_t> buffer,
                                           std::int32_t& position);
// A uint16 holding the byte count itself (no none form), then that many
// bytes of UTF-16LE.
std::string ReadLongString(std::span<const std::uint8_t> buffer, std::int32_t& position);
// The text's UTF-16LE units and nothing else.
std::vector<std::uint8_t> ToBytes(std::string_view text);

// Lists of Array<T>: the low 16 bits of Count, then writeAction(item,
// buffer, position) for each of the first Count items; none writes the count
// 0. A none list and an empty one both read back as an empty array.
template <class T, class W>
void ToBuffer(const Collections::Array<T>* array, std::span<std::uint8_t> buffer,
              std::int32_t& position, W&& writeAction) {
  if (!array) {
    ToBuffer(static_cast<std::uint16_t>(0), buffer, position);
    return;
  }
  ToBuffer(static_cast<std::uint16_t>(array->Count), buffer, position);
  const std::int32_t count = static_cast<std::uint16_t>(array->Count);
  for (std::int32_t i = 0; i < count; ++i) writeAction((*array)[i], buffer, position);
}

namespace detail {
// A count the rest of the buffer cannot hold (every item takes a byte or
// more) fails before the array is sized.
inline std::int32_t ReadCount(std::span<const std::uint8_t> buffer, std::int32_t& position) {
  const std::int32_t start = position;
  const std::int32_t count = ReadUShort(buffer, position);
  if (static_cast<std::size_t>(count) > buffer.size() - static_cast<std::size_t>(position)) {
    position = start;
    Serialization::detail::ThrowOutOfBuffer(static_cast<std::size_t>(start) + 2,
                                            static_cast<std::size_t>(count), buffer.size());
  }
  return count;
}
}  // namespace detail

// Reads the count, then that many items readAction(buffer, position) into a
// new array of at least that capacity.
template <class T, class R>
std::shared_ptr<Collections::Array<T>> ReadArray(std::span<const std::uint8_t> buffer,
                                                 std::int32_t& position, R&& readAction) {
  const std::int32_t count = detail::ReadCount(buffer, position);
  auto array = std::make_shared<Collections::Array<T>>(count);
  for (std::int32_t i = 0; i < count; ++i) array->Items[i] = readAction(buffer, position);
  array->Count = count;
  return array;
}
// The same into the given array: its capacity is made at least the count
// (EnsureCapacity, which may replace the buffer without copying).
template <class T, class R>
void ReadArray(std::span<const std::uint8_t> buffer, Collections::Array<T>& array,
               std::int32_t& position, R&& readAction) {
  const std::int32_t count = detail::ReadCount(buffer, position);
  array.EnsureCapacity(count);
  for (std::int32_t i = 0; i < count; ++i) array.Items[i] = readAction(buffer, position);
  array.Count = count;
}

}  // namespace BufferExtensions

}  // namespace Quarn::Serialization
