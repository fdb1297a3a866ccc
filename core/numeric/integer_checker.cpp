/*
 * Decides whether a new number differs enough from the stored one to be reported. Float and FInt
 * inputs are reduced to 32-bit integers and share one comparison, while the 64-bit checker
 * compares directly. A reported value becomes the new reference, so small rejected moves add up
 * until they cross Delta.
 */
#include "core/numeric/integer_checker.h"

#include <cmath>

namespace Quarn {

namespace {
std::int32_t TruncateSaturating(float value) {
  if (std::isnan(value)) return 0;
  // The range is cut before the cast because casting an out-of-range float to an integer is
  // undefined.
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}
}  // namespace

bool IntegerChecker::CheckInt(std::int32_t v) {
  // Matters when Delta is zero or negative, where an unchanged value would otherwise pass.
  if (v == Value) return false;
  const auto diff = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(Value));
  // Widening before negation keeps a difference of INT32_MIN representable.
  const std::int64_t magnitude = diff < 0 ? -static_cast<std::int64_t>(diff) : diff;
  if (magnitude >= Delta) {
    Value = v;
    return true;
  }
  return false;
}

bool IntegerChecker::Check(float value) { return CheckInt(TruncateSaturating(value)); }
bool IntegerChecker::Check(FInt value) { return CheckInt(value.Int()); }

void IntegerChecker::Write(Serialization::IStreamSerializer& writer) const {
  writer.WriteInt(Delta);
  writer.WriteInt(Value);
}
void IntegerChecker::Read(Serialization::IStreamSerializer& reader) {
  Delta = reader.ReadInt();
  Value = reader.ReadInt();
}
IntegerChecker IntegerChecker::ReadNew(Serialization::IStreamSerializer& reader) {
  IntegerChecker c;
  c.Read(reader);
  return c;
}

bool Integer64Checker::Check(std::int64_t value) {
  if (value >= FInt::Add(Value, Delta)) {
    Value = value;
    return true;
  }
  return false;
}

void Integer64Checker::Write(Serialization::IStreamSerializer& writer) const {
  writer.WriteLong(Delta);
  writer.WriteLong(Value);
}
void Integer64Checker::Read(Serialization::IStreamSerializer& reader) {
  Delta = reader.ReadLong();
  Value = reader.ReadLong();
}
Integer64Checker Integer64Checker::ReadNew(Serialization::IStreamSerializer& reader) {
  Integer64Checker c;
  c.Read(reader);
  return c;
}

}  // namespace Quarn
