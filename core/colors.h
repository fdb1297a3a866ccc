#pragma once
// The named log colours. Their text form is the member's name, all lower case.
#include <cstdint>
#include <string>

namespace Quarn {

enum class Colors : std::int32_t {
  aqua = 0,
  black = 1,
  blue = 2,
  brown = 3,
  cyan = 4,
  darkblue = 5,
  fuchsia = 6,
  green = 7,
  grey = 8,
  lightblue = 9,
  lime = 10,
  magenta = 11,
  maroon = 12,
  navy = 13,
  olive = 14,
  purple = 15,
  red = 16,
  silver = 17,
  teal = 18,
  white = 19,
  yellow = 20,
};

// The member's name; a value outside the enumeration gives its number.
std::string ToString(Colors value);

}  // namespace Quarn
