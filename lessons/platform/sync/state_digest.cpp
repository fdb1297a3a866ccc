/*
 * Collects named values as text in the order they are added, then prints or compares the lists.
 * The typed Add overloads end in the std::string one, with fractional numbers passing through
 * FormatFloat on the way, so comparing is plain string comparison. FirstDifference walks two lists
 * in step, so both sides must add their fields in the same order to come out equal.
 */
#include "lessons/platform/sync/state_digest.h"

#include <cmath>
#include <cstdio>

namespace Dedoreruz::Classroom {

StateDigest& StateDigest::Add(std::string_view name, std::string value) {
  _fields.push_back(Field{std::string(name), std::move(value)});
  return *this;
}

StateDigest& StateDigest::Add(std::string_view name, bool value) { return Add(name, std::string(value ? "true" : "false")); }

StateDigest& StateDigest::Add(std::string_view name, std::int32_t value) { return Add(name, std::to_string(value)); }

StateDigest& StateDigest::Add(std::string_view name, std::int64_t value) { return Add(name, std::to_string(value)); }

StateDigest& StateDigest::Add(std::string_view name, float value) { return Add(name, FormatFloat(value)); }

StateDigest& StateDigest::Add(std::string_view name, double value) { return Add(name, FormatFloat(value)); }

StateDigest& StateDigest::AddPoint(std::string_view name, float x, float y) {
  return Add(name, "(" + FormatFloat(x) + ", " + FormatFloat(y) + ")");
}

StateDigest& StateDigest::AddAll(std::string_view prefix, const StateDigest& child) {
  for (const auto& field : child._fields) _fields.push_back(Field{std::string(prefix) + "." + field.name, field.value});
  return *this;
}

std::string StateDigest::Text() const {
  std::string text;
  for (const auto& field : _fields) {
    text += field.name;
    text += '=';
    text += field.value;
    text += '\n';
  }
  return text;
}

std::optional<StateDigest::Difference> StateDigest::FirstDifference(const StateDigest& first,
                                                                     const StateDigest& second) {
  const auto& a = first._fields;
  const auto& b = second._fields;
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    // With different names the values alone would mislead, so each side is given as name=value,
    // under the first digest's name.
    if (a[i].name != b[i].name) return Difference{a[i].name, a[i].name + "=" + a[i].value, b[i].name + "=" + b[i].value};
    if (a[i].value != b[i].value) return Difference{a[i].name, a[i].value, b[i].value};
  }
  // common is the shorter length, so at most one of these holds, and index common is the longer
  // list's first extra field.
  if (a.size() > common) return Difference{a[common].name, a[common].value, "(none)"};
  if (b.size() > common) return Difference{b[common].name, "(none)", b[common].value};
  return std::nullopt;
}

std::string StateDigest::Describe(const Difference& difference) {
  return difference.name + ": " + difference.first + " vs " + difference.second;
}

std::string StateDigest::FormatFloat(double value) {
  // Spelled out here because C libraries may print these differently, "-nan" for example, and
  // equal values must give equal texts.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", kDecimals, value);
  std::string text(buffer);
  // Values that round to zero from below print as "-0.00": the same as 0.
  bool zero = true;
  // -0.001 prints as "-0.00", has no other digit and loses its sign; -0.01 has a 1 and keeps it.
  for (char c : text)
    if (c != '-' && c != '0' && c != '.') zero = false;
  if (zero && !text.empty() && text[0] == '-') text.erase(0, 1);
  return text;
}

}  // namespace Dedoreruz::Classroom
