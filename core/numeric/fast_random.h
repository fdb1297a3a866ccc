#pragma once
// FastRandom: the xorshift-128 generator with fixed start words, with
// integer, floating-point and fixed-point draws, a 32-bit buffer for
// booleans, and a binary stream form (stream type id 2) that carries its whole
// state, so a generator read back continues exactly where the written one
// stood. It is a reference type: copying is not allowed (write and read it,
// or Reinitialise another one).
#include <cstdint>
#include <vector>

#include "core/numeric/fint.h"
#include "core/serialization/wire_fields.h"
#include "platform/runtime/type_registry.h"

namespace Quarn {

class FastRandom final : public Serialization::SerializableObject {
  SYSTEM_CLASS(FastRandom, "Quarn.FastRandom", System::Object)

 public:
  static constexpr std::uint32_t Y = 842502087u;   // 0x32378FC7
  static constexpr std::uint32_t Z = 3579807591u;  // 0xD55F8767
  static constexpr std::uint32_t W = 273326509u;   // 0x104AA1AD
  static constexpr double REAL_UNIT_INT = 1.0 / 2147483648.0;   // 2^-31
  static constexpr double REAL_UNIT_UINT = 1.0 / 4294967296.0;  // 2^-32

  // Seeded from the current device's system tick count (0 without a device).
  FastRandom();
  explicit FastRandom(std::int32_t seed);
  FastRandom(const FastRandom&) = delete;
  FastRandom& operator=(const FastRandom&) = delete;

  // x = seed, y/z/w the start words; the bit buffer is left as it is.
  void Reinitialise(std::int32_t seed);
  // The current x: the seed only until the first draw.
  std::uint32_t SeedX() const { return _x; }
  std::int32_t RandomGenerations() const { return _randomGenerations; }
  void SetRandomGenerations(std::int32_t value) { _randomGenerations = value; }

  // n = w & 0x7FFFFFFF, redrawn while it is 2^31 - 1: [0, 2^31 - 2].
  std::int32_t Next();
  // trunc(n * 2^-31 * upperBound) in double; no check of the bound.
  std::int32_t Next(std::int32_t upperBound);
  // [lowerBound, upperBound) for ordered bounds; reversed or overflowing
  // bounds take the wide path over w. Always one draw.
  std::int32_t Next(std::int32_t lowerBound, std::int32_t upperBound);
  // n * 2^-31, in [0, 1).
  double NextDouble();
  // That double rounded to float: [0, 1], 1 included.
  float NextFloat();
  float NextFloat(float max);
  float NextFloat(float min, float max);
  // In [-1, 1].
  float NextFloatZeroCenter();
  // raw n >> 16: a fraction in [0, 1) with 15 bits.
  FInt NextFixed();
  FInt NextScalar() { return NextFixed(); }
  FInt NextScalar(FInt max);
  FInt NextScalar(FInt min, FInt max);
  std::uint32_t NextUInt();
  // n, 2^31 - 1 included.
  std::int32_t NextInt();
  // One draw per 32 calls: its bits from bit 31 down; a clear bit is true.
  bool NextBool();
  // One draw per four bytes (rounded up), low byte first.
  void NextBytes(std::vector<std::uint8_t>& buffer);

  // ---- stream contract: the seven fields below, 4 bytes each, in order ----
  QUARN_WIRE_TYPE_ID(2)
  QUARN_WIRE_DESCRIBED(FastRandom)

 private:
  static void Describe(auto& t) {
    const System::MemberOptions hidden{.access = System::MemberAccess::Private};
    t.Field("x", &FastRandom::_x, hidden)
        .Field("y", &FastRandom::_y, hidden)
        .Field("z", &FastRandom::_z, hidden)
        .Field("w", &FastRandom::_w, hidden)
        .Field("_randomGenerations", &FastRandom::_randomGenerations, hidden)
        .Field("bitBuffer", &FastRandom::_bitBuffer, hidden)
        .Field("bitMask", &FastRandom::_bitMask, hidden);
  }
  std::uint32_t Draw();

  std::uint32_t _x = 0;
  std::uint32_t _y = Y;
  std::uint32_t _z = Z;
  std::uint32_t _w = W;
  std::int32_t _randomGenerations = 0;
  std::uint32_t _bitBuffer = 0;
  std::uint32_t _bitMask = 1;
};

}  // namespace Quarn
