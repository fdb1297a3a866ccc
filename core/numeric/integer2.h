#pragma once
// Integer2: the integer grid coordinate (y-up), with its neighbours, wrapping
// arithmetic, text form "X|Y" and hash Y ^ (X * 397). Integer2Util: the
// rectangle helpers (rectangles are given by their inclusive corner tiles)
// and the direction tables. SideUtil: rotations and conversions of the side
// enumerations. Bounds2 and SpanInt: two small values read from
// configuration.
//
// C++ shape: the static properties of the model are static functions
// (Integer2::One()); "by value and by reference" overloads are one form
// taking const references; out results are reference parameters.
#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/numeric/pair.h"
#include "core/numeric/side.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/math/vector_int.h"
#include "platform/runtime/type_registry.h"

namespace Quarn {

class FastRandom;

struct Integer2 {
  SYSTEM_STRUCT(Integer2, "Quarn.Integer2")

  std::int32_t X = 0;
  std::int32_t Y = 0;

  // Bytes of the binary form (X, then Y, 4 bytes each).
  static constexpr std::int32_t Size = 8;

  constexpr Integer2() = default;
  constexpr Integer2(std::int32_t x, std::int32_t y) : X(x), Y(y) {}
  // None (and any value below 1) gives (0, 0); Top, Right, Bottom, Left the
  // unit step to that side; a value above 4 throws IndexOutOfRangeException.
  explicit Integer2(Side side);

  static constexpr Integer2 One() { return {1, 1}; }
  static constexpr Integer2 OneLeft() { return {-1, 0}; }
  static constexpr Integer2 OneRight() { return {1, 0}; }
  static constexpr Integer2 OneTop() { return {0, 1}; }
  static constexpr Integer2 OneBottom() { return {0, -1}; }
  static constexpr Integer2 OneTopLeft() { return {-1, 1}; }
  static constexpr Integer2 OneTopRight() { return {1, 1}; }
  static constexpr Integer2 OneBottomRight() { return {1, -1}; }
  static constexpr Integer2 OneBottomLeft() { return {-1, -1}; }
  static constexpr Integer2 Max() { return {INT32_MAX, INT32_MAX}; }
  static constexpr Integer2 Min() { return {INT32_MIN, INT32_MIN}; }

  // ---- neighbours (all wrapping; nothing mutates) ----
  constexpr Integer2 Left() const { return {Add(X, -1), Y}; }
  constexpr Integer2 Right() const { return {Add(X, 1), Y}; }
  constexpr Integer2 Top() const { return {X, Add(Y, 1)}; }
  constexpr Integer2 Bottom() const { return {X, Add(Y, -1)}; }
  constexpr Integer2 TopLeft() const { return {Add(X, -1), Add(Y, 1)}; }
  constexpr Integer2 TopRight() const { return {Add(X, 1), Add(Y, 1)}; }
  constexpr Integer2 BottomRight() const { return {Add(X, 1), Add(Y, -1)}; }
  constexpr Integer2 BottomLeft() const { return {Add(X, -1), Add(Y, -1)}; }
  constexpr Integer2 ShiftX(std::int32_t x) const { return {Add(X, x), Y}; }
  constexpr Integer2 ShiftY(std::int32_t y) const { return {X, Add(Y, y)}; }
  constexpr Integer2 Shift(std::int32_t dx, std::int32_t dy) const { return {Add(X, dx), Add(Y, dy)}; }
  // The neighbour on that side; None and any other value give the coordinate.
  Integer2 Shift(Side side) const;
  // The coordinate plus the step of one of the eight single direction flags;
  // any other value throws ArgumentOutOfRangeException.
  Integer2 Shift(SideFlags8 side) const;
  constexpr Integer2 IncrementX() const { return Right(); }
  constexpr Integer2 IncrementY() const { return Top(); }
  // (|X|, |Y|); INT32_MIN stays INT32_MIN.
  constexpr Integer2 Abs() const { return {X < 0 ? Neg(X) : X, Y < 0 ? Neg(Y) : Y}; }
  constexpr bool IsZero() const { return X == 0 && Y == 0; }
  // Right / Left by the sign of X; else Top / Bottom by the sign of Y; None
  // for (0, 0).
  Side DirectionOrtho() const;
  Eng::Vector3 ToVector3XZ() const {
    return {static_cast<float>(X), 0.0f, static_cast<float>(Y)};
  }

