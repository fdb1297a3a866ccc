#pragma once
// FInt: the library's fixed-point number, a signed 64-bit count of 1/32768
// units (15 fraction bits). Arithmetic works on the raw integers only and
// wraps modulo 2^64, so devices that start from the same raw values get the
// same raw results bit for bit. Only the conversions from and to floating
// point, the text forms and the square roots involve anything else.
//
// C++ shape of the value:
// - a 32-bit integer converts implicitly and exactly (n << 15); a double
//   converts implicitly to the nearest raw value, ties to even. FromRaw makes
//   a number from its raw value.
// - The mixed operators with an integer take exactly a 32-bit int; any other
//   arithmetic type goes through the FInt conversion (so f * 0.5 multiplies
//   by one half, as the runtime we mirror does, instead of truncating 0.5).
// - A zero divisor (and MinValue / -1) has one defined result on every
//   device: x / 0 and x % 0 give 0 (the first occurrence is logged), MinValue
//   / -1 wraps to MinValue, x % -1 is 0. Converting NaN gives 0; values
//   beyond the range saturate at MinValue and MaxValue.
#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Quarn {

struct FInt {
  // The number times 2^15.
  std::int64_t RawValue = 0;

  static constexpr std::int32_t SHIFT_AMOUNT = 15;
  static constexpr std::int64_t OneRaw = 32768;
  static constexpr std::int32_t OneI = 32768;
  // Bytes of the binary form.
  static constexpr std::int32_t Size = 8;

  static const FInt One;         // raw 32768
  static const FInt Zero;        // raw 0
  static const FInt Half;        // raw 16384
  static const FInt Epsilon;     // raw 1
  static const FInt MinValue;    // raw -2^63
  static const FInt MaxValue;    // raw 2^63 - 1
  static const FInt threehalfs;  // raw 49152

  constexpr FInt() = default;
  // The integer n exactly (raw n << 15).
  constexpr FInt(std::int32_t n) : RawValue(Scale(n)) {}  // NOLINT: implicit by design
  // The nearest raw value to value * 32768, ties to even.
  FInt(double value);  // NOLINT: implicit by design

  static constexpr FInt FromRaw(std::int64_t raw) {
    FInt f;
    f.RawValue = raw;
    return f;
  }
  // raw = startingRawValue << 15 (wrapping) when useMultiple, else the value.
  static constexpr FInt Create(std::int64_t startingRawValue, bool useMultiple) {
    return FromRaw(useMultiple ? Shl(startingRawValue, SHIFT_AMOUNT) : startingRawValue);
  }
  static FInt Create(float value);
  // preDecimal + postDecimal thousandths (truncating).
  static FInt FromParts(std::int32_t preDecimal, std::int32_t postDecimal);
  // value / divider: (value << 30) / (divider << 15), truncating.
  static FInt IntegerToScalar(std::int32_t value, std::int32_t divider);
  static FInt IntegerToScalarSquare(std::int32_t value, std::int32_t divider);

  // The value rounded toward minus infinity, low 32 bits.
  constexpr std::int32_t Int() const {
    return static_cast<std::int32_t>(RawValue >> SHIFT_AMOUNT);
  }
  // The raw value as the nearest float, times 2^-15.
  float Float() const { return static_cast<float>(RawValue) * 3.0517578125e-05f; }
  double Double() const { return static_cast<double>(RawValue) * 3.0517578125e-05; }
  constexpr explicit operator std::int32_t() const { return Int(); }
  explicit operator float() const { return Float(); }

