/*
 * Converts colours between the engine's float channels, single bytes and hex text, and supplies
 * the named colours; ToByte is the one step from float to byte.
 */
#include "core/color_utils.h"

#include <cmath>

#include "platform/runtime/format.h"

namespace Quarn::ColorUtils {

namespace {
// Clamped to 0..1, times 255, truncated toward zero. NaN reads as 0.
std::uint8_t ToByte(float value) {
  // NaN fails both comparisons below and would reach the cast, where converting it is undefined.
  if (std::isnan(value)) return 0;
  const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
  // 0.5 gives 127.5, which is stored as 127.
  return static_cast<std::uint8_t>(clamped * 255.0f);
}
}  // namespace

std::string ToRGBHex(const Eng::Color& color) {
  return System::Format("#{0:X2}{1:X2}{2:X2}", ToByte(color.r), ToByte(color.g), ToByte(color.b));
}

Eng::Color SetAlpha(Eng::Color color, float alpha) {
  color.a = alpha;
  return color;
}

Eng::Color FromByte(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

Eng::Color ToColor(Colors value) { return value == Colors::blue ? Blue() : Brown(); }

Eng::Color Brown() { return {165.0f / 255.0f, 42.0f / 255.0f, 42.0f / 255.0f, 1.0f}; }
Eng::Color Blue() { return Eng::Color::Blue(); }

}  // namespace Quarn::ColorUtils
