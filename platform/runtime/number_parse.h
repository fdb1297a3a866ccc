#pragma once
// Number and boolean parsing with the runtime library's rules, in the
// invariant culture. The styles are the runtime's NumberStyles flags.
#include <cstdint>
#include <optional>
#include <string_view>

namespace System {

enum class NumberStyles : unsigned {
  None = 0,
  AllowLeadingWhite = 1,
  AllowTrailingWhite = 2,
  AllowLeadingSign = 4,
  AllowTrailingSign = 8,
  AllowParentheses = 16,
  AllowDecimalPoint = 32,
  AllowThousands = 64,
  AllowExponent = 128,
  Integer = 1 | 2 | 4,
  Float = 1 | 2 | 4 | 32 | 128,
  Number = 1 | 2 | 4 | 8 | 32 | 64,
  Any = 1 | 2 | 4 | 8 | 16 | 32 | 64 | 128,
};
constexpr NumberStyles operator|(NumberStyles a, NumberStyles b) {
  return static_cast<NumberStyles>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasStyle(NumberStyles s, NumberStyles flag) {
  return (static_cast<unsigned>(s) & static_cast<unsigned>(flag)) != 0;
}

// The runtime's defaults: integers take Integer, floats Float | AllowThousands.
constexpr NumberStyles kIntegerStyle = NumberStyles::Integer;
constexpr NumberStyles kFloatStyle = NumberStyles::Float | NumberStyles::AllowThousands;

std::optional<std::int32_t> TryParseInt32(std::string_view text,
                                          NumberStyles style = kIntegerStyle);
std::optional<std::int64_t> TryParseInt64(std::string_view text,
                                          NumberStyles style = kIntegerStyle);
std::optional<std::uint32_t> TryParseUInt32(std::string_view text,
                                            NumberStyles style = kIntegerStyle);
// Reads straight to single precision (not through double).
std::optional<float> TryParseSingle(std::string_view text, NumberStyles style = kFloatStyle);
std::optional<double> TryParseDouble(std::string_view text, NumberStyles style = kFloatStyle);
// "True"/"False" in any case, with surrounding white space.
std::optional<bool> TryParseBool(std::string_view text);

// Throwing forms: FormatException for bad syntax, OverflowException for a
// value outside the type's range.
std::int32_t ParseInt32(std::string_view text, NumberStyles style = kIntegerStyle);
std::int64_t ParseInt64(std::string_view text, NumberStyles style = kIntegerStyle);
float ParseSingle(std::string_view text, NumberStyles style = kFloatStyle);
double ParseDouble(std::string_view text, NumberStyles style = kFloatStyle);
bool ParseBool(std::string_view text);

}  // namespace System
