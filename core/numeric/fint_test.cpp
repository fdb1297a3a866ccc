/*
 * Pins FInt's results to the last bit, mostly by comparing raw values in units of 1/32768, so that
 * a change in rounding, wrapping or truncation shows up even where the printed number would look
 * the same. The tests go from conversions through operators, zero divisors and comparisons to
 * square roots, text and the binary form. The square root is checked twice: against fixed results,
 * and against a plain loop without the early stop.
 */
#include "core/numeric/fint.h"

#include <gtest/gtest.h>

#include "core/numeric/test_printers.h"

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "core/serialization/byte_buffer_stream.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace Quarn {

namespace {

FInt Raw(std::int64_t raw) { return FInt::FromRaw(raw); }

TEST(FInt, ConversionsFromFloatingPointRoundToNearestEven) {
  struct Case {
    double value;
    std::int64_t raw;
  };
  // Dividing by 32768 changes only a double's exponent, so the constructor's multiplication gets
  // back exactly 0.5, 1.5 or 2.5 and these rows are true ties. The others round to the nearer
  // side: 0.1 * 32768 is about 3276.8 and gives 3277.
  const std::vector<Case> cases = {
      {0.5 / 32768, 0},         {1.5 / 32768, 2},       {2.5 / 32768, 2},
      {-1.5 / 32768, -2},       {-2.5 / 32768, -2},     {-0.5 / 32768, 0},
      {0.6 / 32768, 1},         {-0.6 / 32768, -1},     {1.0, 32768},
      {-2.75, -90112},          {0.1f, 3277},           {12345.678, 404543177},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FInt(c.value).RawValue, c.raw);
    // Both sides start from the value narrowed to float, since narrowing 12345.678 already changes
    // it and could change the raw result.
    EXPECT_EQ(FInt::Create(static_cast<float>(c.value)).RawValue,
              FInt(static_cast<double>(static_cast<float>(c.value))).RawValue);
  }
  EXPECT_EQ(FInt::Create(0.1f).RawValue, 3277);
  // Outside the finite range: NaN is 0, the rest saturates.
  EXPECT_EQ(FInt(std::numeric_limits<double>::quiet_NaN()).RawValue, 0);
  EXPECT_EQ(FInt(std::numeric_limits<double>::infinity()), FInt::MaxValue);
  EXPECT_EQ(FInt::Create(-1e30f), FInt::MinValue);
  // 3e14 is finite, but times 32768 it is about 9.8e18, beyond 2^63 (about 9.2e18).
  EXPECT_EQ(FInt(3e14), FInt::MaxValue);
}

