/*
 * Keeps fixed-point statistics whose effective value is worked out from a base and a summed
 * relative modifier, and builds pairs and bounded values on top of them. The bounded form compares
 * and clamps only the effective values of its three parts, so a change to the upper bound is
 * followed by a clamp of the current value. Text forms are split on a separator and rebuilt
 * through the constructors or the formula. Binary forms have no field markers, so each Read must
 * take the fields in the order its Write put them.
 */
#include "core/numeric/modifiable_property_scalar.h"

#include <vector>

#include "core/numeric/math_util.h"
#include "platform/runtime/number_format.h"
#include "platform/runtime/string_util.h"

namespace Quarn {

// ---------------------------------------------------------------- scalar

void ModifiablePropertyScalar::Modify(FInt modifier) {
  // Modifiers add up and do not compound: with Initial 100, two calls with 0.5 give Modifier 1 and
  // Value 200, not 225. Value is rebuilt from Initial, so an earlier clamp or direct change of
  // Value is lost.
  Modifier = Modifier + modifier;
  Value = Initial + Initial * Modifier;
}

void ModifiablePropertyScalar::ModifyNoNegative(FInt modifier) {
  // Only Value is clamped; Modifier keeps the full sum. With Initial 10, -1.5 gives Value 0, and a
  // later +1 leaves Modifier -0.5 and Value 5.
  Modify(modifier);
  ClampNegative();
}

void ModifiablePropertyScalar::ClampNegative() { Value = MathUtil::Max(Value, FInt::Zero); }

void ModifiablePropertyScalar::SetWithModifierChange(FInt value) {
  Value = value;
  // Keeps the formula true for the new value: Initial 10 and value 15 give Modifier 0.5.
  Modifier = value / Initial - 1;
}

void ModifiablePropertyScalar::ResetToModifier() { Value = Initial + Initial * Modifier; }

void ModifiablePropertyScalar::Reset() {
  Value = Initial;
  Modifier = FInt::Zero;
}

std::string ModifiablePropertyScalar::ToString() const {
  return System::FormatSingle(Value.Float()) + " (" + Initial.ToString() + "*" +
         Modifier.ToString() + ")";
}

std::string ModifiablePropertyScalar::ToSaveString() const {
  // Value is not part of this form; Parse works it out again, while the binary form stores it as
  // it stands.
  return Initial.ToString() + ":" + Modifier.ToString();
}

ModifiablePropertyScalar ModifiablePropertyScalar::Parse(std::string_view text) {
  const std::vector<std::string> parts = System::Split(text, ':');
  ModifiablePropertyScalar p;
  p.Initial = FInt::Parse(parts[0]);
  p.Modifier = parts.size() >= 2 ? FInt::Parse(parts[1]) : FInt::Zero;
  // "10:0.5" gives 10 + 10 * 0.5 = 15.
  p.Value = p.Initial + p.Initial * p.Modifier;
  return p;
}

void ModifiablePropertyScalar::Write(Serialization::IStreamSerializer& writer) const {
  writer.WriteScalar(Initial);
  writer.WriteScalar(Value);
  writer.WriteScalar(Modifier);
}

void ModifiablePropertyScalar::Read(Serialization::IStreamSerializer& reader) {
  Initial = reader.ReadScalar();
  Value = reader.ReadScalar();
  Modifier = reader.ReadScalar();
}

ModifiablePropertyScalar ModifiablePropertyScalar::ReadNew(Serialization::IStreamSerializer& reader) {
  ModifiablePropertyScalar p;
  p.Read(reader);
  return p;
}

// ---------------------------------------------------------------- min-max

MinMaxProperty MinMaxProperty::Parse(std::string_view text) {
  const std::vector<std::string> parts = System::Split(text, MathUtil::ValueSplitter);
  const FInt min = FInt::Parse(parts[0]);
  const FInt max = parts.size() >= 2 ? FInt::Parse(parts[1]) : min;
  return {ModifiablePropertyScalar(min), ModifiablePropertyScalar(max)};
}

void MinMaxProperty::Write(Serialization::IStreamSerializer& writer) const {
  Min.Write(writer);
  Max.Write(writer);
}

void MinMaxProperty::Read(Serialization::IStreamSerializer& reader) {
  Min.Read(reader);
  Max.Read(reader);
}

MinMaxProperty MinMaxProperty::ReadNew(Serialization::IStreamSerializer& reader) {
  MinMaxProperty p;
  p.Read(reader);
  return p;
}

// ---------------------------------------------------------------- ranged

void RangedProperty::ClampValue() {
  // Touches only the effective number; the Initial and Modifier inside Value stay as they were.
  Value.Value = MathUtil::Clamp(Value.Value, Min.Value, Max.Value);
}

bool RangedProperty::SetValue(FInt value) {
  if (value < Min.Value) {
    Value.Value = Min.Value;
    return false;
  }
  if (value > Max.Value) {
    Value.Value = Max.Value;
    return false;
  }
  Value.Value = value;
  return true;
}

void RangedProperty::ModifyMax(FInt value) {
  // The bound must change before the clamp. With Max 100 and Value 90, -0.5 brings both to 50; a
  // following +0.5 restores Max to 100 but leaves Value at 50.
  Max.ModifyNoNegative(value);
  ClampValue();
}

void RangedProperty::ResetMax() {
  Max.Reset();
  ClampValue();
}

FInt RangedProperty::Change(FInt delta) {
  const FInt old = Value.Value;
  // With bounds 0 to 10, a value of 8 and a delta of 5 end at 10, and 2 is returned. A value
  // already outside the bounds is pulled in even by a zero delta, and that move is returned.
  const FInt n = MathUtil::Clamp(old + delta, Min.Value, Max.Value);
  if (n == old) return FInt::Zero;
  Value.Value = n;
  return n - old;
}

RangedProperty RangedProperty::CreateMaxed(FInt value) {
  RangedProperty p;
  p.Value = ModifiablePropertyScalar(value);
  p.Max = ModifiablePropertyScalar(value);
  return p;
}

RangedProperty RangedProperty::Create(FInt value, FInt max) {
  RangedProperty p;
  // The value is not clamped here, so one above max stays there until a call that clamps.
  p.Value = ModifiablePropertyScalar(value);
  p.Max = ModifiablePropertyScalar(max);
  return p;
}

RangedProperty RangedProperty::Parse(std::string_view text) {
  const std::vector<std::string> parts = System::Split(text, MathUtil::ValueSplitter);
  RangedProperty p;
  const FInt first = FInt::Parse(parts[0]);
  p.Value = ModifiablePropertyScalar(first);
  if (parts.size() == 1) {
    p.Min = ModifiablePropertyScalar(first);
    p.Max = ModifiablePropertyScalar(first);
  } else if (parts.size() == 2) {
    // Two numbers are the bounds and the value starts at the lower one: "5|10" gives value 5 in 5
    // to 10.
    p.Min = ModifiablePropertyScalar(first);
    p.Max = ModifiablePropertyScalar(FInt::Parse(parts[1]));
  } else {
    p.Min = ModifiablePropertyScalar(FInt::Parse(parts[1]));
    p.Max = ModifiablePropertyScalar(FInt::Parse(parts[2]));
  }
  return p;
}

std::string RangedProperty::ToString() const {
  // Writes effective numbers only; read back by Parse, each becomes a new Initial with a zero
  // Modifier.
  return Value.Value.ToString() + "|" + Min.Value.ToString() + "|" + Max.Value.ToString();
}

void RangedProperty::Write(Serialization::IStreamSerializer& writer) const {
  Value.Write(writer);
  Min.Write(writer);
  Max.Write(writer);
}

void RangedProperty::Read(Serialization::IStreamSerializer& reader) {
  Value.Read(reader);
  Min.Read(reader);
  Max.Read(reader);
}

RangedProperty RangedProperty::ReadNew(Serialization::IStreamSerializer& reader) {
  RangedProperty p;
  p.Read(reader);
  return p;
}

}  // namespace Quarn
