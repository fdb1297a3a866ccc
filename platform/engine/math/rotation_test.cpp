/*
 * Checks quaternions and matrices against turns worked out by hand, often by rotating an axis and
 * seeing where it lands. Computed floats are compared within a tolerance; exact comparison is kept
 * for early exits, copied elements and simple arithmetic. Each test builds its own values, so the
 * tests can run in any order.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/math/quaternion.h"
#include "platform/runtime/exceptions.h"

namespace Eng {
namespace {

// The checks are non-fatal, so one failure still reports the other components. Callers widen the
// tolerance for angles in degrees, since floats near 360 are already about 3e-5 apart.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
  // Right turned 90 about z is up; up turned 90 about x is forward.
  ExpectNear(Quaternion::Euler(90.0f, 0.0f, 90.0f) * Vector3::Right(), Vector3::Forward());
  // Right turned 90 about z is up, which a turn about y leaves alone.
  ExpectNear(Quaternion::Euler(0.0f, 90.0f, 90.0f) * Vector3::Right(), Vector3::Up());
  // The same as composing single-axis turns, y outermost.
  const Quaternion composed = Quaternion::AngleAxis(40.0f, Vector3::Up()) *
                              Quaternion::AngleAxis(25.0f, Vector3::Right()) *
                              Quaternion::AngleAxis(-70.0f, Vector3::Forward());
  // `==` compares the signed dot product, so this requires the same sign as well as the same
  // rotation.
  EXPECT_TRUE(Quaternion::Euler(25.0f, 40.0f, -70.0f) == composed);
  // Single axes turn counter-clockwise seen from the axis' positive end.
  ExpectNear(Quaternion::Euler(0.0f, 0.0f, 90.0f) * Vector3::Right(), Vector3::Up());
  // Positive turns follow the cycle x to y to z to x: about x, up goes to forward; about y,
  // forward goes to right.
  ExpectNear(Quaternion::Euler(90.0f, 0.0f, 0.0f) * Vector3::Up(), Vector3::Forward());
  ExpectNear(Quaternion::Euler(0.0f, 90.0f, 0.0f) * Vector3::Forward(), Vector3::Right());
}

TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
  struct Case {
    Vector3 in, out;
  };
  // The rows cover negative angles, more than one turn and the seam at 180, where atan2 may return
  // either sign. In the vertical rows x = 90 leaves y - z = 20 - 30 = -10, read as 350, and x =
  // -90 leaves y + z = 50.
  const std::vector<Case> cases = {
      {{0.0f, 0.0f, 90.0f}, {0.0f, 0.0f, 90.0f}},
      {{0.0f, 0.0f, -90.0f}, {0.0f, 0.0f, 270.0f}},
      {{0.0f, -30.0f, 0.0f}, {0.0f, 330.0f, 0.0f}},
      {{30.0f, 45.0f, 60.0f}, {30.0f, 45.0f, 60.0f}},
      {{-10.0f, 370.0f, 720.0f}, {350.0f, 10.0f, 0.0f}},
      {{0.0f, 180.0f, 0.0f}, {0.0f, 180.0f, 0.0f}},
      // Looking straight down: z folds into y.
      {{90.0f, 20.0f, 30.0f}, {90.0f, 350.0f, 0.0f}},
      {{-90.0f, 20.0f, 30.0f}, {270.0f, 50.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    // Names the input row, since a failure in the loop would otherwise point to the same line for
    // each case.
    SCOPED_TRACE(testing::Message() << c.in.x << ", " << c.in.y << ", " << c.in.z);
    const Vector3 back = Quaternion::Euler(c.in).EulerAngles();
    ExpectNear(back, c.out, 2e-4f);
    // A result of -0.0001 would pass the tolerance against 0, so the half-open range is checked
    // separately.
    for (float a : {back.x, back.y, back.z}) {
      EXPECT_GE(a, 0.0f);
      EXPECT_LT(a, 360.0f);
    }
  }
  // A rotation about z written as 90 reads back as exactly 90.
  EXPECT_EQ(Quaternion::Euler(0.0f, 0.0f, 90.0f).EulerAngles().z, 90.0f);
  EXPECT_EQ(Quaternion::Euler(0.0f, 0.0f, 45.0f).EulerAngles().z, 45.0f);
  // Starts as all zero; the setter replaces the whole value, so the old contents do not matter.
  Quaternion q;
  q.SetEulerAngles({0.0f, 90.0f, 0.0f});
  EXPECT_EQ(q.EulerAngles().y, 90.0f);
}

TEST(Quaternion, EqualityAngleAndInverse) {
  const Quaternion a = Quaternion::Euler(10.0f, 20.0f, 30.0f);
  const Quaternion minusA{-a.x, -a.y, -a.z, -a.w};
  EXPECT_FALSE(a == minusA);  // the same rotation, but `==` compares the dot product
  EXPECT_TRUE(Quaternion::Identity() == Quaternion::Euler(0.0f, 0.0f, 0.0f));
  EXPECT_FALSE(Quaternion() == Quaternion::Identity());  // zero is not a rotation
  // Exact, because a dot product this close to 1 returns a literal 0.
  EXPECT_EQ(Quaternion::Angle(a, a), 0.0f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0.0f, 90.0f, 0.0f)),
              90.0f, 1e-4f);
  EXPECT_TRUE(a * Quaternion::Inverse(a) == Quaternion::Identity());
  // The brackets make both steps rotate a point, so this tests the point operator rather than the
  // quaternion product.
  ExpectNear(Quaternion::Inverse(a) * (a * Vector3(1.0f, 2.0f, 3.0f)), {1.0f, 2.0f, 3.0f});
  EXPECT_TRUE(Quaternion::Normalize({0.0f, 0.0f, 0.0f, 0.0f}).Equals(Quaternion::Identity()));
  // `a` is const, so this goes through the const overload, which forwards to the throwing switch.
  EXPECT_THROW(a[4], System::IndexOutOfRangeException);
}

// Equals compares every component exactly (NaN equals NaN), unlike `==`.
TEST(Quaternion, EqualsComparesEachComponentExactly) {
  const Quaternion q{0.1f, 0.2f, 0.3f, 0.9f};
  EXPECT_TRUE(q.Equals(Quaternion{0.1f, 0.2f, 0.3f, 0.9f}));
  // Each row changes a single component, so leaving one out of the comparison would fail. The last
  // differs by only about 1e-7, well inside what `==` accepts.
  const Quaternion differing[] = {{0.0f, 0.2f, 0.3f, 0.9f},
                                  {0.1f, 0.25f, 0.3f, 0.9f},
                                  {0.1f, 0.2f, -0.3f, 0.9f},
                                  {0.1f, 0.2f, 0.3f, 0.8999999f}};
  for (const auto& other : differing) {
    EXPECT_FALSE(q.Equals(other)) << other.x << " " << other.y << " " << other.z << " " << other.w;
    EXPECT_FALSE(other.Equals(q));
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The extra brackets keep the macro from splitting its argument at the commas inside the braces.
  EXPECT_TRUE((Quaternion{nan, 0.0f, 0.0f, 1.0f}).Equals({nan, 0.0f, 0.0f, 1.0f}));
  EXPECT_FALSE((Quaternion{0.0f, 0.0f, nan, 1.0f}).Equals({0.0f, 0.0f, 0.0f, 1.0f}));
}

TEST(Quaternion, AngleAxisAndBack) {
  // The axis has length 2 on purpose: it must come back as a unit vector, with the angle
  // unaffected.
  const Quaternion q = Quaternion::AngleAxis(120.0f, {0.0f, 0.0f, 2.0f});
  float angle = 0.0f;
  Vector3 axis;
  q.ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 120.0f, 1e-4f);
  ExpectNear(axis, Vector3::Forward());
  Quaternion::Identity().ToAngleAxis(angle, axis);
  // For the identity w is 1, so the angle is exactly 0 and the axis falls back to x.
  EXPECT_EQ(angle, 0.0f);
  EXPECT_TRUE(axis.Equals(Vector3::Right()));
  EXPECT_TRUE(Quaternion::AngleAxis(30.0f, Vector3::Zero()).Equals(Quaternion::Identity()));
}

TEST(Quaternion, LookAndFromToRotations) {
  const Quaternion look = Quaternion::LookRotation(Vector3::Right());
  ExpectNear(look * Vector3::Forward(), Vector3::Right());
  ExpectNear(look * Vector3::Up(), Vector3::Up());
  // This up vector is already at right angles to forward, so +y must land exactly on its
  // direction, a 45-degree roll.
  const Quaternion tilted = Quaternion::LookRotation({0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f});
  ExpectNear(tilted * Vector3::Up(), Vector3(1.0f, 1.0f, 0.0f).Normalized());
  EXPECT_TRUE(Quaternion::LookRotation(Vector3::Zero()).Equals(Quaternion::Identity()));
  // Up parallel to forward: still turns +z onto forward.
  ExpectNear(Quaternion::LookRotation(Vector3::Up(), Vector3::Up()) * Vector3::Forward(),
             Vector3::Up());
  // Lengths 2 and 3 show that only the directions count.
  ExpectNear(Quaternion::FromToRotation({2.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f}) * Vector3::Right(),
             Vector3::Up());
  // Opposite vectors along x reach the half-turn branch and its second choice of helper axis.
  ExpectNear(Quaternion::FromToRotation(Vector3::Right(), Vector3::Left()) * Vector3::Right(),
             Vector3::Left());
  EXPECT_TRUE(Quaternion::FromToRotation(Vector3::Up(), Vector3::Up()).Equals(
      Quaternion::Identity()));
}

TEST(Quaternion, Interpolations) {
  const Quaternion from = Quaternion::Identity();
  const Quaternion to = Quaternion::Euler(0.0f, 90.0f, 0.0f);
  EXPECT_NEAR(Quaternion::Slerp(from, to, 0.5f).EulerAngles().y, 45.0f, 1e-4f);
  // The factor 2 is clamped to 1, so the result stops at 90.
  EXPECT_NEAR(Quaternion::Slerp(from, to, 2.0f).EulerAngles().y, 90.0f, 1e-4f);
  // Unclamped, the half angle of 45 gives weights -1 and 1.414, so w = 0 and y = 1: a half turn.
  EXPECT_NEAR(Quaternion::SlerpUnclamped(from, to, 2.0f).EulerAngles().y, 180.0f, 1e-3f);
  // Lerp matches Slerp at the midpoint by symmetry; at other fractions between the ends the angles
  // differ.
  EXPECT_NEAR(Quaternion::Lerp(from, to, 0.5f).EulerAngles().y, 45.0f, 1e-4f);
  EXPECT_NEAR(Quaternion::Lerp(from, to, -1.0f).EulerAngles().y, 0.0f, 1e-4f);
  // Both interpolations take the shorter way when the signs differ.
  const Quaternion negTo{-to.x, -to.y, -to.z, -to.w};
  EXPECT_NEAR(Quaternion::Lerp(from, negTo, 0.5f).EulerAngles().y, 45.0f, 1e-4f);
  EXPECT_NEAR(Quaternion::Slerp(from, negTo, 0.5f).EulerAngles().y, 45.0f, 1e-4f);
  EXPECT_NEAR(Quaternion::RotateTowards(from, to, 30.0f).EulerAngles().y, 30.0f, 1e-3f);
  // A step of 100 exceeds the 90 degrees left, so the fraction is capped at 1 and the turn ends on
  // `to`.
  EXPECT_TRUE(Quaternion::RotateTowards(from, to, 100.0f) == to);
}

TEST(Matrix4x4, LayoutIsColumnMajor) {
  Matrix4x4 m;
  // Each element holds its own index, so a value tells where it is stored: (2, 3) must read 2 + 4
  // * 3 = 14.
  for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i);
  EXPECT_EQ(m.m10, 1.0f);
  EXPECT_EQ(m.m01, 4.0f);
  EXPECT_EQ(m(2, 3), 14.0f);
  EXPECT_TRUE(m.GetColumn(1).Equals({4.0f, 5.0f, 6.0f, 7.0f}));
  EXPECT_TRUE(m.GetRow(1).Equals({1.0f, 5.0f, 9.0f, 13.0f}));
  EXPECT_TRUE(m.Transpose().GetColumn(1).Equals({1.0f, 5.0f, 9.0f, 13.0f}));
  m.SetRow(0, {9.0f, 9.0f, 9.0f, 9.0f});
  EXPECT_EQ(m.m03, 9.0f);
  EXPECT_THROW(m[16], System::IndexOutOfRangeException);
  EXPECT_THROW(m(0, 4), System::IndexOutOfRangeException);
}

TEST(Matrix4x4, TrsTransformsPointsAndVectors) {
  const Vector3 position{1.0f, 2.0f, 3.0f};
  const Quaternion rotation = Quaternion::Euler(0.0f, 0.0f, 90.0f);
  // Three different factors make a mix-up of axes show in the results.
  const Vector3 scale{2.0f, 3.0f, 4.0f};
  const Matrix4x4 m = Matrix4x4::TRS(position, rotation, scale);
  // (1, 0, 0) scaled to (2, 0, 0), turned to (0, 2, 0), moved.
  ExpectNear(m.MultiplyPoint3x4(Vector3::Right()), {1.0f, 4.0f, 3.0f});
  // The bottom row of a TRS matrix is (0, 0, 0, 1), so w is 1 and the divide changes nothing.
  ExpectNear(m.MultiplyPoint(Vector3::Right()), {1.0f, 4.0f, 3.0f});
  ExpectNear(m.MultiplyVector(Vector3::Right()), {0.0f, 2.0f, 0.0f});
  EXPECT_TRUE(m.GetPosition().Equals(position));
  EXPECT_TRUE(m.Rotation() == rotation);
  EXPECT_TRUE(m == Matrix4x4::Translate(position) * Matrix4x4::Rotate(rotation) *
                       Matrix4x4::Scale(scale));
  // The inverse undoes it; a singular matrix inverts to zero.
  ExpectNear(m.Inverse().MultiplyPoint3x4({1.0f, 4.0f, 3.0f}), Vector3::Right());
  EXPECT_TRUE(m * m.Inverse() == Matrix4x4::Identity());
  // A rotation has determinant 1, which leaves the product of the scales, 2 * 3 * 4.
  EXPECT_NEAR(m.Determinant(), 24.0f, 1e-4f);
  // Flattening y makes the determinant 0, so there is no inverse to compute.
  EXPECT_TRUE(Matrix4x4::Scale({1.0f, 0.0f, 1.0f}).Inverse().Equals(Matrix4x4::Zero()));
  EXPECT_TRUE(Matrix4x4::Identity().IsIdentity());
  EXPECT_FALSE(m.IsIdentity());
}

TEST(Matrix4x4, ProjectiveDivideAndLerp) {
  Matrix4x4 m = Matrix4x4::Identity();
  m.m33 = 2.0f;  // w = 2 for every point
  EXPECT_TRUE(m.MultiplyPoint({2.0f, 4.0f, 6.0f}).Equals({1.0f, 2.0f, 3.0f}));
  // Ignoring the bottom row also ignores m33, so the same point is not halved here.
  EXPECT_TRUE(m.MultiplyPoint3x4({2.0f, 4.0f, 6.0f}).Equals({2.0f, 4.0f, 6.0f}));
  const Matrix4x4 half = Matrix4x4::Lerp(Matrix4x4::Zero(), Matrix4x4::Identity(), 0.5f);
  EXPECT_EQ(half.m00, 0.5f);
  EXPECT_EQ(half.m01, 0.0f);
  // Without the clamp a factor of 7 would give 7 here.
  EXPECT_EQ(Matrix4x4::Lerp(Matrix4x4::Zero(), Matrix4x4::Identity(), 7.0f).m33, 1.0f);
  // The fourth component 1 is what lets the translation column add to the result.
  const Vector4 v = Matrix4x4::Translate({1.0f, 1.0f, 1.0f}) * Vector4(1.0f, 2.0f, 3.0f, 1.0f);
  EXPECT_TRUE(v.Equals({2.0f, 3.0f, 4.0f, 1.0f}));
}

}  // namespace
}  // namespace Eng
