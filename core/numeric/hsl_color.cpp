/*
 * Converts colours between RGB and hue, saturation and lightness. Byte inputs are scaled to
 * fractions first, and every route from RGB ends in the float FromRgb, which sets alpha to 1
 * before callers that have an alpha overwrite it. The way back derives two levels from S and L,
 * then samples one piecewise curve at three hue positions a third of a turn apart.
 */
#include "core/numeric/hsl_color.h"

namespace Quarn {

namespace {
constexpr float kThird = 0.33333334f;
constexpr float kSixth = 0.16666667f;
constexpr float kTwoThirds = 0.6666667f;

// A single wrap is enough because h lies in [0, 1] and is shifted by at most a third.
float Norm(float t) {
  if (t < 0.0f) return t + 1.0f;
  if (t > 1.0f) return t - 1.0f;
  return t;
}

// One channel over the hue circle as a fraction t: it rises from p to q in the first sixth, holds
// q until one half, falls back by two thirds and stays at p. The factor 6 makes each ramp span
// exactly one sixth.
float Component(float t, float p, float q) {
  const float k = (q - p) * 6.0f;
  if (t < kSixth) return p + k * t;
  if (t < 0.5f) return q;
  if (t < kTwoThirds) return p + k * (kTwoThirds - t);
  return p;
}

float MaxF(float a, float b) { return a > b ? a : b; }
float MinF(float a, float b) { return a < b ? a : b; }
}  // namespace

Eng::Color HslColor::Color() const {
  Eng::Color c;
  ToColor(c);
  return c;
}

void HslColor::SetColor(const Eng::Color& value) { *this = FromColor(value); }

void HslColor::ToColor(Eng::Color& color) const {
  // q is the highest channel and p its mirror below L. For L 0.5 and S 1 they are 1 and 0, so hue
  // 0 gives red at q and the others at p.
  const float q = L < 0.5f ? L * (S + 1.0f) : L + S - L * S;
  const float p = L + L - q;
  const float h = H / 360.0f;
  const float tr = Norm(h + kThird);
  const float tg = Norm(h);
  const float tb = Norm(h - kThird);
  color = Eng::Color(Component(tr, p, q), Component(tg, p, q), Component(tb, p, q), A);
}

HslColor HslColor::FromColor(const Eng::Color& c) {
  HslColor hsl = FromRgb(c.r, c.g, c.b);
  hsl.A = c.a;
  return hsl;
}

HslColor HslColor::FromArgb(float A, float R, float G, float B) {
  HslColor hsl = FromRgb(R, G, B);
  hsl.A = A;
  return hsl;
}

HslColor HslColor::FromArgb(std::uint8_t A, std::uint8_t R, std::uint8_t G, std::uint8_t B) {
  return FromArgb(ByteToPct(A), ByteToPct(R), ByteToPct(G), ByteToPct(B));
}

HslColor HslColor::FromRgb(std::uint8_t R, std::uint8_t G, std::uint8_t B) {
  return FromRgb(ByteToPct(R), ByteToPct(G), ByteToPct(B));
}

HslColor HslColor::FromRgb(float r, float g, float b) {
  HslColor hsl;
  const float max = MaxF(b, MaxF(r, g));
  const float min = MinF(b, MinF(r, g));
  hsl.L = (max + min) * 0.5f;
  // Greys have no hue, and d would be 0 in the divisions below.
  if (max == min) {
    hsl.H = 0.0f;
    hsl.S = 0.0f;
  } else {
    const float d = max - min;
    // With red highest and g below b the angle is negative, so the next branch adds a full turn:
    // (1, 0, 0.5) gives 360 - 30 = 330.
    if (r == max && g >= b) hsl.H = (g - b) / d * 60.0f;
    else if (r == max) hsl.H = 360.0f + (g - b) / d * 60.0f;
    else if (g == max) hsl.H = 120.0f + (b - r) / d * 60.0f;
    else hsl.H = 240.0f + (r - g) / d * 60.0f;
    // For channels in [0, 1] neither divisor is 0 here: black and white have equal channels and
    // took the branch above.
    hsl.S = hsl.L <= 0.5f ? d / (hsl.L * 2.0f) : d / (2.0f - hsl.L * 2.0f);
  }
  hsl.A = 1.0f;
  return hsl;
}

HslColor HslColor::Lighten(float pct) const {
  HslColor c = *this;
  c.L = MinF(MaxF(L + pct, 0.0f), 1.0f);
  return c;
}

float HslColor::ByteToPct(std::uint8_t v) { return static_cast<float>(v) * 0.003921569f; }

std::uint8_t HslColor::PctToByte(float pct) {
  // Adding 0.5 makes the final truncation round to nearest: 0.5 gives 128. Clamping comes before
  // the cast because converting an out-of-range float is undefined.
  float v = pct * 255.0f + 0.5f;
  if (!(v >= 0.0f)) v = 0.0f;  // NaN too
  if (v > 255.0f) v = 255.0f;
  return static_cast<std::uint8_t>(v);
}

}  // namespace Quarn
