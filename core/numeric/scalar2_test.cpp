/*
 * Pins the fixed-point vectors and their helpers, largely by exact raw values, so that a change in
 * rounding shows up as a failure. Inputs come from Raw, where single raw units matter, or from S2
 * for readable decimals. Seeded random directions are checked against a second generator replaying
 * the same draws, and the last test fixes the byte layout in the stream. The tests share no
 * objects; two of them set up an engine Device for their own scope.
 */
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/numeric/fast_random.h"
#include "core/numeric/scalar2.h"
#include "core/numeric/scalar2_util.h"
#include "core/numeric/test_printers.h"
#include "core/serialization/byte_buffer_stream.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace Quarn {

namespace {

// One raw unit is 1/32768, so this reaches values that decimal literals would only hit by
// rounding.
FInt Raw(std::int64_t r) { return FInt::FromRaw(r); }
Scalar2 S2(double x, double y) { return {FInt(x), FInt(y)}; }

TEST(Scalar2, ConstantsFollowTheirDerivations) {
  // 32768 / 1001 is 32.7 and the division truncates, which gives raw 32.
  EXPECT_EQ(Scalar2::VerySmallEpsilon, 1 / FInt(1001));
  EXPECT_EQ(Scalar3::VerySmallEpsilon, Raw(32));
  EXPECT_EQ(Scalar2Util::Pi, FInt::Create(3.141593f));
  EXPECT_EQ(Scalar2Util::PiOver2, FInt::Create(1.570796f));
  EXPECT_EQ(Scalar2Util::PiOver4, FInt::Create(0.7853982f));
  EXPECT_EQ(Scalar2Util::TwoPi, Scalar2Util::Pi * 2);
  EXPECT_EQ(Scalar2Util::RadiansPerDegree, Scalar2Util::TwoPi / 360);
  EXPECT_EQ(Scalar2Util::DegreesPerRadian, 360 / Scalar2Util::TwoPi);
  EXPECT_EQ(Scalar2Util::Angle270, Scalar2Util::Pi + Scalar2Util::PiOver2);
  // TwoPi is raw 205888, and 205888 / 360 = 571.9 is cut to 571.
  EXPECT_EQ(Scalar2Util::RadiansPerDegree.RawValue, 571);
  EXPECT_EQ(Scalar2Util::DegreesPerRadian.RawValue, 1877462);
}

TEST(Scalar2, LengthAndNormalisation) {
  struct Case {
    Scalar2 v;
    std::int64_t lengthSquare, length;
    Scalar2 normalized;
  };
  // The first two rows straddle the smallest measurable length. 181 * 181 = 32761 is below 32768,
  // so the square is 0 and the vector normalises to zero. 182 * 182 = 33124 leaves raw 1, whose
  // root is raw 181. That is well above the epsilon, and the result comes out slightly longer than
  // 1. In the third row 3/5 and 4/5 truncate to 19660 and 26214.
  const std::vector<Case> cases = {
      {{Raw(181), Raw(0)}, 0, 0, {}},
      {{Raw(182), Raw(0)}, 1, 181, {Raw((182LL << 15) / 181), Raw(0)}},
      {S2(3, 4), 25 << 15, 5 << 15, {Raw(19660), Raw(26214)}},
      {S2(0, 0), 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v.ToString());
    EXPECT_EQ(c.v.LengthSquare().RawValue, c.lengthSquare);
    EXPECT_EQ(c.v.Length().RawValue, c.length);
    EXPECT_EQ(c.v.Normalized(), c.normalized);
    Scalar2 n = c.v;
    // Starts from a value that no row expects, so a Normalize that failed to write magnitude would
    // be noticed.
    FInt magnitude = FInt(99);
    n.Normalize(magnitude);
    EXPECT_EQ(n, c.normalized);
    EXPECT_EQ(magnitude.RawValue, c.length);
  }
  const Scalar2 v = S2(3, 4);
  (void)v.Normalized();
  EXPECT_EQ(v, S2(3, 4));  // the copy is normalised, not the vector

  // IsZero looks at X and Y alone while Length counts Z, so this vector is "zero" with length 5.
  Scalar3 z{FInt(0), FInt(0), FInt(5)};
  EXPECT_TRUE(z.IsZero());
  EXPECT_EQ(z.Length(), FInt(5));
  Scalar3 three{FInt(1), FInt(2), FInt(3)};
  Scalar3 m = three;
  // Multiply leaves Z at 3, whereas operator* further down scales it to 6. Replacing one by the
  // other changes results.
  m.Multiply(2);
  EXPECT_EQ(m, (Scalar3{FInt(2), FInt(4), FInt(3)}));
  EXPECT_EQ(three * FInt(2), (Scalar3{FInt(2), FInt(4), FInt(6)}));
  Scalar3 l{FInt(0), FInt(3), FInt(4)};
  l.SetLength(FInt(10));
  EXPECT_EQ(l, (Scalar3{FInt(0), FInt(6), FInt(8)}));
}

TEST(Scalar2, ZeroLengthScalar3SetLengthStaysZero) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  Scalar3 zero;
  // The length here is 0, so this relies on FInt division giving 0 for a zero divisor.
  zero.SetLength(FInt(3));
  EXPECT_EQ(zero, Scalar3());
}