TEST(FInt, IntegerConversionsAndRounding) {
  EXPECT_EQ(FInt(7).RawValue, 229376);
  EXPECT_EQ(FInt(-1).RawValue, -32768);
  EXPECT_EQ(FInt::Create(3, true).RawValue, 98304);
  EXPECT_EQ(FInt::Create(3, false).RawValue, 3);
  struct Case {
    double value;
    std::int32_t toInt, roundInt;
    std::int64_t roundRaw;
  };
  // Int rounds down while RoundInt adds a half first. For -1.5 the raw value is -49152: shifted
  // right by 15 it gives -2, but with 16384 added it is -32768 and gives -1.
  const std::vector<Case> cases = {
      {-0.5, -1, 0, 0},        {0.5, 0, 1, 32768},      {-1.5, -2, -1, -32768},
      {2.25, 2, 2, 65536},     {-2.75, -3, -3, -98304}, {1.5, 1, 2, 65536},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const FInt f(c.value);
    EXPECT_EQ(f.Int(), c.toInt);
    EXPECT_EQ(static_cast<std::int32_t>(f), c.toInt);
    EXPECT_EQ(f.RoundInt(), c.roundInt);
    EXPECT_EQ(f.Round().RawValue, c.roundRaw);
  }
  // The whole part keeps its low 32 bits.
  EXPECT_EQ(Raw(std::int64_t{1} << 46).Int(), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(Raw(3277).Float(), 0.100006104f);
  EXPECT_EQ(Raw(3277).Double(), 0.100006103515625);
  // Raw -8192 masked with 32767 leaves 24576, which is 0.75.
  EXPECT_EQ(FInt(-0.25).Reminder(), FInt(0.75));
}

TEST(FInt, ArithmeticOnRawValues) {
  // Products round toward minus infinity, quotients toward zero.
  EXPECT_EQ(FInt::Epsilon * FInt::Epsilon, FInt::Zero);
  // The raw product is -1, and the arithmetic shift right by 15 keeps it at -1 instead of reaching
  // 0.
  EXPECT_EQ(-FInt::Epsilon * FInt::Epsilon, -FInt::Epsilon);
  EXPECT_EQ((FInt(1.5) * FInt(1.5)).RawValue, 73728);
  // (32768 << 15) / 98304 is 10922.67; the fraction is dropped, here and for the negative dividend
  // below.
  EXPECT_EQ((FInt(1) / FInt(3)).RawValue, 10922);
  EXPECT_EQ((FInt(-1) / FInt(3)).RawValue, -10922);
  EXPECT_EQ((FInt(1) / 3).RawValue, 10922);
  EXPECT_EQ((1 / FInt(4)).RawValue, 8192);
  EXPECT_EQ(FInt(7) % FInt(2), FInt(1));
  EXPECT_EQ(FInt(-7) % 2, FInt(-1));  // the dividend's sign
  EXPECT_EQ(7 % FInt(2.5), FInt(2));
  EXPECT_EQ(FInt(2) + 3, FInt(5));
  EXPECT_EQ(3 - FInt(0.5), FInt(2.5));
  EXPECT_EQ(FInt(2.5) - 1, FInt(1.5));
  EXPECT_EQ(FInt(1.5) * 2, FInt(3));
  EXPECT_EQ(2 * FInt(1.5), FInt(3));
  // A floating-point operand goes through the FInt conversion, never through int.
  EXPECT_EQ(FInt(3) * 0.5, FInt(1.5));
  // FInt x int beyond 2^48 keeps the low 49 bits of the product.
  EXPECT_EQ((Raw(std::int64_t{1} << 47) * 3).RawValue, -(std::int64_t{1} << 47));
  // Wrap-around.
  EXPECT_EQ(FInt::MaxValue + FInt::Epsilon, FInt::MinValue);
  EXPECT_EQ(-FInt::MinValue, FInt::MinValue);
  EXPECT_EQ(FInt::MinValue.Absolute(), FInt::MinValue);
  EXPECT_EQ(FInt::Abs(FInt(-3)), FInt(3));
  EXPECT_EQ(FInt(-3).Inverse(), FInt(3));
  FInt f = 2;
  ++f;
  EXPECT_EQ(f, FInt(3));
  f--;
  EXPECT_EQ(f, FInt(2));
  f.Pow2();
  EXPECT_EQ(f, FInt(4));
  EXPECT_EQ((FInt(1) << 1).RawValue, 65536);
  EXPECT_EQ((FInt(-1) >> 15).RawValue, -1);
  EXPECT_EQ((FInt(1) << 65).RawValue, 65536);  // the count is taken modulo 64
  FInt a = 5, b = 3;
  FInt::Min(a, b);
  EXPECT_EQ(a, FInt(3));
  FInt c = 9;
  FInt::Max(a, c);
  EXPECT_EQ(a, FInt(9));
}

TEST(FInt, ZeroDivisorsGiveZeroAndAreLoggedOnce) {
  // The zero-divisor reports are read back from this device's log, so it is made current before
  // the first division.
  Eng::Device device;
  Eng::Device::Scope scope(device);
  EXPECT_EQ(FInt(5) / FInt::Zero, FInt::Zero);
  EXPECT_EQ(FInt(5) / 0, FInt::Zero);
  EXPECT_EQ(5 / FInt::Zero, FInt::Zero);
  EXPECT_EQ(FInt(5) % FInt::Zero, FInt::Zero);
  // (a << 15) = -2^63 divided by raw -1 wraps to MinValue.
  EXPECT_EQ(Raw(-(std::int64_t{1} << 48)) / Raw(-1), FInt::MinValue);
  EXPECT_EQ(FInt::MinValue % Raw(-1), FInt::Zero);
  const auto errors = device.Log().Messages(Eng::LogType::Error);
  // Three quotients and one remainder had a zero divisor, yet each kind is logged once; the
  // divisions by raw -1 add nothing. The assertion also stops the test before the indexing below
  // if entries are missing.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "FInt division by zero: the quotient is 0");
  EXPECT_EQ(errors[1], "FInt remainder by zero: the remainder is 0");
}

TEST(FInt, ComparisonsWithIntegersAreExact) {
  // The integer is scaled up to raw 65536 and compared with 81920; truncating 2.5 to 2 instead
  // would make them equal.
  EXPECT_FALSE(FInt(2.5) == 2);
  EXPECT_TRUE(FInt(2) == 2);
  EXPECT_TRUE(FInt(2.5) > 2);
  EXPECT_TRUE(2 < FInt(2.5));
  EXPECT_TRUE(FInt(2.5) != 2);
  EXPECT_TRUE(FInt(-1) < FInt::Epsilon);
  EXPECT_TRUE(FInt(2) <= 2);
  EXPECT_TRUE(FInt::MinValue < FInt::MaxValue);
  EXPECT_EQ(Raw(0x0000000100000002).GetHashCode(), 3);
}

TEST(FInt, NewtonSquareRoot) {
  struct Case {
    std::int64_t raw, root;
  };
  // These are the results of a fixed number of steps, not exact roots. Raw 1 starts at (1 + 32768)
  // >> 1 = 16384 and goes through 8193, 4098 and 2052 to 1033 in four steps, while ten steps reach
  // 181. Raw 409600 is 12.5, the last value that gets four steps, and 409601 the first that gets
  // ten.
  const std::vector<Case> cases = {
      {4 * 32768, 65536},   {100 * 32768, 327680}, {2 * 32768, 46340}, {16384, 23170},
      {409600, 115852},     {409601, 115852},      {1, 1033},          {0, 0},
      {-32768, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(FInt::Sqrt(Raw(c.raw)).RawValue, c.root);
    EXPECT_EQ(FInt::SqrtQuick(Raw(c.raw)).RawValue, c.root);
  }
  // Up to 12.5 four iterations are made, above it ten.
  EXPECT_EQ(FInt::Sqrt(Raw(1), 10).RawValue, 181);
  EXPECT_EQ(FInt::Sqrt(FInt(100), 4).RawValue, 328747);
  EXPECT_EQ(FInt::Sqrt(FInt(9), 0), FInt(5));  // no iteration: (f + 1) / 2
}

// Every step of the square root is made in the stored order and count: the
// early stop at a fixed point must give what all the steps give, checked
// against the plain loop over every small value and a large sample.
TEST(FInt, SquareRootMatchesEveryStepMade) {
  auto reference = [](FInt f, int iterations) {
    if (f.RawValue == 0) return FInt::Zero;
    FInt g = Raw(FInt::Add(f.RawValue, FInt::OneRaw) >> 1);
    for (int i = 0; i < iterations; ++i) g = Raw(FInt::Add((f / g).RawValue, g.RawValue) >> 1);
    return g;
  };
  auto expected = [&](std::int64_t raw) {
    // Repeats the limit and step counts of FInt::Sqrt, so the two must be changed together.
    return raw <= 0 ? std::int64_t{0} : reference(Raw(raw), raw <= 409600 ? 4 : 10).RawValue;
  };
  // Covers negative input, zero and both sides of the step limit, up to 64 in value; ASSERT ends
  // the test at the first mismatch.
  for (std::int64_t raw = -4; raw <= (std::int64_t{1} << 21); ++raw)
    ASSERT_EQ(FInt::Sqrt(Raw(raw)).RawValue, expected(raw)) << raw;
  // A fixed start makes the sample the same on every run; it must not be zero, because these
  // shifts would then keep it at zero.
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 1000000; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // Choosing the bit width first gives each magnitude from 22 to 46 bits a share of the sample.
    // Below 2^46 the dividend shifted left by 15 stays under 2^61, so the division does not wrap.
    const int bits = 22 + static_cast<int>(state % 25);  // up to 2^46: 2^31 in value
    const auto raw = static_cast<std::int64_t>((state >> 8) & ((std::uint64_t{1} << bits) - 1));
    ASSERT_EQ(FInt::Sqrt(Raw(raw)).RawValue, expected(raw)) << raw;
  }
  for (int n : {0, 1, 3, 10, 20})
    for (std::int64_t raw : {std::int64_t{1}, std::int64_t{409600}, std::int64_t{1} << 40})
      EXPECT_EQ(FInt::Sqrt(Raw(raw), n).RawValue, reference(Raw(raw), n).RawValue) << raw << " " << n;
}

TEST(FInt, PartsAndIntegerRatios) {
  // 3 * 32768 = 98304, plus 250 thousandths of 32768 = 8192.
  EXPECT_EQ(FInt::FromParts(3, 250).RawValue, 106496);
  // The thousandths are added even when the whole part is negative: -3 + 0.25.
  EXPECT_EQ(FInt::FromParts(-3, 250), FInt(-2.75));
  EXPECT_EQ(FInt::FromParts(4, 0), FInt(4));
  EXPECT_EQ(FInt::FromParts(0, 1).RawValue, 32);  // 32768 / 1000 truncated
  EXPECT_EQ(FInt::IntegerToScalar(1, 3).RawValue, 10922);
  EXPECT_EQ(FInt::IntegerToScalar(-7, 2), FInt(-3.5));
  EXPECT_EQ(FInt::IntegerToScalarSquare(3, 2), FInt(2.25));
}

TEST(FInt, TextForms) {
  struct Parsed {
    const char* text;
    std::int64_t raw;
  };
  const std::vector<Parsed> parsed = {
      {"0.1", 3277},   {"1.5", 49152},        {"2", 65536},     {"1,000.5", 32784384},
      {" -2.5 ", -81920}, {"1e1", 327680},    {"+.5", 16384},
  };
  for (const auto& p : parsed) {
    SCOPED_TRACE(p.text);
    EXPECT_EQ(FInt::Parse(p.text).RawValue, p.raw);
  }
  EXPECT_THROW(FInt::Parse("abc"), System::FormatException);
  EXPECT_THROW(FInt::Parse(""), System::FormatException);
  EXPECT_THROW(FInt::Parse("1.5.2"), System::FormatException);

  struct Text {
    std::int64_t raw;
    const char* text;
  };
  // Text goes through float with seven significant digits, so 1234567 still prints in full while
  // 10000000 switches to an exponent.
  const std::vector<Text> texts = {
      {49152, "1.5"}, {3277, "0.1000061"}, {-65536, "-2"}, {0, "0"}, {1, "3.051758E-05"},
      {32768 * 10000000LL, "1E+07"}, {32768 * 1234567LL, "1234567"},
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.raw);
    EXPECT_EQ(Raw(t.raw).ToString(), t.text);
  }
  EXPECT_EQ(FInt(2.5).ToStringDecimal2(), "2.5");
  EXPECT_EQ(FInt(2).ToStringDecimal2(), "2");
  EXPECT_EQ(Raw(3277).ToStringDecimal2(), "0.1");
  EXPECT_EQ(Raw(3277).ToStringDecimal3(), "0.1");
  // The "#" places drop trailing zeros, as in the rows above, while "F3" below always writes three
  // decimals.
  EXPECT_EQ(FInt(1.0 / 3).ToStringDecimal3(), "0.333");
  EXPECT_EQ(FInt(1.5).ToString("F3"), "1.500");
}

TEST(FInt, BinaryFormIsTheRawValueLittleEndian) {
  Serialization::ByteBufferStream stream;
  // The raw value is -32768, or 0xFFFFFFFFFFFF8000, so its low bytes 00 80 come first.
  stream.WriteScalar(FInt(-1));
  stream.WriteScalar(FInt::MaxValue);
  const std::vector<std::uint8_t> expected = {0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  EXPECT_EQ(stream.Bytes(), expected);
  EXPECT_EQ(static_cast<std::int32_t>(stream.Bytes().size()), 2 * FInt::Size);
  Serialization::ByteBufferStream reader(stream.Bytes());
  EXPECT_EQ(reader.ReadScalar(), FInt(-1));
  EXPECT_EQ(reader.ReadScalar(), FInt::MaxValue);
  // Both eight-byte values have been consumed, so a third read must throw rather than return a
  // number.
  EXPECT_THROW(reader.ReadScalar(), System::IndexOutOfRangeException);
}

}  // namespace
}  // namespace Quarn
