#pragma once
// Fixed-point vectors: Scalar2 (X, Y) and Scalar3 (X, Y, Z) of FInt, with
// FInt's wrapping arithmetic, a length that passes through floating point
// (see Length), text forms "X|Y" and "X|Y|Z", and conversions from and to
// the engine's float vectors. ScalarChecker accumulates amounts until they
// reach a step. The stream contract writes Scalar2 inline (16 bytes: the raw
// X, then the raw Y); Scalar3 and ScalarChecker have no binary form.
//
// Some Scalar3 operations treat X and Y as a plane and leave Z out
// (IsZero, Multiply, Divide, Left, Right, OrientOn*); each says so.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/numeric/fint.h"
#include "core/numeric/integer2.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/runtime/type_registry.h"

namespace Quarn {

struct Scalar2 {
  SYSTEM_STRUCT(Scalar2, "Quarn.Scalar2")

  FInt X;
  FInt Y;

  // 1 / FInt(1001) by the int / FInt rule (raw 32): the length a vector must
  // exceed to be normalised.
  static constexpr FInt VerySmallEpsilon = FInt::FromRaw(32);
  // Bytes of the binary form.
  static constexpr std::int32_t Size = 16;

  constexpr Scalar2() = default;
  constexpr Scalar2(FInt x, FInt y) : X(x), Y(y) {}
  // (FInt of X, FInt of Y).
  constexpr explicit Scalar2(Integer2 v) : X(v.X), Y(v.Y) {}
  // Each component by FInt's conversion from float.
  explicit Scalar2(Eng::Vector2 v) : X(FInt::Create(v.x)), Y(FInt::Create(v.y)) {}

  // X * X + Y * Y (wrapping).
  FInt LengthSquare() const { return X * X + Y * Y; }
  // The FInt (nearest, ties to even) of the double square root of
  // LengthSquare converted to float.
  FInt Length() const;
  Scalar2 Left() const { return {-Y, X}; }
  Scalar2 Right() const { return {Y, -X}; }
  bool IsZero() const { return X.RawValue == 0 && Y.RawValue == 0; }
  // The text form.
  std::string Value() const { return ToString(); }

  // Divides by Length when it exceeds VerySmallEpsilon, else becomes (0, 0).
  void Normalize();
  // magnitude = Length, then as Normalize().
  void Normalize(FInt& magnitude);
  Scalar2 Normalized() const;

  void Plus(const Scalar2& a) { *this = *this + a; }
  void Minus(const Scalar2& a) { *this = *this - a; }
  void Multiply(FInt f) { X = X * f, Y = Y * f; }
  void Multiply(std::int32_t n) { X = X * n, Y = Y * n; }
  void Divide(FInt f) { X = X / f, Y = Y / f; }
  void Divide(std::int32_t n) { X = X / n, Y = Y / n; }

  // (p.X * a.X - p.Y * a.Y, p.X * a.Y + p.Y * a.X).
  static Scalar2 OrientOnXAxis(const Scalar2& position, const Scalar2& xAxis);
  // (p.X * a.Y + p.Y * a.X, p.Y * a.Y - p.X * a.X).
  static Scalar2 OrientOnYAxis(const Scalar2& position, const Scalar2& yAxis);

  explicit operator Eng::Vector2() const { return {X.Float(), Y.Float()}; }
  explicit operator Eng::Vector3() const { return {X.Float(), Y.Float(), 0.0f}; }
  Eng::Vector3 ToVectorXZ() const { return {X.Float(), 0.0f, Y.Float()}; }
  Eng::Vector3 ToVectorXZ(float y) const { return {X.Float(), y, Y.Float()}; }

  bool Equals(const Scalar2& other) const { return X == other.X && Y == other.Y; }
  // Only a held Scalar2 with equal components is equal.
  bool Equals(const std::any& obj) const;
  // (hash(X) * 397) ^ hash(Y), wrapping.
  std::int32_t GetHashCode() const {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(X.GetHashCode()) * 397u) ^
                                     static_cast<std::uint32_t>(Y.GetHashCode()));
  }
  // FInt texts of X and Y joined by "|".
  std::string ToString() const;

  friend bool operator==(const Scalar2& a, const Scalar2& b) { return a.Equals(b); }
  friend Scalar2 operator+(const Scalar2& a, const Scalar2& b) { return {a.X + b.X, a.Y + b.Y}; }
  friend Scalar2 operator-(const Scalar2& a, const Scalar2& b) { return {a.X - b.X, a.Y - b.Y}; }
  friend Scalar2 operator+(const Scalar2& a, FInt f) { return {a.X + f, a.Y + f}; }
  friend Scalar2 operator-(const Scalar2& a, FInt f) { return {a.X - f, a.Y - f}; }
  friend Scalar2 operator-(const Scalar2& a) { return {-a.X, -a.Y}; }
  friend Scalar2 operator*(const Scalar2& a, FInt f) { return {a.X * f, a.Y * f}; }
  friend Scalar2 operator*(FInt f, const Scalar2& a) { return {f * a.X, f * a.Y}; }
  friend Scalar2 operator/(const Scalar2& a, FInt f) { return {a.X / f, a.Y / f}; }
  Scalar2& operator+=(const Scalar2& b) { return *this = *this + b; }
  Scalar2& operator-=(const Scalar2& b) { return *this = *this - b; }
};

struct Scalar3 {
  SYSTEM_STRUCT(Scalar3, "Quarn.Scalar3")

  FInt X;
  FInt Y;
  FInt Z;

  static constexpr FInt VerySmallEpsilon = FInt::FromRaw(32);