TEST(Scalar2, ArithmeticAndOrientation) {
  EXPECT_EQ(S2(1, 2) + S2(3, 4), S2(4, 6));
  EXPECT_EQ(S2(1, 2) - FInt(1), S2(0, 1));
  EXPECT_EQ(FInt(2) * S2(1, -2), S2(2, -4));
  EXPECT_EQ(S2(3, 6) / FInt(3), S2(1, 2));
  EXPECT_EQ(S2(1, 2).Left(), S2(-2, 1));
  EXPECT_EQ(S2(1, 2).Right(), S2(2, -1));
  Scalar2 d = S2(4, 6);
  d.Divide(2);
  EXPECT_EQ(d, S2(2, 3));
  // The same point and axis go through both functions: the X version turns the point by a quarter,
  // the Y version returns it unchanged.
  EXPECT_EQ(Scalar2::OrientOnXAxis(S2(1, 2), S2(0, 1)), S2(-2, 1));
  EXPECT_EQ(Scalar2::OrientOnYAxis(S2(1, 2), S2(0, 1)), S2(1, 2));
  // The Z inputs 7 and 9 must not reach the result, whose Z is 0.
  EXPECT_EQ(Scalar3::OrientOnXAxis(Scalar3{FInt(1), FInt(2), FInt(7)}, Scalar3{FInt(0), FInt(1), FInt(9)}),
            (Scalar3{FInt(-2), FInt(1), FInt(0)}));
  EXPECT_EQ(Scalar2(Integer2(3, -4)), S2(3, -4));
  EXPECT_EQ(static_cast<Scalar2>(Scalar3{FInt(1), FInt(2), FInt(3)}), S2(1, 2));
  // 1.5 and -2 are exact in both FInt and float, so the comparison needs no tolerance.
  EXPECT_TRUE(static_cast<Eng::Vector2>(S2(1.5, -2)).Equals(Eng::Vector2(1.5f, -2.0f)));
  EXPECT_TRUE(S2(1.5, -2).ToVectorXZ(7).Equals(Eng::Vector3(1.5f, 7.0f, -2.0f)));
  const Scalar3 s3{FInt(1), FInt(2), FInt(3)};
  EXPECT_TRUE(s3.ToVectorXZY().Equals(Eng::Vector3(1, 3, 2)));
  EXPECT_TRUE(s3.ToVectorXZ().Equals(Eng::Vector2(1, 2)));
  EXPECT_TRUE(static_cast<Eng::Vector3>(s3).Equals(Eng::Vector3(1, 2, 0)));
  EXPECT_EQ(Scalar3Util::ToScalar3XZY(Eng::Vector3(1, 2, 3)), (Scalar3{FInt(1), FInt(3), FInt(2)}));
}

TEST(Scalar2, EqualityAndHash) {
  EXPECT_EQ(S2(1, 2).GetHashCode(),
            static_cast<std::int32_t>((static_cast<std::uint32_t>(FInt(1).GetHashCode()) * 397u) ^
                                      static_cast<std::uint32_t>(FInt(2).GetHashCode())));
  EXPECT_TRUE(S2(1, 2).Equals(std::any(S2(1, 2))));
  // The held Scalar3 has the same X and Y, so only its type makes it unequal.
  EXPECT_FALSE(S2(1, 2).Equals(std::any(Scalar3(S2(1, 2)))));
  // 0.0001 is about 3 raw units, enough to tell the two apart.
  EXPECT_FALSE(S2(1, 2) == S2(1, 2.0001));
}

