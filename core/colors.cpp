/*
 * Turns a colour value into its text by using the number as an index into a name table.
 */
#include "core/colors.h"

namespace Quarn {

std::string ToString(Colors value) {
  // Must stay in the order of the enumeration: 5 picks darkblue.
  static constexpr const char* kNames[] = {
      "aqua",   "black",  "blue",   "brown", "cyan",   "darkblue", "fuchsia",
      "green",  "grey",   "lightblue", "lime", "magenta", "maroon", "navy",
      "olive",  "purple", "red",    "silver", "teal",  "white",    "yellow"};
  const auto index = static_cast<std::int32_t>(value);
  if (index < 0 || index >= static_cast<std::int32_t>(std::size(kNames))) {
    return std::to_string(index);
  }
  return kNames[index];
}

}  // namespace Quarn