  // The negation.
  constexpr FInt Inverse() const { return FromRaw(Neg(RawValue)); }
  // |value|; MinValue stays MinValue.
  constexpr FInt Absolute() const { return RawValue < 0 ? Inverse() : *this; }
  static constexpr FInt Abs(FInt f) { return f.Absolute(); }
  // The nearest whole number, halves rounded up (0.5 gives 1, -0.5 gives 0).
  constexpr std::int32_t RoundInt() const {
    return static_cast<std::int32_t>(Add(RawValue, 16384) >> SHIFT_AMOUNT);
  }
  // RoundInt as an FInt.
  constexpr FInt Round() const {
    return FromRaw(static_cast<std::int64_t>(static_cast<std::uint64_t>(Add(RawValue, 16384)) &
                                             ~static_cast<std::uint64_t>(32767)));
  }
  // The fraction bits as a non-negative number (-0.25 gives 0.75).
  constexpr FInt Reminder() const { return FromRaw(RawValue & 32767); }
  // Squares the number in place.
  void Pow2() { *this = *this * *this; }
  // Stores the smaller (larger) of the two into resultValueA.
  static void Min(FInt& resultValueA, FInt& valueB) {
    if (valueB.RawValue < resultValueA.RawValue) resultValueA = valueB;
  }
  static void Max(FInt& resultValueA, FInt& valueB) {
    if (valueB.RawValue > resultValueA.RawValue) resultValueA = valueB;
  }

  // Newton's square root: 0 for f <= 0; 4 iterations up to 12.5, else 10.
  static FInt Sqrt(FInt f);
  static FInt Sqrt(FInt f, std::int32_t numberOfIterations);
  static FInt SqrtQuick(FInt z);

  // Reads the text as a float (invariant culture: white space, sign, digits
  // with "," groups and "." point, exponent), then converts as Create(float).
  // Throws FormatException for text that is no number.
  static FInt Parse(std::string_view text);
  // The value as a float in the general 7-digit form ("1.5", "0.1000061").
  std::string ToString() const;
  // The value as a float in the given numeric format.
  std::string ToString(std::string_view format) const;
  std::string ToStringDecimal2() const;
  std::string ToStringDecimal3() const;

