#pragma once
// Number texts in the invariant culture, as the application's runtime library
// writes them:
// - the default text of a float is the general form with 7 significant
//   digits ("G7": 0.1000061, 3.051758E-05, 1E+07), of a double 15 digits;
// - "R" is the round-trip form (G7, or G9 when G7 does not read back);
// - standard formats G[n], F[n], N[n], E[n], P[n], D[n], X[n]/x[n];
// - custom patterns of '0', '#', '.', ',', '%', quoted literals, '\' escapes
//   and up to three ';' sections ("0.##", "####.##", "00.0").
// Fixed and custom formats first take the number's 7 (float) or 15 (double)
// significant digits and then round them half away from zero. A value that
// rounds to zero is written without a minus sign. NaN and infinities are
// "NaN", "Infinity" and "-Infinity".
#include <cstdint>
#include <string>
#include <string_view>

namespace System {

std::string FormatSingle(float value, std::string_view format = {});
std::string FormatDouble(double value, std::string_view format = {});
std::string FormatInt32(std::int32_t value, std::string_view format = {});
std::string FormatInt64(std::int64_t value, std::string_view format = {});
std::string FormatUInt32(std::uint32_t value, std::string_view format = {});
std::string FormatUInt64(std::uint64_t value, std::string_view format = {});
inline std::string FormatBool(bool value) { return value ? "True" : "False"; }

}  // namespace System
