/*
 * Checks the segment, line, circle and ray functions against small figures with known answers,
 * including the borderline cases: exact touching, parallel lines, segments of no length and
 * complete misses. Float results are compared with a tolerance, except where two outputs must be
 * identical, and fixed-point results exactly. The circle test reuses its output variables from
 * case to case, so it also shows that old values get overwritten.
 */
#include "engine/geometry/intersection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_test_support.h"

namespace Quarn::Engine {
namespace {

using Eng::Vector2;
using Result = Intersection::CircleResult;

TEST(IntersectionTest, DistanceToSegmentAndPointInLine) {
  struct Case {
    Vector2 pt, p1, p2;
    float distance;
    Vector2 closest;
  };
  const Case cases[] = {
      {{0, 1}, {-1, 0}, {1, 0}, 1, {0, 0}},
      {{3, 0}, {-1, 0}, {1, 0}, 2, {1, 0}},
      {{-4, 3}, {-1, 0}, {1, 0}, std::sqrt(18.0f), {-1, 0}},
      {{3, 4}, {0, 0}, {0, 0}, 5, {0, 0}},  // a degenerate segment
  };
  for (const Case& c : cases) {
    Vector2 closest;
    EXPECT_FLOAT_EQ(Intersection::FindDistanceToSegment(c.pt, c.p1, c.p2, closest), c.distance);
    EXPECT_TRUE(closest.Equals(c.closest));
  }
  EXPECT_TRUE(Intersection::PointInLine({0, 1}, {-1, 0}, {1, 0}, 2));  // exactly half the width
  EXPECT_FALSE(Intersection::PointInLine({0, 1.01f}, {-1, 0}, {1, 0}, 2));
}

TEST(IntersectionTest, FixedPointLineCrossing) {
  // Small whole numbers are exact in fixed point, which allows the plain equality checks below.
  auto s = [](int x, int y) { return Scalar2(FInt(x), FInt(y)); };
  Scalar2 p = Intersection::LineIntersectionPoint(s(0, 0), s(2, 2), s(0, 2), s(2, 0));
  EXPECT_EQ(p.X, FInt(1));
  EXPECT_EQ(p.Y, FInt(1));
  try {
    Intersection::LineIntersectionPoint(s(0, 0), s(1, 1), s(0, 1), s(1, 2));
    // Reached when nothing was thrown, so a missing exception cannot pass unnoticed.
    FAIL();
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "Lines are parallel");
  }
  // Both pairs lie on the same line y = x; identical lines throw just as parallel ones do.
  EXPECT_THROW(Intersection::LineIntersectionPoint(s(0, 0), s(1, 1), s(2, 2), s(3, 3)), System::Exception);
}

TEST(IntersectionTest, SegmentsCrossOrTouch) {
  EXPECT_TRUE(Intersection::FasterLineSegmentIntersection({0, 0}, {2, 0}, {1, -1}, {1, 1}));
  // The shared point (1, 0) is the end of the first segment and the start of the second: positions
  // 1 and 0, both still inside the inclusive range.
  EXPECT_TRUE(Intersection::FasterLineSegmentIntersection({0, 0}, {1, 0}, {1, 0}, {2, 1}));
  EXPECT_FALSE(Intersection::FasterLineSegmentIntersection({0, 0}, {2, 0}, {1, 0}, {3, 0}));  // collinear
  // The crossing would lie at position 2 on the first segment, beyond its end at 1.
  EXPECT_FALSE(Intersection::FasterLineSegmentIntersection({0, 0}, {1, 0}, {2, -1}, {2, 1}));
  // The other orientation (negative denominator).
  EXPECT_TRUE(Intersection::FasterLineSegmentIntersection({1, -1}, {1, 1}, {0, 0}, {2, 0}));
}

TEST(IntersectionTest, CircleCircleAnglesAndPoints) {
  float a1, a2, b1, b2;
  EXPECT_EQ(Intersection::CircleCircle({0, 0}, 1, {1, 0}, 1, a1, a2, b1, b2), Result::Yes);
  // With both radii and the distance equal to 1, the centres and a meeting point form an
  // equilateral triangle. The angle is 0 - pi / 3, which wraps to 5 * pi / 3.
  EXPECT_FLOAT_EQ(a1, 5.2359886f);
  EXPECT_FLOAT_EQ(a2, 1.0471976f);
  EXPECT_FLOAT_EQ(b1, 2.0943952f);
  EXPECT_FLOAT_EQ(b2, 4.1887903f);
  Vector2 i1, i2;
  EXPECT_EQ(Intersection::CircleCircle({0, 0}, 1, {1, 0}, 1, i1, i2), Result::Yes);
  EXPECT_NEAR(i1.x, 0.5f, 1e-6f);
  EXPECT_NEAR(i1.y, -0.8660254f, 1e-6f);
  EXPECT_NEAR(i2.x, 0.5f, 1e-6f);
  EXPECT_NEAR(i2.y, 0.8660254f, 1e-6f);

  struct Case {
    Vector2 ca;
    float ra;
    Vector2 cb;
    float rb;
    Result result;
  };
  const Case others[] = {
      {{0, 0}, 3, {0.5f, 0}, 1, Result::ContainsB},
      {{0.5f, 0}, 1, {0, 0}, 3, Result::ContainsA},
      {{0, 0}, 1, {0, 0}, 1, Result::Coincide},
      {{0, 0}, 1, {3, 0}, 1, Result::No},
  };
  for (const Case& c : others) {
    EXPECT_EQ(Intersection::CircleCircle(c.ca, c.ra, c.cb, c.rb, a1, a2, b1, b2), c.result);
    // The four angles still hold numbers from the Yes case when the loop starts, so NaN here
    // proves they were written again.
    EXPECT_TRUE(std::isnan(a1) && std::isnan(a2) && std::isnan(b1) && std::isnan(b2));
    EXPECT_EQ(Intersection::CircleCircle(c.ca, c.ra, c.cb, c.rb, i1, i2), c.result);
    EXPECT_TRUE(std::isnan(i1.x) && std::isnan(i1.y) && std::isnan(i2.x) && std::isnan(i2.y));
  }

  // Touching circles meet at one angle.
  EXPECT_EQ(Intersection::CircleCircle({0, 0}, 1, {2, 0}, 1, a1, a2, b1, b2), Result::Yes);
  // At a distance equal to the sum of the radii the triangle is flat and its angle at the centre
  // is zero, so adding and subtracting it agree exactly.
  EXPECT_EQ(a1, a2);
  EXPECT_EQ(b1, b2);
}

TEST(IntersectionTest, RayLeavingACircle) {
  EXPECT_TRUE(Intersection::RayInnerCircle({0, 0}, {1, 0}, {0, 0}, 2).Equals(Vector2(2, 0)));
  // The start lies outside the circle, yet the result is the far crossing at +sqrt(3), not the
  // entry at -sqrt(3).
  EXPECT_TRUE(Intersection::RayInnerCircle({-5, 1}, {1, 0}, {0, 0}, 2).Equals(Vector2(std::sqrt(3.0f), 1)));
  // The line passes 5 from the centre of a circle of radius 2, so the root is taken of 4 - 25.
  Vector2 miss = Intersection::RayInnerCircle({0, 5}, {1, 0}, {0, 0}, 2);
  EXPECT_TRUE(std::isnan(miss.x) && std::isnan(miss.y));
}

}  // namespace
}  // namespace Quarn::Engine