  bool Equals(const FInt& other) const { return RawValue == other.RawValue; }
  // Low 32 bits of the raw value XOR its high 32 bits.
  constexpr std::int32_t GetHashCode() const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(RawValue) ^
                                     static_cast<std::uint32_t>(RawValue >> 32));
  }

  // ---- raw helpers (wrapping 64-bit arithmetic) ----
  static constexpr std::int64_t Scale(std::int32_t n) {
    return static_cast<std::int64_t>(n) * OneRaw;
  }
  static constexpr std::int64_t Add(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
  }
  static constexpr std::int64_t Sub(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
  }
  static constexpr std::int64_t Mul(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
  }
  static constexpr std::int64_t Neg(std::int64_t a) {
    return static_cast<std::int64_t>(0u - static_cast<std::uint64_t>(a));
  }
  static constexpr std::int64_t Shl(std::int64_t a, int k) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) << (k & 63));
  }
  // Signed division truncating toward zero; see the header note for 0 and -1.
  static std::int64_t Div(std::int64_t a, std::int64_t b);
  static std::int64_t Rem(std::int64_t a, std::int64_t b);
  // (a * b, low 64 bits) >> 15: the fixed-point product.
  static constexpr std::int64_t MulRaw(std::int64_t a, std::int64_t b) {
    return Mul(a, b) >> SHIFT_AMOUNT;
  }

  // ---- operators ----
  friend constexpr bool operator==(FInt a, FInt b) { return a.RawValue == b.RawValue; }
  friend constexpr std::strong_ordering operator<=>(FInt a, FInt b) {
    return a.RawValue <=> b.RawValue;
  }
  template <std::same_as<std::int32_t> I>
  friend constexpr bool operator==(FInt a, I n) {
    return a.RawValue == Scale(n);
  }
  template <std::same_as<std::int32_t> I>
  friend constexpr std::strong_ordering operator<=>(FInt a, I n) {
    return a.RawValue <=> Scale(n);
  }

  friend constexpr FInt operator+(FInt a, FInt b) { return FromRaw(Add(a.RawValue, b.RawValue)); }
  template <std::same_as<std::int32_t> I>
  friend constexpr FInt operator+(FInt a, I n) {
    return FromRaw(Add(a.RawValue, Scale(n)));
  }
  template <std::same_as<std::int32_t> I>
  friend constexpr FInt operator+(I n, FInt a) {
    return FromRaw(Add(a.RawValue, Scale(n)));
  }
  friend constexpr FInt operator-(FInt a, FInt b) { return FromRaw(Sub(a.RawValue, b.RawValue)); }
  template <std::same_as<std::int32_t> I>
  friend constexpr FInt operator-(FInt a, I n) {
    return FromRaw(Sub(a.RawValue, Scale(n)));
  }
  template <std::same_as<std::int32_t> I>
  friend constexpr FInt operator-(I n, FInt a) {
    return FromRaw(Sub(Scale(n), a.RawValue));
  }
  friend constexpr FInt operator-(FInt a) { return a.Inverse(); }
  friend constexpr FInt operator+(FInt a) { return a; }
  FInt& operator++() {
    RawValue = Add(RawValue, OneRaw);
    return *this;
  }
  FInt operator++(int) {
    FInt old = *this;
    ++*this;
    return old;
  }
  FInt& operator--() {
    RawValue = Sub(RawValue, OneRaw);
    return *this;
  }
  FInt operator--(int) {
    FInt old = *this;
    --*this;
    return old;
  }

  friend constexpr FInt operator*(FInt a, FInt b) { return FromRaw(MulRaw(a.RawValue, b.RawValue)); }
  template <std::same_as<std::int32_t> I>
  friend constexpr FInt operator*(FInt a, I n) {
    return FromRaw(MulRaw(a.RawValue, Scale(n)));
  }
  template <std::same_as<std::int32_t> I>
  friend constexpr FInt operator*(I n, FInt a) {
    return FromRaw(MulRaw(Scale(n), a.RawValue));
  }

  friend FInt operator/(FInt a, FInt b) {
    return FromRaw(Div(Shl(a.RawValue, SHIFT_AMOUNT), b.RawValue));
  }
  template <std::same_as<std::int32_t> I>
  friend FInt operator/(FInt a, I n) {
    return FromRaw(Div(Shl(a.RawValue, SHIFT_AMOUNT), Scale(n)));
  }
  template <std::same_as<std::int32_t> I>
  friend FInt operator/(I n, FInt b) {
    return FromRaw(Div(Shl(n, 30), b.RawValue));
  }

  friend FInt operator%(FInt a, FInt b) { return FromRaw(Rem(a.RawValue, b.RawValue)); }
  template <std::same_as<std::int32_t> I>
  friend FInt operator%(FInt a, I n) {
    return FromRaw(Rem(a.RawValue, Scale(n)));
  }
  template <std::same_as<std::int32_t> I>
  friend FInt operator%(I n, FInt b) {
    return FromRaw(Rem(Scale(n), b.RawValue));
  }

  friend constexpr FInt operator<<(FInt a, int k) { return FromRaw(Shl(a.RawValue, k)); }
  friend constexpr FInt operator>>(FInt a, int k) { return FromRaw(a.RawValue >> (k & 63)); }

  FInt& operator+=(FInt b) { return *this = *this + b; }
  FInt& operator-=(FInt b) { return *this = *this - b; }
  FInt& operator*=(FInt b) { return *this = *this * b; }
  FInt& operator/=(FInt b) { return *this = *this / b; }
};

inline constexpr FInt FInt::One = FInt::FromRaw(32768);
inline constexpr FInt FInt::Zero = FInt::FromRaw(0);
inline constexpr FInt FInt::Half = FInt::FromRaw(16384);
inline constexpr FInt FInt::Epsilon = FInt::FromRaw(1);
inline constexpr FInt FInt::MinValue = FInt::FromRaw(INT64_MIN);
inline constexpr FInt FInt::MaxValue = FInt::FromRaw(INT64_MAX);
inline constexpr FInt FInt::threehalfs = FInt::FromRaw(49152);

}  // namespace Quarn

template <>
struct std::hash<Quarn::FInt> {
  std::size_t operator()(const Quarn::FInt& f) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(f.GetHashCode()));
  }
};