  constexpr Scalar3() = default;
  constexpr Scalar3(FInt x, FInt y, FInt z) : X(x), Y(y), Z(z) {}
  // (X, Y, 0).
  constexpr explicit Scalar3(const Scalar2& v) : X(v.X), Y(v.Y), Z() {}
  // (x, y, 0).
  explicit Scalar3(Eng::Vector2 v) : X(FInt::Create(v.x)), Y(FInt::Create(v.y)), Z() {}

  Scalar2 XY() const { return {X, Y}; }
  // X and Y from the value; Z kept.
  void SetXY(const Scalar2& v) { X = v.X, Y = v.Y; }
  FInt LengthSquare() const { return X * X + Y * Y + Z * Z; }
  FInt Length() const;
  // f = value / Length; every component times f (a zero vector stays zero:
  // the quotient of a zero divisor is 0).
  void SetLength(FInt value);
  // (-Y, X, 0) and (Y, -X, 0).
  Scalar3 Left() const { return {-Y, X, FInt()}; }
  Scalar3 Right() const { return {Y, -X, FInt()}; }
  // X and Y are 0 (Z is not tested).
  bool IsZero() const { return X.RawValue == 0 && Y.RawValue == 0; }
  std::string Value() const { return ToString(); }

  void Normalize();
  void Normalize(FInt& magnitude);
  Scalar3 Normalized() const;

  void Plus(const Scalar3& a) { *this = *this + a; }
  void Minus(const Scalar3& a) { *this = *this - a; }
  // X and Y only; Z unchanged.
  void Multiply(FInt f) { X = X * f, Y = Y * f; }
  void Multiply(std::int32_t n) { X = X * n, Y = Y * n; }
  void Divide(FInt f) { X = X / f, Y = Y / f; }
  void Divide(std::int32_t n) { X = X / n, Y = Y / n; }

  // As Scalar2's, on X and Y; Z = 0.
  static Scalar3 OrientOnXAxis(const Scalar3& position, const Scalar3& xAxis);
  static Scalar3 OrientOnYAxis(const Scalar3& position, const Scalar3& yAxis);

  explicit operator Scalar2() const { return {X, Y}; }
  explicit operator Eng::Vector2() const { return {X.Float(), Y.Float()}; }
  // (X, Y, 0): Z is dropped.
  explicit operator Eng::Vector3() const { return {X.Float(), Y.Float(), 0.0f}; }
  // The engine 2D vector (X, Y).
  Eng::Vector2 ToVectorXZ() const { return {X.Float(), Y.Float()}; }
  Eng::Vector3 ToVectorXZ0() const { return {X.Float(), 0.0f, Y.Float()}; }
  Eng::Vector3 ToVectorXZY() const { return {X.Float(), Z.Float(), Y.Float()}; }
  Eng::Vector3 ToVectorXZ(float y) const { return {X.Float(), y, Y.Float()}; }

  bool Equals(const Scalar3& other) const { return X == other.X && Y == other.Y && Z == other.Z; }
  bool Equals(const std::any& obj) const;
  // ((hash(X) * 397) ^ hash(Y)) ^ hash(Z).
  std::int32_t GetHashCode() const {
    return static_cast<std::int32_t>(((static_cast<std::uint32_t>(X.GetHashCode()) * 397u) ^
                                      static_cast<std::uint32_t>(Y.GetHashCode())) ^
                                     static_cast<std::uint32_t>(Z.GetHashCode()));
  }
  std::string ToString() const;

  friend bool operator==(const Scalar3& a, const Scalar3& b) { return a.Equals(b); }
  friend Scalar3 operator+(const Scalar3& a, const Scalar3& b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
  friend Scalar3 operator-(const Scalar3& a, const Scalar3& b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
  friend Scalar3 operator+(const Scalar3& a, FInt f) { return {a.X + f, a.Y + f, a.Z + f}; }
  friend Scalar3 operator-(const Scalar3& a, FInt f) { return {a.X - f, a.Y - f, a.Z - f}; }
  friend Scalar3 operator-(const Scalar3& a) { return {-a.X, -a.Y, -a.Z}; }
  friend Scalar3 operator*(const Scalar3& a, FInt f) { return {a.X * f, a.Y * f, a.Z * f}; }
  friend Scalar3 operator*(FInt f, const Scalar3& a) { return {f * a.X, f * a.Y, f * a.Z}; }
  friend Scalar3 operator/(const Scalar3& a, FInt f) { return {a.X / f, a.Y / f, a.Z / f}; }
  Scalar3& operator+=(const Scalar3& b) { return *this = *this + b; }
  Scalar3& operator-=(const Scalar3& b) { return *this = *this - b; }
};

// Reports when the sum of the added amounts reaches Delta; the excess is
// dropped, not carried over.
struct ScalarChecker {
  FInt Delta;
  FInt Value;

  ScalarChecker() = default;
  explicit ScalarChecker(FInt delta) : Delta(delta) {}
  static ScalarChecker One() { return ScalarChecker(FInt::One); }

  FInt Normalized() const { return Value / Delta; }
  void Reset() { Value = FInt(); }
  // Value += value; when Value >= Delta: Value = 0 and true.
  bool CheckElasped(FInt value);
  // "delta" or "delta|value" (empty parts kept); a missing first part throws
  // IndexOutOfRangeException, a part that is no number FormatException.
  static ScalarChecker Parse(std::string_view text);
};

}  // namespace Quarn

template <>
struct std::hash<Quarn::Scalar2> {
  std::size_t operator()(const Quarn::Scalar2& v) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(v.GetHashCode()));
  }
};
template <>
struct std::hash<Quarn::Scalar3> {
  std::size_t operator()(const Quarn::Scalar3& v) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(v.GetHashCode()));
  }
};
