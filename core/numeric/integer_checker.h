#pragma once
// Change detectors over whole numbers: IntegerChecker reports a value that
// moved at least Delta away from the last reported one (either way);
// Integer64Checker reports one that grew by at least Delta. Plain values with
// a binary value form (no stream type id) that their owners embed.
#include <cstdint>

#include "core/numeric/fint.h"
#include "core/serialization/stream_contract.h"

namespace Quarn {

struct IntegerChecker {
  std::int32_t Delta = 0;
  std::int32_t Value = 0;

  // v = value truncated toward zero (saturating; NaN reads as 0). False when
  // v equals Value; true (and Value = v) when |v - Value| (the difference
  // modulo 2^32) is at least Delta.
  bool Check(float value);
  // The same with v = the FInt's integer part (rounded toward minus infinity).
  bool Check(FInt value);
  void Reset() { Value = 0; }

  // Delta, Value: 4 bytes each.
  void Write(Serialization::IStreamSerializer& writer) const;
  void Read(Serialization::IStreamSerializer& reader);
  static IntegerChecker ReadNew(Serialization::IStreamSerializer& reader);
  void CollectLinks(Serialization::IStreamLinker&) const {}

 private:
  bool CheckInt(std::int32_t v);
};

struct Integer64Checker {
  std::int64_t Delta = 0;
  std::int64_t Value = 0;

  // True (and Value = value) when value >= Value + Delta, the sum wrapping.
  bool Check(std::int64_t value);
  void Reset() { Value = 0; }

  // Delta, Value: 8 bytes each.
  void Write(Serialization::IStreamSerializer& writer) const;
  void Read(Serialization::IStreamSerializer& reader);
  static Integer64Checker ReadNew(Serialization::IStreamSerializer& reader);
  void CollectLinks(Serialization::IStreamLinker&) const {}
};

}  // namespace Quarn
