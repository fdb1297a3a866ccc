/*
 * Checks the colour, rectangle and box value types and the clipboard through their public calls.
 * The colour tests separate byte rounding, clamped and unclamped blending, and exact against
 * tolerant equality. The rectangle and box tests keep editing one object, so a later expectation
 * depends on the edits before it. The last test switches the current device to show that clipboard
 * text stays with the device it was set on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/device/device.h"
#include "platform/engine/device/gui_utility.h"
#include "platform/engine/math/bounds.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/rect.h"
#include "platform/runtime/exceptions.h"

namespace Eng {
namespace {

TEST(Color, ToBytesRoundsClampedChannelsHalfToEven) {
  struct Case {
    float channel;
    std::uint8_t byte;
  };
  // A channel is clamped to [0, 1], scaled by 255 and rounded, ties going to the even byte: 0.5
  // gives 127.5 and then 128, while 2.5 / 255 gives 2.5 and then 2.
  const std::vector<Case> cases = {
      {0.0f, 0},   {1.0f, 255},   {0.5f, 128},         {-1.0f, 0},       {2.0f, 255},
      {0.3f, 76},  {0.999f, 255}, {1.5f / 255.0f, 2},  {2.5f / 255.0f, 2}, {0.00196f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    const Color32 b = Color(c.channel, 0.0f, 0.0f, c.channel);
    EXPECT_EQ(b.r, c.byte);
    EXPECT_EQ(b.a, c.byte);
  }
  const Color back = Color32(255, 128, 0, 51);
  EXPECT_TRUE(back.Equals({1.0f, 0.501960814f, 0.0f, 0.2f}));
}

TEST(Color, ConstantsArithmeticAndLerp) {
  EXPECT_TRUE(Color::Blue().Equals({0.0f, 0.0f, 1.0f, 1.0f}));
  EXPECT_TRUE(Color::Clear().Equals({0.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(Color32(Color::Yellow()), Color32(255, 235, 4, 255));
  EXPECT_EQ(Color(1.0f, 2.0f, 3.0f).a, 1.0f);
  EXPECT_TRUE((Color(0.5f, 0.5f, 0.5f, 1.0f) * 2.0f).Equals({1.0f, 1.0f, 1.0f, 2.0f}));
  EXPECT_TRUE((Color::White() * Color(0.5f, 0.25f, 0.0f, 1.0f)).Equals({0.5f, 0.25f, 0.0f, 1.0f}));
  EXPECT_TRUE(Color::Lerp(Color::Black(), Color::White(), 0.25f).Equals({0.25f, 0.25f, 0.25f, 1.0f}));
  EXPECT_TRUE(Color::Lerp(Color::Black(), Color::White(), 4.0f).Equals(Color::White()));
  // With t = -1 a colour channel is 0 + (1 - 0) * -1 = -1, while alpha stays 1 because both ends
  // have 1.
  EXPECT_TRUE(Color::LerpUnclamped(Color::Black(), Color::White(), -1.0f)
                  .Equals({-1.0f, -1.0f, -1.0f, 1.0f}));
  // The two blues differ by about 0.000001: operator== accepts that, Equals does not.
  EXPECT_TRUE(Color(0.1f, 0.2f, 0.3f, 1.0f) == Color(0.1f, 0.2f, 0.300001f, 1.0f));
  EXPECT_FALSE(Color(0.1f, 0.2f, 0.3f, 1.0f).Equals(Color(0.1f, 0.2f, 0.300001f, 1.0f)));
  EXPECT_EQ(Color(1.0f, 1.0f, 1.0f).Grayscale(), 1.0f);
  EXPECT_EQ(Color(0.2f, 0.7f, 0.4f).MaxColorComponent(), 0.7f);
  // Byte blending drops the fraction: 0 + 255 * 0.5 = 127.5 becomes 127, where the float
  // conversion would round to 128.
  EXPECT_EQ(Color32::Lerp({0, 100, 200, 255}, {255, 0, 100, 255}, 0.5f),
            Color32(127, 50, 150, 255));
  EXPECT_THROW(Color()[4], System::IndexOutOfRangeException);
}

TEST(Rect, EdgesContainsAndOverlaps) {
  Rect r(1.0f, 2.0f, 4.0f, 6.0f);
  EXPECT_EQ(r.XMax(), 5.0f);
  EXPECT_EQ(r.YMax(), 8.0f);
  EXPECT_TRUE(r.Center().Equals({3.0f, 5.0f}));
  // The minimum edges are inside, the maximum ones outside.
  EXPECT_TRUE(r.Contains(Vector2(1.0f, 2.0f)));
  EXPECT_FALSE(r.Contains(Vector2(5.0f, 3.0f)));
  EXPECT_FALSE(r.Contains(Vector2(2.0f, 8.0f)));
  EXPECT_TRUE(r.Contains(Vector3(4.9f, 7.9f, 100.0f)));
  // Moving the minimum edge keeps the maximum one, and the other way round.
  r.SetXMin(0.0f);
  EXPECT_EQ(r.Width(), 5.0f);
  EXPECT_EQ(r.XMax(), 5.0f);
  r.SetYMax(10.0f);
  EXPECT_EQ(r.Y(), 2.0f);
  EXPECT_EQ(r.Height(), 8.0f);
  EXPECT_EQ(Rect::MinMaxRect(1.0f, 1.0f, 3.0f, 4.0f), Rect(1.0f, 1.0f, 2.0f, 3.0f));
  // Touching rectangles do not overlap.
  const Rect a(0.0f, 0.0f, 2.0f, 2.0f);
  EXPECT_FALSE(a.Overlaps(Rect(2.0f, 0.0f, 1.0f, 1.0f)));
  EXPECT_TRUE(a.Overlaps(Rect(1.9f, 1.9f, 1.0f, 1.0f)));
  // A negative size puts the far corner at (0, 0), so this covers the same area as a; the point
  // inside it is found only when the extra flag is true.
  const Rect inverted(2.0f, 2.0f, -2.0f, -2.0f);
  EXPECT_FALSE(inverted.Contains(Vector3(1.0f, 1.0f, 0.0f)));
  EXPECT_TRUE(inverted.Contains(Vector3(1.0f, 1.0f, 0.0f), true));
  EXPECT_TRUE(a.Overlaps(inverted, true));
  // The normalized input is clamped per axis: 0.25 * 2 = 0.5, and 2.0 is cut to 1, giving 2.
  EXPECT_TRUE(Rect::NormalizedToPoint(a, {0.25f, 2.0f}).Equals({0.5f, 2.0f}));
  EXPECT_TRUE(Rect::PointToNormalized(a, {1.0f, -3.0f}).Equals({0.5f, 0.0f}));
}

TEST(Bounds, GrowContainsAndIntersects) {
  Bounds b({1.0f, 1.0f, 1.0f}, {2.0f, 4.0f, 6.0f});
  EXPECT_TRUE(b.Extents().Equals({1.0f, 2.0f, 3.0f}));
  EXPECT_TRUE(b.Min().Equals({0.0f, -1.0f, -2.0f}));
  EXPECT_TRUE(b.Max().Equals({2.0f, 3.0f, 4.0f}));
  EXPECT_TRUE(b.Contains({2.0f, 3.0f, 4.0f}));  // faces are inside
  EXPECT_FALSE(b.Contains({2.0f, 3.0f, 4.01f}));
  b.Encapsulate(Vector3(5.0f, 0.0f, 0.0f));
  EXPECT_TRUE(b.Min().Equals({0.0f, -1.0f, -2.0f}));
  EXPECT_TRUE(b.Max().Equals({5.0f, 3.0f, 4.0f}));
  EXPECT_TRUE(b.Center().Equals({2.5f, 1.0f, 1.0f}));
  Bounds other({10.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
  EXPECT_FALSE(b.Intersects(other));
  other.SetCenter({6.0f, 0.0f, 0.0f});  // min x 5 touches max x 5
  EXPECT_TRUE(b.Intersects(other));
  b.Encapsulate(other);
  EXPECT_TRUE(b.Max().Equals({7.0f, 3.0f, 4.0f}));
  // Expand adds to the full size, so a growth of 2 moves a face by 1: max x goes from 7 to 8.
  b.Expand(2.0f);
  EXPECT_TRUE(b.Max().Equals({8.0f, 4.0f, 5.0f}));
  b.SetMinMax({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  // Clamping per axis takes 3 to 1 and -1 to 0; the squared distance is then 2 * 2 + 0 + 1 * 1 =
  // 5.
  EXPECT_TRUE(b.ClosestPoint({3.0f, 0.5f, -1.0f}).Equals({1.0f, 0.5f, 0.0f}));
  EXPECT_EQ(b.SqrDistance({3.0f, 0.5f, -1.0f}), 5.0f);
  EXPECT_EQ(b.SqrDistance({0.5f, 0.5f, 0.5f}), 0.0f);
  const Bounds zero;
  EXPECT_TRUE(zero.Size().Equals(Vector3::Zero()));
}

TEST(GUIUtility, ClipboardBelongsToTheCurrentDevice) {
  DeviceOptions options;
  options.name = "teacher";
  Device teacher(options);
  options.name = "pupil";
  Device pupil(options);
  {
    Device::Scope scope(teacher);
    EXPECT_EQ(GUIUtility::SystemCopyBuffer(), "");
    GUIUtility::SetSystemCopyBuffer("https://example.test/lesson?id=1");
    EXPECT_EQ(GUIUtility::SystemCopyBuffer(), "https://example.test/lesson?id=1");
  }
  {
    // The text set under teacher must not show up once pupil is current.
    Device::Scope scope(pupil);
    EXPECT_EQ(GUIUtility::SystemCopyBuffer(), "");
  }
}

}  // namespace
}  // namespace Eng
