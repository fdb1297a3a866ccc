#pragma once
// Frame-time counters, checked by their owners once per frame: FloatElapsed
// gathers time toward a target and reports each completed period (keeping
// the overshoot), FloatRemaining counts down to zero, IntElapsed counts whole
// steps. The forms without an argument read the current device's frame time
// (Eng::Time::DeltaTime) or fixed step (Eng::Time::FixedDeltaTime).
//
// Binary value forms (no type id): FloatElapsed and FloatRemaining through
// the stream's WriteFloatElapsed / WriteRemaining (Value first); IntElapsed
// writes itself, Target first.
#include <cstdint>

#include "core/serialization/stream_contract.h"

namespace Quarn {

struct FloatElapsed {
  float Target = 0.0f;
  float Value = 0.0f;

  FloatElapsed() = default;
  // Target = value, Value = 0 (also the implicit conversion from a number).
  FloatElapsed(float value) : Target(value) {}  // NOLINT: implicit by design

  // Value truncated toward zero (saturating; NaN gives 0).
  explicit operator std::int32_t() const;
  explicit operator float() const { return Value; }

  float Normalized() const { return Value / Target; }
  bool IsEnabled() const { return Target > 0.0f; }
  // Stores the lowest finite float in Target whatever is written, which
  // disables the counter.
  void SetIsEnabled(bool value);
  void Reset() { Value = 0.0f; }

  // Value += delta; when Value >= Target: Value -= Target (once) and true.
  bool CheckElapsed(float delta);
  bool CheckElapsed();
  bool CheckElaspedFixed();
  // Value += delta; Value >= Target; nothing is subtracted.
  bool CheckElapsedNonResetting(float delta);
  bool Step(float delta) { return CheckElapsedNonResetting(delta); }
  bool CheckElaspedNonResettingFixed();
  bool StepFixed() { return CheckElaspedNonResettingFixed(); }
  // Value -= delta; when Value <= 0: Value += Target (once) and true.
  bool CheckRemaining(float delta);
  bool CheckRemaining();
  // Whether the whole part of Value changes with one more frame time added
  // (subtracted); changes nothing.
  bool WillChangeElapsedInt() const;
  bool WillChangeRemainingInt() const;
};

struct FloatRemaining {
  float Value = 0.0f;
  float Initial = 0.0f;

  FloatRemaining() = default;
  // Value = Initial = value (also the implicit conversion from a number).
  FloatRemaining(float value) : Value(value), Initial(value) {}  // NOLINT: implicit by design

  explicit operator std::int32_t() const;
  explicit operator float() const { return Value; }

  bool IsElapsed() const { return Value <= 0.0f; }
  // The part already used up: (Initial - Value) / Initial.
  float Normalized() const { return (Initial - Value) / Initial; }
  // Value = 0: the countdown reads as elapsed; Initial stays.
  void Reset() { Value = 0.0f; }
  // Value -= delta; Value <= 0. Nothing is added back.
  bool CheckRemaining(float delta);
  bool CheckRemaining();
  bool CheckRemainingFixed();
  bool WillChangeRemainingInt() const;
};

struct IntElapsed {
  float Target = 0.0f;
  float Value = 0.0f;

  IntElapsed() = default;
  // Target = value, Value = 0.
  IntElapsed(std::int32_t value) : Target(static_cast<float>(value)) {}  // NOLINT: implicit by design

  explicit operator std::int32_t() const;
  void Reset() { Value = 0.0f; }
  // Value += delta; when Value >= Target: Value -= Target (once) and true.
  bool CheckElasped(std::int32_t delta);
  bool CheckElasped() { return CheckElasped(1); }

  // Target, then Value, 4-byte floats.
  void Write(Serialization::IStreamSerializer& writer) const;
  void Read(Serialization::IStreamSerializer& reader);
  static IntElapsed ReadNew(Serialization::IStreamSerializer& reader);
  void CollectLinks(Serialization::IStreamLinker&) const {}
};

}  // namespace Quarn