TEST(Scalar2Util, Angles) {
  // A counter-clockwise quarter turn is negative and the reverse positive; 51472 is Pi / 2 in raw
  // units.
  EXPECT_EQ(Scalar2Util::SignedAngle(S2(1, 0), S2(0, 1)).RawValue, -51472);
  EXPECT_EQ(Scalar2Util::SignedAngle(S2(0, 1), S2(1, 0)).RawValue, 51472);
  EXPECT_EQ(Scalar2Util::SignedAngle(S2(1, 0), S2(1, 0)).RawValue, 0);
  // Not unit vectors: the dot product is clamped, never NaN.
  EXPECT_EQ(Scalar2Util::SignedAngle(S2(2, 0), S2(3, 0)).RawValue, 0);
  EXPECT_FLOAT_EQ(Scalar2Util::Angle(S2(1, 0), S2(0, 1)), 1.5707964f);
  // The dot product is 4 and is clamped to 1, hence angle 0.
  EXPECT_EQ(Scalar2Util::Angle(S2(2, 0), S2(2, 0)), 0.0f);
  EXPECT_EQ(Scalar2Util::PositiveRadAngle(0.0f), 6.2831855f);
  EXPECT_EQ(Scalar2Util::PositiveRadAngle(-1.0f), 5.2831855f);
  EXPECT_EQ(Scalar2Util::PositiveRadAngle(1.0f), 1.0f);
  // PiOver2 is itself rounded, so its cosine is not exactly 0, but it lies under half a raw unit
  // and rounds to 0.
  const Scalar2 r = Scalar2Util::Rotate(S2(1, 0), Scalar2Util::PiOver2);
  EXPECT_EQ(r.X.RawValue, 0);
  EXPECT_EQ(r.Y.RawValue, 32768);
  const Scalar2 a = Scalar2Util::AngleToVectorX(FInt(0));
  EXPECT_EQ(a, S2(1, 0));
}

TEST(Scalar2Util, AreasArcsAndClamps) {
  EXPECT_TRUE(Scalar2Util::AABRContains(S2(1, 0), S2(0, 0), S2(1, 1)));
  EXPECT_FALSE(Scalar2Util::AABRContains(S2(1.01, 0), S2(0, 0), S2(1, 1)));
  // The quarter between (1, 0) and (0, 1) turning counter-clockwise.
  EXPECT_TRUE(Scalar2Util::IsInsideArc(S2(1, 1), S2(0, 0), S2(1, 0), S2(0, 1)));
  EXPECT_FALSE(Scalar2Util::IsInsideArc(S2(-1, -1), S2(0, 0), S2(1, 0), S2(0, 1)));
  // The point lies on the start ray, where the cross product is 0, so the strict comparison
  // excludes it.
  EXPECT_FALSE(Scalar2Util::IsInsideArc(S2(1, 0), S2(0, 0), S2(1, 0), S2(0, 1)));
  EXPECT_EQ(Scalar2Util::Clamp(S2(5, -5), S2(0, 0), S2(3, 3)), S2(3, 0));
  // Min and Max work in place, so the second call starts from (1, -5), the result of the first.
  Scalar2 v = S2(5, -5);
  Scalar2Util::Min(v, S2(1, 1));
  EXPECT_EQ(v, S2(1, -5));
  Scalar2Util::Max(v, S2(0, 0));
  EXPECT_EQ(v, S2(1, 0));
  EXPECT_EQ(Scalar2Util::Lerp(S2(0, 10), S2(10, 20), FInt(0.5)), S2(5, 15));
  Scalar2 dir;
  // The difference is (3, 4), so the expected raw values match the 3-4-5 row of the normalisation
  // table.
  Scalar2Util::Direction(S2(1, 1), S2(4, 5), dir);
  EXPECT_EQ(dir, (Scalar2{Raw(19660), Raw(26214)}));
  EXPECT_EQ(Scalar2Util::ToScalar2(Side::None), Scalar2());
  EXPECT_EQ(Scalar2Util::ToScalar2(Side::Left), S2(-1, 0));
  EXPECT_EQ(Scalar2Util::ToScalar2(Side::Top), S2(0, 1));
}

TEST(Scalar2Util, RandomDirections) {
  FastRandom a(5), b(5);
  Scalar2 d;
  Scalar2Util::RandomDirection(a, d);
  // Braced initialisers are evaluated left to right, so X gets the first draw as in
  // RandomDirection. Constructor parentheses would leave the order open.
  Scalar2 expected{b.NextScalar(FInt(-1), FInt(1)), b.NextScalar(FInt(-1), FInt(1))};
  expected.Normalize();
  EXPECT_EQ(d, expected);
  Eng::Device device;
  Eng::Device::Scope scope(device);
  Scalar2 e;
  Scalar2Util::RandomDirection(e);
  const FInt len = e.Length();
  // The tolerance covers rounding in the division and in the length; the engine's draw itself is
  // not predicted here.
  EXPECT_NEAR(len.Double(), 1.0, 0.01);
}

