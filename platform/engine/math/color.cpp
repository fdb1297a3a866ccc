/*
 * Implements checked channel access, exact equality, hashing and interpolation for the float and
 * byte colours, and the conversion from float to byte. Equality and hashing go through Vector4.
 * Conversion rounds while byte interpolation truncates, hence the two separate helpers.
 */
#include "platform/engine/math/color.h"

#include <cmath>
#include <string>

#include "platform/runtime/exceptions.h"

namespace Eng {

namespace {
std::uint8_t ToByte(float channel) {
  // Clamping first keeps the product within 0..255. A channel of 0.5 gives 127.5, which rounds to
  // the even 128.
  return static_cast<std::uint8_t>(EngineMath::Round(EngineMath::Clamp01(channel) * 255.0f));
}
// A float channel truncated into a byte the way the runtime's unchecked
// conversion does for values in range; outside 0..255 it wraps modulo 256.
std::uint8_t TruncateToByte(float v) {
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(EngineMath::ToInt32(std::trunc(v))));
}
}  // namespace

float& Color::operator[](int index) {
  switch (index) {
    case 0: return r;
    case 1: return g;
    case 2: return b;
    case 3: return a;
    default: throw System::IndexOutOfRangeException("Invalid Color index(" + std::to_string(index) + ")!");
  }
}
// Reuses the mutable switch and its exception; the channel is returned by value, so nothing is
// written through the cast.
float Color::operator[](int index) const { return const_cast<Color&>(*this)[index]; }

bool Color::Equals(const Color& o) const { return Vector4(*this).Equals(Vector4(o)); }
std::int32_t Color::GetHashCode() const { return Vector4(*this).GetHashCode(); }

Color Color::Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, EngineMath::Clamp01(t)); }
Color Color::LerpUnclamped(Color x, Color y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
          x.a + (y.a - x.a) * t};
}

Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

std::uint8_t& Color32::operator[](int index) {
  switch (index) {
    case 0: return r;
    case 1: return g;
    case 2: return b;
    case 3: return a;
    default: throw System::IndexOutOfRangeException("Invalid Color32 index(" + std::to_string(index) + ")!");
  }
}
std::uint8_t Color32::operator[](int index) const { return const_cast<Color32&>(*this)[index]; }

Color32 Color32::Lerp(Color32 x, Color32 y, float t) {
  return LerpUnclamped(x, y, EngineMath::Clamp01(t));
}
Color32 Color32::LerpUnclamped(Color32 x, Color32 y, float t) {
  const auto ch = [t](std::uint8_t p, std::uint8_t q) {
    // q - p is computed as int, so a falling channel gives a negative difference: 200 to 100 at t
    // = 0.5 yields 150. Unclamped, 0 to 200 at t = 1.5 reaches 300 and wraps to 44.
    return TruncateToByte(static_cast<float>(p) + static_cast<float>(q - p) * t);
  };
  return {ch(x.r, y.r), ch(x.g, y.g), ch(x.b, y.b), ch(x.a, y.a)};
}

}  // namespace Eng
