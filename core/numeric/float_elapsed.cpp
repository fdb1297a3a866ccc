/*
 * Advances float counters by an amount of time or steps and reports when a target or zero is
 * reached. The forms without a delta fetch the frame time or fixed step from the engine and pass
 * it to the form that takes one. Each check call moves Value, so two checks in one frame advance
 * the counter twice. The integer views and the WillChange tests go through Truncate and leave the
 * counter as it was.
 */
#include "core/numeric/float_elapsed.h"

#include <cmath>
#include <limits>

#include "platform/engine/device/engine_time.h"

namespace Quarn {

namespace {
std::int32_t Truncate(float value) {
  // Tested first because NaN fails both range comparisons and would reach the cast, which is
  // undefined for it.
  if (std::isnan(value)) return 0;
  // 2147483648.0f is exactly 2^31. INT32_MAX has no exact float, so the test is >= against the
  // next representable value.
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}
}  // namespace

// ---------------------------------------------------------------- FloatElapsed

FloatElapsed::operator std::int32_t() const { return Truncate(Value); }

void FloatElapsed::SetIsEnabled(bool) { Target = std::numeric_limits<float>::lowest(); }

bool FloatElapsed::CheckElapsed(float delta) {
  Value += delta;
  if (Value >= Target) {
    // Subtracting instead of zeroing keeps the average period exact: Target 5 with steps of 2
    // reaches 6 and restarts from 1.
    Value -= Target;
    return true;
  }
  return false;
}

bool FloatElapsed::CheckElapsed() { return CheckElapsed(Eng::Time::DeltaTime()); }
bool FloatElapsed::CheckElaspedFixed() { return CheckElapsed(Eng::Time::FixedDeltaTime()); }

bool FloatElapsed::CheckElapsedNonResetting(float delta) {
  Value += delta;
  return Value >= Target;
}

bool FloatElapsed::CheckElaspedNonResettingFixed() {
  return CheckElapsedNonResetting(Eng::Time::FixedDeltaTime());
}

bool FloatElapsed::CheckRemaining(float delta) {
  Value -= delta;
  if (Value <= 0.0f) {
    Value += Target;
    return true;
  }
  return false;
}

bool FloatElapsed::CheckRemaining() { return CheckRemaining(Eng::Time::DeltaTime()); }

bool FloatElapsed::WillChangeElapsedInt() const {
  // Truncation goes toward zero, so moving from -0.5 to 0.5 is no change, while 3.8 plus 0.3 goes
  // from 3 to 4.
  return Truncate(Value) != Truncate(Value + Eng::Time::DeltaTime());
}

bool FloatElapsed::WillChangeRemainingInt() const {
  return Truncate(Value) != Truncate(Value - Eng::Time::DeltaTime());
}

// ---------------------------------------------------------------- FloatRemaining

FloatRemaining::operator std::int32_t() const { return Truncate(Value); }

bool FloatRemaining::CheckRemaining(float delta) {
  Value -= delta;
  return Value <= 0.0f;
}

bool FloatRemaining::CheckRemaining() { return CheckRemaining(Eng::Time::DeltaTime()); }
bool FloatRemaining::CheckRemainingFixed() { return CheckRemaining(Eng::Time::FixedDeltaTime()); }

bool FloatRemaining::WillChangeRemainingInt() const {
  return Truncate(Value) != Truncate(Value - Eng::Time::DeltaTime());
}

// ---------------------------------------------------------------- IntElapsed

IntElapsed::operator std::int32_t() const { return Truncate(Value); }

bool IntElapsed::CheckElasped(std::int32_t delta) {
  Value += static_cast<float>(delta);
  if (Value >= Target) {
    Value -= Target;
    return true;
  }
  return false;
}

void IntElapsed::Write(Serialization::IStreamSerializer& writer) const {
  // Read takes the two floats in this same order, so both must change together.
  writer.WriteFloat(Target);
  writer.WriteFloat(Value);
}

void IntElapsed::Read(Serialization::IStreamSerializer& reader) {
  Target = reader.ReadFloat();
  Value = reader.ReadFloat();
}

IntElapsed IntElapsed::ReadNew(Serialization::IStreamSerializer& reader) {
  IntElapsed counter;
  counter.Read(reader);
  return counter;
}

}  // namespace Quarn