TEST(Scalar2Util, TextForms) {
  EXPECT_EQ(Scalar2Util::Parse("1.5|-2"), S2(1.5, -2));
  EXPECT_THROW(Scalar2Util::Parse("1.5"), System::IndexOutOfRangeException);
  // A surplus third part is ignored, while a missing second one throws.
  EXPECT_EQ(Scalar2Util::Parse("1.5|2|7"), S2(1.5, 2));
  EXPECT_THROW(Scalar2Util::Parse("1.5||2"), System::FormatException);  // empty part kept
  EXPECT_THROW(Scalar2Util::Parse("a|2"), System::FormatException);
  EXPECT_EQ(Scalar3Util::Parse("1|2"), (Scalar3{FInt(1), FInt(2), FInt(0)}));
  EXPECT_EQ(Scalar3Util::Parse("1|2|3"), (Scalar3{FInt(1), FInt(2), FInt(3)}));
  EXPECT_EQ(S2(1.5, -2).ToString(), "1.5|-2");
  EXPECT_EQ(S2(1.5, -2).Value(), "1.5|-2");
  EXPECT_EQ((Scalar3{FInt(1), FInt(0.25), FInt(-3)}).ToString(), "1|0.25|-3");
  EXPECT_EQ(Scalar2Util::ToByteString(S2(1, -1)), "32768|-32768");
  // Leading and doubled separators are skipped in this form, though the plain Parse above rejects
  // an empty part.
  EXPECT_EQ(Scalar2Util::ParseFromByteString("|32768||-32768"), S2(1, -1));
  EXPECT_THROW(Scalar2Util::ParseFromByteString("32768"), System::IndexOutOfRangeException);
  EXPECT_THROW(Scalar2Util::ParseFromByteString("1.5|2"), System::FormatException);
  // 1065353216 is the bit pattern of 1.0f, -1082130432 of -1.0f.
  EXPECT_EQ(Scalar2Util::ParseFromByteStringFloat("1065353216|-1082130432"), S2(1, -1));

  // "bad" holds an int, which must throw a cast error, whereas an absent key quietly gives the
  // zero vector.
  std::unordered_map<std::string, std::any> json{{"pos", std::string("2|3")}, {"bad", 5}};
  EXPECT_EQ(Scalar2Util::GetScalar2(json, "pos"), S2(2, 3));
  EXPECT_EQ(Scalar2Util::GetScalar2(json, "missing"), Scalar2());
  EXPECT_THROW(Scalar2Util::GetScalar2(json, "bad"), System::InvalidCastException);
  // The lookup also accepts an ordered map.
  std::map<std::string, std::any> ordered{{"p", std::string("1|2|3")}};
  EXPECT_EQ(Scalar3Util::GetScalar3(ordered, "p"), (Scalar3{FInt(1), FInt(2), FInt(3)}));
}

TEST(ScalarChecker, AccumulatesAndDropsTheExcess) {
  ScalarChecker c = ScalarChecker::One();
  // Raw 13107 is about 0.4. Two additions reach 26214, below 32768; the third makes 39321, which
  // reports and discards the excess 6553.
  EXPECT_FALSE(c.CheckElasped(Raw(13107)));
  EXPECT_FALSE(c.CheckElasped(Raw(13107)));
  EXPECT_TRUE(c.CheckElasped(Raw(13107)));
  EXPECT_EQ(c.Value, FInt());
  c.CheckElasped(FInt(0.5));
  EXPECT_EQ(c.Normalized(), FInt(0.5));
  const ScalarChecker p = ScalarChecker::Parse("2|0.5");
  EXPECT_EQ(p.Delta, FInt(2));
  EXPECT_EQ(p.Value, FInt(0.5));
  EXPECT_EQ(ScalarChecker::Parse("3").Value, FInt());
  EXPECT_THROW(ScalarChecker::Parse("x"), System::FormatException);
}

TEST(StreamContract, InlineVectorForms) {
  Serialization::ByteBufferStream s;
  s.Write(S2(1, -1));
  // Each component takes eight bytes, lowest byte first: raw 32768 is 0x8000, and -32768 fills the
  // upper bytes with FF.
  EXPECT_EQ(s.Bytes(), (std::vector<std::uint8_t>{0x00, 0x80, 0, 0, 0, 0, 0, 0, 0x00, 0x80, 0xFF, 0xFF,
                                                  0xFF, 0xFF, 0xFF, 0xFF}));
  s.Write(Integer2(-2, 258));
  // 16 bytes of Scalar2 plus two 4-byte integers.
  EXPECT_EQ(s.Bytes().size(), 24u);
  EXPECT_EQ(std::vector<std::uint8_t>(s.Bytes().begin() + 16, s.Bytes().end()),
            (std::vector<std::uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 0x02, 0x01, 0, 0}));
  // Writing and reading share one position, so it is moved back to the start. The reads must
  // follow the order of the writes, and a third one finds no bytes left and throws.
  s.SetCurrentIndex(0);
  EXPECT_EQ(s.ReadScalar2(), S2(1, -1));
  EXPECT_EQ(s.ReadInteger2(), Integer2(-2, 258));
  EXPECT_THROW(s.ReadInteger2(), System::IndexOutOfRangeException);
}

}  // namespace
}  // namespace Quarn
