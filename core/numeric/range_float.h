#pragma once
// Intervals of two floats (RangeFloat) and of two 32-bit integers
// (RangeInt), read from configuration texts as "min|max", "min-max" or one
// number, and drawn from with the engine's shared random source.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/serialization/stream_contract.h"

namespace Quarn {

struct RangeFloat {
  float Min = 0.0f;
  float Max = 0.0f;

  RangeFloat() = default;
  explicit RangeFloat(float value) : Min(value), Max(value) {}
  RangeFloat(float min, float max) : Min(min), Max(max) {}

  float Delta() const { return Max - Min; }
  // (value - Min) / (Max - Min); equal bounds give an infinity or NaN.
  float GetCoef(float value) const { return (value - Min) / (Max - Min); }
  // Min <= value <= Max; false for NaN.
  bool InRange(float value) const;
  // Tries "min|max" (or one number), then "min-max". False leaves the range
  // as far as it was read (a failed number reads as 0).
  static bool TryParse(std::string_view text, RangeFloat& range);
  // "<min>|<max>" in the default float text.
  std::string ToString() const;
  // The engine's shared float draw in [Min, Max], both ends included.
  float Random() const;

  // 8 bytes: Min, Max as 4-byte floats.
  void Write(Serialization::IStreamSerializer& writer) const;
  void Read(Serialization::IStreamSerializer& reader);
  static RangeFloat ReadNew(Serialization::IStreamSerializer& reader);
  void CollectLinks(Serialization::IStreamLinker&) const {}

  friend bool operator==(const RangeFloat&, const RangeFloat&) = default;

 private:
  static bool TryParse(std::string_view text, RangeFloat& range, char splitChar);
};

struct RangeInt {
  std::int32_t Min = 0;
  std::int32_t Max = 0;

  RangeInt() = default;
  explicit RangeInt(std::int32_t value) : Min(value), Max(value) {}
  RangeInt(std::int32_t min, std::int32_t max) : Min(min), Max(max) {}

  // Max - Min in 32-bit arithmetic (wrapping).
  std::int32_t Length() const;
  // (float(value) - float(Min)) / float(Max - Min).
  float GetNormalized(std::int32_t value) const;
  static bool TryParse(std::string_view text, RangeInt& range);
  static bool TryParse(std::string_view text, RangeInt& range, char splitChar);
  // The engine's shared integer draw in [Min, Max + 1): Max included.
  std::int32_t Random() const;

  friend bool operator==(const RangeInt&, const RangeInt&) = default;
};

}  // namespace Quarn
