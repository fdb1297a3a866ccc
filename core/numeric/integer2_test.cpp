/*
 * Pins the exact behaviour of the integer grid vector, its side and rectangle helpers, the SpanInt
 * and Bounds2 values and the change checkers. Cases mostly compare literal inputs with literal
 * results, so a failing line shows which edge rule moved: wrapping, inclusive bounds, rounding or
 * the exception type for bad input. Tests of random helpers control the number source instead,
 * either with two equally seeded generators or with a recording source installed on an engine
 * device. The number of draws matters there as much as the result, since one extra draw shifts the
 * rest of a seeded sequence.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/numeric/fast_random.h"
#include "core/numeric/integer2.h"
#include "core/numeric/integer_checker.h"
#include "core/numeric/test_printers.h"
#include "core/serialization/byte_buffer_stream.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_random.h"
#include "platform/runtime/exceptions.h"

namespace Quarn {
namespace {

using I2 = Integer2;

// Fixes the axis convention the other tests build on: Top raises y and Right raises x, so
// BottomLeft of (2, 3) is (1, 2).
TEST(Integer2, NeighboursAndDirections) {
  EXPECT_EQ(I2(2, 3).Top(), I2(2, 4));
  EXPECT_EQ(I2(2, 3).BottomLeft(), I2(1, 2));
  EXPECT_EQ(I2(2, 3).TopRight(), I2(3, 4));
  EXPECT_EQ(I2(2, 3).Shift(Side::Left), I2(1, 3));
  EXPECT_EQ(I2(2, 3).Shift(Side::None), I2(2, 3));
  // An out-of-range Side moves nothing here, whereas constructing a vector from Side 5 throws in
  // the next test.
  EXPECT_EQ(I2(2, 3).Shift(static_cast<Side>(9)), I2(2, 3));
  EXPECT_EQ(I2(0, 0).Shift(SideFlags8::BottomRight), I2(1, -1));
  EXPECT_EQ(I2(0, 0).Shift(SideFlags8::TopLeft), I2(-1, 1));
  // Unlike the corner flags above, this value maps to no single step, and it is rejected rather
  // than ignored.
  EXPECT_THROW(I2(0, 0).Shift(SideFlags8::Diagonal), System::ArgumentOutOfRangeException);
  // The horizontal part decides whenever x is not zero, even if y is larger: (-1, 9) is Left. Only
  // x = 0 lets y choose.
  EXPECT_EQ(I2(5, -9).DirectionOrtho(), Side::Right);
  EXPECT_EQ(I2(-1, 9).DirectionOrtho(), Side::Left);
  EXPECT_EQ(I2(0, -1).DirectionOrtho(), Side::Bottom);
  EXPECT_EQ(I2(0, 3).DirectionOrtho(), Side::Top);
  EXPECT_EQ(I2(0, 0).DirectionOrtho(), Side::None);
  EXPECT_EQ(I2(-3, 4).Abs(), I2(3, 4));
  EXPECT_EQ(I2::Min().Abs(), I2::Min());  // wraps, never undefined
  EXPECT_EQ(I2::Max() + 1, I2::Min());
  // Sign gives the direction from the first argument to the second per component: 5 to 2 is -1,
  // and 5 to 5 is 0.
  EXPECT_EQ(I2::Sign(I2(5, 5), I2(2, 5)), I2(-1, 0));
  EXPECT_EQ(I2(3, 4) * 3, I2(9, 12));
  EXPECT_EQ(-I2(3, -4), I2(-3, 4));
  const Eng::Vector2 scaled = Eng::Vector2(0.5f, 2.0f) * I2(3, 4);
  EXPECT_EQ(scaled.x, 1.5f);
  EXPECT_EQ(scaled.y, 8.0f);
  EXPECT_TRUE(static_cast<Eng::Vector3>(I2(1, 2)).Equals(Eng::Vector3(1, 2, 0)));
  EXPECT_TRUE(I2(1, 2).ToVector3XZ().Equals(Eng::Vector3(1, 0, 2)));
}

// None and -3 both give the zero vector, but 5, one past Left, throws.
TEST(Integer2, ConversionFromSide) {
  EXPECT_EQ(I2(Side::None), I2(0, 0));
  EXPECT_EQ(I2(static_cast<Side>(-3)), I2(0, 0));
  EXPECT_EQ(I2(Side::Top), I2(0, 1));
  EXPECT_EQ(I2(Side::Right), I2(1, 0));
  EXPECT_EQ(I2(Side::Bottom), I2(0, -1));
  EXPECT_EQ(I2(Side::Left), I2(-1, 0));
  EXPECT_THROW(I2(static_cast<Side>(5)), System::IndexOutOfRangeException);
}

// Both components must satisfy an ordering against the integer, so these operators are not each
// other's negation: (3, 7) is not < 6, yet its 3 also keeps it from being >= 6. Inequality is the
// exception and holds as soon as one component differs.
TEST(Integer2, ComparisonsWithAnInteger) {
  EXPECT_TRUE(I2(3, 5) < 6);
  EXPECT_FALSE(I2(3, 7) < 6);
  EXPECT_FALSE(I2(3, 5) == 5);
  EXPECT_TRUE(I2(5, 5) == 5);
  EXPECT_TRUE(I2(3, 5) != 5);
  EXPECT_TRUE(I2(6, 6) >= 6);
  EXPECT_FALSE(I2(6, 5) >= 6);
  EXPECT_FALSE(I2(7, 5) > 6);
  EXPECT_TRUE(I2(6, 5) <= 6);
}

TEST(Integer2, HashAndEquality) {
  EXPECT_EQ(I2(1, 0).GetHashCode(), 397);
  EXPECT_EQ(I2(0, 1).GetHashCode(), 1);
  // The hash is y xor (x * 397). The expected value is computed unsigned because the product
  // wraps: for x = -1 it is -397 modulo 2^32, and xor with 5 gives -394.
  EXPECT_EQ(I2(-1, 5).GetHashCode(), static_cast<std::int32_t>(5u ^ (0xFFFFFFFFu * 397u)));
  EXPECT_TRUE(I2(1, 2).Equals(std::any(I2(1, 2))));
  // An any holding another type compares unequal instead of throwing, even when its text matches
  // the vector.
  EXPECT_FALSE(I2(1, 2).Equals(std::any(std::string("1|2"))));
  std::unordered_set<I2> set{I2(1, 2), I2(1, 2), I2(2, 1)};
  EXPECT_EQ(set.size(), 2u);
}

TEST(Integer2, TextForm) {
  EXPECT_EQ(I2(-4, 7).ToString(), "-4|7");
  EXPECT_EQ(I2::Parse(" 12 | -3 "), I2(12, -3));
  // Empty pieces between separators are skipped and pieces after the second number are ignored, so
  // only two non-empty pieces are required. That is why "5||" below still fails.
  EXPECT_EQ(I2::Parse("1||2"), I2(1, 2));
  EXPECT_EQ(I2::Parse("|1|2|9"), I2(1, 2));
  EXPECT_THROW(I2::Parse("5"), System::FormatException);
  EXPECT_THROW(I2::Parse("5||"), System::FormatException);
  EXPECT_THROW(I2::Parse("1.5|2"), System::FormatException);
  EXPECT_THROW(I2::Parse("x|2"), System::FormatException);
  EXPECT_EQ(I2::ReadFromJson(std::any(std::string("3|4"))), I2(3, 4));
  // The JSON form is accepted only as a string. A number or an empty any is a cast error, kept
  // distinct from the FormatException for badly formed text.
  EXPECT_THROW(I2::ReadFromJson(std::any(34)), System::InvalidCastException);
  EXPECT_THROW(I2::ReadFromJson(std::any()), System::InvalidCastException);
}

TEST(Integer2Util, Rectangles) {
  // Containment includes the border, so x = 0 and y = 3 are inside the rectangle from (0, 0) to
  // (3, 3).
  EXPECT_TRUE(Integer2Util::AABRContains(I2(0, 3), I2(0, 0), I2(3, 3)));
  EXPECT_FALSE(Integer2Util::AABRContains(I2(4, 3), I2(0, 0), I2(3, 3)));
  // The four-argument form takes the outer rectangle first. Shared edges still count as contained,
  // but an inner minimum of -1 does not.
  EXPECT_TRUE(Integer2Util::AABRContains(I2(0, 0), I2(5, 5), I2(0, 1), I2(5, 5)));
  EXPECT_FALSE(Integer2Util::AABRContains(I2(0, 0), I2(5, 5), I2(-1, 1), I2(5, 5)));
  EXPECT_TRUE(Integer2Util::AABRTest(I2(0, 0), I2(2, 2), I2(2, 2), I2(4, 4)));  // touching
  EXPECT_FALSE(Integer2Util::AABRTest(I2(0, 0), I2(2, 2), I2(3, 0), I2(4, 4)));
  // The second rectangle spans x from -1 to 10 and so crosses both vertical edges of 0 to 9, while
  // its y range of 2 to 3 stays inside and adds no flag.
  EXPECT_EQ(Integer2Util::RectangleIntersection(I2(0, 0), I2(9, 9), I2(-1, 2), I2(10, 3)),
            SideFlags::Right | SideFlags::Left);
  // Pins the numeric mask as well, so renumbering the flags fails here even if the symbolic
  // comparison above still holds.
  EXPECT_EQ(static_cast<int>(Integer2Util::RectangleIntersection(I2(0, 0), I2(9, 9), I2(-1, 2), I2(10, 3))), 10);
  EXPECT_EQ(Integer2Util::RectangleIntersection(I2(0, 0), I2(9, 9), I2(0, -1), I2(2, 10)),
            SideFlags::Top | SideFlags::Bottom);
  EXPECT_EQ(Integer2Util::Clamp(I2(5, -5), I2(0, 0), I2(3, 3)), I2(3, 0));
  EXPECT_EQ(Integer2Util::Clamp(I2(5, 5), I2(4, 4), I2(2, 2)), I2(4, 4));  // min wins
  I2 out;
  Integer2Util::Min(I2(1, 5), I2(3, 2), out);
  EXPECT_EQ(out, I2(1, 2));
  EXPECT_EQ(Integer2Util::Max(I2(1, 5), I2(3, 2)), I2(3, 5));
  struct SideCase {
    Side side;
    I2 a, b;
  };
  // Each side's endpoints are listed by increasing coordinate, not in clockwise order: Left runs
  // from (1, 2) up to (1, 4).
  const std::vector<SideCase> sides = {{Side::Top, {1, 4}, {3, 4}},   {Side::Right, {3, 2}, {3, 4}},
                                       {Side::Bottom, {1, 2}, {3, 2}}, {Side::Left, {1, 2}, {1, 4}},
                                       {Side::None, {0, 0}, {0, 0}}};
  for (const auto& c : sides) {
    SCOPED_TRACE(ToString(c.side));
    // Starting from a value that no case expects proves both outputs are written, including the
    // zeros for None.
    I2 a(9, 9), b(9, 9);
    Integer2Util::GetPerimeterSide(c.side, I2(1, 2), I2(3, 4), a, b);
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(b, c.b);
  }
}

TEST(Integer2Util, Tables) {
  for (int i = 0; i < 4; ++i) {
    // The side tables start at Top with index 0, so entry i belongs to the Side with value i + 1.
    // Reordering either the enum or a table breaks this link.
    EXPECT_EQ(Integer2Util::OrthoSides[i], I2(static_cast<Side>(i + 1)));
    EXPECT_EQ(Integer2Util::SidesAndFlags()[i].A, Integer2Util::OrthoSides[i]);
    EXPECT_EQ(Integer2Util::SidesAndFlags()[i].B, SideUtil::ToFlags(static_cast<Side>(i + 1)));
  }
  // AllSides is indexed by bit position in SideFlags8, so it must follow the same bit order that
  // Shift decodes.
  for (int bit = 0; bit < 8; ++bit)
    EXPECT_EQ(I2().Shift(static_cast<SideFlags8>(1 << bit)), Integer2Util::AllSides[bit]);
  EXPECT_EQ(Integer2Util::DiagSides[1], I2(1, -1));
}

TEST(Integer2Util, PerimeterWalk) {
  // A 3 x 2 rectangle (dx 2, dy 1): 6 border tiles, clockwise from min.
  const std::vector<I2> expected = {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}, {1, 0}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Integer2Util::TileInPerimeterClockwise(i, I2(0, 0), I2(2, 1)), expected[i]);
  // The index wraps around the border length in both directions: 6 returns to the start and -1
  // becomes 5, the last tile.
  EXPECT_EQ(Integer2Util::TileInPerimeterClockwise(6, I2(0, 0), I2(2, 1)), I2(0, 0));
  EXPECT_EQ(Integer2Util::TileInPerimeterClockwise(-1, I2(0, 0), I2(2, 1)), I2(1, 0));
  // A single-tile rectangle has dx + dy = 0, hence no border length to wrap by, and any index must
  // still give that tile.
  EXPECT_EQ(Integer2Util::TileInPerimeterClockwise(3, I2(4, 4), I2(4, 4)), I2(4, 4));
  // One draw of the generator, bounded by 2 * (dx + dy) - 5.
  FastRandom a(7), b(7);
  // Both generators share a seed, so replaying the bounded draw on b must find the same tile; here
  // the bound is 2 * (4 + 4) - 5 = 11. The equal Next values afterwards prove that exactly one
  // number was consumed.
  const I2 tile = Integer2Util::RandomInPerimeter(a, I2(0, 0), I2(4, 4));
  EXPECT_EQ(tile, Integer2Util::TileInPerimeterClockwise(b.Next(0, 11), I2(0, 0), I2(4, 4)));
  EXPECT_EQ(a.Next(), b.Next());
}

TEST(SideUtil, Rotations) {
  EXPECT_EQ(SideUtil::Invert(Side::Top), Side::Bottom);
  EXPECT_EQ(SideUtil::Invert(Side::Left), Side::Right);
  EXPECT_EQ(SideUtil::RotateClockWise(Side::Left), Side::Top);
  EXPECT_EQ(SideUtil::RotateClockWise(Side::Top), Side::Right);
  EXPECT_EQ(SideUtil::RotateCounterClockWise(Side::Top), Side::Left);
  EXPECT_EQ(SideUtil::RotateCounterClockWise(Side::Right), Side::Top);
  struct Case {
    Side side;
    int steps;
    Side result;
  };
  // Steps count clockwise modulo 4, with negative counts turning the other way: 6 acts as 2,
  // taking Right to Left, and -7 acts as 1, taking Top to Right.
  for (const Case& c : std::vector<Case>{{Side::Bottom, 1, Side::Left},
                                         {Side::Top, -1, Side::Left},
                                         {Side::Left, 0, Side::Left},
                                         {Side::Right, 6, Side::Left},
                                         {Side::Top, -7, Side::Right}}) {
    EXPECT_EQ(SideUtil::Rotate(c.side, c.steps), c.result) << ToString(c.side) << " " << c.steps;
  }
  EXPECT_EQ(SideUtil::RotateClockWise(SideFlags::Left), SideFlags::Top);
  EXPECT_EQ(SideUtil::RotateClockWise(SideFlags::All), SideFlags::All);
  // Mask rotation moves each set bit on its own: Top becomes Right and Right becomes Bottom, so
  // TopRight turns into BottomRight, and a full mask maps to itself.
  EXPECT_EQ(SideUtil::RotateClockWise(SideFlags::TopRight), SideFlags::BottomRight);
  EXPECT_EQ(SideUtil::RotateCounterClockWise(SideFlags::Top), SideFlags::Left);
  EXPECT_EQ(SideUtil::RotateCounterClockWise(SideFlags::BottomRight), SideFlags::TopRight);
  EXPECT_EQ(SideUtil::Invert(SideFlags8::Bottom), SideFlags8::Top);
  EXPECT_EQ(SideUtil::Invert(SideFlags8::TopLeft), SideFlags8::BottomRight);
  EXPECT_EQ(SideUtil::Invert(SideFlags8::Right | SideFlags8::TopRight),
            SideFlags8::Left | SideFlags8::BottomLeft);
  EXPECT_TRUE(SideUtil::IsClockwiseAngle(Side::Left, Side::Top));
  EXPECT_FALSE(SideUtil::IsClockwiseAngle(Side::Top, Side::Left));
}

TEST(SideUtil, Conversions) {
  EXPECT_EQ(SideUtil::ToFlags(Side::Bottom), SideFlags::Bottom);
  EXPECT_EQ(SideUtil::ToFlags(Side::Left), SideFlags::Left);
  EXPECT_EQ(SideUtil::ToIndex(Side::Left), 3);
  // A SideFlags corner names two sides, so it has no single Side and yields None, as does a bit
  // outside the four.
  EXPECT_EQ(SideUtil::ToSide(SideFlags::TopRight), Side::None);
  EXPECT_EQ(SideUtil::ToSide(SideFlags::Left), Side::Left);
  EXPECT_EQ(SideUtil::ToSide(static_cast<SideFlags>(16)), Side::None);
  EXPECT_EQ(SideUtil::ToSide(SideFlags8::BottomLeft), Side::None);
  EXPECT_EQ(SideUtil::ToSide(SideFlags8::Left), Side::Left);
  // Combined eight-way masks are not reduced to None as the single corner flag above is; these
  // results are pinned as they stand.
  EXPECT_EQ(SideUtil::ToSide(SideFlags8::Left | SideFlags8::Top), Side::Right);
  EXPECT_EQ(SideUtil::ToSide(SideFlags8::Top | SideFlags8::Bottom), Side::Top);
  EXPECT_EQ(SideUtil::ToSide(SideFlags8::Bottom | SideFlags8::TopLeft), Side::Bottom);
  EXPECT_TRUE(SideUtil::IsOrthogonal(SideFlags8::Auto));
  EXPECT_TRUE(SideUtil::IsDiagonal(SideFlags8::Auto));
  EXPECT_FALSE(SideUtil::IsDiagonal(SideFlags8::Orthogonal));
  EXPECT_TRUE(SideUtil::IsHorizontal(Side::Left));
  EXPECT_FALSE(SideUtil::IsVertical(Side::Right));
}

// Draws through a scripted engine source so the walk's draws can be pinned.
class SideRandomTest : public ::testing::Test {
 protected:
  // The device must be declared before the scope that refers to it, since members are built in
  // declaration order and destroyed in reverse.
  Eng::Device _device;
  Eng::Device::Scope _scope{_device};

  Eng::XoshiroRandom _inner{3};

  // Wraps the seeded generator in a recorder and installs it on the device, so that draws made by
  // SideUtil can be counted through the returned reference.
  Eng::RecordingRandom& Record() {
    auto rec = std::make_shared<Eng::RecordingRandom>(_inner);
    _device.SetRandomSource(rec);
    return *rec;
  }
};

TEST_F(SideRandomTest, PredicateWalk) {
  auto& rec = Record();
  std::vector<Side> offered;
  // Refusing each offer forces the walk to its end, and the log shows which sides were tried.
  const std::function<bool(int, Side)> never = [&](int, Side s) {
    offered.push_back(s);
    return false;
  };
  // The mask names sides to leave out, not sides to try.
  EXPECT_EQ(SideUtil::Random(0, never, SideFlags::Top), Side::None);
  // Three sides offered once each (Top omitted), one draw per offer.
  EXPECT_EQ(offered.size(), 3u);
  EXPECT_EQ(std::unordered_set<Side>(offered.begin(), offered.end()).size(), 3u);
  EXPECT_EQ(std::count(offered.begin(), offered.end(), Side::Top), 0);
  EXPECT_EQ(rec.Calls().size(), 3u);
  // With every side omitted the walk ends before drawing, so the call count stays at 3.
  EXPECT_EQ(SideUtil::Random(0, never, SideFlags::All), Side::None);
  EXPECT_EQ(rec.Calls().size(), 3u);
  // Bits beyond the four sides are ignored instead of making the walk endless.
  offered.clear();
  EXPECT_EQ(SideUtil::Random(0, never, static_cast<SideFlags>(16 | 15)), Side::None);
  EXPECT_TRUE(offered.empty());

  const std::function<bool(int, int, Side)> never2 = [](int, int, Side) { return false; };
  const std::size_t before = rec.Calls().size();
  // This overload returns a side even though the predicate refused all four, so its result alone
  // does not prove acceptance.
  const Side last = SideUtil::Random(1, 2, never2);
  EXPECT_NE(last, Side::None);
  EXPECT_EQ(rec.Calls().size() - before, 5u);  // four offers, then one more draw
  const std::function<bool(int, Side)> onlyLeft = [](int, Side s) { return s == Side::Left; };
  // The order of offers is random, but only one side can be accepted, so the result does not
  // depend on the seed.
  EXPECT_EQ(SideUtil::Random(0, onlyLeft, SideFlags::None), Side::Left);
}

TEST(SpanInt, Parse) {
  // A lone number fills both Start and Length. Once a separator is present, the second number is
  // required.
  const SpanInt a = SpanInt::Parse("7");
  EXPECT_EQ(a.Start, 7.0f);
  EXPECT_EQ(a.Length, 7.0f);
  const SpanInt b = SpanInt::Parse("3|10");
  EXPECT_EQ(b.Start, 3.0f);
  EXPECT_EQ(b.Length, 10.0f);
  EXPECT_THROW(SpanInt::Parse("x"), System::FormatException);
  EXPECT_THROW(SpanInt::Parse("3|"), System::FormatException);
  Bounds2 box{{1, 2}, {0.5f, 1}, {2, 3}};
  // The upper edges are the first pair plus the third: 1 + 2 = 3 and 2 + 3 = 5.
  EXPECT_EQ(box.XMin(), 0.5f);
  EXPECT_EQ(box.XMax(), 3.0f);
  EXPECT_EQ(box.YMin(), 1.0f);
  EXPECT_EQ(box.YMax(), 5.0f);
}

TEST(IntegerChecker, ChecksAndBinaryForm) {
  IntegerChecker c{3, 10};
  // With Delta 3 and Value 10, 12.9 truncates to 12 and is only 2 away, while 13.5 becomes 13 and
  // just reaches the threshold.
  EXPECT_FALSE(c.Check(12.9f));
  EXPECT_TRUE(c.Check(13.5f));
  EXPECT_EQ(c.Value, 13);
  EXPECT_TRUE(c.Check(9.0f));
  EXPECT_EQ(c.Value, 9);
  // 9.9 truncates to the stored 9, so nothing has changed.
  EXPECT_FALSE(c.Check(9.9f));
  EXPECT_TRUE(c.Check(FInt(-0.5)));  // integer part -1: 10 away
  EXPECT_EQ(c.Value, -1);
  EXPECT_TRUE(c.Check(1e20f));  // saturates
  EXPECT_EQ(c.Value, INT32_MAX);
  EXPECT_FALSE(c.Check(-1e20f));  // INT32_MIN - INT32_MAX wraps to 1
  c.Reset();
  EXPECT_EQ(c.Value, 0);
  EXPECT_EQ(c.Delta, 3);

  Integer64Checker l{5, 100};
  EXPECT_FALSE(l.Check(104));
  EXPECT_TRUE(l.Check(105));
  // The 64-bit checker reports growth only, so a large drop is ignored and the stored 105 stays.
  EXPECT_FALSE(l.Check(50));
  EXPECT_EQ(l.Value, 105);

  Serialization::ByteBufferStream s;
  IntegerChecker{3, -2}.Write(s);
  Integer64Checker{7, -9}.Write(s);
  // The form is little-endian with no header or padding: two 4-byte fields, then two 8-byte
  // fields, 24 bytes in all.
  EXPECT_EQ(s.Bytes(), (std::vector<std::uint8_t>{3, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0, 0, 0, 0, 0,
                                                  0xF7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  // Rewinds to the first byte; the reads must then follow the order of the writes. The extra read
  // at the end finds no bytes left and must throw.
  s.SetCurrentIndex(0);
  const auto r = IntegerChecker::ReadNew(s);
  const auto r64 = Integer64Checker::ReadNew(s);
  EXPECT_EQ(r.Delta, 3);
  EXPECT_EQ(r.Value, -2);
  EXPECT_EQ(r64.Delta, 7);
  EXPECT_EQ(r64.Value, -9);
  EXPECT_THROW(IntegerChecker::ReadNew(s), System::IndexOutOfRangeException);
}

}  // namespace
}  // namespace Quarn
