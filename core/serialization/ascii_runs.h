#pragma once
// The ASCII runs of the UTF-16LE transcoders, several characters a step (the
// wire's texts are mostly short and ASCII). Internal to the serializers'
// .cpp files; inline so that the string read and write of the message
// serializer take them without a call.
//
// WidenAsciiRun widens the leading ASCII characters of `ascii` (at most
// `count`) to UTF-16LE at `out`; NarrowAsciiRun narrows the leading UTF-16LE
// units below 0x80 (at most `units`) to `out`. Each returns how many it did:
// all of them, or the position of the first character or unit that is not
// ASCII (what lies at `out` past that position is unspecified).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/serialization/buffer_extensions.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Quarn::Serialization::detail {

// Each takes whole blocks while they are ASCII; the last, partial block is
// taken as the block that ends with the text (it overlaps the one before,
// whose bytes it writes again alike). On a block that is not ASCII the
// characters are taken one by one from its start, to find the exact place.

inline bool WidenAsciiBlock4(const char* ascii, std::uint8_t* out) {
  // c0 c1 c2 c3 -> c0 0 c1 0 c2 0 c3 0
  const auto c = LoadLE<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(ascii));
  if (c & 0x80808080u) return false;
  std::uint64_t w = c;
  w = (w | (w << 16)) & 0x0000FFFF0000FFFFull;
  w = (w | (w << 8)) & 0x00FF00FF00FF00FFull;
  StoreLE(out, w);
  return true;
}

inline bool NarrowAsciiBlock4(const std::uint8_t* utf16, char* out) {
  // c0 0 c1 0 c2 0 c3 0 -> c0 c1 c2 c3
  std::uint64_t w = LoadLE<std::uint64_t>(utf16);
  if (w & 0xFF80FF80FF80FF80ull) return false;
  w = (w | (w >> 8)) & 0x0000FFFF0000FFFFull;
  w = (w | (w >> 16)) & 0x00000000FFFFFFFFull;
  StoreLE(reinterpret_cast<std::uint8_t*>(out), static_cast<std::uint32_t>(w));
  return true;
}

#if defined(__SSE2__)
inline bool WidenAsciiBlock8(const char* ascii, std::uint8_t* out) {
  const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(ascii));
  if (_mm_movemask_epi8(c) != 0) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(c, _mm_setzero_si128()));
  return true;
}

inline bool NarrowAsciiBlock8(const std::uint8_t* utf16, char* out) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(utf16));
  const __m128i high = _mm_and_si128(a, _mm_set1_epi16(static_cast<short>(0xFF80)));
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) return false;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(a, a));
  return true;
}
#endif

inline std::size_t WidenAsciiRun(const char* ascii, std::size_t count, std::uint8_t* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  constexpr std::size_t kBlock = 8;
  const auto block = &WidenAsciiBlock8;
#else
  constexpr std::size_t kBlock = 4;
  const auto block = &WidenAsciiBlock4;
#endif
  if (count >= kBlock) {
    while (i + kBlock <= count && block(ascii + i, out + 2 * i)) i += kBlock;
    if (i == count) return count;
    if (i + kBlock > count && block(ascii + count - kBlock, out + 2 * (count - kBlock))) return count;
  } else if (kBlock > 4 && count >= 4) {
    if (WidenAsciiBlock4(ascii, out)) {
      i = 4;
      if (i == count || WidenAsciiBlock4(ascii + count - 4, out + 2 * (count - 4))) return count;
    }
  }
  for (; i < count; ++i) {
    const auto c = static_cast<unsigned char>(ascii[i]);
    if (c >= 0x80) break;
    out[2 * i] = c;
    out[2 * i + 1] = 0;
  }
  return i;
}

inline std::size_t NarrowAsciiRun(const std::uint8_t* utf16, std::size_t units, char* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  constexpr std::size_t kBlock = 8;
  const auto block = &NarrowAsciiBlock8;
#else
  constexpr std::size_t kBlock = 4;
  const auto block = &NarrowAsciiBlock4;
#endif
  if (units >= kBlock) {
    while (i + kBlock <= units && block(utf16 + 2 * i, out + i)) i += kBlock;
    if (i == units) return units;
    if (i + kBlock > units && block(utf16 + 2 * (units - kBlock), out + units - kBlock)) return units;
  } else if (kBlock > 4 && units >= 4) {
    if (NarrowAsciiBlock4(utf16, out)) {
      i = 4;
      if (i == units || NarrowAsciiBlock4(utf16 + 2 * (units - 4), out + units - 4)) return units;
    }
  }
  for (; i < units; ++i) {
    if (utf16[2 * i + 1] != 0 || utf16[2 * i] >= 0x80) break;
    out[i] = static_cast<char>(utf16[2 * i]);
  }
  return i;
}

}  // namespace Quarn::Serialization::detail
