/*
 * Pins the arithmetic, text forms and binary layout of a fixed-point value with a relative
 * modifier, of the bounded values built from it, and of float and integer ranges. The property
 * tests set up a value, move it and read its parts back; the text and stream tests also check what
 * rejected or surplus input does. Code that logs or draws random numbers works on the current
 * Device, so those tests open a Device::Scope first and then inspect the log or the recorded
 * calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/numeric/modifiable_property_scalar.h"
#include "core/numeric/range_float.h"
#include "core/numeric/test_printers.h"
#include "core/serialization/byte_buffer_stream.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace Quarn {
namespace {

using Serialization::ByteBufferStream;

// Value follows Initial * (1 + Modifier), and modifiers add up instead of compounding: two steps
// of 0.5 on 4 give 4 * (1 + 1) = 8, not 9.
TEST(ModifiablePropertyScalar, ModifiersAndResets) {
  ModifiablePropertyScalar p(FInt(4));
  p.Modify(0.5);
  p.Modify(0.5);
  EXPECT_EQ(p.Modifier, FInt(1));
  EXPECT_EQ(p.Value, FInt(8));
  EXPECT_EQ(p.Initial, FInt(4));
  ModifiablePropertyScalar q(FInt(4));
  // Works backwards from the wanted value: 6 / 4 - 1 = 0.5 becomes the modifier.
  q.SetWithModifierChange(6);
  EXPECT_EQ(q.Value, FInt(6));
  EXPECT_EQ(q.Modifier, FInt(0.5));
  q.Reset();
  EXPECT_EQ(q.Value, FInt(4));
  EXPECT_EQ(q.Modifier, FInt::Zero);
  ModifiablePropertyScalar r(FInt(10));
  r.ModifyNoNegative(-3);
  EXPECT_EQ(r.Modifier, FInt(-3));
  EXPECT_EQ(r.Value, FInt::Zero);  // -20 clamped
  // The clamp touched only Value. Modifier kept -3, so recomputing gives 10 * (1 - 3) = -20.
  r.ResetToModifier();
  EXPECT_EQ(r.Value, FInt(-20));
  // The integer cast rounds down, so -0.5 becomes -1 and not the 0 that truncation would give.
  EXPECT_EQ(static_cast<std::int32_t>(ModifiablePropertyScalar(FInt(-0.5))), -1);
  EXPECT_EQ(ModifiablePropertyScalar(FInt(2.5)).Float(), 2.5f);
  const FInt value = ModifiablePropertyScalar(FInt(3));
  EXPECT_EQ(value, FInt(3));
}

TEST(ModifiablePropertyScalar, TextForms) {
  const auto p = ModifiablePropertyScalar::Parse("2:0.5");
  EXPECT_EQ(p.Initial, FInt(2));
  EXPECT_EQ(p.Modifier, FInt(0.5));
  EXPECT_EQ(p.Value, FInt(3));
  EXPECT_EQ(p.ToSaveString(), "2:0.5");
  EXPECT_EQ(p.ToString(), "3 (2*0.5)");
  const auto alone = ModifiablePropertyScalar::Parse("2");
  EXPECT_EQ(alone.Value, FInt(2));
  EXPECT_EQ(alone.Modifier, FInt::Zero);
  // Parts after the second are ignored, but an empty second part is an error and does not count as
  // a missing modifier.
  EXPECT_EQ(ModifiablePropertyScalar::Parse("2:0.5:9"), p);
  EXPECT_THROW(ModifiablePropertyScalar::Parse("2:"), System::FormatException);
  EXPECT_THROW(ModifiablePropertyScalar::Parse(""), System::FormatException);
  EXPECT_THROW(ModifiablePropertyScalar::Parse("x:1"), System::FormatException);
}

TEST(RangedProperty, ParseAndTextForm) {
  struct Case {
    const char* text;
    double value, min, max;
  };
  // One part sets the value and both bounds, two parts are min and max with the value starting at
  // min, three are value, min, max.
  const std::vector<Case> cases = {
      {"5", 5, 5, 5}, {"0|10", 0, 0, 10}, {"3|0|10", 3, 0, 10}, {"3|0|10|99", 3, 0, 10},
      {"-1.5|-2|0.25", -1.5, -2, 0.25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto p = RangedProperty::Parse(c.text);
    EXPECT_EQ(p.Value.Value, FInt(c.value));
    EXPECT_EQ(p.Min.Value, FInt(c.min));
    EXPECT_EQ(p.Max.Value, FInt(c.max));
  }
  EXPECT_EQ(RangedProperty::Parse("3|0|10").ToString(), "3|0|10");
  EXPECT_THROW(RangedProperty::Parse("1|"), System::FormatException);
  // Here the first two parts are the bounds, whereas the three-part RangedProperty form begins
  // with the value.
  const auto mm = MinMaxProperty::Parse("2|7|9");
  EXPECT_EQ(mm.Min.Value, FInt(2));
  EXPECT_EQ(mm.Max.Value, FInt(7));
  const auto one = MinMaxProperty::Parse("4");
  EXPECT_EQ(one.Min.Value, FInt(4));
  EXPECT_EQ(one.Max.Value, FInt(4));
}

TEST(RangedProperty, MovesStayWithinTheBounds) {
  RangedProperty p = RangedProperty::Create(5, 10);
  EXPECT_EQ(p.Normalized(), FInt(0.5));
  EXPECT_FALSE(p.IsMaxed());
  EXPECT_EQ(p.DeltaToMax(), FInt(5));
  // Change returns the step really taken: 5 + 7 is cut to 10, so the result is 5.
  EXPECT_EQ(p.Change(7), FInt(5));
  EXPECT_EQ(p.Value.Value, FInt(10));
  EXPECT_TRUE(p.IsMaxed());
  EXPECT_EQ(p.Change(1), FInt::Zero);
  // False means the value had to be clamped; the nearest bound is stored all the same.
  EXPECT_FALSE(p.SetValue(-1));
  EXPECT_EQ(p.Value.Value, FInt::Zero);
  EXPECT_FALSE(p.SetValue(11));
  EXPECT_EQ(p.Value.Value, FInt(10));
  EXPECT_TRUE(p.SetValue(4));
  // Only the current value moves.
  EXPECT_EQ(p.Value.Initial, FInt(5));
  EXPECT_EQ(RangedProperty::Parse("2|4").Normalized(), FInt(1));  // 2 / (4 - 2)
  // Lowering the maximum pulls the current value down; resetting it does not push it up.
  RangedProperty m = RangedProperty::CreateMaxed(8);
  m.ModifyMax(-0.5);
  EXPECT_EQ(m.Max.Value, FInt(4));
  EXPECT_EQ(m.Value.Value, FInt(4));
  m.ResetMax();
  EXPECT_EQ(m.Max.Value, FInt(8));
  EXPECT_EQ(m.Value.Value, FInt(4));
  // Crossed bounds: the upper one wins for a value above it.
  RangedProperty crossed = RangedProperty::Parse("5|6|4");
  // 5 + 0.5 = 5.5 is above the maximum 4 and below the minimum 6. It ends at 4, so the step is 4 -
  // 5 = -1.
  EXPECT_EQ(crossed.Change(0.5), FInt(-1));
  EXPECT_EQ(crossed.Value.Value, FInt(4));
}

TEST(RangedProperty, ComparesTheCurrentValue) {
  const RangedProperty p = RangedProperty::CreateMaxed(2.5);
  // 2.5 against 2 shows that the comparison keeps the fraction; cut to an integer first, p > 2
  // would fail.
  EXPECT_TRUE(p >= 2);
  EXPECT_TRUE(p > 2);
  EXPECT_FALSE(p <= 2);
  EXPECT_TRUE(p < 3);
  const RangedProperty q = RangedProperty::CreateMaxed(2);
  EXPECT_TRUE(q <= FInt(3));
  EXPECT_FALSE(q >= FInt(3));
  EXPECT_EQ(static_cast<float>(p), 2.5f);
  EXPECT_EQ(static_cast<std::int32_t>(p), 2);
}

TEST(RangedProperty, EqualBoundsNormaliseToZero) {
  Eng::Device device;
  // The scope makes this device current, so the error for the zero span 3 - 3 lands in its log.
  Eng::Device::Scope scope(device);
  EXPECT_EQ(RangedProperty::Parse("3").Normalized(), FInt::Zero);
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Error).size(), 1u);
}

TEST(FixedProperties, BinaryValueForms) {
  ByteBufferStream s;
  const auto scalar = ModifiablePropertyScalar::Parse("2:0.5");
  scalar.Write(s);
  // Three 8-byte numbers, low byte first. One is raw 32768, so Value 3 is 98304 = 0x18000 and puts
  // 0x80 and 0x01 in bytes 9 and 10.
  EXPECT_EQ(s.Bytes().size(), 24u);
  // Initial 2 (raw 65536), Value 3 (raw 98304), Modifier 0.5 (raw 16384).
  EXPECT_EQ(s.Bytes()[0], 0x00);
  EXPECT_EQ(s.Bytes()[2], 0x01);
  EXPECT_EQ(s.Bytes()[9], 0x80);
  EXPECT_EQ(s.Bytes()[10], 0x01);
  EXPECT_EQ(s.Bytes()[17], 0x40);
  const auto ranged = RangedProperty::Parse("3|0|10");
  ranged.Write(s);
  const MinMaxProperty mm = MinMaxProperty::Parse("1|2");
  mm.Write(s);
  const RangeFloat rf(-1.5f, 2.0f);
  rf.Write(s);
  // A ranged property is three scalars (3 * 24), a min/max pair is two (2 * 24), and a float range
  // is two 4-byte floats.
  EXPECT_EQ(s.Bytes().size(), 24u + 72u + 48u + 8u);
  ByteBufferStream r(s.Bytes());
  // The sizes leave no room for markers between the objects, so they must be read in the order
  // they were written.
  EXPECT_EQ(ModifiablePropertyScalar::ReadNew(r), scalar);
  RangedProperty back;
  back.Read(r);
  EXPECT_EQ(back.ToString(), "3|0|10");
  EXPECT_EQ(back.Value, ranged.Value);
  EXPECT_EQ(MinMaxProperty::ReadNew(r), mm);
  EXPECT_EQ(RangeFloat::ReadNew(r), rf);
  EXPECT_EQ(r.Remaining(), 0u);
  // The range was written last, so it fills the final 8 bytes: -1.5f is 0xBFC00000 and 2.0f is
  // 0x40000000, low byte first.
  const std::vector<std::uint8_t> floats(s.Bytes().end() - 8, s.Bytes().end());
  EXPECT_EQ(floats, (std::vector<std::uint8_t>{0x00, 0x00, 0xC0, 0xBF, 0x00, 0x00, 0x00, 0x40}));
}

TEST(RangeFloat, TryParseTriesTheBarThenTheDash) {
  struct Case {
    const char* text;
    bool ok;
    float min, max;
  };
  // "-3-5" fails twice: the bar leaves it whole, and the dash makes its first part empty. "1e-5"
  // parses whole in the bar attempt, so its dash is not taken as a separator. A minimum above the
  // maximum is accepted.
  const std::vector<Case> cases = {
      {"1|2", true, 1, 2},     {"1-2", true, 1, 2},    {"-1|2", true, -1, 2},
      {"-3", true, -3, -3},    {"-3-5", false, 0, 0},  {"1|2|3", true, 1, 2},
      {"", false, 0, 0},       {"x|2", false, 0, 0},   {"1e-5", true, 1e-5f, 1e-5f},
      {"0.5|-0.25", true, 0.5f, -0.25f}, {" 2 | 3 ", true, 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from 9 shows that a failed parse overwrites the output with zeros.
    RangeFloat r(9.0f, 9.0f);
    EXPECT_EQ(RangeFloat::TryParse(c.text, r), c.ok);
    EXPECT_EQ(r.Min, c.min);
    EXPECT_EQ(r.Max, c.max);
  }
  EXPECT_EQ(RangeFloat(0.1f, 2.0f).ToString(), "0.1|2");
  RangeFloat back;
  ASSERT_TRUE(RangeFloat::TryParse(RangeFloat(-0.1f, 2.5f).ToString(), back));
  EXPECT_EQ(back, RangeFloat(-0.1f, 2.5f));
}

TEST(RangeFloat, MeasuresAndMembership) {
  const RangeFloat r(1.0f, 3.0f);
  EXPECT_EQ(r.Delta(), 2.0f);
  // (2.5 - 1) / (3 - 1) = 0.75.
  EXPECT_EQ(r.GetCoef(2.5f), 0.75f);
  EXPECT_TRUE(r.InRange(1.0f));
  EXPECT_TRUE(r.InRange(3.0f));
  EXPECT_FALSE(r.InRange(3.0001f));
  // NaN compares false with both bounds, so it must count as outside.
  EXPECT_FALSE(r.InRange(std::nanf("")));
  EXPECT_EQ(static_cast<float>(RangeFloat(4.0f).Min), 4.0f);
}

TEST(RangeInt, ParseMeasureAndDraw) {
  struct Case {
    const char* text;
    bool ok;
    int min, max;
  };
  const std::vector<Case> cases = {
      {"1|3", true, 1, 3}, {"2-5", true, 2, 5}, {"-4", true, -4, -4},
      {"1.5|2", false, 0, 0}, {"-2|-1", true, -2, -1}, {"-2-1", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    RangeInt r(9, 9);
    EXPECT_EQ(RangeInt::TryParse(c.text, r), c.ok);
    EXPECT_EQ(r.Min, c.min);
    EXPECT_EQ(r.Max, c.max);
  }
  const RangeInt r(1, 3);
  // Length is Max - Min, not the number of integers in the range, which is 3 here.
  EXPECT_EQ(r.Length(), 2);
  EXPECT_EQ(r.GetNormalized(2), 0.5f);

  Eng::Device device;
  Eng::Device::Scope scope(device);
  auto scripted = std::make_shared<Eng::ScriptedRandom>();
  scripted->PushInt(3);
  scripted->PushFloat(1.25f);
  device.SetRandomSource(scripted);
  // The recorder takes its results from the scripted source and notes the kind and bounds of each
  // draw, so it replaces that source on the device.
  auto recording = std::make_shared<Eng::RecordingRandom>(*scripted);
  device.SetRandomSource(recording);
  EXPECT_EQ(r.Random(), 3);
  EXPECT_EQ(RangeFloat(1.0f, 2.0f).Random(), 1.25f);
  ASSERT_EQ(recording->Calls().size(), 2u);
  EXPECT_EQ(recording->Calls()[0].kind, "int");
  EXPECT_EQ(recording->Calls()[0].a, 1);
  EXPECT_EQ(recording->Calls()[0].b, 4);  // Max + 1, exclusive
  EXPECT_EQ(recording->Calls()[1].kind, "float");
  EXPECT_EQ(recording->Calls()[1].a, 1);
  EXPECT_EQ(recording->Calls()[1].b, 2);
}

}  // namespace
}  // namespace Quarn
