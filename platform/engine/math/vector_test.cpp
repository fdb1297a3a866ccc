/*
 * Pins the arithmetic of the float and integer vector types, with expected values written out as
 * literals. Float vectors are compared through ExpectExact, which goes through Equals, so a change
 * in the order of operations that shifts a last bit can fail a test. The SmoothDamp cases feed
 * position and velocity from one step into the next, so their rows must run in order. The integer
 * cases cover wrapping, truncation, rounding of ties and hashing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/math/vector4.h"
#include "platform/engine/math/vector_int.h"
#include "platform/runtime/exceptions.h"

namespace Eng {
namespace {

// The float nearest to 1/60, used as a fixed step so the spring results don't depend on a clock.
constexpr float kFrame = 0.0166666675f;
constexpr float kInf = std::numeric_limits<float>::infinity();

// Uses Equals and not ==, because == accepts nearby values. The components are streamed since
// EXPECT_TRUE alone would report just "false".
void ExpectExact(Vector2 actual, Vector2 expected) {
  EXPECT_TRUE(actual.Equals(expected)) << "(" << actual.x << ", " << actual.y << ")";
}
void ExpectExact(Vector3 actual, Vector3 expected) {
  EXPECT_TRUE(actual.Equals(expected))
      << "(" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

TEST(Vector, EqualityIsApproximateWhileEqualsIsExact) {
  // The bound is a squared distance below 9.9999994e-11.
  EXPECT_EQ(Vector2::kEpsilonSquared, 9.9999994e-11f);
  EXPECT_TRUE(Vector2(0.0f, 0.0f) == Vector2(9.9999e-6f, 0.0f));
  EXPECT_FALSE(Vector2(0.0f, 0.0f) == Vector2(1e-5f, 0.0f));  // exactly on the bound
  EXPECT_FALSE(Vector2(0.0f, 0.0f).Equals(Vector2(9.9999e-6f, 0.0f)));
  // Near 3 the gap of about 5e-6 squares to about 2.5e-11, under the bound, so == holds while
  // Equals still tells the two apart.
  EXPECT_TRUE(Vector3(1.0f, 2.0f, 3.0f) == Vector3(1.0f, 2.0f, 3.000005f));
  EXPECT_FALSE(Vector3(1.0f, 2.0f, 3.0f).Equals(Vector3(1.0f, 2.0f, 3.000005f)));
  EXPECT_TRUE(Vector3(0.0f, -0.0f, 0.0f).Equals(Vector3::Zero()));
  const float nan = std::nanf("");
  // Equals takes NaN as equal to NaN, whereas the squared distance behind == becomes NaN and fails
  // the comparison.
  EXPECT_TRUE(Vector2(nan, 1.0f).Equals(Vector2(nan, 1.0f)));
  EXPECT_FALSE(Vector2(nan, 1.0f) == Vector2(nan, 1.0f));
  // Since Equals treats 0 and -0 as the same value, their hashes have to match too, or hashed
  // containers would split them.
  EXPECT_EQ(Vector3(0.0f, -0.0f, 1.0f).GetHashCode(), Vector3(-0.0f, 0.0f, 1.0f).GetHashCode());
}

TEST(Vector, NormalisingATinyVectorGivesZero) {
  ExpectExact(Vector2(3.0f, 4.0f).Normalized(), {0.6f, 0.8f});
  ExpectExact(Vector3(0.0f, 3.0f, 4.0f).Normalized(), {0.0f, 0.6f, 0.8f});
  // A length of 1e-5 is still at or below the cut-off and gives zero; 1.1e-5, tested below, is
  // just above it and scales up to full length.
  ExpectExact(Vector3(1e-5f, 0.0f, 0.0f).Normalized(), Vector3::Zero());
  ExpectExact(Vector2(0.0f, 1e-5f).Normalized(), Vector2::Zero());
  ExpectExact(Vector3(1.1e-5f, 0.0f, 0.0f).Normalized(), {1.0f, 0.0f, 0.0f});
  Vector3 v(0.0f, 0.0f, -2.0f);
  v.Normalize();
  ExpectExact(v, Vector3::Back());
  EXPECT_EQ(Vector4(0.0f, 0.0f, 0.0f, 2.0f).Normalized().w, 1.0f);
}

TEST(Vector, AnglesAndProducts) {
  EXPECT_EQ(Vector2::Angle({1.0f, 0.0f}, {0.0f, 1.0f}), 90.0f);
  EXPECT_EQ(Vector2::SignedAngle({1.0f, 0.0f}, {0.0f, 1.0f}), 90.0f);
  EXPECT_EQ(Vector2::SignedAngle({0.0f, 1.0f}, {1.0f, 0.0f}), -90.0f);
  EXPECT_EQ(Vector2::Angle({1.0f, 0.0f}, {-1.0f, 0.0f}), 180.0f);
  // A zero vector has no direction; the angle is defined as 0 instead of dividing by zero.
  EXPECT_EQ(Vector2::Angle({0.0f, 0.0f}, {1.0f, 0.0f}), 0.0f);
  EXPECT_EQ(Vector3::Angle(Vector3::Up(), Vector3::Forward()), 90.0f);
  // Right cross Forward is (0, -1, 0), which points against Up, hence the minus; swapping the two
  // vectors flips the sign.
  EXPECT_EQ(Vector3::SignedAngle(Vector3::Right(), Vector3::Forward(), Vector3::Up()), -90.0f);
  EXPECT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f);
  ExpectExact(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
  EXPECT_EQ(Vector3::Dot({1.0f, 2.0f, 3.0f}, {4.0f, -5.0f, 6.0f}), 12.0f);
  EXPECT_EQ(Vector2::Distance({1.0f, 1.0f}, {4.0f, 5.0f}), 5.0f);
  EXPECT_EQ(Vector3::SqrDistance({1.0f, 1.0f, 1.0f}, {2.0f, 3.0f, 4.0f}), 14.0f);
  ExpectExact(Vector2::Perpendicular({2.0f, 1.0f}), {-1.0f, 2.0f});
  ExpectExact(Vector2::Reflect({1.0f, -1.0f}, {0.0f, 1.0f}), {1.0f, 1.0f});
  // The normal need not have unit length: dot 6 over squared length 4, times 2, gives 3.
  ExpectExact(Vector3::Project({2.0f, 3.0f, 0.0f}, {0.0f, 2.0f, 0.0f}), {0.0f, 3.0f, 0.0f});
  ExpectExact(Vector3::Project({2.0f, 3.0f, 0.0f}, Vector3::Zero()), Vector3::Zero());
  ExpectExact(Vector3::ProjectOnPlane({2.0f, 3.0f, 4.0f}, {0.0f, 5.0f, 0.0f}), {2.0f, 0.0f, 4.0f});
  ExpectExact(Vector3::ClampMagnitude({0.0f, 6.0f, 8.0f}, 5.0f), {0.0f, 3.0f, 4.0f});
  // Already shorter than the limit, so it must come back untouched, without a divide and multiply
  // that could alter bits.
  ExpectExact(Vector2::ClampMagnitude({0.3f, 0.4f}, 5.0f), {0.3f, 0.4f});
}

TEST(Vector, InterpolationAndMoves) {
  ExpectExact(Vector3::Lerp({0.0f, 0.0f, 0.0f}, {10.0f, 20.0f, -4.0f}, 0.25f), {2.5f, 5.0f, -1.0f});
  // t = 3 is clamped to 1 and lands on the end point; LerpUnclamped below follows t = -1 backwards
  // past the start.
  ExpectExact(Vector3::Lerp({0.0f, 0.0f, 0.0f}, {10.0f, 20.0f, -4.0f}, 3.0f), {10.0f, 20.0f, -4.0f});
  ExpectExact(Vector2::LerpUnclamped({0.0f, 0.0f}, {1.0f, 2.0f}, -1.0f), {-1.0f, -2.0f});
  ExpectExact(Vector2::MoveTowards({0.0f, 0.0f}, {3.0f, 4.0f}, 1.0f), {0.6f, 0.8f});
  // The step equals the remaining distance of 5, so the target itself is returned.
  ExpectExact(Vector2::MoveTowards({0.0f, 0.0f}, {3.0f, 4.0f}, 5.0f), {3.0f, 4.0f});
  ExpectExact(Vector3::MoveTowards({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f}, 0.5f),
              {0.0f, 0.0f, 0.5f});
  ExpectExact(Vector3::Min({1.0f, 5.0f, -2.0f}, {3.0f, 4.0f, -1.0f}), {1.0f, 4.0f, -2.0f});
  ExpectExact(Vector3::Max({1.0f, 5.0f, -2.0f}, {3.0f, 4.0f, -1.0f}), {3.0f, 5.0f, -1.0f});
  ExpectExact(Vector3::Scale({1.0f, 2.0f, 3.0f}, {2.0f, 0.5f, -1.0f}), {2.0f, 1.0f, -3.0f});
}

TEST(Vector, SmoothDampMatchesTheSpringStepPerComponent) {
  // 2-D with a speed limit: the change is limited by its length.
  Vector2 v2{0.0f, 0.0f}, vel2{0.0f, 0.0f};
  // Each row holds the position and velocity after one more frame. The limit is 2 * 0.5 = 1 while
  // the target is 5 away, so the offset is shortened to length 1 and both components keep the 3:4
  // ratio.
  const Vector2 rows2[][2] = {{{0.00123661757f, 0.00164884329f}, {0.149690852f, 0.199587807f}},
                              {{0.00480735302f, 0.00640982389f}, {0.280400366f, 0.373867184f}}};
  for (const auto& r : rows2) {
    // vel2 is both input and output; the second row is right only if the first call's velocity is
    // carried over.
    v2 = Vector2::SmoothDamp(v2, {3.0f, 4.0f}, vel2, 0.5f, 2.0f, kFrame);
    ExpectExact(v2, r[0]);
    ExpectExact(vel2, r[1]);
  }
  Vector3 v3{1.0f, 2.0f, 3.0f}, vel3;
  const Vector3 rows3[][2] = {
      {{0.984085679f, 2.02387142f, 2.98010707f}, {-1.8673749f, 2.80106235f, -2.3342185f}},
      {{0.941055179f, 2.08841729f, 2.92631888f}, {-3.26914573f, 4.90371847f, -4.08643198f}}};
  for (const auto& r : rows3) {
    // An infinite speed gives an infinite limit, so the offset is not shortened here.
    v3 = Vector3::SmoothDamp(v3, {-1.0f, 5.0f, 0.5f}, vel3, 0.25f, kInf, kFrame);
    ExpectExact(v3, r[0]);
    ExpectExact(vel3, r[1]);
  }
  // Overshooting stops on the target with zero velocity.
  Vector3 fast{0.0f, 0.0f, 100.0f};
  // At speed 100 the raw step would end near z = 1.5, beyond the target at 1, so the overshoot
  // branch takes over.
  ExpectExact(Vector3::SmoothDamp(Vector3::Zero(), Vector3::Forward(), fast, 0.3f, kInf, kFrame),
              Vector3::Forward());
  ExpectExact(fast, Vector3::Zero());
}

TEST(Vector, ConversionsAndIndexing) {
  const Vector3 v3 = Vector2(1.0f, 2.0f);
  ExpectExact(v3, {1.0f, 2.0f, 0.0f});
  const Vector2 v2 = Vector3(1.0f, 2.0f, 3.0f);
  ExpectExact(v2, {1.0f, 2.0f});
  const Vector4 v4(Vector3(1.0f, 2.0f, 3.0f), 4.0f);
  EXPECT_EQ(v4.w, 4.0f);
  ExpectExact(static_cast<Vector3>(v4), {1.0f, 2.0f, 3.0f});
  Vector3 v(1.0f, 2.0f, 3.0f);
  v[2] = 9.0f;
  EXPECT_EQ(v[2], 9.0f);
  EXPECT_THROW(v[3], System::IndexOutOfRangeException);
  EXPECT_THROW(Vector2()[-1], System::IndexOutOfRangeException);
}

TEST(VectorInt, ArithmeticWrapsAndConversionsRound) {
  const Vector2Int a{3, -4};
  EXPECT_EQ(a + Vector2Int(1, 1), Vector2Int(4, -3));
  EXPECT_EQ(a * 2, Vector2Int(6, -8));
  EXPECT_EQ(-a, Vector2Int(-3, 4));
  EXPECT_EQ(a.SqrMagnitude(), 25);
  EXPECT_EQ(a.Magnitude(), 5.0f);
  EXPECT_EQ(Vector2Int::Distance({0, 0}, {3, 4}), 5.0f);
  // Division truncates toward zero: -7 / 2 is -3, not -4.
  EXPECT_EQ(Vector2Int(7, -7) / 2, Vector2Int(3, -3));
  EXPECT_THROW(Vector2Int(1, 1) / 0, System::DivideByZeroException);
  const int kMax = std::numeric_limits<int>::max();
  // Overflow of a plain signed int is undefined in C++, so the wrap to the minimum is a promise of
  // the vector type itself.
  EXPECT_EQ(Vector2Int(kMax, 0) + Vector2Int(1, 0), Vector2Int(std::numeric_limits<int>::min(), 0));
  // Ties go to the even neighbour: 2.5 becomes 2 and -1.5 becomes -2.
  EXPECT_EQ(Vector2Int::RoundToInt({2.5f, -1.5f}), Vector2Int(2, -2));
  EXPECT_EQ(Vector2Int::FloorToInt({2.5f, -1.5f}), Vector2Int(2, -2));
  EXPECT_EQ(Vector2Int::CeilToInt({2.5f, -1.5f}), Vector2Int(3, -1));
  EXPECT_EQ(Vector3Int::RoundToInt({0.5f, 1.5f, -0.5f}), Vector3Int(0, 2, 0));
  Vector2Int c{10, -10};
  // Clamps in place and per component: 10 drops to 5, -10 rises to 0.
  c.Clamp({0, 0}, {5, 5});
  EXPECT_EQ(c, Vector2Int(5, 0));
  const Vector2 f = Vector2Int(2, 3);
  EXPECT_TRUE(f.Equals({2.0f, 3.0f}));
  EXPECT_EQ(Vector3Int(1, 2, 3) - Vector3Int(1, 1, 1), Vector3Int(0, 1, 2));
  // Pins the mixing formula itself: 1 ^ 8 = 9.
  EXPECT_EQ(Vector2Int(1, 2).GetHashCode(), 1 ^ (2 << 2));
  std::unordered_set<Vector3Int> set{{1, 2, 3}, {1, 2, 3}, {3, 2, 1}};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_THROW(Vector3Int()[3], System::IndexOutOfRangeException);
}

}  // namespace
}  // namespace Eng
