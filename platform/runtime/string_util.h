#pragma once
// String operations with the runtime library's semantics: ordinal comparison,
// invariant case mapping, Split that keeps empty pieces unless asked not to,
// Trim over Unicode white space.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace System {

enum class SplitOptions { None = 0, RemoveEmptyEntries = 1, TrimEntries = 2, RemoveEmptyTrimmed = 3 };

std::vector<std::string> Split(std::string_view text, char separator,
                               SplitOptions options = SplitOptions::None);
std::vector<std::string> Split(std::string_view text, std::string_view separator,
                               SplitOptions options = SplitOptions::None);
// Splits at any of the given single-character separators.
std::vector<std::string> SplitAny(std::string_view text, std::string_view separators,
                                  SplitOptions options = SplitOptions::None);
std::string Join(std::string_view separator, const std::vector<std::string>& parts);

bool IsWhiteSpace(char32_t c);
std::string Trim(std::string_view text);
std::string TrimStart(std::string_view text);
std::string TrimEnd(std::string_view text);
// Trims the given characters only (ASCII), as Trim(params char[]) does.
std::string Trim(std::string_view text, std::string_view chars);
bool IsNullOrWhiteSpace(std::string_view text);

// Invariant case mapping: ASCII, Latin-1, Greek and Cyrillic letters.
char32_t ToUpperInvariant(char32_t c);
char32_t ToLowerInvariant(char32_t c);
std::string ToUpperInvariant(std::string_view text);
std::string ToLowerInvariant(std::string_view text);

// Ordinal comparisons (byte-wise on UTF-8, which orders like code points).
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
int CompareOrdinal(std::string_view a, std::string_view b);
int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b);
bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);
bool Contains(std::string_view text, std::string_view part);
bool ContainsIgnoreCase(std::string_view text, std::string_view part);
std::string Replace(std::string_view text, std::string_view from, std::string_view to);

// How a text search compares. The device culture is the invariant culture,
// and linguistic matching is not reproduced: the culture forms compare as
// their ordinal counterparts (ordinal, or ordinal ignoring case).
enum class StringComparison {
  CurrentCulture = 0,
  CurrentCultureIgnoreCase = 1,
  InvariantCulture = 2,
  InvariantCultureIgnoreCase = 3,
  Ordinal = 4,
  OrdinalIgnoreCase = 5,
};
// The UTF-16 index of the first occurrence of `value` in `text` at or after
// `startIndex` (UTF-16 units); -1 when there is none. An empty value is
// found at startIndex. A start outside [0, length] is an
// ArgumentOutOfRangeException ("startIndex").
std::int32_t IndexOf(std::string_view text, std::string_view value, std::int32_t startIndex,
                     StringComparison comparison);

// Hash and equality functors for ordinal ignore-case keyed maps.
struct IgnoreCaseHash {
  std::size_t operator()(std::string_view s) const;
};
struct IgnoreCaseEqual {
  bool operator()(std::string_view a, std::string_view b) const { return EqualsIgnoreCase(a, b); }
};

}  // namespace System
