/*
 * Parses, prints, streams, measures and draws from ranges of floats and of integers. Both types
 * share one split-and-parse template and differ in the number parser they pass to it. Parsing
 * tries the bar first and the dash only if that fails, and printing a float range writes the bar,
 * so printed text is accepted on the first attempt.
 */
#include "core/numeric/range_float.h"

#include <vector>

#include "core/numeric/math_util.h"
#include "platform/engine/device/engine_random.h"
#include "platform/runtime/number_format.h"
#include "platform/runtime/number_parse.h"
#include "platform/runtime/string_util.h"

namespace Quarn {

namespace {
// Subtracting as unsigned makes overflow wrap instead of being undefined: 2147483647 - (-1) gives
// -2147483648.
std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// The split-and-parse steps shared by both ranges: two parts or more read the
// first two (stopping at the first failure), one part reads both bounds.
template <class T, class Parse>
bool TryParseRange(std::string_view text, T& min, T& max, char splitChar, Parse parse) {
  // Cleared up front so that a failure does not leave the caller's old bounds in place. If only
  // the second part fails, min keeps the parsed first number.
  min = T{};
  max = T{};
  const std::vector<std::string> parts = System::Split(text, splitChar);
  if (parts.size() >= 2) {
    const auto first = parse(parts[0]);
    if (!first) return false;
    min = *first;
    const auto second = parse(parts[1]);
    if (!second) return false;
    max = *second;
    return true;
  }
  // Split is relied on to return at least one part, even for empty text.
  const auto only = parse(parts[0]);
  if (!only) return false;
  min = *only;
  max = *only;
  return true;
}
}  // namespace

// ---------------------------------------------------------------- RangeFloat

bool RangeFloat::InRange(float value) const { return MathUtil::IfInRange(value, Min, Max); }

bool RangeFloat::TryParse(std::string_view text, RangeFloat& range) {
  // The bar must come first because a dash can also be a minus sign: "-1|2" would break at its
  // sign. A second attempt clears whatever the first one stored.
  if (TryParse(text, range, MathUtil::ValueSplitter)) return true;
  return TryParse(text, range, '-');
}

bool RangeFloat::TryParse(std::string_view text, RangeFloat& range, char splitChar) {
  return TryParseRange(text, range.Min, range.Max, splitChar,
                       [](const std::string& s) { return System::TryParseSingle(s); });
}

std::string RangeFloat::ToString() const {
  return System::FormatSingle(Min) + "|" + System::FormatSingle(Max);
}

float RangeFloat::Random() const { return Eng::Random::Range(Min, Max); }

void RangeFloat::Write(Serialization::IStreamSerializer& writer) const {
  // Read takes the floats back in this same order, so the two must change together.
  writer.WriteFloat(Min);
  writer.WriteFloat(Max);
}

void RangeFloat::Read(Serialization::IStreamSerializer& reader) {
  Min = reader.ReadFloat();
  Max = reader.ReadFloat();
}

RangeFloat RangeFloat::ReadNew(Serialization::IStreamSerializer& reader) {
  RangeFloat r;
  r.Read(reader);
  return r;
}

// ---------------------------------------------------------------- RangeInt

std::int32_t RangeInt::Length() const { return WrapSub(Max, Min); }

float RangeInt::GetNormalized(std::int32_t value) const {
  // Both operands become floats before the subtraction, so the numerator cannot overflow as an
  // integer. The result is not clamped: in [1, 3] the value 5 gives 2. Equal bounds divide by a
  // float zero, giving infinity or NaN.
  return (static_cast<float>(value) - static_cast<float>(Min)) /
         static_cast<float>(WrapSub(Max, Min));
}

bool RangeInt::TryParse(std::string_view text, RangeInt& range) {
  // "2-5" stays whole at the bar and is no integer, so the dash attempt reads 2 and 5.
  if (TryParse(text, range, MathUtil::ValueSplitter)) return true;
  return TryParse(text, range, '-');
}

bool RangeInt::TryParse(std::string_view text, RangeInt& range, char splitChar) {
  return TryParseRange(text, range.Min, range.Max, splitChar,
                       [](const std::string& s) { return System::TryParseInt32(s); });
}

std::int32_t RangeInt::Random() const {
  // The integer draw excludes its upper bound, so one is added to make Max reachable. The unsigned
  // step lets a Max of 2147483647 wrap without signed overflow.
  const auto upper = static_cast<std::int32_t>(static_cast<std::uint32_t>(Max) + 1u);
  return Eng::Random::Range(Min, upper);
}

}  // namespace Quarn
