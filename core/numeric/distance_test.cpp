/*
 * Checks the distance functions mostly with offsets of 3 and 4, whose distance 5 and square 25 are
 * exact, so results can be compared for equality. The cases sit on and beside the limits to pin
 * which comparisons are strict. Others cover negative and zero limits, integer wrapping, and what
 * the output parameters hold after a false result. Some checks reuse the variable left by the one
 * before, so their order matters.
 */
#include <gtest/gtest.h>

#include "core/numeric/distance.h"
#include "core/numeric/test_printers.h"

namespace Quarn {
namespace {

using Eng::Vector2;
using Eng::Vector3;
Scalar2 S2(double x, double y) { return {FInt(x), FInt(y)}; }

TEST(Distance, FloatFormsAndLimits) {
  // The XY offset is (3,4); the z gap of 103 would break the results if z were counted.
  const Vector3 a(1, 2, 3), b(4, 6, -100);
  EXPECT_TRUE(Distance::XYIsLessOrEqual(a, b, 5.0f));
  EXPECT_FALSE(Distance::XYIsLessOrEqual(a, b, 4.99f));
  float d = 0;
  EXPECT_TRUE(Distance::XYIsLessOrEqual(a, b, 5.0f, d));
  EXPECT_EQ(d, 5.0f);
  EXPECT_TRUE(Distance::XYIsMore(a, b, 4.99f));
  // Here y is the ignored axis, 18 apart, and x and z give the distance 5.
  EXPECT_EQ(Distance::GetXZ(Vector3(0, 9, 0), Vector3(3, -9, 4)), 5.0f);
  EXPECT_TRUE(Distance::XZIsLessOrEqual(Vector3(0, 9, 0), Vector3(3, -9, 4), 5.0f));
  EXPECT_FALSE(Distance::XZIsMore(Vector3(0, 9, 0), Vector3(3, -9, 4), 5.0f));
  float sq = 0;
  // Exactly at the limit is not more, yet the squared distance is still reported.
  EXPECT_FALSE(Distance::IsMore(Vector2(0, 0), Vector2(3, 4), 5.0f, sq));
  EXPECT_EQ(sq, 25.0f);
  EXPECT_TRUE(Distance::IsLessOrEqual(Vector2(0, 0), Vector2(3, 4), 5.0f, sq));
  // Only y exceeds the limit, so the second axis must be tested too.
  EXPECT_TRUE(Distance::AnyAxisIsMoreXY(Vector3(0, 0, 0), Vector3(0.5f, 2, 0), 1.0f));
  // y is exactly at the limit and z, 9 apart, is ignored.
  EXPECT_FALSE(Distance::AnyAxisIsMoreXY(Vector3(0, 0, 0), Vector3(0.5f, 1, 9), 1.0f));

  // A negative limit acts as its magnitude when squared...
  EXPECT_TRUE(Distance::XYIsLessOrEqual(a, b, -5.0f));
  EXPECT_TRUE(Distance::IsLessOrEqual(Vector2(0, 0), Vector2(3, 4), -5.0f));
  // ...but not against a returned distance, nor per axis.
  EXPECT_FALSE(Distance::XYIsLessOrEqual(a, a, -1.0f, d));
  EXPECT_TRUE(Distance::AnyAxisIsMoreXY(a, a, -1.0f));
  // Equal points and a limit of 0.
  EXPECT_TRUE(Distance::XYIsLessOrEqual(a, a, 0.0f));
  EXPECT_TRUE(Distance::XZIsLessOrEqual(a, a, 0.0f));
  EXPECT_TRUE(Distance::IsLessOrEqual(Vector2(1, 1), Vector2(1, 1), 0.0f));
  // The strict forms must refuse what the inclusive ones above accept.
  EXPECT_FALSE(Distance::XYIsMore(a, a, 0.0f));
  EXPECT_FALSE(Distance::XZIsMore(a, a, 0.0f));
  EXPECT_FALSE(Distance::IsMore(Vector2(1, 1), Vector2(1, 1), 0.0f));
  EXPECT_TRUE(Distance::SquareIsLessOrEqual(S2(1, 1), S2(1, 1), FInt()));
}

TEST(Distance, PointToSegment) {
  // The foot of the perpendicular is (5,0), inside the segment.
  EXPECT_EQ(Distance::PointToLineDistance(Vector2(0, 0), Vector2(10, 0), Vector2(5, 5)), 5.0f);
  // A segment of no length gives 0 although the point is far from it.
  EXPECT_EQ(Distance::PointToLineDistance(Vector2(1, 1), Vector2(1, 1), Vector2(50, 5)), 0.0f);
  // The projection falls beyond the far end (t = 1.3), so the distance is to (10,0).
  EXPECT_EQ(Distance::PointToLineDistance(Vector2(0, 0), Vector2(10, 0), Vector2(13, 4)), 5.0f);
  // Before the near end (t = -0.3), so the distance is to (0,0).
  EXPECT_EQ(Distance::PointToLineDistance(Vector2(0, 0), Vector2(10, 0), Vector2(-3, -4)), 5.0f);
}

TEST(Distance, IntegerFormsWrap) {
  EXPECT_EQ(Distance::SquareFloat(Integer2(0, 0), Integer2(3, 4)), 25.0f);
  EXPECT_EQ(Distance::Square(Integer2(0, 0), Integer2(3, 4)), FInt(25));
  EXPECT_EQ(Distance::GetFloat(Integer2(0, 0), Integer2(3, 4)), 5.0f);
  EXPECT_EQ(Distance::Get(Integer2(0, 0), Integer2(3, 4)), FInt(5));
  // 65536 squared is 2^32, which wraps to 0 in 32 bits; the next check does the same with the
  // offset's sign reversed.
  EXPECT_EQ(Distance::SquareFloat(Integer2(0, 0), Integer2(65536, 0)), 0.0f);
  EXPECT_EQ(Distance::Square(Integer2(65536, 0), Integer2(0, 0)), FInt(0));
}

TEST(Distance, FixedPointForms) {
  FInt out;
  Distance::Get(S2(0, 0), S2(3, 4), out);
  EXPECT_EQ(out, FInt(5));
  Scalar2 delta;
  // Start and end differ from the origin, so the sign of delta shows it runs from start to end.
  Distance::SquareAndDelta(S2(1, 1), S2(4, 5), out, delta);
  EXPECT_EQ(out, FInt(25));
  EXPECT_EQ(delta, S2(3, 4));
  Distance::Square(S2(1, 1), S2(4, 5), out);
  EXPECT_EQ(out, FInt(25));

  // The squared distance 25 is not below 10.
  FInt running = FInt(10);
  EXPECT_FALSE(Distance::SquareTryGetLess(S2(0, 0), S2(3, 4), running));
  EXPECT_EQ(running, FInt(25));  // overwritten although false
  running = FInt(10);
  EXPECT_FALSE(Distance::SquareTryGetLessOnly(S2(0, 0), S2(3, 4), running));
  EXPECT_EQ(running, FInt(10));  // unchanged
  // 1 + 4 = 5 is below 10, so the minimum moves down to 5.
  EXPECT_TRUE(Distance::SquareTryGetLessOnly(S2(0, 0), S2(1, 2), running));
  EXPECT_EQ(running, FInt(5));
  // The same points again make a tie at 5: the strict form refuses it, the inclusive one accepts
  // it.
  EXPECT_FALSE(Distance::SquareTryGetLessOnly(S2(0, 0), S2(1, 2), running));
  EXPECT_TRUE(Distance::SquareTryGetLessOrEqualOnly(S2(0, 0), S2(1, 2), running));
  EXPECT_TRUE(Distance::SquareTryGetLess(S2(0, 0), S2(1, 1), FInt(3), out));
  EXPECT_EQ(out, FInt(2));
  EXPECT_TRUE(Distance::SquareIsLessOrEqual(S2(0, 0), S2(3, 4), FInt(25), out));
  EXPECT_FALSE(Distance::SquareIsLessOrEqual(S2(0, 0), S2(3, 4), FInt(24)));

  // The square 25 sits on the lower bound here and on the upper bound in the next check; both are
  // inclusive.
  EXPECT_TRUE(Distance::SquareIsInRange(S2(0, 0), S2(3, 4), FInt(25), FInt(30)));
  EXPECT_TRUE(Distance::SquareIsInRange(S2(0, 0), S2(3, 4), FInt(20), FInt(25), out));
  EXPECT_FALSE(Distance::SquareIsInRange(S2(0, 0), S2(3, 4), FInt(26), FInt(30)));
  EXPECT_FALSE(Distance::SquareIsInRange(S2(0, 0), S2(3, 4), FInt(1), FInt(24)));
}

TEST(Distance, ReachingADestination) {
  // The offset shrinks from 10 to 5 in the same direction, so the movement goes on and the new
  // offset is stored.
  Scalar2 last = S2(10, 0);
  EXPECT_FALSE(Distance::IfReachedDestination(S2(5, 0), S2(10, 0), last));
  EXPECT_EQ(last, S2(5, 0));
  // No offset remains, so the dot product is 0.
  EXPECT_TRUE(Distance::IfReachedDestination(S2(10, 0), S2(10, 0), last));
  // One unit past the destination: the offset is (-1,0) and the dot product with (5,0) is -5.
  EXPECT_TRUE(Distance::IfReachedDestination(S2(11, 0), S2(10, 0), last));
  // Neither true result touched the stored offset.
  EXPECT_EQ(last, S2(5, 0));
  // With no previous direction the dot product is 0, which counts as reached even 10 units away.
  Scalar2 zero;
  EXPECT_TRUE(Distance::IfReachedDestination(S2(0, 0), S2(10, 0), zero));
  // Same direction, dot product 10, but the squared distance rises from 1 to 100.
  Scalar2 small = S2(1, 0);
  EXPECT_TRUE(Distance::IfReachedDestination(S2(0, 0), S2(10, 0), small));  // grew
}

}  // namespace
}  // namespace Quarn
