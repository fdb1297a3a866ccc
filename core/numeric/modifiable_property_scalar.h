#pragma once
// Fixed-point statistics: a base value with a relative modifier
// (ModifiablePropertyScalar: Value = Initial + Initial * Modifier), a pair of
// them (MinMaxProperty) and a current value kept between two of them
// (RangedProperty). All arithmetic is FInt's own. They have text forms and
// fixed-size binary value forms (no stream type id), which their owners embed.
#include <string>
#include <string_view>

#include "core/numeric/fint.h"
#include "core/serialization/stream_contract.h"

namespace Quarn {

struct ModifiablePropertyScalar {
  FInt Initial;
  FInt Value;
  FInt Modifier;

  ModifiablePropertyScalar() = default;
  // Initial = Value = initial, Modifier = 0.
  explicit ModifiablePropertyScalar(FInt initial) : Initial(initial), Value(initial) {}

  // Modifier += modifier; then Value = Initial + Initial * Modifier.
  void Modify(FInt modifier);
  void ModifyNoNegative(FInt modifier);
  // Value = max(Value, 0).
  void ClampNegative();
  // Value = value; Modifier = value / Initial - 1.
  void SetWithModifierChange(FInt value);
  void ResetToModifier();
  void Reset();

  float Float() const { return Value.Float(); }
  operator FInt() const { return Value; }  // NOLINT: implicit by design
  explicit operator std::int32_t() const { return Value.Int(); }
  explicit operator float() const { return Value.Float(); }

  // "<value as float> (<Initial>*<Modifier>)", for display.
  std::string ToString() const;
  // "<Initial>:<Modifier>", read back by Parse.
  std::string ToSaveString() const;
  // "initial" or "initial:modifier" (further parts ignored); FormatException
  // when a used part is no number.
  static ModifiablePropertyScalar Parse(std::string_view text);

  // 24 bytes: Initial, Value, Modifier as raw 64-bit values.
  void Write(Serialization::IStreamSerializer& writer) const;
  void Read(Serialization::IStreamSerializer& reader);
  static ModifiablePropertyScalar ReadNew(Serialization::IStreamSerializer& reader);
  void CollectLinks(Serialization::IStreamLinker&) const {}

  friend bool operator==(const ModifiablePropertyScalar&, const ModifiablePropertyScalar&) = default;
};

struct MinMaxProperty {
  ModifiablePropertyScalar Min;
  ModifiablePropertyScalar Max;

  // "min|max" or one number for both.
  static MinMaxProperty Parse(std::string_view text);
  // 48 bytes: Min, then Max.
  void Write(Serialization::IStreamSerializer& writer) const;
  void Read(Serialization::IStreamSerializer& reader);
  static MinMaxProperty ReadNew(Serialization::IStreamSerializer& reader);
  void CollectLinks(Serialization::IStreamLinker&) const {}

  friend bool operator==(const MinMaxProperty&, const MinMaxProperty&) = default;
};

struct RangedProperty {
  ModifiablePropertyScalar Value;
  ModifiablePropertyScalar Min;
  ModifiablePropertyScalar Max;

  // Value.Value / (Max.Value - Min.Value): the value over the span. Equal
  // bounds give 0 (the FInt quotient of a zero divisor).
  FInt Normalized() const { return Value.Value / (Max.Value - Min.Value); }
  bool IsMaxed() const { return Value.Value >= Max.Value; }
  FInt DeltaToMax() const { return Max.Value - Value.Value; }
  // Below the lower bound: the lower bound, false; above the upper: the upper,
  // false; else the value, true.
  bool SetValue(FInt value);
  void ModifyMax(FInt value);
  void ResetMax();
  // Adds delta within the bounds; returns the change that really happened.
  FInt Change(FInt delta);

  operator FInt() const { return Value.Value; }  // NOLINT: implicit by design
  explicit operator std::int32_t() const { return Value.Value.Int(); }
  explicit operator float() const { return Value.Value.Float(); }

  static RangedProperty CreateMaxed(FInt value);
  static RangedProperty Create(FInt value, FInt max);
  // "v" (v, v, v), "min|max" (min, min, max) or "v|min|max".
  static RangedProperty Parse(std::string_view text);
  // "<value>|<min>|<max>".
  std::string ToString() const;

  // 72 bytes: Value, Min, Max.
  void Write(Serialization::IStreamSerializer& writer) const;
  void Read(Serialization::IStreamSerializer& reader);
  static RangedProperty ReadNew(Serialization::IStreamSerializer& reader);
  void CollectLinks(Serialization::IStreamLinker&) const {}

  // The current value against a number (an int converts exactly).
  friend bool operator<(const RangedProperty& p, FInt v) { return p.Value.Value < v; }
  friend bool operator<=(const RangedProperty& p, FInt v) { return p.Value.Value <= v; }
  friend bool operator>(const RangedProperty& p, FInt v) { return p.Value.Value > v; }
  friend bool operator>=(const RangedProperty& p, FInt v) { return p.Value.Value >= v; }

 private:
  // The current value brought into [Min.Value, Max.Value], upper bound first.
  void ClampValue();
};

}  // namespace Quarn
