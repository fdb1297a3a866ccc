#pragma once
// A hue-saturation-lightness colour (H in degrees 0 up to 360; S, L and A in
// [0, 1]) with conversions from and to the engine's RGB colour, in single
// precision as written.
#include <cstdint>

#include "platform/engine/math/color.h"

namespace Quarn {

struct HslColor {
  float A = 0.0f;
  float H = 0.0f;
  float S = 0.0f;
  float L = 0.0f;

  Eng::Color Color() const;
  // From the colour's RGB, then A = its alpha.
  void SetColor(const Eng::Color& value);
  void ToColor(Eng::Color& color) const;

  static HslColor FromColor(const Eng::Color& c);
  static HslColor FromArgb(float A, float R, float G, float B);
  static HslColor FromArgb(std::uint8_t A, std::uint8_t R, std::uint8_t G, std::uint8_t B);
  static HslColor FromRgb(std::uint8_t R, std::uint8_t G, std::uint8_t B);
  // RGB in [0, 1]; A = 1.
  static HslColor FromRgb(float r, float g, float b);

  // L moved by pct and kept in [0, 1].
  HslColor Lighten(float pct) const;
  HslColor Darken(float pct) const { return Lighten(-pct); }

  // v * 0.003921569 (the float nearest 1/255).
  static float ByteToPct(std::uint8_t v);
  // pct * 255 + 0.5 clamped to [0, 255], truncated.
  static std::uint8_t PctToByte(float pct);
};

}  // namespace Quarn
