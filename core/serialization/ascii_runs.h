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

inline std::size_t WidenAsciiRun(const char* ascii, std::size_t count, std::uint8_t* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= count; i += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ascii + i));
    if (_mm_movemask_epi8(c) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi8(c, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 16), _mm_unpackhi_epi8(c, zero));
  }
  for (; i + 8 <= count; i += 8) {
    const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(ascii + i));
    if (_mm_movemask_epi8(c) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi8(c, zero));
  }
#endif
  // Four characters a step: c0 c1 c2 c3 -> c0 0 c1 0 c2 0 c3 0.
  for (; i + 4 <= count; i += 4) {
    const auto c = LoadLE<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(ascii + i));
    if (c & 0x80808080u) break;
    std::uint64_t w = c;
    w = (w | (w << 16)) & 0x0000FFFF0000FFFFull;
    w = (w | (w << 8)) & 0x00FF00FF00FF00FFull;
    StoreLE(out + 2 * i, w);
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
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= units; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(utf16 + 2 * i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(utf16 + 2 * i + 16));
    const __m128i bits = _mm_and_si128(_mm_or_si128(a, b), high);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(bits, zero)) != 0xFFFF) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
  }
  for (; i + 8 <= units; i += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(utf16 + 2 * i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(a, high), zero)) != 0xFFFF) break;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, a));
  }
#endif
  // Four units a step: c0 0 c1 0 c2 0 c3 0 -> c0 c1 c2 c3.
  for (; i + 4 <= units; i += 4) {
    std::uint64_t w = LoadLE<std::uint64_t>(utf16 + 2 * i);
    if (w & 0xFF80FF80FF80FF80ull) break;
    w = (w | (w >> 8)) & 0x0000FFFF0000FFFFull;
    w = (w | (w >> 16)) & 0x00000000FFFFFFFFull;
    StoreLE(reinterpret_cast<std::uint8_t*>(out + i), static_cast<std::uint32_t>(w));
  }
  for (; i < units; ++i) {
    if (utf16[2 * i + 1] != 0 || utf16[2 * i] >= 0x80) break;
    out[i] = static_cast<char>(utf16[2 * i]);
  }
  return i;
}

}  // namespace Quarn::Serialization::detail