  bool Equals(const Integer2& other) const { return X == other.X && Y == other.Y; }
  // An object that holds no Integer2 is unequal.
  bool Equals(const std::any& obj) const;
  // Y ^ (X * 397), the product modulo 2^32.
  constexpr std::int32_t GetHashCode() const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Y) ^
                                     (static_cast<std::uint32_t>(X) * 397u));
  }

  // X, "|", Y in decimal, no spaces.
  std::string ToString() const;
  // Splits at "|" dropping empty parts, trims the first two and reads them
  // as decimal 32-bit integers (further parts are ignored). Fewer than two
  // parts, or a part that is no integer, throws FormatException; a number
  // beyond 32 bits OverflowException.
  static Integer2 Parse(std::string_view text);
  // The value must hold a text (std::string or const char*); anything else
  // throws InvalidCastException.
  static Integer2 ReadFromJson(const std::any& jsonData);
  // (sign(end.X - start.X), sign(end.Y - start.Y)).
  static Integer2 Sign(Integer2 start, Integer2 end);

  explicit operator Eng::Vector2() const {
    return {static_cast<float>(X), static_cast<float>(Y)};
  }
  explicit operator Eng::Vector2Int() const { return {X, Y}; }
  explicit operator Eng::Vector3() const {
    return {static_cast<float>(X), static_cast<float>(Y), 0.0f};
  }

  // ---- operators (wrapping) ----
  friend constexpr Integer2 operator+(Integer2 a, Integer2 b) { return {Add(a.X, b.X), Add(a.Y, b.Y)}; }
  friend constexpr Integer2 operator-(Integer2 a, Integer2 b) { return {Sub(a.X, b.X), Sub(a.Y, b.Y)}; }
  friend constexpr Integer2 operator+(Integer2 a, std::int32_t n) { return {Add(a.X, n), Add(a.Y, n)}; }
  friend constexpr Integer2 operator-(Integer2 a, std::int32_t n) { return {Sub(a.X, n), Sub(a.Y, n)}; }
  friend constexpr Integer2 operator-(Integer2 a) { return {Neg(a.X), Neg(a.Y)}; }
  friend constexpr Integer2 operator*(Integer2 a, std::int32_t factor) {
    return {Mul(a.X, factor), Mul(a.Y, factor)};
  }
  friend Eng::Vector2 operator*(Eng::Vector2 vec, Integer2 a) {
    return {vec.x * static_cast<float>(a.X), vec.y * static_cast<float>(a.Y)};
  }
  friend constexpr bool operator==(Integer2 a, Integer2 b) { return a.X == b.X && a.Y == b.Y; }
  // Both components equal n (!=: not both).
  friend constexpr bool operator==(Integer2 a, std::int32_t n) { return a.X == n && a.Y == n; }
  // True only when BOTH components satisfy the comparison.
  friend constexpr bool operator<(Integer2 a, std::int32_t n) { return a.X < n && a.Y < n; }
  friend constexpr bool operator>(Integer2 a, std::int32_t n) { return a.X > n && a.Y > n; }
  friend constexpr bool operator<=(Integer2 a, std::int32_t n) { return a.X <= n && a.Y <= n; }
  friend constexpr bool operator>=(Integer2 a, std::int32_t n) { return a.X >= n && a.Y >= n; }
  Integer2& operator+=(Integer2 b) { return *this = *this + b; }
  Integer2& operator-=(Integer2 b) { return *this = *this - b; }

  // ---- wrapping 32-bit helpers ----
  static constexpr std::int32_t Add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
  }
  static constexpr std::int32_t Sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
  }
  static constexpr std::int32_t Mul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
  }
  static constexpr std::int32_t Neg(std::int32_t a) {
    return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a));
  }
};

namespace Integer2Util {

// Top, Right, Bottom, Left.
inline constexpr std::array<Integer2, 4> OrthoSides = {
    Integer2{0, 1}, Integer2{1, 0}, Integer2{0, -1}, Integer2{-1, 0}};
// TopRight, BottomRight, BottomLeft, TopLeft.
inline constexpr std::array<Integer2, 4> DiagSides = {
    Integer2{1, 1}, Integer2{1, -1}, Integer2{-1, -1}, Integer2{-1, 1}};
// Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left, TopLeft: the
// bit order of SideFlags8.
inline constexpr std::array<Integer2, 8> AllSides = {
    Integer2{0, 1},  Integer2{1, 1},   Integer2{1, 0},  Integer2{1, -1},
    Integer2{0, -1}, Integer2{-1, -1}, Integer2{-1, 0}, Integer2{-1, 1}};
// (OrthoSides[i], the side's flag).
const std::array<Pair<Integer2, SideFlags>, 4>& SidesAndFlags();

// aabbMin <= point <= aabbMax on both axes.
bool AABRContains(const Integer2& point, const Integer2& aabbMin, const Integer2& aabbMax);
// Rectangle B lies inside the container, edges included.
bool AABRContains(const Integer2& containerMin, const Integer2& containerMax,
                  const Integer2& aabbMinB, const Integer2& aabbMaxB);
// The rectangles overlap or touch.
bool AABRTest(const Integer2& minA, const Integer2& maxA, const Integer2& minB,
              const Integer2& maxB);
// The sides on which (min, max) reaches outside the container.
SideFlags RectangleIntersection(const Integer2& containerMin, const Integer2& containerMax,
                                const Integer2& min, const Integer2& max);
Integer2 Min(const Integer2& lhs, const Integer2& rhs);
Integer2 Max(const Integer2& lhs, const Integer2& rhs);
void Min(const Integer2& lhs, const Integer2& rhs, Integer2& result);
void Max(const Integer2& lhs, const Integer2& rhs, Integer2& result);
// Max(Min(value, max), min): min wins when min > max.
Integer2 Clamp(const Integer2& value, const Integer2& min, const Integer2& max);
// The border line of that side; None or another value gives (0,0)-(0,0).
void GetPerimeterSide(Side side, const Integer2& min, const Integer2& max, Integer2& sideMin,
                      Integer2& sideMax);
// The border tile at index, counted clockwise from min: up the left column,
// right along the top row, down the right column, left along the bottom
// row. The index is taken modulo the border length 2 * (dx + dy), so every
// index names a tile; a single-tile rectangle gives min.
Integer2 TileInPerimeterClockwise(std::int32_t index, const Integer2& min, const Integer2& max);
// TileInPerimeterClockwise of one draw random.Next(0, 2 * (dx + dy) - 5).
Integer2 RandomInPerimeter(FastRandom& random, const Integer2& min, const Integer2& max);

}  // namespace Integer2Util

