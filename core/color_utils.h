#pragma once
// Colour conversions.
#include <cstdint>
#include <string>

#include "core/colors.h"
#include "platform/engine/math/color.h"

namespace Quarn::ColorUtils {

// "#RRGGBB" in upper-case hex; each channel clamped to 0..1, times 255,
// truncated; alpha not written.
std::string ToRGBHex(const Eng::Color& color);
Eng::Color SetAlpha(Eng::Color color, float alpha);
Eng::Color FromByte(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
// blue gives the engine's blue; every other value gives Brown.
Eng::Color ToColor(Colors value);
// (165, 42, 42) / 255, opaque.
Eng::Color Brown();
Eng::Color Blue();

}  // namespace Quarn::ColorUtils
