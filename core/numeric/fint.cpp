#include "core/numeric/fint.h"

#include <cmath>

#include "core/numeric/numeric_faults.h"
#include "platform/runtime/number_format.h"
#include "platform/runtime/number_parse.h"

namespace Quarn {

namespace {
// The nearest integer to p, ties to even, as a raw value: NaN gives 0 and
// values beyond the 64-bit range saturate.
std::int64_t RoundToRaw(double p) {
  if (std::isnan(p)) return 0;
  if (p >= 9223372036854775808.0) return INT64_MAX;
  if (p <= -9223372036854775808.0) return INT64_MIN;
  const double w = std::trunc(p);
  const double f = p - w;  // exact
  const auto whole = static_cast<std::int64_t>(w);
  const bool odd = (whole & 1) != 0;
  if (p >= 0.0) {
    if (f == 0.5) return odd ? whole + 1 : whole;
    return f > 0.5 ? whole + 1 : whole;
  }
  if (f == -0.5) return odd ? whole - 1 : whole;
  return f < -0.5 ? whole - 1 : whole;
}
}  // namespace

FInt::FInt(double value) : RawValue(RoundToRaw(value * 32768.0)) {}

FInt FInt::Create(float value) {
  // value * 32768 is exact in single precision unless it overflows; widening
  // first gives the same product and keeps the overflow case saturating.
  return FromRaw(RoundToRaw(static_cast<double>(value) * 32768.0));
}

FInt FInt::FromParts(std::int32_t preDecimal, std::int32_t postDecimal) {
  std::int64_t raw = Shl(preDecimal, SHIFT_AMOUNT);
  if (postDecimal != 0) {
    const std::int64_t post = Create(static_cast<float>(postDecimal)).RawValue;
    raw = Add(raw, Div(Shl(post, SHIFT_AMOUNT), Shl(1000, SHIFT_AMOUNT)));
  }
  return FromRaw(raw);
}

FInt FInt::IntegerToScalar(std::int32_t value, std::int32_t divider) {
  return FromRaw(Div(Shl(value, 30), Shl(divider, SHIFT_AMOUNT)));
}

FInt FInt::IntegerToScalarSquare(std::int32_t value, std::int32_t divider) {
  const FInt v = IntegerToScalar(value, divider);
  return v * v;
}

std::int64_t FInt::Div(std::int64_t a, std::int64_t b) {
  if (b == 0) {
    ReportNumericFault(NumericFault::FIntDivideByZero);
    return 0;
  }
  if (b == -1) return Neg(a);  // MinValue / -1 wraps to MinValue
  return a / b;
}

std::int64_t FInt::Rem(std::int64_t a, std::int64_t b) {
  if (b == 0) {
    ReportNumericFault(NumericFault::FIntRemainderByZero);
    return 0;
  }
  if (b == -1) return 0;
  return a % b;
}

FInt FInt::Sqrt(FInt f) {
  if (f.RawValue <= 0) return Zero;
  return Sqrt(f, f.RawValue <= 409600 ? 4 : 10);
}

FInt FInt::Sqrt(FInt f, std::int32_t numberOfIterations) {
  if (f.RawValue == 0) return Zero;
  FInt g = FromRaw(Add(f.RawValue, OneRaw) >> 1);
  for (std::int32_t i = 0; i < numberOfIterations; ++i) {
    const FInt next = FromRaw(Add((f / g).RawValue, g.RawValue) >> 1);
    // A step depends on g alone: once it gives g back, every later step
    // would too, so stopping here returns what all the steps would.
    if (next.RawValue == g.RawValue) break;
    g = next;
  }
  return g;
}

FInt FInt::SqrtQuick(FInt z) {
  if (z.RawValue == 0) return Zero;
  return Sqrt(z);
}

FInt FInt::Parse(std::string_view text) { return Create(System::ParseSingle(text)); }

std::string FInt::ToString() const { return System::FormatSingle(Float()); }
std::string FInt::ToString(std::string_view format) const {
  return System::FormatSingle(Float(), format);
}
std::string FInt::ToStringDecimal2() const { return System::FormatSingle(Float(), "0.##"); }
std::string FInt::ToStringDecimal3() const { return System::FormatSingle(Float(), "0.###"); }

}  // namespace Quarn
