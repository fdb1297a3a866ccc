/*
 * Pins the exact results of the colour conversions and the text of some colour names, using fixed
 * inputs and no shared state.
 */
#include "core/color_utils.h"

#include <gtest/gtest.h>

#include <limits>

namespace Quarn {
namespace {

TEST(ColorUtilsTest, ToRGBHexClampsAndTruncates) {
  // The rows cover truncation (0.3 * 255 = 76.5 gives 4C, not 4D), both clamps and NaN; the alpha
  // of 0.3 in the second row must not show up in the text.
  struct Case {
    Eng::Color color;
    const char* hex;
  } cases[] = {{{1.0f, 0.5f, 0.0f, 1.0f}, "#FF7F00"},
               {{2.0f, -1.0f, 0.999f, 0.3f}, "#FF00FE"},
               {{0.5f, 0.5f, 0.5f, 1.0f}, "#7F7F7F"},
               {{0.95f, 0.3f, 0.1f, 1.0f}, "#F24C19"},
               {{std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f, 1.0f}, "#0000FF"}};
  for (auto& c : cases) EXPECT_EQ(ColorUtils::ToRGBHex(c.color), c.hex);
}

TEST(ColorUtilsTest, ConversionsAndNamedColours) {
  auto faded = ColorUtils::SetAlpha({0.1f, 0.2f, 0.3f, 1.0f}, 1.5f);
  EXPECT_TRUE(faded.Equals({0.1f, 0.2f, 0.3f, 1.5f}));  // no clamping
  EXPECT_TRUE(ColorUtils::FromByte(255, 0, 51, 102).Equals({1.0f, 0.0f, 0.2f, 0.4f}));
  EXPECT_TRUE(ColorUtils::ToColor(Colors::blue).Equals({0.0f, 0.0f, 1.0f, 1.0f}));
  for (auto other : {Colors::red, Colors::aqua, Colors::yellow, Colors::brown}) {
    EXPECT_TRUE(ColorUtils::ToColor(other).Equals(ColorUtils::Brown()));
  }
  // 165 / 255 * 255 must not land just below 165, or truncation would print A4.
  EXPECT_EQ(ColorUtils::ToRGBHex(ColorUtils::Brown()), "#A52A2A");
}

TEST(ColorsTest, NamesAreTheMembersLowerCase) {
  EXPECT_EQ(ToString(Colors::aqua), "aqua");
  EXPECT_EQ(ToString(Colors::darkblue), "darkblue");
  EXPECT_EQ(ToString(Colors::lightblue), "lightblue");
  EXPECT_EQ(ToString(Colors::yellow), "yellow");
  EXPECT_EQ(static_cast<int>(Colors::yellow), 20);
}

}  // namespace
}  // namespace Quarn
