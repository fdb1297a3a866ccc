/*
 * Checks the 2D and 3D vector helpers and the HSL colour conversions against values worked out by
 * hand. The tests share no state and may run in any order; inside one, some calls reuse an output
 * variable on purpose, to show what a helper overwrites or leaves alone. Exact comparisons pin the
 * single-precision result, while the near ones allow for rounding.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/numeric/hsl_color.h"
#include "core/numeric/test_printers.h"
#include "core/numeric/vector2_util.h"
#include "core/numeric/vector3_util.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace Quarn {
namespace {

using Eng::Vector2;
using Eng::Vector3;

// Prints both vectors on failure, which a bare EXPECT_TRUE on Equals would not show.
void ExpectVec(Vector2 got, Vector2 want) {
  EXPECT_TRUE(got.Equals(want)) << got.x << "," << got.y << " vs " << want.x << "," << want.y;
}

TEST(Vector2Util, Angles) {
  // Clockwise is positive: turning from +X to +Y is counterclockwise and gives -pi/2, and swapping
  // the arguments flips the sign.
  EXPECT_FLOAT_EQ(Vector2Util::SignedAngle(Vector2(1, 0), Vector2(0, 1)), -1.5707964f);
  EXPECT_FLOAT_EQ(Vector2Util::SignedAngle(Vector2(0, 1), Vector2(1, 0)), 1.5707964f);
  EXPECT_FLOAT_EQ(Vector2Util::SignedAngleDeg(Vector2(0, 1), Vector2(1, 0)), 90.0f);
  EXPECT_FLOAT_EQ(Vector2Util::SignedAngleDeg(Vector2(1, 0), Vector2(0, 1)), -90.0f);
  // A zero vector has no direction, so the expected answer is a plain 0 and not NaN.
  EXPECT_EQ(Vector2Util::SignedAngleDeg(Vector2(0, 0), Vector2(0, 1)), 0.0f);
  EXPECT_FLOAT_EQ(Vector2Util::SignedAngle(Vector2(2, 0), Vector2(3, 0)), 0.0f);  // clamped
  // Unlike SignedAngle, a downward vector here gives 3 * pi / 2 and not -pi / 2.
  EXPECT_FLOAT_EQ(Vector2Util::Angle(Vector2(0, -1)), 4.712389f);
  EXPECT_FLOAT_EQ(Vector2Util::Angle(Vector2(0, 1)), 1.5707964f);
  Vector2 v(0, 5);
  // VectorAngle also normalizes its argument in place, so v goes from (0, 5) to (0, 1).
  EXPECT_FLOAT_EQ(Vector2Util::VectorAngle(v), 1.5707964f);
  ExpectVec(v, Vector2(0, 1));
  const Vector2 r = Vector2Util::Rotate(Vector2(1, 0), 1.5707964f);
  // The float nearest pi / 2 has a cosine that is tiny but not 0, so x needs an absolute
  // tolerance.
  EXPECT_NEAR(r.x, 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(r.y, 1.0f);
  // This angle is measured from +Y, so 0 points up and not along +X.
  ExpectVec(Vector2Util::AngleToVectorY(0.0f), Vector2(0, 1));
}

TEST(Vector2Util, DirectionsAndRounding) {
  // The component with the larger magnitude decides: |-3| beats |2|, and its sign picks Left.
  EXPECT_EQ(Vector2Util::DirectionMax(Vector2(-3, 2)), Side::Left);
  // On a tie the vertical axis wins; a zero vector also lands there and counts as Bottom.
  EXPECT_EQ(Vector2Util::DirectionMax(Vector2(1, 1)), Side::Top);
  EXPECT_EQ(Vector2Util::DirectionMax(Vector2(0, 0)), Side::Bottom);
  ExpectVec(Vector2Util::RoundToAxisAligned(Vector2(-5, 1)), Vector2(-1, 0));
  // The zero vector rounds to up here, the opposite of the Bottom that DirectionMax gives for it.
  ExpectVec(Vector2Util::RoundToAxisAligned(Vector2(0, 0)), Vector2(0, 1));
  Vector2 d;
  // The direction runs from the second point to the first: (3, 4) has length 5, giving (0.6, 0.8).
  Vector2Util::DirectionNormalized(Vector2(3, 4), Vector2(0, 0), d);
  ExpectVec(d, Vector2(0.6f, 0.8f));
  // The length of the axis cancels out: dot 6 over squared length 4 is 1.5, and 1.5 * (2, 0) = (3,
  // 0). A zero axis would divide by zero, so the next line expects a zero vector.
  ExpectVec(Vector2Util::Project(Vector2(3, 4), Vector2(2, 0)), Vector2(3, 0));
  ExpectVec(Vector2Util::Project(Vector2(3, 4), Vector2(0, 0)), Vector2(0, 0));
  EXPECT_EQ(Vector2Util::ProjectionLengthSquare(Vector2(3, 4), Vector2(0, 1)), 16.0f);
  EXPECT_EQ(Vector2Util::DistancePointToLine(Vector2(0, 5), Vector2(-1, 0), Vector2(1, 0)), 5.0f);
  Vector2 delta;
  // The delta is the first point minus the second, (3, 4), and the result is its squared length, 9
  // + 16.
  EXPECT_EQ(Vector2Util::DistanceSquareAndDelta(Vector2(4, 6), Vector2(1, 2), delta), 25.0f);
  ExpectVec(delta, Vector2(3, 4));
  EXPECT_TRUE(Vector2Util::IsAlmostZero(Vector2(1e-6f, 0)));
  EXPECT_FALSE(Vector2Util::IsZero(Vector2(1e-6f, 0)));
  // The 2D y becomes Z, and the extra argument fills Y.
  EXPECT_TRUE(Vector2Util::ToVector3XZ(Vector2(1, 2), 7).Equals(Vector3(1, 7, 2)));
}

TEST(Vector2Util, Rectangles) {
  ExpectVec(Vector2Util::Center(Vector2(0, 0), Vector2(2, 4)), Vector2(1, 2));
  EXPECT_EQ(Vector2Util::Size(Vector2(0, 0), Vector2(2, 3)), 11.0f);
  Vector2 mn(0, 0), mx(2, 2);
  // The two vectors are added to the corners and not merged as points: max goes from (2, 2) to (3,
  // 4), where a union would leave it at (2, 2).
  Vector2Util::AABRExpand(mn, mx, Vector2(-1, -1), Vector2(1, 2));
  ExpectVec(mn, Vector2(-1, -1));
  ExpectVec(mx, Vector2(3, 4));
  // The sign picks the corner that moves: +2 raises max.x from 3 to 5, and -3 lowers min.y from -1
  // to -4.
  Vector2Util::SignedExpand(mn, mx, Vector2(2, -3));
  ExpectVec(mn, Vector2(-1, -4));
  ExpectVec(mx, Vector2(5, 4));
  EXPECT_TRUE(Vector2Util::AABRTest(Vector2(0, 0), Vector2(1, 1), Vector2(1, 1), Vector2(2, 2)));
  // The same four corners go to both calls, but the roles swap: here the first rectangle is the
  // inner one, while AABRContains takes the outer one first.
  EXPECT_TRUE(Vector2Util::AABRIsInsideAabr(Vector2(1, 1), Vector2(2, 2), Vector2(0, 0), Vector2(2, 2)));
  EXPECT_FALSE(Vector2Util::AABRContains(Vector2(1, 1), Vector2(2, 2), Vector2(0, 0), Vector2(2, 2)));
  EXPECT_EQ(Vector2Util::AABRProximity(Vector2(0, 0), Vector2(2, 2), Vector2(4, 0), Vector2(6, 2)), 8.0f);
  EXPECT_TRUE(Vector3Util::Test(Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(0, 0, 5), Vector3(1, 1, 6)));
  // The 9s mark what is left untouched: x and y become half the size, and z must still be 9.
  Vector3 half(9, 9, 9);
  Vector2Util::HalfExtents(Vector3(0, 0, 3), Vector3(2, 4, 7), half);
  EXPECT_TRUE(half.Equals(Vector3(1, 2, 9)));
}

// The rectangle [1, 3] x [2, 5] holds its edges and corners; a point past
// any one side is outside.
TEST(Vector2Util, RectangleContainsAPointOnItsEdgesButNotPastThem) {
  const Vector2 mn(1, 2), mx(3, 5);
  struct Case {
    Vector2 point;
    bool inside;
  };
  const Case cases[] = {
      {{2, 3}, true},      {{1, 3}, true},      {{3, 3}, true},    {{2, 2}, true},
      {{2, 5}, true},      {{1, 2}, true},      {{3, 5}, true},    {{0.9f, 3}, false},
      {{3.1f, 3}, false},  {{2, 1.9f}, false},  {{2, 5.1f}, false}, {{4, 6}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "|" << c.point.y);
    // The two helpers take the point at opposite ends of the argument list but must agree on each
    // case.
    EXPECT_EQ(Vector2Util::AABRContains(mn, mx, c.point), c.inside);
    EXPECT_EQ(Vector2Util::AABRTest(c.point, mn, mx), c.inside);
  }
}

// Boxes overlap when they share a point in X and in Y (touching counts);
// apart on either axis, on either side, they do not; Z is never compared.
TEST(Vector3Util, BoxesTouchingOrApart) {
  const Vector3 mnA(0, 0, 0), mxA(2, 2, 2);
  struct Case {
    const char* what;
    Vector3 mnB, mxB;
    bool overlap;
  };
  const Case cases[] = {
      {"overlapping", {1, 1, 1}, {3, 3, 3}, true},
      {"inside", {0.5f, 0.5f, 0.5f}, {1, 1, 1}, true},
      {"touching on the right", {2, 0, 0}, {3, 2, 2}, true},
      {"touching on the left", {-1, 0, 0}, {0, 2, 2}, true},
      {"touching above", {0, 2, 0}, {2, 3, 2}, true},
      {"touching below", {0, -1, 0}, {2, 0, 2}, true},
      {"apart in Z only", {0, 0, 5}, {2, 2, 6}, true},
      {"right of A", {2.5f, 0, 0}, {3, 2, 2}, false},
      {"left of A", {-1, 0, 0}, {-0.5f, 2, 2}, false},
      {"above A", {0, 2.5f, 0}, {2, 3, 2}, false},
      {"below A", {0, -1, 0}, {2, -0.5f, 2}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Overlap is symmetric, so swapping the boxes must not change the answer, and the 2D test on
    // the X and Y parts must match it.
    EXPECT_EQ(Vector3Util::Test(mnA, mxA, c.mnB, c.mxB), c.overlap);
    EXPECT_EQ(Vector3Util::Test(c.mnB, c.mxB, mnA, mxA), c.overlap);
    EXPECT_EQ(Vector2Util::AABRTest(Vector2(mnA.x, mnA.y), Vector2(mxA.x, mxA.y),
                                    Vector2(c.mnB.x, c.mnB.y), Vector2(c.mxB.x, c.mxB.y)),
              c.overlap);
  }
}

TEST(Vector2Util, ClassifyAndShapes) {
  struct Case {
    Vector2 p;
    LineSides want;
  };
  // The line runs from (0, 0) to (1, 0). Points on it are sorted by position along it, the two
  // ends have values of their own, and the rest are Left or Right as seen facing the destination.
  for (const auto& c : std::vector<Case>{{{2, 0}, LineSides::Beyond},
                                         {{-1, 0}, LineSides::Behind},
                                         {{0.5f, 0}, LineSides::Between},
                                         {{0, 1}, LineSides::Left},
                                         {{0, -1}, LineSides::Right},
                                         {{0, 0}, LineSides::Origin},
                                         {{1, 0}, LineSides::Destination}}) {
    EXPECT_EQ(Vector2Util::Classify(c.p, Vector2(0, 0), Vector2(1, 0)), c.want) << c.p.x << "," << c.p.y;
  }
  const Quad unit{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  // Starting from All shows that the call really writes the flags.
  SideFlags side = SideFlags::All;
  EXPECT_FALSE(Vector2Util::PointInQuad(Vector2(-1, 0.5f), unit, side));
  EXPECT_EQ(side, SideFlags::Left);
  EXPECT_FALSE(Vector2Util::PointInQuad(Vector2(2, 2), unit, side));
  // The point is past two edges at once, so both flags are set together.
  EXPECT_EQ(side, SideFlags::TopRight);
  EXPECT_TRUE(Vector2Util::PointInQuad(Vector2(0.5f, 0.5f), unit, side));
  // An inside point must clear the TopRight left by the call before.
  EXPECT_EQ(side, SideFlags::None);
  // The slanted edge is x + y = 1: a sum of 0.4 is inside, a sum of 2 is beyond it.
  EXPECT_TRUE(Vector2Util::PointInTriangle(Vector2(0.2f, 0.2f), Vector2(0, 0), Vector2(1, 0), Vector2(0, 1)));
  EXPECT_FALSE(Vector2Util::PointInTriangle(Vector2(1, 1), Vector2(0, 0), Vector2(1, 0), Vector2(0, 1)));
  const std::vector<Vector2> square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  EXPECT_TRUE(Vector2Util::PointInPoly(Vector2(1.5f, 1.8f), square));
  EXPECT_FALSE(Vector2Util::PointInPoly(Vector2(2.5f, 1), square));
}

TEST(Vector2Util, SteppingSearches) {
  int calls = 0;
  // The comma operator counts the call first and then yields the fixed answer.
  const auto never = [&](Vector2) { return ++calls, false; };
  const auto always = [&](Vector2) { return ++calls, true; };
  // When no point matches, the expected result is (0, 0), which is the start here.
  ExpectVec(Vector2Util::GetFirstPoint(Vector2(0, 0), Vector2(10, 0), never, 1.0f), Vector2(0, 0));
  EXPECT_EQ(calls, 11);  // ten steps, then the end point
  calls = 0;
  ExpectVec(Vector2Util::GetLastPoint(Vector2(0, 0), Vector2(10, 0), always, 1.0f), Vector2(10, 0));
  EXPECT_EQ(calls, 10);  // the end point itself is not tested
  calls = 0;
  // The step of 5 is longer than the whole segment of 1, so the end comes back without a single
  // test.
  ExpectVec(Vector2Util::GetLastPoint(Vector2(0, 0), Vector2(1, 0), always, 5.0f), Vector2(1, 0));
  EXPECT_EQ(calls, 0);
  const auto belowFour = [](Vector2 p) { return p.x < 4.0f; };
  // The walk stops at the first refusal: 3 passes, 4 fails, so 3 is the last good point.
  ExpectVec(Vector2Util::GetLastPoint(Vector2(0, 0), Vector2(10, 0), belowFour, 1.0f), Vector2(3, 0));
  const auto fromFour = [](Vector2 p) { return p.x >= 4.0f; };
  ExpectVec(Vector2Util::GetFirstPoint(Vector2(0, 0), Vector2(10, 0), fromFour, 1.0f), Vector2(4, 0));
}

TEST(Vector3Util, EditsAndText) {
  EXPECT_TRUE(Vector3Util::VectorFromSide(Side::Top).Equals(Vector3(0, 0, 1)));
  EXPECT_TRUE(Vector3Util::VectorFromSide(Side::None).Equals(Vector3(0, 0, 0)));
  // The empty part between the double bars is dropped, so 3 becomes z and the 9 is ignored.
  EXPECT_TRUE(Vector3Util::ReadFromString(" 1.5 | -2 ||3|9").Equals(Vector3(1.5f, -2, 3)));
  EXPECT_THROW(Vector3Util::ReadFromString("1|2"), System::IndexOutOfRangeException);
  EXPECT_THROW(Vector3Util::ReadFromString("1|x|2"), System::FormatException);
  EXPECT_FLOAT_EQ(Vector3Util::DistanceToLine(Vector3(0, 3, 4), Vector3(-1, 0, 0), Vector3(5, 0, 0)), 5.0f);
  // The offset from the pivot, (1, 0, 0), turns a quarter about Z into (0, 1, 0); adding the pivot
  // back gives (1, 1, 0).
  const Vector3 turned = Vector3Util::RotateAroundPoint(Vector3(2, 0, 0), Vector3(1, 0, 0),
                                                        Eng::Quaternion::Euler(0, 0, 90));
  EXPECT_NEAR(turned.x, 1.0f, 1e-6f);
  EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
  EXPECT_TRUE(Vector3Util::SetXY(Vector3(1, 2, 3), Vector2(7, 8)).Equals(Vector3(7, 8, 3)));
  // The scope is opened before the random draw and, as locals die in reverse order, closes before
  // the device is destroyed.
  Eng::Device device;
  Eng::Device::Scope scope(device);
  const Vector3 one = Vector3Util::One(2.0f);
  // Only the range is checked, since the values depend on the generator.
  EXPECT_TRUE(one.x >= -2 && one.x <= 2 && one.y >= -2 && one.y <= 2 && one.z >= -2 && one.z <= 2);
}

TEST(HslColor, Conversions) {
  const HslColor red = HslColor::FromRgb(1.0f, 0.0f, 0.0f);
  EXPECT_EQ(red.H, 0.0f);
  EXPECT_EQ(red.S, 1.0f);
  EXPECT_EQ(red.L, 0.5f);
  EXPECT_EQ(red.A, 1.0f);
  const Eng::Color back = red.Color();
  EXPECT_EQ(back.r, 1.0f);
  EXPECT_EQ(back.g, 0.0f);
  // Exact equality on this rounding residue pins the order of the float steps; an algebraically
  // equal rewrite of the conversion can change it.
  EXPECT_EQ(back.b, 3.5762787e-07f);
  for (const Eng::Color c : {Eng::Color(0, 0, 1), Eng::Color(0, 1, 0), Eng::Color(0.5f, 0.5f, 0.5f)}) {
    const HslColor hsl = HslColor::FromColor(c);
    const Eng::Color round = hsl.Color();
    EXPECT_TRUE(round.Equals(c)) << round.r << " " << round.g << " " << round.b;
  }
  EXPECT_EQ(HslColor::FromRgb(0.0f, 0.0f, 1.0f).H, 240.0f);
  // With all channels equal the spread is 0, so hue and saturation must come out as 0 and not as 0
  // / 0.
  const HslColor grey = HslColor::FromRgb(0.5f, 0.5f, 0.5f);
  EXPECT_EQ(grey.H, 0.0f);
  EXPECT_EQ(grey.S, 0.0f);
  EXPECT_EQ(grey.L, 0.5f);
  // 128 / 255 is slightly over one half, so the hue is about 60 * 0.502 = 30.12, hence the
  // tolerance.
  const HslColor orange = HslColor::FromRgb(std::uint8_t{255}, std::uint8_t{128}, std::uint8_t{0});
  EXPECT_NEAR(orange.H, 30.0f, 0.2f);
  // Alpha comes first in this argument order; the 255 is red.
  EXPECT_EQ(HslColor::FromArgb(std::uint8_t{0}, std::uint8_t{255}, std::uint8_t{0}, std::uint8_t{0}).A, 0.0f);
  // Fractions outside 0 to 1 are held at the ends of the byte range and do not wrap.
  EXPECT_EQ(HslColor::PctToByte(1.2f), 255);
  EXPECT_EQ(HslColor::PctToByte(-0.3f), 0);
  EXPECT_EQ(HslColor::PctToByte(0.5f), 128);
  // Lightness is capped: 0.5 + 0.7 stops at 1, and 0.5 - 0.7 below stops at 0.
  EXPECT_EQ(red.Lighten(0.7f).L, 1.0f);
  EXPECT_EQ(red.Darken(0.7f).L, 0.0f);
  // Hues past 240 degrees: the red position h + 1/3 passes 1 and comes
  // round to the start, the blue one stays below 1/2. Values worked out in
  // single precision along the steps (h = H / 360, the float thirds).
  struct HueCase {
    float h;
    float r, g, b;
  };
  // At 270 degrees h is 0.75, red sits at 1.0833 - 1 = 0.0833, and six times that is 0.5. At 330
  // blue sits at 0.9167 - 0.3333 = 0.5833, on the falling slope: (0.6667 - 0.5833) * 6 = 0.5.
  const HueCase hues[] = {
      {250.0f, 0.16666674613952637f, 0.0f, 1.0f},
      {270.0f, 0.5000002384185791f, 0.0f, 1.0f},
      {300.0f, 0.9999997615814209f, 0.0f, 1.0f},
      {330.0f, 1.0f, 0.0f, 0.49999988079071045f},
      {359.0f, 1.0f, 0.0f, 0.016666531562805176f},
  };
  for (const HueCase& c : hues) {
    HslColor hsl;
    hsl.H = c.h;
    hsl.S = 1.0f;
    hsl.L = 0.5f;
    // An alpha other than 1 shows that it passes through unchanged.
    hsl.A = 0.75f;
    const Eng::Color rgb = hsl.Color();
    EXPECT_EQ(rgb.r, c.r) << c.h;
    EXPECT_EQ(rgb.g, c.g) << c.h;
    EXPECT_EQ(rgb.b, c.b) << c.h;
    EXPECT_EQ(rgb.a, 0.75f) << c.h;
  }
  // And back: blue the largest with red above green, red the largest with
  // green below blue.
  EXPECT_EQ(HslColor::FromRgb(0.5f, 0.0f, 1.0f).H, 270.0f);
  EXPECT_EQ(HslColor::FromRgb(1.0f, 0.0f, 0.5f).H, 330.0f);
  HslColor set;
  set.SetColor(Eng::Color(0, 0, 1, 0.25f));
  EXPECT_EQ(set.A, 0.25f);
  EXPECT_EQ(set.H, 240.0f);
}

}  // namespace
}  // namespace Quarn
