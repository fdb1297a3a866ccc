/*
 * Provides integer vectors whose operators all go through the small helpers in MathDetail, so the
 * overflow and division rules are set in one place. Going to the float vectors is implicit, while
 * coming back takes a named choice of floor, ceiling or rounding. Exact equality and a hash over
 * the same components let both types serve as keys in the standard unordered containers, through
 * the std::hash specialisations at the end.
 */
#pragma once
// The engine's integer 2-D and 3-D vectors. Integer arithmetic wraps on
// overflow (two's complement), never undefined behaviour; `==` is exact.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/engine/math/engine_math.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/runtime/described.h"

namespace Eng {

namespace MathDetail {
// Unsigned addition is modulo 2^32, and the cast back reads the same bits as signed: INT32_MAX + 1
// gives INT32_MIN.
constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
// The low 32 bits of a product are the same for signed and unsigned operands, so -3 * 2 is still
// -6, while 65536 * 65536 gives 0.
constexpr std::int32_t WrapMul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
// INT32_MIN has no positive counterpart and comes back unchanged.
constexpr std::int32_t WrapNeg(std::int32_t a) {
  return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a));
}
// Integer division truncating toward zero; throws DivideByZeroException for
// 0 and gives INT32_MIN for INT32_MIN / -1 (the runtime would overflow).
std::int32_t CheckedDiv(std::int32_t a, std::int32_t b);
}  // namespace MathDetail

struct Vector2Int {
  SYSTEM_STRUCT(Vector2Int, "Engine.Vector2Int")
  static void Describe(auto& t) { t.Field("x", &Vector2Int::x).Field("y", &Vector2Int::y); }

  std::int32_t x = 0;
  std::int32_t y = 0;

  constexpr Vector2Int() = default;
  constexpr Vector2Int(std::int32_t x_, std::int32_t y_) : x(x_), y(y_) {}

  static constexpr Vector2Int Zero() { return {0, 0}; }
  static constexpr Vector2Int One() { return {1, 1}; }
  static constexpr Vector2Int Up() { return {0, 1}; }
  static constexpr Vector2Int Down() { return {0, -1}; }
  static constexpr Vector2Int Left() { return {-1, 0}; }
  static constexpr Vector2Int Right() { return {1, 0}; }

  std::int32_t& operator[](int index);
  std::int32_t operator[](int index) const;
  void Set(std::int32_t newX, std::int32_t newY) {
    x = newX;
    y = newY;
  }

  // A float holds every integer only up to 16777216 in size; beyond that the conversion may round,
  // as 16777217 becomes 16777216.
  constexpr operator Vector2() const {  // NOLINT: implicit by design
    return {static_cast<float>(x), static_cast<float>(y)};
  }

  // The result is the true squared length only while the sum fits in 2147483647. On a single axis
  // the limit is 46340, whose square is 2147395600.
  std::int32_t SqrMagnitude() const {
    return MathDetail::WrapAdd(MathDetail::WrapMul(x, x), MathDetail::WrapMul(y, y));
  }
  // Works from the integer sum, so the range limit of SqrMagnitude applies here too.
  float Magnitude() const { return EngineMath::Sqrt(static_cast<float>(SqrMagnitude())); }
  void Clamp(Vector2Int min, Vector2Int max);
  std::int32_t GetHashCode() const;

  static float Distance(Vector2Int a, Vector2Int b);
  static Vector2Int Min(Vector2Int a, Vector2Int b);
  static Vector2Int Max(Vector2Int a, Vector2Int b);
  static Vector2Int Scale(Vector2Int a, Vector2Int b);
  static Vector2Int FloorToInt(Vector2 v);
  static Vector2Int CeilToInt(Vector2 v);
  static Vector2Int RoundToInt(Vector2 v);

  // The compiler derives `!=` from this. Equality must keep covering the same components as
  // GetHashCode, since equal keys have to hash alike.
  friend constexpr bool operator==(Vector2Int a, Vector2Int b) = default;
};

constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) {
  return {MathDetail::WrapAdd(a.x, b.x), MathDetail::WrapAdd(a.y, b.y)};
}
constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) {
  return {MathDetail::WrapSub(a.x, b.x), MathDetail::WrapSub(a.y, b.y)};
}
constexpr Vector2Int operator-(Vector2Int a) {
  return {MathDetail::WrapNeg(a.x), MathDetail::WrapNeg(a.y)};
}
// Multiplies component by component and is not a dot product: (2, 3) * (4, 5) is (8, 15).
constexpr Vector2Int operator*(Vector2Int a, Vector2Int b) {
  return {MathDetail::WrapMul(a.x, b.x), MathDetail::WrapMul(a.y, b.y)};
}
constexpr Vector2Int operator*(Vector2Int a, std::int32_t d) {
  return {MathDetail::WrapMul(a.x, d), MathDetail::WrapMul(a.y, d)};
}
constexpr Vector2Int operator*(std::int32_t d, Vector2Int a) { return a * d; }
// Negative components round toward zero, not down: (-7, 7) / 2 is (-3, 3). A zero d throws before
// a result exists, so in `a = a / d` the old a survives. It is not constexpr because CheckedDiv is
// an ordinary function defined in the .cpp file.
inline Vector2Int operator/(Vector2Int a, std::int32_t d) {
  return {MathDetail::CheckedDiv(a.x, d), MathDetail::CheckedDiv(a.y, d)};
}
inline Vector2Int& operator+=(Vector2Int& a, Vector2Int b) { return a = a + b; }
inline Vector2Int& operator-=(Vector2Int& a, Vector2Int b) { return a = a - b; }

