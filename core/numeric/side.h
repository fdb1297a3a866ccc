#pragma once
// The direction enumerations of grids and outlines. Coordinates are y-up:
// Top is Y + 1, Right is X + 1; the clockwise order of the sides is Top,
// Right, Bottom, Left.
#include <cstdint>
#include <string>

namespace Quarn {

enum class Side : std::int32_t { None = 0, Top = 1, Right = 2, Bottom = 3, Left = 4 };

enum class SideFlags : std::int32_t {
  None = 0,
  Top = 1,
  Right = 2,
  Bottom = 4,
  Left = 8,
  TopLeft = 9,
  BottomLeft = 12,
  TopRight = 3,
  BottomRight = 6,
  All = 15,
};

// The eight directions clockwise from Top, one bit each.
enum class SideFlags8 : std::int32_t {
  Top = 1,
  TopRight = 2,
  Right = 4,
  BottomRight = 8,
  Bottom = 16,
  BottomLeft = 32,
  Left = 64,
  TopLeft = 128,
  Diagonal = 170,
  Orthogonal = 85,
  Auto = 86,
};

constexpr SideFlags operator|(SideFlags a, SideFlags b) {
  return static_cast<SideFlags>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr SideFlags operator&(SideFlags a, SideFlags b) {
  return static_cast<SideFlags>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr SideFlags& operator|=(SideFlags& a, SideFlags b) { return a = a | b; }
constexpr SideFlags8 operator|(SideFlags8 a, SideFlags8 b) {
  return static_cast<SideFlags8>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr SideFlags8 operator&(SideFlags8 a, SideFlags8 b) {
  return static_cast<SideFlags8>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr SideFlags8& operator|=(SideFlags8& a, SideFlags8 b) { return a = a | b; }

// The member name ("Top"), or the decimal number for a value that names no
// member.
std::string ToString(Side side);
std::string ToString(SideFlags flags);
std::string ToString(SideFlags8 flags);

}  // namespace Quarn