namespace SideUtil {

// Top <-> Bottom, Right <-> Left: (side + 1) mod 4 + 1.
Side Invert(Side side);
// Top -> Right -> Bottom -> Left -> Top: side mod 4 + 1.
Side RotateClockWise(Side side);
// Top -> Left -> Bottom -> Right -> Top: (side + 2) mod 4 + 1.
Side RotateCounterClockWise(Side side);
// steps quarter turns clockwise (negative: counter-clockwise).
Side Rotate(Side side, std::int32_t steps);
bool IsHorizontal(Side side);
bool IsVertical(Side side);
// 1 << (side - 1): Top 1, Right 2, Bottom 4, Left 8. None is no valid
// argument (the shift count wraps to 31, as the runtime does).
SideFlags ToFlags(Side side);
// side - 1 (Top 0 .. Left 3).
std::int32_t ToIndex(Side side);
// A single side flag to its side; every other value (combinations, 0,
// values above 8) gives None.
Side ToSide(SideFlags side);
// The orthogonal side of a flag: a Right or Left bit decides first (Left
// only when the value is exactly Left), then Top, then Bottom, else None.
Side ToSide(SideFlags8 sideFlags);
// ((flags << 1) | (flags >> 3)) & 15.
SideFlags RotateClockWise(SideFlags flags);
// ((flags & 1) << 3) | (flags >> 1).
SideFlags RotateCounterClockWise(SideFlags flags);
// Any of the bits 85 / any of the bits 170.
bool IsOrthogonal(SideFlags8 sideFlags);
bool IsDiagonal(SideFlags8 sideFlags);
// The eight direction bits rotated by four places.
SideFlags8 Invert(SideFlags8 side);
// fromCorner == RotateClockWise(toCorner).
bool IsClockwiseAngle(Side toCorner, Side fromCorner);
// random.Next(1, 5): Top .. Left.
Side RandomSide(FastRandom& random);
// The engine's shared integer draw in [1, 5).
Side RandomSide();

// A random side that the predicate accepts, None when it accepts none.
// Sides whose flag is in omitFlags are never offered; omitFlags All returns
// None without a draw. Bits of omitFlags beyond the four side bits are
// ignored (they would otherwise make the walk endless).
template <class T>
Side Random(T context, const std::function<bool(T, Side)>& predicate, SideFlags omitFlags) {
  std::int32_t omit = static_cast<std::int32_t>(omitFlags) & 15;
  while (omit != 15) {
    Side side = RandomSide();
    while ((static_cast<std::int32_t>(ToFlags(side)) & omit) != 0) side = RotateClockWise(side);
    if (predicate(context, side)) return side;
    omit |= static_cast<std::int32_t>(ToFlags(side));
  }
  return Side::None;
}

// The same walk from no omitted side; when all four are rejected, one more
// RandomSide() draw is the result.
template <class T, class T2>
Side Random(T context1, T2 context2, const std::function<bool(T, T2, Side)>& predicate) {
  std::int32_t omit = 0;
  while (omit != 15) {
    Side side = RandomSide();
    while ((static_cast<std::int32_t>(ToFlags(side)) & omit) != 0) side = RotateClockWise(side);
    if (predicate(context1, context2, side)) return side;
    omit |= static_cast<std::int32_t>(ToFlags(side));
  }
  return RandomSide();
}

}  // namespace SideUtil

// A float box: a position with extents below and above it.
struct Bounds2 {
  Eng::Vector2 Position;
  Eng::Vector2 ExtendsMin;
  Eng::Vector2 ExtendsMax;

  float XMin() const { return Position.x - ExtendsMin.x; }
  float XMax() const { return Position.x + ExtendsMax.x; }
  float YMin() const { return Position.y - ExtendsMin.y; }
  float YMax() const { return Position.y + ExtendsMax.y; }
};

struct SpanInt {
  float Start = 0.0f;
  float Length = 0.0f;

  SpanInt() = default;
  SpanInt(float start, float length) : Start(start), Length(length) {}

  // "start|length" or "start" (length = start), read as decimal integers;
  // empty parts are kept. A part that is no integer throws FormatException.
  static SpanInt Parse(std::string_view text);
};

}  // namespace Quarn

template <>
struct std::hash<Quarn::Integer2> {
  std::size_t operator()(const Quarn::Integer2& v) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(v.GetHashCode()));
  }
};