struct Vector3Int {
  SYSTEM_STRUCT(Vector3Int, "Engine.Vector3Int")
  static void Describe(auto& t) {
    t.Field("x", &Vector3Int::x).Field("y", &Vector3Int::y).Field("z", &Vector3Int::z);
  }

  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t z = 0;

  constexpr Vector3Int() = default;
  // z may be left out, but y has no default, so a lone integer never turns into a vector.
  constexpr Vector3Int(std::int32_t x_, std::int32_t y_, std::int32_t z_ = 0)
      : x(x_), y(y_), z(z_) {}
  // Explicit, unlike the float pair, where Vector2 and Vector3 convert into each other silently.
  constexpr explicit Vector3Int(Vector2Int v) : x(v.x), y(v.y), z(0) {}

  static constexpr Vector3Int Zero() { return {0, 0, 0}; }
  static constexpr Vector3Int One() { return {1, 1, 1}; }
  static constexpr Vector3Int Up() { return {0, 1, 0}; }
  static constexpr Vector3Int Down() { return {0, -1, 0}; }
  static constexpr Vector3Int Left() { return {-1, 0, 0}; }
  static constexpr Vector3Int Right() { return {1, 0, 0}; }
  static constexpr Vector3Int Forward() { return {0, 0, 1}; }
  static constexpr Vector3Int Back() { return {0, 0, -1}; }

  std::int32_t& operator[](int index);
  std::int32_t operator[](int index) const;

  // C++ allows one user-defined conversion in an implicit chain, so a Vector3Int passes as a
  // Vector3 but does not slip on from there into a Vector2.
  constexpr operator Vector3() const {  // NOLINT: implicit by design
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  }
  constexpr explicit operator Vector2Int() const { return {x, y}; }

  // Adds with the same wrapping as the 2-D form, so all three squares together must fit in
  // 2147483647 for a true result.
  std::int32_t SqrMagnitude() const {
    using namespace MathDetail;
    return WrapAdd(WrapAdd(WrapMul(x, x), WrapMul(y, y)), WrapMul(z, z));
  }
  float Magnitude() const { return EngineMath::Sqrt(static_cast<float>(SqrMagnitude())); }
  void Clamp(Vector3Int min, Vector3Int max);
  std::int32_t GetHashCode() const;

  static float Distance(Vector3Int a, Vector3Int b);
  static Vector3Int Min(Vector3Int a, Vector3Int b);
  static Vector3Int Max(Vector3Int a, Vector3Int b);
  static Vector3Int Scale(Vector3Int a, Vector3Int b);
  static Vector3Int FloorToInt(Vector3 v);
  static Vector3Int CeilToInt(Vector3 v);
  static Vector3Int RoundToInt(Vector3 v);

  friend constexpr bool operator==(Vector3Int a, Vector3Int b) = default;
};

constexpr Vector3Int operator+(Vector3Int a, Vector3Int b) {
  return {MathDetail::WrapAdd(a.x, b.x), MathDetail::WrapAdd(a.y, b.y),
          MathDetail::WrapAdd(a.z, b.z)};
}
constexpr Vector3Int operator-(Vector3Int a, Vector3Int b) {
  return {MathDetail::WrapSub(a.x, b.x), MathDetail::WrapSub(a.y, b.y),
          MathDetail::WrapSub(a.z, b.z)};
}
constexpr Vector3Int operator-(Vector3Int a) {
  return {MathDetail::WrapNeg(a.x), MathDetail::WrapNeg(a.y), MathDetail::WrapNeg(a.z)};
}
constexpr Vector3Int operator*(Vector3Int a, Vector3Int b) {
  return {MathDetail::WrapMul(a.x, b.x), MathDetail::WrapMul(a.y, b.y),
          MathDetail::WrapMul(a.z, b.z)};
}
constexpr Vector3Int operator*(Vector3Int a, std::int32_t d) {
  return {MathDetail::WrapMul(a.x, d), MathDetail::WrapMul(a.y, d), MathDetail::WrapMul(a.z, d)};
}
constexpr Vector3Int operator*(std::int32_t d, Vector3Int a) { return a * d; }
// Each component is divided separately and truncated; d = 0 already throws on the first one
// evaluated, whatever the components hold.
inline Vector3Int operator/(Vector3Int a, std::int32_t d) {
  return {MathDetail::CheckedDiv(a.x, d), MathDetail::CheckedDiv(a.y, d),
          MathDetail::CheckedDiv(a.z, d)};
}
inline Vector3Int& operator+=(Vector3Int& a, Vector3Int b) { return a = a + b; }
inline Vector3Int& operator-=(Vector3Int& a, Vector3Int b) { return a = a - b; }

}  // namespace Eng

// The hash passes through uint32 first, so a negative value is not sign-extended where size_t is
// 64 bits wide: -1 becomes 4294967295.
template <>
struct std::hash<Eng::Vector2Int> {
  std::size_t operator()(const Eng::Vector2Int& v) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(v.GetHashCode()));
  }
};
// Relies on the exact `==` of Vector3Int. An approximate comparison like that of the float vectors
// could call two keys equal while their hashes differ, and lookups would then miss.
template <>
struct std::hash<Eng::Vector3Int> {
  std::size_t operator()(const Eng::Vector3Int& v) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(v.GetHashCode()));
  }
};
