#pragma once
// A state digest: what a person would see of a running activity and what
// decides its result, as an ordered list of named fields (positions and
// parents of the draggables, numbers and texts shown, selections,
// visibility, counters, mistakes, the result). A playing and a watching
// device of one lesson that mirror each other have equal digests once the
// watcher has applied everything the player sent; the first field that
// differs names what the watcher got wrong.
//
// Each activity kind declares its digest once, beside the activity; the
// test harnesses and the lesson demo compare the digests of the devices of
// one lesson. Values are texts so that every kind of field compares alike;
// floats are written with a fixed number of decimals, so that values equal
// up to the rounding of a smoothed move compare equal.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Dedoreruz::Classroom {

class StateDigest {
 public:
  struct Field {
    std::string name;
    std::string value;
    bool operator==(const Field&) const = default;
  };
  struct Difference {
    // The field's name (the first name of the longer digest when one is a
    // prefix of the other); the two values, "(none)" where a digest ends.
    std::string name;
    std::string first;
    std::string second;
  };

  // Decimals written for a float field.
  static constexpr int kDecimals = 2;

  StateDigest& Add(std::string_view name, std::string value);
  StateDigest& Add(std::string_view name, const char* value) { return Add(name, std::string(value)); }
  StateDigest& Add(std::string_view name, std::string_view value) { return Add(name, std::string(value)); }
  StateDigest& Add(std::string_view name, bool value);
  StateDigest& Add(std::string_view name, std::int32_t value);
  StateDigest& Add(std::string_view name, std::int64_t value);
  StateDigest& Add(std::string_view name, float value);
  StateDigest& Add(std::string_view name, double value);
  // A point, "(x, y)" with kDecimals each.
  StateDigest& AddPoint(std::string_view name, float x, float y);

  // Fields under a common prefix ("drop[2].number"): a child digest's
  // fields are added as "<prefix>.<name>".
  StateDigest& AddAll(std::string_view prefix, const StateDigest& child);

  const std::vector<Field>& Fields() const { return _fields; }
  bool Empty() const { return _fields.empty(); }
  // "name=value" lines, one a field.
  std::string Text() const;

  bool operator==(const StateDigest& other) const { return _fields == other._fields; }

  // The first field in which the two differ (by position: a field of
  // another name at the same place differs too); none when equal.
  static std::optional<Difference> FirstDifference(const StateDigest& first, const StateDigest& second);
  // "<name>: <first> vs <second>".
  static std::string Describe(const Difference& difference);

  // A float as a digest writes it ("-0" written as "0").
  static std::string FormatFloat(double value);

 private:
  std::vector<Field> _fields;
};

}  // namespace Dedoreruz::Classroom
