/*
 * Turns enum text into a raw 64-bit value and lists an enum's registered values in order. The
 * templates in the header convert between these raw numbers and the enum type.
 */
#include "core/enum_util.h"

#include "platform/runtime/number_parse.h"

namespace Quarn {

std::vector<std::int64_t> EnumUtil::SortedValues(const System::TypeInfo& type) {
  std::vector<std::int64_t> values;
  for (auto& v : type.EnumValues()) values.push_back(v.value);
  std::stable_sort(values.begin(), values.end(), [](std::int64_t a, std::int64_t b) {
    // Compared as unsigned, negative values come last: -1, 0, 5 are ordered 0, 5, -1.
    return static_cast<std::uint64_t>(a) < static_cast<std::uint64_t>(b);
  });
  return values;
}

std::int64_t EnumUtil::Parse(const System::TypeInfo& type, std::string_view text,
                             bool ignoreCase) {
  if (System::IsNullOrWhiteSpace(text))
    throw System::ArgumentException("Must specify valid information for parsing in the string.",
                                    "value");
  std::int64_t combined = 0;
  for (auto& raw : System::Split(text, ',')) {
    std::string part = System::Trim(raw);
    if (!part.empty() && (part[0] == '-' || part[0] == '+' || (part[0] >= '0' && part[0] <= '9'))) {
      // A number is taken without checking that it is declared, so "1, 4" gives 5. A part that
      // only starts like a number falls through to the name lookup.
      if (auto number = System::TryParseInt64(part)) {
        combined |= *number;
        continue;
      }
    }
    auto* declared = type.FindEnumName(part, ignoreCase);
    if (!declared)
      throw System::ArgumentException("Requested value '" + part + "' was not found.");
    combined |= declared->value;
  }
  return combined;
}

}  // namespace Quarn
