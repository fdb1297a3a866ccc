#pragma once
// Enumeration helpers over the enum's registered values (an enum used here
// is registered with ModuleBuilder::Enum).
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/exceptions.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/type_registry.h"

namespace Quarn {

class EnumUtil {
 public:
  // The declared value after the given one, in ascending order of the values
  // compared as unsigned numbers; after the last comes the first. An
  // undeclared value counts as position -1. The step takes no part.
  template <class T>
  static T AddWithCycling(T value, int step = 1) {
    (void)step;
    auto sorted = SortedValues(System::TypeOf<T>());
    if (sorted.empty()) return value;
    auto raw = ToRaw(value);
    std::int64_t position = -1;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      if (sorted[i] == raw) {
        position = static_cast<std::int64_t>(i);
        break;
      }
    }
    auto next = static_cast<std::size_t>((position + 1) % static_cast<std::int64_t>(sorted.size()));
    return FromRaw<T>(sorted[next]);
  }

  // The value named by the text, "|" standing for ",": names ignore letter
  // case and combine with OR; a decimal number stands for itself. An
  // undeclared name is an ArgumentException.
  template <class T>
  static T ReadEnumFlagged(std::string_view text) {
    return FromRaw<T>(Parse(System::TypeOf<T>(), System::Replace(text, "|", ","), true));
  }

  // The value when every comma-separated part is exactly a declared name
  // (letter case counts, no blanks trimmed); none otherwise.
  template <class T>
  static std::optional<T> TryParse(std::string_view text) {
    const auto& type = System::TypeOf<T>();
    std::int64_t combined = 0;
    for (auto& part : System::Split(text, ',')) {
      auto* declared = type.FindEnumName(part);
      if (!declared) return std::nullopt;
      combined |= declared->value;
    }
    return FromRaw<T>(combined);
  }

  // The runtime's parse: comma-separated names (trimmed) or numbers, OR-ed.
  static std::int64_t Parse(const System::TypeInfo& type, std::string_view text, bool ignoreCase);

 private:
  static std::vector<std::int64_t> SortedValues(const System::TypeInfo& type);
  template <class T>
  static std::int64_t ToRaw(T value) {
    return static_cast<std::int64_t>(static_cast<std::underlying_type_t<T>>(value));
  }
  template <class T>
  static T FromRaw(std::int64_t raw) {
    return static_cast<T>(static_cast<std::underlying_type_t<T>>(raw));
  }
};

}  // namespace Quarn
