/*
 * Implements grid coordinates, rectangle tests on them, and conversions between the side
 * enumerations. Side numbers double as table positions: a Side minus one indexes OrthoSides, and
 * the bit position of a single SideFlags8 value indexes AllSides, so enumerators and tables must
 * keep the same order. Rotations work on the same numbering, as remainders for Side and as bit
 * rotations for the flag sets. Rectangles are inclusive corner pairs, so equal corners describe
 * one tile. Coordinate arithmetic wraps through the helpers in Integer2, while the perimeter walk
 * widens to 64 bits.
 */
#include "core/numeric/integer2.h"

#include <bit>

#include "core/numeric/fast_random.h"
#include "core/numeric/math_util.h"
#include "platform/engine/device/engine_random.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/number_parse.h"
#include "platform/runtime/string_util.h"

namespace Quarn {

// ---------------------------------------------------------------- side texts

std::string ToString(Side side) {
  // There is no default case, so a value without a name drops out of the switch and is printed as
  // its decimal number.
  switch (side) {
    case Side::None: return "None";
    case Side::Top: return "Top";
    case Side::Right: return "Right";
    case Side::Bottom: return "Bottom";
    case Side::Left: return "Left";
  }
  return std::to_string(static_cast<std::int32_t>(side));
}

std::string ToString(SideFlags flags) {
  switch (flags) {
    case SideFlags::None: return "None";
    case SideFlags::Top: return "Top";
    case SideFlags::Right: return "Right";
    case SideFlags::Bottom: return "Bottom";
    case SideFlags::Left: return "Left";
    case SideFlags::TopLeft: return "TopLeft";
    case SideFlags::BottomLeft: return "BottomLeft";
    case SideFlags::TopRight: return "TopRight";
    case SideFlags::BottomRight: return "BottomRight";
    case SideFlags::All: return "All";
  }
  return std::to_string(static_cast<std::int32_t>(flags));
}

std::string ToString(SideFlags8 flags) {
  switch (flags) {
    case SideFlags8::Top: return "Top";
    case SideFlags8::TopRight: return "TopRight";
    case SideFlags8::Right: return "Right";
    case SideFlags8::BottomRight: return "BottomRight";
    case SideFlags8::Bottom: return "Bottom";
    case SideFlags8::BottomLeft: return "BottomLeft";
    case SideFlags8::Left: return "Left";
    case SideFlags8::TopLeft: return "TopLeft";
    case SideFlags8::Diagonal: return "Diagonal";
    case SideFlags8::Orthogonal: return "Orthogonal";
    case SideFlags8::Auto: return "Auto";
  }
  return std::to_string(static_cast<std::int32_t>(flags));
}

// ---------------------------------------------------------------- Integer2

Integer2::Integer2(Side side) {
  const auto s = static_cast<std::int32_t>(side);
  // Returning early leaves X and Y at their zero initialisers.
  if (s < 1) return;
  // The array's operator[] does no bounds check, so the range must be tested before indexing.
  if (s > 4) throw System::IndexOutOfRangeException();
  *this = Integer2Util::OrthoSides[static_cast<std::size_t>(s - 1)];
}

Integer2 Integer2::Shift(Side side) const {
  switch (side) {
    case Side::Top: return Top();
    case Side::Right: return Right();
    case Side::Bottom: return Bottom();
    case Side::Left: return Left();
    default: return *this;
  }
}

Integer2 Integer2::Shift(SideFlags8 side) const {
  // As an unsigned number a negative value becomes larger than 128 and is rejected by the same
  // range test.
  const auto bits = static_cast<std::uint32_t>(side);
  if (bits == 0 || bits > 128 || !std::has_single_bit(bits))
    throw System::ArgumentOutOfRangeException("side");
  // The bit position is the table index: Right is 4, which has two trailing zeros, so entry 2 adds
  // (1, 0).
  return *this + Integer2Util::AllSides[static_cast<std::size_t>(std::countr_zero(bits))];
}

Side Integer2::DirectionOrtho() const {
  if (X > 0) return Side::Right;
  if (X < 0) return Side::Left;
  if (Y > 0) return Side::Top;
  if (Y < 0) return Side::Bottom;
  return Side::None;
}

bool Integer2::Equals(const std::any& obj) const {
  // The pointer form of any_cast returns null on a type mismatch instead of throwing, and a null
  // obj content behaves the same way.
  const auto* other = std::any_cast<Integer2>(&obj);
  return other != nullptr && Equals(*other);
}

std::string Integer2::ToString() const { return std::to_string(X) + "|" + std::to_string(Y); }

Integer2 Integer2::Parse(std::string_view text) {
  // Dropping empty parts accepts stray separators: "|3||4" still reads as (3, 4).
  const auto parts = System::Split(text, MathUtil::ValueSplitter, System::SplitOptions::RemoveEmptyEntries);
  if (parts.size() < 2) throw System::FormatException("Input string was not in a correct format.");
  return {System::ParseInt32(System::Trim(parts[0])), System::ParseInt32(System::Trim(parts[1]))};
}

Integer2 Integer2::ReadFromJson(const std::any& jsonData) {
  // any_cast matches the stored type exactly, so each text type needs its own test. A null const
  // char* falls through to the throw.
  if (const auto* s = std::any_cast<std::string>(&jsonData)) return Parse(*s);
  if (const auto* c = std::any_cast<const char*>(&jsonData)) {
    if (*c != nullptr) return Parse(*c);
  }
  throw System::InvalidCastException();
}

Integer2 Integer2::Sign(Integer2 start, Integer2 end) {
  // Wrapping can flip the result for far-apart points: from -1 to INT32_MAX the difference becomes
  // INT32_MIN and the sign is -1.
  auto sign = [](std::int64_t d) -> std::int32_t { return d > 0 ? 1 : (d < 0 ? -1 : 0); };
  // The difference wraps as the runtime's 32-bit subtraction does.
  return {sign(Sub(end.X, start.X)), sign(Sub(end.Y, start.Y))};
}

// ---------------------------------------------------------------- Integer2Util

namespace Integer2Util {

const std::array<Pair<Integer2, SideFlags>, 4>& SidesAndFlags() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::array<Pair<Integer2, SideFlags>, 4> table = {
      Pair<Integer2, SideFlags>{OrthoSides[0], SideFlags::Top},
      Pair<Integer2, SideFlags>{OrthoSides[1], SideFlags::Right},
      Pair<Integer2, SideFlags>{OrthoSides[2], SideFlags::Bottom},
      Pair<Integer2, SideFlags>{OrthoSides[3], SideFlags::Left}};
  return table;
}

bool AABRContains(const Integer2& point, const Integer2& aabbMin, const Integer2& aabbMax) {
  return aabbMin.X <= point.X && point.X <= aabbMax.X && aabbMin.Y <= point.Y &&
         point.Y <= aabbMax.Y;
}

bool AABRContains(const Integer2& containerMin, const Integer2& containerMax,
                  const Integer2& aabbMinB, const Integer2& aabbMaxB) {
  return containerMin.X <= aabbMinB.X && aabbMaxB.X <= containerMax.X &&
         containerMin.Y <= aabbMinB.Y && aabbMaxB.Y <= containerMax.Y;
}

bool AABRTest(const Integer2& minA, const Integer2& maxA, const Integer2& minB,
              const Integer2& maxB) {
  // Two rectangles miss each other exactly when one axis separates them. Corners are tiles, so
  // (0,0)-(2,2) meets (2,2)-(4,4) in one tile, but not (3,0)-(4,2), which is merely adjacent.
  return minA.X <= maxB.X && minB.X <= maxA.X && minA.Y <= maxB.Y && minB.Y <= maxA.Y;
}

SideFlags RectangleIntersection(const Integer2& containerMin, const Integer2& containerMax,
                                const Integer2& min, const Integer2& max) {
  // Strict comparisons leave a flush edge unflagged. Opposite flags can be set together, as when
  // the rectangle is wider than the container on both sides.
  SideFlags result = SideFlags::None;
  if (max.Y > containerMax.Y) result |= SideFlags::Top;
  if (max.X > containerMax.X) result |= SideFlags::Right;
  if (min.Y < containerMin.Y) result |= SideFlags::Bottom;
  if (min.X < containerMin.X) result |= SideFlags::Left;
  return result;
}

Integer2 Min(const Integer2& lhs, const Integer2& rhs) {
  return {lhs.X < rhs.X ? lhs.X : rhs.X, lhs.Y < rhs.Y ? lhs.Y : rhs.Y};
}
Integer2 Max(const Integer2& lhs, const Integer2& rhs) {
  return {lhs.X > rhs.X ? lhs.X : rhs.X, lhs.Y > rhs.Y ? lhs.Y : rhs.Y};
}
// The result is computed in full before it is assigned, so result may be the same object as lhs or
// rhs.
void Min(const Integer2& lhs, const Integer2& rhs, Integer2& result) { result = Min(lhs, rhs); }
void Max(const Integer2& lhs, const Integer2& rhs, Integer2& result) { result = Max(lhs, rhs); }

Integer2 Clamp(const Integer2& value, const Integer2& min, const Integer2& max) {
  // The order decides what an inverted range gives: value 5 with min 7 and max 3 becomes 3, then
  // 7.
  return Max(Min(value, max), min);
}

// Neighbouring sides share their corner tile, so visiting all four sides meets each corner of a
// larger rectangle twice.
void GetPerimeterSide(Side side, const Integer2& min, const Integer2& max, Integer2& sideMin,
                      Integer2& sideMax) {
  switch (side) {
    case Side::Top:
      sideMin = {min.X, max.Y};
      sideMax = {max.X, max.Y};
      return;
    case Side::Right:
      sideMin = {max.X, min.Y};
      sideMax = {max.X, max.Y};
      return;
    case Side::Bottom:
      sideMin = {min.X, min.Y};
      sideMax = {max.X, min.Y};
      return;
    case Side::Left:
      sideMin = {min.X, min.Y};
      sideMax = {min.X, max.Y};
      return;
    default:
      sideMin = {};
      sideMax = {};
      return;
  }
}

Integer2 TileInPerimeterClockwise(std::int32_t index, const Integer2& min, const Integer2& max) {
  // The span between two 32-bit coordinates can exceed 32 bits, so it is taken in 64.
  const std::int64_t dx = static_cast<std::int64_t>(max.X) - min.X;
  const std::int64_t dy = static_cast<std::int64_t>(max.Y) - min.Y;
  // An inverted rectangle has no border to walk. The zero length below is a single tile and would
  // otherwise divide by zero.
  if (dx < 0 || dy < 0) return min;
  const std::int64_t length = 2 * (dx + dy);
  if (length == 0) return min;
  std::int64_t i = index % length;
  // The remainder takes the sign of index, so -1 becomes length - 1, the last tile before min.
  if (i < 0) i += length;
  auto at = [&](std::int64_t x, std::int64_t y) {
    return Integer2{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
  };
  // Each run stops one tile short of its far corner, which opens the next run, so corners aren't
  // repeated. For (0,0)-(2,1) the length is 6 and the walk is (0,0), (0,1), (1,1), (2,1), (2,0),
  // (1,0). In a rectangle one tile wide or high the inner tiles come up twice, once in each
  // direction.
  if (i < dy) return at(min.X, min.Y + i);  // up the left column
  i -= dy;
  if (i < dx) return at(min.X + i, max.Y);  // right along the top row
  i -= dx;
  if (i < dy) return at(max.X, max.Y - i);  // down the right column
  i -= dy;
  return at(max.X - i, min.Y);  // left along the bottom row
}

Integer2 RandomInPerimeter(FastRandom& random, const Integer2& min, const Integer2& max) {
  const std::int32_t dx = Integer2::Sub(max.X, min.X);
  const std::int32_t dy = Integer2::Sub(max.Y, min.Y);
  const std::int32_t upper = Integer2::Sub(Integer2::Mul(2, Integer2::Add(dx, dy)), 5);
  return TileInPerimeterClockwise(random.Next(0, upper), min, max);
}

}  // namespace Integer2Util

// ---------------------------------------------------------------- SideUtil

namespace SideUtil {

namespace {
constexpr std::int32_t I(Side s) { return static_cast<std::int32_t>(s); }
constexpr Side S(std::int32_t v) { return static_cast<Side>(v); }
// The runtime's remainder truncates toward zero.
constexpr std::int32_t Mod4(std::int32_t v) { return v % 4; }
}  // namespace

// These three formulas expect a real side. None is not preserved: it inverts to Right, and turns
// to Top clockwise or Bottom counter-clockwise.
Side Invert(Side side) { return S(Mod4(I(side) + 1) + 1); }
Side RotateClockWise(Side side) { return S(Mod4(I(side)) + 1); }
Side RotateCounterClockWise(Side side) { return S(Mod4(I(side) + 2) + 1); }

Side Rotate(Side side, std::int32_t steps) {
  // Widening keeps a step count near the 32-bit limits from overflowing. Top turned by -1 gives
  // remainder -1, raised to 3, which is Left.
  std::int64_t v = (static_cast<std::int64_t>(I(side)) - 1 + steps) % 4;
  if (v < 0) v += 4;
  return S(static_cast<std::int32_t>(v) + 1);
}

bool IsHorizontal(Side side) { return side == Side::Left || side == Side::Right; }
bool IsVertical(Side side) { return side == Side::Top || side == Side::Bottom; }

SideFlags ToFlags(Side side) {
  // Shifting by a negative count is undefined in C++, so the mask brings it into 0 to 31 first.
  return static_cast<SideFlags>(static_cast<std::int32_t>(1u << ((I(side) - 1) & 31)));
}

std::int32_t ToIndex(Side side) { return I(side) - 1; }

Side ToSide(SideFlags side) {
  switch (side) {
    case SideFlags::Top: return Side::Top;
    case SideFlags::Right: return Side::Right;
    case SideFlags::Bottom: return Side::Bottom;
    case SideFlags::Left: return Side::Left;
    default: return Side::None;
  }
}

// A lone diagonal flag has its own bit and contains none of the orthogonal ones, so TopRight gives
// None, not Top or Right.
Side ToSide(SideFlags8 sideFlags) {
  const auto v = static_cast<std::int32_t>(sideFlags);
  if ((v & (static_cast<std::int32_t>(SideFlags8::Right) | static_cast<std::int32_t>(SideFlags8::Left))) != 0)
    return sideFlags == SideFlags8::Left ? Side::Left : Side::Right;
  if ((v & static_cast<std::int32_t>(SideFlags8::Top)) != 0) return Side::Top;
  if ((v & static_cast<std::int32_t>(SideFlags8::Bottom)) != 0) return Side::Bottom;
  return Side::None;
}

SideFlags RotateClockWise(SideFlags flags) {
  const auto v = static_cast<std::uint32_t>(flags);
  // The top bit re-enters at the bottom: Left is 8, shifted to 16 and cut off by the mask, while 8
  // >> 3 supplies 1, which is Top. Combinations turn as a whole, so Top with Left becomes Top with
  // Right.
  return static_cast<SideFlags>(static_cast<std::int32_t>(((v << 1) | (v >> 3)) & 15u));
}

SideFlags RotateCounterClockWise(SideFlags flags) {
  const auto v = static_cast<std::int32_t>(flags);
  // No mask is needed for the four side bits, since the right shift can't carry them beyond 15:
  // Top, 1, becomes 8, Left.
  return static_cast<SideFlags>(((v & 1) << 3) | (v >> 1));
}

// Orthogonal directions occupy the even bit positions (85 is 01010101) and diagonals the odd ones.
// A mixed set answers true to both tests, an empty one to neither.
bool IsOrthogonal(SideFlags8 sideFlags) { return (static_cast<std::int32_t>(sideFlags) & 85) != 0; }
bool IsDiagonal(SideFlags8 sideFlags) { return (static_cast<std::int32_t>(sideFlags) & 170) != 0; }

SideFlags8 Invert(SideFlags8 side) {
  const auto v = static_cast<std::uint32_t>(side) & 0xFFu;
  // Opposite directions are four bits apart, so swapping the two halves of the byte inverts them
  // all at once: TopRight, 2, becomes 32, BottomLeft. Bits above the eighth are dropped.
  return static_cast<SideFlags8>(static_cast<std::int32_t>(((v << 4) | (v >> 4)) & 0xFFu));
}

bool IsClockwiseAngle(Side toCorner, Side fromCorner) {
  // The order of arguments matters: Top then Right is true, Right then Top is false.
  return fromCorner == RotateClockWise(toCorner);
}

// Draws from the caller's generator, so its sequence decides the side; the overload below uses the
// engine's shared one.
Side RandomSide(FastRandom& random) { return S(random.Next(1, 5)); }
Side RandomSide() { return S(Eng::Random::Range(1, 5)); }

}  // namespace SideUtil

// ---------------------------------------------------------------- SpanInt

SpanInt SpanInt::Parse(std::string_view text) {
  const auto parts = System::Split(text, '|');
  // Values are parsed as 32-bit integers and then stored as floats, so magnitudes above 2^24 may
  // be rounded: 16777217 becomes 16777216.
  const auto start = static_cast<float>(System::ParseInt32(parts[0]));
  // A text without a separator uses the number twice: "7" gives start 7 and length 7.
  const float length = parts.size() > 1 ? static_cast<float>(System::ParseInt32(parts[1])) : start;
  return {start, length};
}

}  // namespace Quarn
